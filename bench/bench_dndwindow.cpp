// How long the do-not-disturb window takes to open with 200 stored periods,
// from the menu's call to the window being on screen. Needs a display; run it
// inside the private desktop:
//   scripts/with-desktop -- build/bench/bench_dndwindow
#include <QApplication>
#include <QQuickView>
#include <QtTest>

#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "timer/TimerCollaborators.h"
#include "timer/TimerManager.h"
#include "timer/TimerSources.h"
#include "ui/dnd/DNDSettingsWindowController.h"
#include "ui/controls/QuickSetup.h"

namespace {
// Shows and sends nothing. messages() returns one fixed string, so anyone asking for a message
// gets a one-element list.
class NoReminders final : public ReminderDelivery {
public:
    QStringList messages() const override { return {QStringLiteral("x")}; }
    void showReminderPopup(const QString&) override {}
    void sendReminder() override {}
    bool reminderShowing() const override { return false; }
    void withdrawReminder() override {}
};
// Drops every report. reportStateAndWait returns false at once instead of waiting.
class NoSync final : public SyncReporter {
public:
    void reportSedentary(const QDateTime&, const QDateTime&) override {}
    void reportManual(const QDateTime&, const QDateTime&) override {}
    void reportState(const TimerSnapshot&, bool) override {}
    bool reportStateAndWait(const TimerSnapshot&, double) override { return false; }
    QString hostName() const override { return {}; }
    void observePairing(QObject*, std::function<void(bool)>) override {}
};
}  // namespace

class DNDWindowBenchmark : public QObject {
    Q_OBJECT

private slots:
    // The timer, its preferences in a temporary directory and the 200 periods are built outside
    // QBENCHMARK, so only show, exposure and close are timed.
    void openWith200Periods() {
        QTemporaryDir dir;
        SystemClock clock;
        Preferences preferences(dir.filePath(QStringLiteral("vorbel.ini")));
        NoReminders reminders;
        NoSync sync;
        TimerManager tm(clock, preferences, reminders, sync,
                        std::make_unique<LoopTimerSources>());
        QList<DNDPeriod> periods;
        // For example, i = 13 gives DNDPeriod(13, 5, 14, 0, true, 14). Every i divisible by 3
        // passes false as the fifth argument.
        for (int i = 0; i < 200; ++i) {
            periods << DNDPeriod(i % 24, (i * 5) % 60, (i + 1) % 24, 0, i % 3 != 0,
                                 quint8(1 + i % 127));
        }
        tm.setDndPeriods(periods);
        DNDSettingsWindowController controller;
        // Each round closes the window, so the next show() opens it again. A window that never
        // appears fails the test rather than being timed.
        QBENCHMARK {
            controller.show(tm);
            QVERIFY(QTest::qWaitForWindowExposed(controller.window()));
            controller.window()->close();
        }
    }
};

int main(int argc, char* argv[]) {
    // Software rendering is chosen before the application object, as ProgramApplication does.
    QuickSetup::useSoftwareRendering();
    QApplication app(argc, argv);
    // Without this, closing the window each round would make the application quit.
    app.setQuitOnLastWindowClosed(false);
    DNDWindowBenchmark benchmark;
    return QTest::qExec(&benchmark, argc, argv);
}
#include "bench_dndwindow.moc"
