#include <QtTest>

#include "TimerFixture.h"
#include "timer/DNDPeriod.h"

// Time away from the computer as a break: the rules on the fake clock, with
// the presence sources' calls made by hand. Work 45 min and rest 5 min unless
// a case says otherwise; `start` is when the countdown began.
class NaturalBreaksTest : public QObject {
    Q_OBJECT

    static void expectHeldRest(TimerFixture& f) {
        QVERIFY(f.manager->isRestPhase());
        QCOMPARE(f.manager->remainingSeconds(), 0);
        QVERIFY(f.manager->heldUntilBack());
    }

private slots:
    // Away shorter than the rest length changes nothing; reaching it is a
    // break: the sitting period ends where the absence began, no reminder,
    // the rest phase is held at its end until the person is back, and then
    // a full work interval starts.
    void awayForTheRestLength_data() {
        QTest::addColumn<int>("awaySeconds");
        QTest::addColumn<bool>("isBreak");
        QTest::newRow("4:59 is still sitting") << 299 << false;
        QTest::newRow("5:00 is the break") << 300 << true;
    }
    void awayForTheRestLength() {
        QFETCH(int, awaySeconds);
        QFETCH(bool, isBreak);
        TimerFixture f;
        const QDateTime start = f.clock.now();
        TimerManager& tm = f.create();
        f.run(600);
        tm.userAway(start.addSecs(600));
        f.run(awaySeconds);
        if (!isBreak) {
            QVERIFY(!tm.isRestPhase());
            QCOMPARE(tm.remainingSeconds(), 2700 - 600 - 299);
            tm.userBack();
            f.run(1);
            QCOMPARE(tm.remainingSeconds(), 2700 - 600 - 300);
            QVERIFY(f.sync.sedentary.empty());
            return;
        }
        QCOMPARE(f.sync.sedentary.size(), size_t(1));
        QCOMPARE(f.sync.sedentary[0].start, start);
        QCOMPARE(f.sync.sedentary[0].end, start.addSecs(600));
        expectHeldRest(f);
        QCOMPARE(f.sync.states.back().state.isRestPhase, true);
        QCOMPARE(f.sync.states.back().state.phaseStartedAt, start.addSecs(600).toMSecsSinceEpoch());
        f.run(3600);  // an hour at lunch: still held, nothing sent
        expectHeldRest(f);
        QCOMPARE(f.reminders.popups.size(), 0);
        QCOMPARE(f.reminders.notifications, 0);
        tm.userBack();
        const QDateTime back = f.clock.now();
        QVERIFY(!tm.isRestPhase());
        QCOMPARE(tm.remainingSeconds(), 2700);
        QCOMPARE(*tm.sedentaryStartedAt(), back);
        QCOMPARE(f.sync.states.back().state.isRestPhase, false);
        f.run(2701);  // that interval ends with the reminder as ever
        QCOMPARE(f.reminders.popups.size(), 1);
        QCOMPARE(f.sync.sedentary.size(), size_t(2));
        QCOMPARE(f.sync.sedentary[1].start, back);
    }

    // Gone 100 s before the work phase ends: the end waits for the verdict.
    // Back within the rest length, the reminder comes as the person sits
    // down; away for the rest length, it is the break and nothing pops up.
    void awayAcrossTheWorkEnd() {
        for (const bool comesBack : {true, false}) {
            TimerFixture f;
            const QDateTime start = f.clock.now();
            TimerManager& tm = f.create();
            f.run(2600);
            tm.userAway(start.addSecs(2600));
            f.run(200);
            QVERIFY(!tm.isRestPhase());
            QCOMPARE(tm.remainingSeconds(), 0);
            QCOMPARE(f.reminders.popups.size(), 0);
            if (comesBack) {
                tm.userBack();
                f.run(1);
                QCOMPARE(f.reminders.popups.size(), 1);
                QCOMPARE(f.sync.sedentary.size(), size_t(1));
                QCOMPARE(f.sync.sedentary[0].end, start.addSecs(2801));
                QVERIFY(tm.isRestPhase());
            } else {
                f.run(100);
                QCOMPARE(f.reminders.popups.size(), 0);
                QCOMPARE(f.sync.sedentary.size(), size_t(1));
                QCOMPARE(f.sync.sedentary[0].end, start.addSecs(2600));
                expectHeldRest(f);
            }
        }
    }

