#include <csignal>
#include <memory>

#include <QCoreApplication>
#include <QApplication>
#include <QStandardPaths>

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/DesktopReminderDelivery.h"
#include "app/GraphicalSession.h"
#include "app/StatisticsApp.h"
#include "app/DNDSettingsApp.h"
#include "app/PairingApp.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/LanguageChoice.h"
#include "platform/LoginAutostart.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "platform/SingleInstance.h"
#include "platform/UnixSignals.h"
#include "history/HistoryStore.h"
#include "presence/BusyMonitor.h"
#include "presence/PresenceMonitor.h"
#include "presence/PresenceTexts.h"
#include "presence/X11IdlePresence.h"
#include "reminder/NotificationManager.h"
#include "sync/NetworkWorker.h"
#include "sync/PairingStore.h"
#include "sync/SyncService.h"
#include "timer/TimerSources.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/QuitShortcut.h"
#include "ui/popup/ReminderAlertDialog.h"
#include "ui/popup/ReminderWindowController.h"
#include "ui/statistics/StatisticsProcess.h"
#include "ui/dnd/DNDSettingsProcess.h"
#include "ui/pairing/PairingProcess.h"

int main(int argc, char* argv[]) {
    if (argc > 1 && qstrcmp(argv[1], StatisticsProcess::kOption) == 0) {
        return StatisticsApp::run(argc, argv);
    }
    if (argc > 1 && qstrcmp(argv[1], DNDSettingsProcess::kOption) == 0) {
        return DNDSettingsApp::run(argc, argv);
    }
    if (argc > 1 && qstrcmp(argv[1], PairingProcess::kOption) == 0) {
        return PairingApp::run(argc, argv);
    }
    if (argc > 1) {
        return CommandLine::answer(argc, argv);
    }
    if (!graphicalSessionFound()) {
        sayNoGraphicalSession();
        return 1;
    }
    ProgramApplication program(argc, argv);
    QApplication& app = program.app();
    // A tray program: closing its last window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (!instance.claim()) {
        consoleLine(QCoreApplication::translate("main", "沃贝已在运行，已请它打开面板"));
        return 0;
    }
    // Before anything else starts: a SIGTERM or SIGINT that comes while the
    // services are made still takes the ordinary quit path (and its offline
    // report), acted on once the event loop runs.
    UnixSignals signalsToQuit;
    QObject::connect(&signalsToQuit, &UnixSignals::received, &app, [] { QCoreApplication::quit(); });
    signalsToQuit.install({SIGTERM, SIGINT});

    // The long-lived services, each made once and handed to whoever needs
    // it. Declared after the application object, so they are gone (the
    // network thread joined) before it is.
    SystemClock clock;
    Preferences preferences;
    // Opened first: a span the last run left open (it was killed) is ended
    // before this run begins its own.
    HistoryStore history(HistoryStore::defaultPath(), clock);
    history.open();
    DesktopSecretStore secrets(
        QString::fromLatin1(PairingStore::keychainService),
        QString::fromLatin1(PairingStore::keychainAccount),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/vorbel/device-token"));
    LanguageChoice language(preferences,
                            [&program](const QString& chosen) { program.setLanguage(chosen); });
    NetworkWorker network;
    SyncService sync(preferences, secrets, network, clock);
    NotificationManager notifications(QDBusConnection::sessionBus());
    ReminderWindowController popup;
    ReminderAlertDialog alertDialog(popup);
    notifications.setPresenter(&alertDialog);
    // Installed, the icon is found by its name; a build run from its tree
    // sends the picture itself.
    notifications.setImageSource([] {
        if (QIcon::hasThemeIcon(QStringLiteral("vorbel"))) {
            return NotificationImage{};
        }
        const QImage image =
            AppIcon::image(64).convertToFormat(QImage::Format_RGBA8888);
        return NotificationImage{image.width(), image.height(),
                                 QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                            image.width() * image.height() * 4)};
    });
    DesktopReminderDelivery reminders(notifications, popup);
    LoginAutostart autostart(preferences);
    PresenceMonitor presence(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), clock);
    presence.offerIdleSource(new X11IdlePresence(clock, PresenceMonitor::kStillForMs),
                             PresenceTexts::x11Idle());
    BusyMonitor busy(QDBusConnection::sessionBus());
    AppDelegate delegate({clock, preferences, reminders, sync,
                          [] { return std::make_unique<LoopTimerSources>(); }, &autostart,
                          &notifications, &presence, &busy, &history, &language});
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::showPanel);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);

    QuitShortcut quitShortcut;
    QObject::connect(&quitShortcut, &QuitShortcut::quitRequested, &app, &QCoreApplication::quit);
    quitShortcut.install();

    QMetaObject::invokeMethod(&delegate, &AppDelegate::applicationDidFinishLaunching,
                              Qt::QueuedConnection);
    const int status = app.exec();
    notifications.setPresenter(nullptr);
    return status;
}
