#include <QSignalSpy>
#include <QtTest>

#include "TimerFixture.h"
#include "presence/CallRules.h"
#include "timer/DNDPeriod.h"

// Not interrupting a busy person: the rules on the fake clock, with the busy
// watchers' calls made by hand. Work 45 min and rest 5 min.
class DoNotInterruptTest : public QObject {
    Q_OBJECT

private slots:
    // Busy as the work phase ends: no reminder, the sitting period goes on
    // and the countdown waits at 0 saying why; free again 10 minutes later:
    // the reminder at once, the rest phase from then, the sitting period
    // ending then. The reason may change while it waits.
    void heldUntilFree_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("text");
        QTest::newRow("full screen")
            << int(BusyReason::FullScreen) << QStringLiteral("提醒已推迟（全屏中）");
        QTest::newRow("desktop do-not-disturb")
            << int(BusyReason::DesktopDnd) << QStringLiteral("提醒已推迟（勿扰模式）");
        QTest::newRow("in a call")
            << int(BusyReason::InCall) << QStringLiteral("提醒已推迟（通话中）");
    }
    void heldUntilFree() {
        QFETCH(int, reason);
        QFETCH(QString, text);
        TimerFixture f;
        const QDateTime start = f.clock.now();
        TimerManager& tm = f.create();
        QSignalSpy held(&tm, &TimerManager::reminderHeldChanged);
        f.run(2000);
        tm.setBusy(BusyReason(reason));
        f.run(699);
        QCOMPARE(tm.remainingSeconds(), 1);
        QVERIFY(!tm.reminderHeld());
        QCOMPARE(tm.reminderHeldText(), QString());
        f.run(1 + 600);
        QVERIFY(!tm.isRestPhase());
        QCOMPARE(tm.remainingSeconds(), 0);
        QVERIFY(tm.reminderHeld());
        QCOMPARE(held.size(), 1);
        QCOMPARE(tm.reminderHeldText(), text);
        QCOMPARE(f.reminders.popups.size(), 0);
        QCOMPARE(f.reminders.notifications, 0);
        QVERIFY(f.sync.sedentary.empty());
        QCOMPARE(*tm.sedentaryStartedAt(), start);

        tm.setBusy(BusyReason::None);  // no beat needed
        QCOMPARE(f.reminders.popups.size(), 1);
        QCOMPARE(f.reminders.notifications, 1);
        QCOMPARE(f.sync.sedentary.size(), size_t(1));
        QCOMPARE(f.sync.sedentary[0].start, start);
        QCOMPARE(f.sync.sedentary[0].end, start.addSecs(3300));
        QVERIFY(tm.isRestPhase());
        QCOMPARE(tm.remainingSeconds(), 300);
        QCOMPARE(tm.currentPhaseStartedAt(), start.addSecs(3300));
        QVERIFY(!tm.reminderHeld());
        QCOMPARE(tm.reminderHeldText(), QString());
        QCOMPARE(held.size(), 2);
    }

    void reasonChangesWhileHeld() {
        TimerFixture f;
        TimerManager& tm = f.create();
        tm.setBusy(BusyReason::FullScreen);
        f.run(2701);
        QCOMPARE(tm.reminderHeldText(), QStringLiteral("提醒已推迟（全屏中）"));
        QSignalSpy held(&tm, &TimerManager::reminderHeldChanged);
        tm.setBusy(BusyReason::DesktopDnd);
        QCOMPARE(held.size(), 1);
        QCOMPARE(tm.reminderHeldText(), QStringLiteral("提醒已推迟（勿扰模式）"));
        QCOMPARE(f.reminders.popups.size(), 0);
    }

    // Busy during the rest phase, or with the setting off: the countdown as
    // it ever was.
    void busyChangesNothing_data() {
        QTest::addColumn<bool>("settingOn");
        QTest::addColumn<int>("busyFrom");
        QTest::newRow("during the rest phase") << true << 2701;
        QTest::newRow("setting off") << false << 0;
    }
    void busyChangesNothing() {
        QFETCH(bool, settingOn);
        QFETCH(int, busyFrom);
        TimerFixture f;
        TimerManager& tm = f.create();
        tm.setPostponeWhenBusy(settingOn);
        f.run(busyFrom);
        tm.setBusy(BusyReason::FullScreen);
        f.run(2701 - busyFrom);
        QCOMPARE(f.reminders.popups.size(), 1);
        QVERIFY(tm.isRestPhase());
        f.run(301);  // the rest ends and the next work phase starts
        QVERIFY(!tm.isRestPhase());
        QCOMPARE(tm.remainingSeconds(), 2700);
        QVERIFY(!tm.reminderHeld());
    }

    // Ways out of a held reminder other than being free: turning the setting
    // off (the reminder at once), "现在提醒" (as ever), a reset (a new work
    // phase, nothing held), a pause (free meanwhile: the reminder at the
    // first beat after the resume).
    void otherWaysOut_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("popups");
        QTest::addColumn<bool>("rest");
        QTest::newRow("setting off") << QStringLiteral("off") << 1 << true;
        QTest::newRow("remind now") << QStringLiteral("now") << 1 << true;
        QTest::newRow("reset") << QStringLiteral("reset") << 0 << false;
        QTest::newRow("paused, free, resumed") << QStringLiteral("pause") << 1 << true;
    }
    void otherWaysOut() {
        QFETCH(QString, way);
        QFETCH(int, popups);
        QFETCH(bool, rest);
        TimerFixture f;
        TimerManager& tm = f.create();
        tm.setBusy(BusyReason::FullScreen);
        f.run(2760);
        QVERIFY(tm.reminderHeld());
        if (way == QLatin1String("off")) {
            tm.setPostponeWhenBusy(false);
        } else if (way == QLatin1String("now")) {
            tm.sendReminderNow();
            QCoreApplication::processEvents();
        } else if (way == QLatin1String("reset")) {
            tm.resetWorkPhase();
            QCOMPARE(tm.remainingSeconds(), 2700);
        } else {
            tm.toggle();
            tm.setBusy(BusyReason::None);
            f.run(60);
            QCOMPARE(f.reminders.popups.size(), 0);
            tm.toggle();
            f.run(1);
        }
        QCOMPARE(f.reminders.popups.size(), popups);
        QCOMPARE(tm.isRestPhase(), rest);
        QVERIFY(!tm.reminderHeld());
        QCOMPARE(f.preferences->boolean("postponeWhenBusy").value_or(true), way != "off");
    }

    // "5 分钟后再提醒", twice: the reminder taken away, five more minutes of
    // work, then the reminder again; the sitting periods sent meet end to
    // end. Outside a rest phase a reminder began it does nothing.
    void postponeTwice() {
        TimerFixture f;
        const QDateTime start = f.clock.now();
        TimerManager& tm = f.create();
        tm.postponeReminder();  // nothing to put off
        QCOMPARE(tm.remainingSeconds(), 2700);
        f.run(2701);
        QCOMPARE(f.reminders.popups.size(), 1);
        for (int postponed = 1; postponed <= 2; ++postponed) {
            f.run(20);
            tm.postponeReminder();
            QCOMPARE(f.reminders.withdrawn, postponed);
            QVERIFY(!tm.isRestPhase());
            QCOMPARE(tm.remainingSeconds(), 300);
            QCOMPARE(f.sync.states.back().state.isRestPhase, false);
            tm.postponeReminder();  // twice on one reminder is once
            QCOMPARE(tm.remainingSeconds(), 300);
            f.run(300);
            QCOMPARE(f.reminders.popups.size(), postponed);
            f.run(1);
            QCOMPARE(f.reminders.popups.size(), 1 + postponed);
            QVERIFY(tm.isRestPhase());
        }
        // Reminders at 2701, 3022 and 3343 s, put off at 2721 and 3042.
        QCOMPARE(f.sync.sedentary.size(), size_t(3));
        QCOMPARE(f.sync.sedentary[0].start, start);
        QCOMPARE(f.sync.sedentary[0].end, start.addSecs(2701));
        QCOMPARE(f.sync.sedentary[1].start, start.addSecs(2701));
        QCOMPARE(f.sync.sedentary[1].end, start.addSecs(3022));
        QCOMPARE(f.sync.sedentary[2].start, start.addSecs(3022));
        QCOMPARE(f.sync.sedentary[2].end, start.addSecs(3343));
        f.run(301);  // a rest that ran out: nothing to put off any more
        QVERIFY(!tm.isRestPhase());
        tm.postponeReminder();
        QCOMPARE(tm.remainingSeconds(), 2700);
        QCOMPARE(f.reminders.withdrawn, 2);
    }

    // The program's own do-not-disturb period pauses the countdown: busy or
    // not, nothing reaches the end of the work phase until it is over.
    void ownDoNotDisturbPeriod() {
        TimerFixture f;
        TimerManager& tm = f.create();
        f.run(2600);
        const LocalCalendarFields now = f.clock.localFields();
        tm.addDNDPeriod(DNDPeriod(now.hour, now.minute, (now.hour + 1) % 24, now.minute));
        tm.setBusy(BusyReason::FullScreen);
        f.run(600);
        QVERIFY(!tm.isRunning());
        QCOMPARE(tm.remainingSeconds(), 100);
        tm.setBusy(BusyReason::None);
        tm.setDndPeriods({});
        tm.evaluateDND();
        f.run(101);
        QCOMPARE(f.reminders.popups.size(), 1);
    }

    // A call, as the microphone and camera watches report it, through the
    // call rules into the timer, second by second on the fake clock. Each
    // event is "second:what", what being mic+/mic- (a recording starts or
    // stops) or camN+/camN- (camera N opened or closed). Work ends at 2700 s;
    // the reminder comes on the beat after the second it is free.
    void inACall_data() {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("reminderAt");
        QTest::newRow("no call") << QStringList() << 2701;
        QTest::newRow("a call over the work end: 10 s after it")
            << QStringList{"2600:mic+", "2760:mic-"} << 2771;
        QTest::newRow("a new stream inside the 10 s gap: 10 s after the last")
            << QStringList{"2690:mic+", "2760:mic-", "2768:mic+", "2800:mic-"} << 2811;
        QTest::newRow("a call that ended 10 s before the work end")
            << QStringList{"2600:mic+", "2690:mic-"} << 2701;
        QTest::newRow("a camera through the work end")
            << QStringList{"2650:cam0+", "2780:cam0-"} << 2791;
        QTest::newRow("a 1 s camera probe") << QStringList{"2699:cam0+", "2700:cam0-"} << 2701;
        QTest::newRow("a camera open 2 s counts")
            << QStringList{"2698:cam0+", "2720:cam0-"} << 2731;
        QTest::newRow("the camera goes on after the microphone")
            << QStringList{"2600:mic+", "2650:cam1+", "2720:mic-", "2750:cam1-"} << 2761;
        QTest::newRow("probes of two cameras in turn")
            << QStringList{"2699:cam0+", "2700:cam0-", "2700:cam1+", "2701:cam1-"} << 2701;
    }
    void inACall() {
        QFETCH(QStringList, events);
        QFETCH(int, reminderAt);
        TimerFixture f;
        TimerManager& tm = f.create();
        CallRules rules;
        int firstPopup = 0;
        for (int second = 0; second < 2900; ++second) {
            for (const QString& event : std::as_const(events)) {
                const QStringList at = event.split(QLatin1Char(':'));
                if (at[0].toInt() != second) {
                    continue;
                }
                const QString what = at[1];
                const bool on = what.endsWith(QLatin1Char('+'));
                if (what.startsWith(QLatin1String("mic"))) {
                    rules.setRecording(on, f.clock.monotonicMs());
                } else {
                    rules.setCameraOpen(what.chopped(1), on, f.clock.monotonicMs());
                }
            }
            tm.setBusy(rules.inCall(f.clock.monotonicMs()) ? BusyReason::InCall : BusyReason::None);
            f.run(1);
            if (firstPopup == 0 && !f.reminders.popups.empty()) {
                firstPopup = second + 1;
            }
        }
        QCOMPARE(firstPopup, reminderAt);
        QVERIFY(!rules.inCall(f.clock.monotonicMs() + 10000));
    }

    // When the rules must be asked again without a new event: the end of a
    // camera's first 2 s, the end of the 10 s after a call; nothing while
    // a recording runs or a camera is in use.
    void callRulesNextChange() {
        CallRules rules;
        QCOMPARE(rules.nextChange(0), std::optional<qint64>());
        rules.setCameraOpen(QStringLiteral("video0"), true, 1000);
        QVERIFY(!rules.inCall(2999));
        QCOMPARE(rules.nextChange(1500), std::optional<qint64>(3000));
        QVERIFY(rules.inCall(3000));
        QCOMPARE(rules.nextChange(3000), std::optional<qint64>());
        rules.setRecording(true, 4000);
        rules.setCameraOpen(QStringLiteral("video0"), false, 5000);
        QCOMPARE(rules.nextChange(5000), std::optional<qint64>());
        rules.setRecording(false, 6000);
        QCOMPARE(rules.nextChange(6000), std::optional<qint64>(16000));
        rules.setCameraOpen(QStringLiteral("video1"), true, 7000);
        QCOMPARE(rules.nextChange(7000), std::optional<qint64>(9000));
        rules.setCameraOpen(QStringLiteral("video1"), false, 8000);  // a probe
        QCOMPARE(rules.nextChange(8000), std::optional<qint64>(16000));
        QVERIFY(rules.inCall(15999));
        QVERIFY(!rules.inCall(16000));
        QCOMPARE(rules.nextChange(16000), std::optional<qint64>());
    }
};

QTEST_GUILESS_MAIN(DoNotInterruptTest)
#include "tst_donotinterrupt.moc"
