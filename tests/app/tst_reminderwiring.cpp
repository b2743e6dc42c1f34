/*
 * Builds the reminder chain with the real session bus and popup controller but a fake clock and
 * hand-fired timer ticks. It drives a work phase to its end and checks that both the popup and the
 * desktop notification appear.
 */
#include <QApplication>
#include <QDBusConnectionInterface>
#include <QtTest>

#include "QuickTestMain.h"

#include "FakeClock.h"
#include "ManualTimerSources.h"
#include "RecordingAlertPresenter.h"
#include "RecordingCollaborators.h"
#include "app/DesktopReminderDelivery.h"
#include "platform/Preferences.h"
#include "reminder/NotificationManager.h"
#include "timer/TimerManager.h"
#include "ui/controls/QuickSetup.h"
#include "ui/popup/ReminderWindowController.h"

// The end of a work phase as the program wires it: the reminder popup comes up
// and the desktop notification goes to the session's notification server.
class ReminderWiringTest : public QObject {
    Q_OBJECT

private slots:
    void workPhaseEndShowsPopupAndNotification() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The popup needs a real window and the notification a running notification server, so
        // offscreen runs, or runs without one on the bus, skip.
        if (QGuiApplication::platformName() == QLatin1String("offscreen") || !bus.isConnected() ||
            !bus.interface()->isServiceRegistered(
                QStringLiteral("org.freedesktop.Notifications"))) {
            QSKIP("needs the desktop session (run inside scripts/with-desktop)");
        }
        QTemporaryDir dir;
        FakeClock clock;
        Preferences preferences(dir.filePath(QStringLiteral("vorbel.ini")));
        // A one-unit interval lets the 61 ticks below end the work phase.
        preferences.setInteger(PrefKeys::reminderInterval, 1);
        RecordingAlertPresenter presenter;
        NotificationManager notifications(bus);
        notifications.setPresenter(&presenter);
        QSignalSpy posted(&notifications, &NotificationManager::notificationPosted);
        ReminderWindowController popup;
        DesktopReminderDelivery reminders(notifications, popup);
        RecordingSync sync;
        // The manager takes ownership of the sources; the raw pointer is kept only to fire ticks
        // and stays valid while the manager lives.
        auto owned = std::make_unique<ManualTimerSources>();
        ManualTimerSources* sources = owned.get();
        TimerManager manager(clock, preferences, reminders, sync, std::move(owned));

        for (int i = 0; i < 61; ++i) {
            clock.advance(1);
            sources->fireTick();
        }
        QVERIFY(manager.isRestPhase());
        QVERIFY(popup.window() != nullptr);
        QVERIFY(notifications.messages().contains(popup.message()));
        // Posting goes over D-Bus, so the count is polled until it arrives instead of read once.
        QTRY_COMPARE(posted.size(), 1);
        // The presenter records no alert of its own, only one bring-to-front, which is also
        // polled.
        QVERIFY(presenter.alerts.isEmpty());
        QTRY_COMPARE(presenter.broughtToFront, 1);

        // Closes the popup the work phase end brought up.
        popup.dismiss();
    }
};

VORBEL_QUICK_TEST_MAIN(ReminderWiringTest)
#include "tst_reminderwiring.moc"
