#include <QtTest>

#include "FakeClock.h"
#include "ManualTimerSources.h"
#include "RecordingCollaborators.h"
#include "app/AppDelegate.h"
#include "platform/Preferences.h"
#include "timer/TimerManager.h"

class AppDelegateTest : public QObject {
    Q_OBJECT

    struct Fixture {
        QTemporaryDir dir;
        FakeClock clock;
        Preferences preferences{dir.filePath(QStringLiteral("vorbel.ini"))};
        RecordingReminders reminders;
        RecordingSync sync;
        AppDelegate delegate{{clock, preferences, reminders, sync,
                              [] { return std::make_unique<ManualTimerSources>(); }}};
    };

private slots:
    void quitBeforeStartSendsNoReport() {
        Fixture f;
        f.delegate.applicationWillTerminate();
        QCOMPARE(f.sync.syncStates.size(), size_t(0));
        QVERIFY(f.delegate.timerManager() == nullptr);
    }

    void offlineReportRunsOnceHoweverOftenQuitIsAsked() {
        Fixture f;
        f.delegate.applicationDidFinishLaunching();
        QVERIFY(f.delegate.timerManager() != nullptr);
        QVERIFY(f.delegate.timerManager()->isRunning());
        f.delegate.applicationWillTerminate();
        f.delegate.applicationWillTerminate();
        QCOMPARE(f.sync.syncStates.size(), size_t(1));
        QVERIFY(f.sync.syncStates[0].state.wentOffline);
    }
};

QTEST_GUILESS_MAIN(AppDelegateTest)
#include "tst_appdelegate.moc"
