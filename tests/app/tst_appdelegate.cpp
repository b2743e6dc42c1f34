#include <QDBusConnectionInterface>
#include <QtTest>

#include "QuickTestMain.h"

#include "ManualTimerSources.h"
#include "PrivateBus.h"
#include "RecordingCollaborators.h"
#include "SyncFixture.h"
#include "app/AppDelegate.h"
#include "platform/LoginAutostart.h"
#include "presence/BusyMonitor.h"
#include "presence/BusySource.h"
#include "presence/PresenceMonitor.h"
#include "presence/PresenceSource.h"
#include "reminder/NotificationManager.h"
#include "timer/TimerManager.h"
#include "ui/tray/TrayController.h"

namespace {
// A call the test starts and ends.
class FakeCall final : public BusySource {
public:
    FakeCall() : BusySource(BusyReason::InCall, QStringLiteral("call")) {}
    bool available() const override { return true; }
    void start() override {}
    void set(bool on) { setBusy(on); }
};

// An idle source that says what the test makes it say.
class FakeIdle final : public PresenceSource {
public:
    bool available() const override { return true; }
    void start() override {}
};
}  // namespace

// The shell as main wires it, paired with a companion on loopback: what it
// builds at launch and the one "gone offline" report at quit.
class AppDelegateTest : public QObject {
    Q_OBJECT

    TestCompanion companion;

    struct Fixture {
        SyncFixture syncSide;
        RecordingReminders reminders;
        std::unique_ptr<AppDelegate> delegate;

        explicit Fixture(const QString& host, LoginAutostart* autostart = nullptr,
                         NotificationManager* notifications = nullptr) {
            syncSide.startPaired(host);
            delegate = std::make_unique<AppDelegate>(AppDelegate::Services{
                syncSide.clock, syncSide.preferences, reminders, *syncSide.service,
                [] { return std::make_unique<ManualTimerSources>(); }, autostart, notifications});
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

    // The first start that turns on starting at login says so where a
    // desktop user sees it, once; the next start says nothing.
    void firstStartSaysSoInANotification() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()->isServiceRegistered(
                                      QStringLiteral("org.freedesktop.Notifications"))) {
            QSKIP("needs a notification server (run inside scripts/with-desktop)");
        }
        QTemporaryDir home;
        const QString entry = home.filePath(QStringLiteral("autostart/vorbel.desktop"));
        NotificationManager notifications(bus);
        QSignalSpy posted(&notifications, &NotificationManager::notificationPosted);
        {
            Fixture f(companion.host());
            LoginAutostart autostart(f.syncSide.preferences, entry,
                                     QStringLiteral("/usr/bin/vorbel"));
            f.delegate = std::make_unique<AppDelegate>(AppDelegate::Services{
                f.syncSide.clock, f.syncSide.preferences, f.reminders, *f.syncSide.service,
                [] { return std::make_unique<ManualTimerSources>(); }, &autostart,
                &notifications});
            f.delegate->applicationDidFinishLaunching();
            QTRY_COMPARE(posted.size(), 1);
            QCOMPARE(posted.first().at(1).toString(),
                     QStringLiteral("已设置登录时自动启动；可在托盘菜单的“登录时自动启动”中关闭"));
            QVERIFY(QFile::exists(entry));

            // Started again on the same settings: nothing more to say.
            AppDelegate again(AppDelegate::Services{
                f.syncSide.clock, f.syncSide.preferences, f.reminders, *f.syncSide.service,
                [] { return std::make_unique<ManualTimerSources>(); }, &autostart,
                &notifications});
            f.delegate.reset();
            again.applicationDidFinishLaunching();
            // The bus keeps calls in order: one sent now is answered after
            // any the second start made.
            notifications.tell(QStringLiteral("标记"));
            QTRY_COMPARE(posted.size(), 2);
            QCOMPARE(posted.last().at(1).toString(), QStringLiteral("标记"));
        }
    }

    // Someone listening in a call on a headset, with nobody typing, is at
    // the computer: the idle source's word that the input is still does not
    // end the sitting period as a break, the work end holds the reminder,
    // and when the call ends the reminder comes and the companion gets the
    // whole sitting period.
    void stillInputInACallIsNoBreak() {
        PrivateBus bus;
        QVERIFY(bus.isUp());
        Fixture f(companion.host());
        QTRY_VERIFY(!f.syncSide.service->tokenLoading());
        PresenceMonitor presence(bus.connect(QStringLiteral("system")),
                                 bus.connect(QStringLiteral("session")), f.syncSide.clock);
        auto* idle = new FakeIdle;
        presence.offerIdleSource(idle, QStringLiteral("idle"));
        BusyMonitor busy(bus.connect(QStringLiteral("busy")));
        auto* call = new FakeCall;
        busy.offerSource(call);
        ManualTimerSources* sources = nullptr;
        f.delegate = std::make_unique<AppDelegate>(AppDelegate::Services{
            f.syncSide.clock, f.syncSide.preferences, f.reminders, *f.syncSide.service,
            [&sources] {
                auto made = std::make_unique<ManualTimerSources>();
                sources = made.get();
                return made;
            },
            nullptr, nullptr, &presence, &busy});
        f.delegate->applicationDidFinishLaunching();
        TimerManager& timer = *f.delegate->timerManager();
        QVERIFY(timer.countAwayAsBreak());
        const QDateTime start = f.syncSide.clock.now();
        const auto run = [&](int seconds) {
            for (int i = 0; i < seconds; ++i) {
                f.syncSide.clock.advance(1);
                sources->fireTick();
            }
        };

        call->set(true);
        run(120);
        emit idle->away(f.syncSide.clock.now().addSecs(-60));
        run(50 * 60);  // past the work end, and the rest length since the last input
        QVERIFY(!timer.isRestPhase());
        QVERIFY(timer.reminderHeld());
        QVERIFY(f.reminders.popups.isEmpty());

        call->set(false);
        QCOMPARE(f.reminders.popups.size(), 1);
        QVERIFY(timer.isRestPhase());
        QTRY_VERIFY(!companion.requests(QStringLiteral("/httpReport")).empty());
        const QJsonArray events = companion.requests(QStringLiteral("/httpReport"))
                                      .front()
                                      .json()
                                      .value(QStringLiteral("events"))
                                      .toArray();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].toObject().value(QStringLiteral("startAt")).toInteger(),
                 start.toMSecsSinceEpoch());
        QCOMPARE(events[0].toObject().value(QStringLiteral("endAt")).toInteger(),
                 start.addSecs(52 * 60).toMSecsSinceEpoch());
        f.delegate.reset();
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
