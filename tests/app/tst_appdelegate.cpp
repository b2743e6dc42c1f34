#include <QtTest>

#include "QuickTestMain.h"

#include "ManualTimerSources.h"
#include "RecordingCollaborators.h"
#include "SyncFixture.h"
#include "app/AppDelegate.h"
#include "timer/TimerManager.h"
#include "ui/tray/TrayController.h"

// The shell as main wires it, paired with a companion on loopback: what it
// builds at launch and the one "gone offline" report at quit.
class AppDelegateTest : public QObject {
    Q_OBJECT

    TestCompanion companion;

    struct Fixture {
        SyncFixture syncSide;
        RecordingReminders reminders;
        std::unique_ptr<AppDelegate> delegate;

        explicit Fixture(const QString& host) {
            syncSide.startPaired(host);
            delegate = std::make_unique<AppDelegate>(AppDelegate::Services{
                syncSide.clock, syncSide.preferences, reminders, *syncSide.service,
                [] { return std::make_unique<ManualTimerSources>(); }});
        }
    };

    int offlineReports() const {
        int count = 0;
        for (const auto& request : companion.requests(QStringLiteral("/reportMacState"))) {
            count += request.json().value(QStringLiteral("wentOffline")).toBool() ? 1 : 0;
        }
        return count;
    }

private slots:
    void initTestCase() {
        QVERIFY(companion.isUp());
        trustTestCompanion(companion);
        companion.setStandingAnswer(QStringLiteral("/reportMacState"), {200, "{}"});
    }
    void init() { companion.clearRequests(); }

    void quitBeforeStartSendsNoReport() {
        Fixture f(companion.host());
        QTRY_VERIFY(!f.syncSide.service->tokenLoading());
        f.delegate->applicationWillTerminate();
        QCOMPARE(offlineReports(), 0);
        QVERIFY(f.delegate->timerManager() == nullptr);
    }

    void launchBuildsTimerTrayAndCard() {
        Fixture f(companion.host());
        f.delegate->applicationDidFinishLaunching();
        QVERIFY(f.delegate->timerManager() != nullptr);
        QVERIFY(f.delegate->timerManager()->isRunning());
        QVERIFY(f.delegate->tray() != nullptr);
        QVERIFY(f.delegate->tray()->trayIcon() != nullptr);
        QVERIFY(f.delegate->countdownWindow() != nullptr);
    }

    void offlineReportRunsOnceHoweverOftenQuitIsAsked() {
        Fixture f(companion.host());
        QTRY_VERIFY(!f.syncSide.service->tokenLoading());
        f.delegate->applicationDidFinishLaunching();
        f.delegate->applicationWillTerminate();
        f.delegate->applicationWillTerminate();
        QCOMPARE(offlineReports(), 1);
    }
};

VORBEL_QUICK_TEST_MAIN(AppDelegateTest)
#include "tst_appdelegate.moc"