    // A rest phase that ends while the person is away: the next work phase
    // starts when they are back, not before.
    void awayThroughTheRestEnd() {
        TimerFixture f;
        TimerManager& tm = f.create();
        f.run(2701);  // the reminder, the rest phase
        QVERIFY(tm.isRestPhase());
        tm.userAway(f.clock.now());
        f.run(301);
        expectHeldRest(f);
        f.run(600);
        expectHeldRest(f);
        tm.userBack();
        QVERIFY(!tm.isRestPhase());
        QCOMPARE(tm.remainingSeconds(), 2700);
        QCOMPARE(*tm.sedentaryStartedAt(), f.clock.now());
        QCOMPARE(f.sync.sedentary.size(), size_t(1));  // only the first phase's
    }

    // A reminder left on screen when the person leaves stays up, and the
    // countdown goes on as ever: the rest ends and the next work phase runs.
    void reminderLeftOnScreen() {
        TimerFixture f;
        TimerManager& tm = f.create();
        f.run(2701);
        QVERIFY(tm.isRestPhase());
        f.reminders.showing = true;
        tm.userAway(f.clock.now());
        f.run(301);
        QVERIFY(!tm.isRestPhase());
        QVERIFY(!tm.heldUntilBack());
        f.run(600);
        QVERIFY(!tm.isRestPhase());
        QCOMPARE(tm.remainingSeconds(), 2700 - 600);
        QCOMPARE(f.sync.sedentary.size(), size_t(1));
    }

    // Paused by hand or by do-not-disturb, time away is no part of a phase:
    // counted from when the countdown runs again.
    void awayWhileStopped() {
        for (const bool byDnd : {false, true}) {
            TimerFixture f;
            TimerManager& tm = f.create();
            f.run(600);
            tm.userAway(f.clock.now());
            if (byDnd) {
                const LocalCalendarFields now = f.clock.localFields();
                tm.addDNDPeriod(DNDPeriod(now.hour, now.minute, (now.hour + 1) % 24, now.minute));
            } else {
                tm.toggle();
            }
            QVERIFY(!tm.isRunning());
            f.run(3600);
            if (byDnd) {
                tm.setDndPeriods({});
                tm.evaluateDND();
            } else {
                tm.toggle();
            }
            QVERIFY(tm.isRunning());
            f.run(299);
            QVERIFY(!tm.isRestPhase());
            QCOMPARE(tm.remainingSeconds(), 2700 - 600 - 299);
            QVERIFY(f.sync.sedentary.empty());
            f.run(1);  // five minutes away while it runs: the break
            expectHeldRest(f);
        }
    }

    // A ten-hour suspend is a break: the sitting period ends as the computer
    // went to sleep, and a full work interval starts at the resume.
    void suspendIsABreak() {
        TimerFixture f;
        const QDateTime start = f.clock.now();
        TimerManager& tm = f.create();
        f.run(1200);
        tm.userAway(f.clock.now());  // about to sleep
        f.clock.suspendFor(10 * 3600);
        tm.userBack();  // resumed
        QCOMPARE(f.sync.sedentary.size(), size_t(1));
        QCOMPARE(f.sync.sedentary[0].start, start);
        QCOMPARE(f.sync.sedentary[0].end, start.addSecs(1200));
        QVERIFY(!tm.isRestPhase());
        QCOMPARE(tm.remainingSeconds(), 2700);
        QCOMPARE(*tm.sedentaryStartedAt(), start.addSecs(1200 + 10 * 3600));
        f.run(1);
        QCOMPARE(tm.remainingSeconds(), 2699);
    }

    // Off, the countdown is as it always was; turning it off while a rest
    // is held starts the work phase at once. The choice is stored.
    void settingOff() {
        TimerFixture f;
        TimerManager& tm = f.create();
        QVERIFY(tm.countAwayAsBreak());
        tm.setCountAwayAsBreak(false);
        QCOMPARE(f.reread()->boolean(PrefKeys::countAwayAsBreak), std::optional<bool>(false));
        f.run(600);
        tm.userAway(f.clock.now());
        f.run(2101);
        QCOMPARE(f.reminders.popups.size(), 1);
        QVERIFY(tm.isRestPhase());
        QVERIFY(!tm.heldUntilBack());

        TimerFixture g;
        TimerManager& held = g.create();
        held.userAway(g.clock.now());
        g.run(300);
        expectHeldRest(g);
        held.setCountAwayAsBreak(false);
        QVERIFY(!held.isRestPhase());
        QCOMPARE(held.remainingSeconds(), 2700);
    }
};

QTEST_GUILESS_MAIN(NaturalBreaksTest)
#include "tst_naturalbreaks.moc"
