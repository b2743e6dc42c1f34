/*
 * Drives TimerManager through the fixture's fake clock and hand-fired tick, heartbeat and pairing
 * sources, and inspects what it sends to the fake sync and reminder sinks. The cases cover launch
 * and the work/rest cycle, suspends and wall-clock jumps, pause, reset, manual reminders and
 * settings changes. Further cases cover calls from other threads and the snapshots reported to the
 * companion. Unless set otherwise, work is 45 min (2700 s) and rest is 5 min (300 s). Each
 * f.run(n) fires n beats, each one second apart.
 */
#include <QtTest>

#include "OtherThread.h"
#include "StdoutCapture.h"
#include "TimerFixture.h"
#include "reminder/ReminderTexts.h"

// The work/rest state machine on a fake clock: every beat is fired by the
// test, so nothing here waits for real time.
class TimerManagerTest : public QObject {
    Q_OBJECT

private slots:
    // At launch the countdown and its tick source are already running, and exactly one report has
    // gone out, forced. The sitting period starts at the launch time.
    void startsRunningAtLaunchAndReportsOnce() {
        TimerFixture f;
        TimerManager& tm = f.create();
        QVERIFY(tm.isRunning());
        QVERIFY(f.sources->tickRunning);
        QCOMPARE(tm.remainingSeconds(), 2700);
        QCOMPARE(tm.isRestPhase(), false);
        QCOMPARE(f.sync.states.size(), size_t(1));
        QVERIFY(f.sync.states[0].force);
        QVERIFY(f.sync.states[0].state.isRunning);
        QCOMPARE(f.sync.states[0].state.deviceLabel, QStringLiteral("Mac · Desk"));
        QCOMPARE(*tm.sedentaryStartedAt(), f.clock.now());
    }

    // A one-minute phase shows 60 ... 0 and ends on the 61st beat; the rest
    // phase then runs and hands back to a fresh work phase.
    void fullCycle() {
        // Interval 1 and rest 2 give a 60 s work phase and a 120 s rest phase.
        TimerFixture f;
        f.preferences->setInteger(PrefKeys::reminderInterval, 1);
        f.preferences->setInteger(PrefKeys::restIntervalMinutes, 2);
        const QDateTime start = f.clock.now();
        TimerManager& tm = f.create();
        QCOMPARE(tm.remainingSeconds(), 60);

        // Sixty beats bring the count to 0, but the phase has not ended yet, so no reminder has
        // shown.
        f.run(60);
        QCOMPARE(tm.remainingSeconds(), 0);
        QCOMPARE(tm.isRestPhase(), false);
        QCOMPARE(f.reminders.popups.size(), 0);

        // The 61st beat ends the phase. The sitting period runs from start to start+61, and the
        // rest phase begins at that same instant.
        f.run(1);
        QCOMPARE(tm.isRestPhase(), true);
        QCOMPARE(tm.remainingSeconds(), 120);
        QCOMPARE(f.reminders.popups.size(), 1);
        QVERIFY(ReminderTexts::messages().contains(f.reminders.popups[0]));
        QCOMPARE(f.reminders.notifications, 1);
        QCOMPARE(f.sync.sedentary.size(), size_t(1));
        QCOMPARE(f.sync.sedentary[0].start, start);
        QCOMPARE(f.sync.sedentary[0].end, start.addSecs(61));
        QVERIFY(!tm.sedentaryStartedAt().has_value());
        QCOMPARE(tm.currentPhaseStartedAt(), start.addSecs(61));
        QCOMPARE(f.sync.states.size(), size_t(2));
        QVERIFY(f.sync.states.back().force);
        QVERIFY(f.sync.states.back().state.isRestPhase);
        QCOMPARE(f.sync.states.back().state.phaseTotalSec, 120);
        QCOMPARE(f.sync.states.back().state.phaseStartedAt, start.addSecs(61).toMSecsSinceEpoch());

        // The rest phase also needs one beat past zero: 120 + 1 beats. The new work phase starts
        // at 61 + 121 = 182 s after launch.
        f.run(121);
        QCOMPARE(tm.isRestPhase(), false);
        QCOMPARE(tm.remainingSeconds(), 60);
        QCOMPARE(*tm.sedentaryStartedAt(), start.addSecs(182));
        QCOMPARE(tm.currentPhaseStartedAt(), start.addSecs(182));
        QCOMPARE(f.sync.states.size(), size_t(3));
        QCOMPARE(f.sync.states.back().state.isRestPhase, false);
        // Rest ending is not a sitting period.
        QCOMPARE(f.sync.sedentary.size(), size_t(1));
        QCOMPARE(f.reminders.popups.size(), 1);
        QVERIFY(tm.isRunning());
    }

    // Time asleep is not sitting: 20 minutes of work, a 10-hour suspend and
    // 25 minutes more make one 45-minute sitting period, and the phase start
    // reported moves with the suspend.
    void suspendIsNotSitting() {
        // The phase ends on beat 2701 of counting, so the sitting period is [start+10 h, start+10
        // h+2701 s]. The ten hours asleep are left out.
        TimerFixture f;
        const QDateTime start = f.clock.now();
        TimerManager& tm = f.create();
        f.run(20 * 60);
        f.clock.suspendFor(10 * 3600);
        f.run(25 * 60);
        QCOMPARE(tm.remainingSeconds(), 0);
        // Forcing a report exposes the current phaseStartedAt, which has shifted forward by the
        // length of the suspend.
        tm.reportState(true);
        QCOMPARE(f.sync.states.back().state.phaseStartedAt,
                 start.addSecs(10 * 3600).toMSecsSinceEpoch());
        f.run(1);
        QCOMPARE(f.sync.sedentary.size(), size_t(1));
        QCOMPARE(f.sync.sedentary[0].end, start.addSecs(10 * 3600 + 45 * 60 + 1));
        QCOMPARE(f.sync.sedentary[0].start, start.addSecs(10 * 3600));
    }

    // The wall clock set back or forward while counting down: the sitting
    // period still lasts as long as the countdown ran.
    void wallClockJumpsDoNotStretchThePeriod_data() {
        // A jump of an hour is removed from the period, so the 61 counted seconds remain. A
        // one-second step is treated as drift and stays in the wall-clock span, which gives 61 + 1
        // = 62.
        QTest::addColumn<qint64>("jumpSeconds");
        QTest::newRow("set forward an hour") << qint64(3600);
        QTest::newRow("set back an hour") << qint64(-3600);
        QTest::newRow("one second is drift, not a jump") << qint64(1);
    }
    void wallClockJumpsDoNotStretchThePeriod() {
        QFETCH(qint64, jumpSeconds);
        TimerFixture f;
        f.preferences->setInteger(PrefKeys::reminderInterval, 1);
        TimerManager& tm = f.create();
        f.run(30);
        f.clock.jumpWallClock(jumpSeconds);
        f.run(31);
        QVERIFY(tm.isRestPhase());
        QCOMPARE(f.sync.sedentary.size(), size_t(1));
        const qint64 lasted = f.sync.sedentary[0].start.secsTo(f.sync.sedentary[0].end);
        QCOMPARE(lasted, jumpSeconds == 1 ? 62 : 61);
    }

    // A do-not-disturb list this version cannot read is named on the console
    // once, and left as stored.
    void undecodableDndListIsReported() {
        // The stored value is not valid period data: startHour is a string. Loading reports it
        // once, uses an empty list, and leaves the stored bytes as they were.
        TimerFixture f;
        f.preferences->setData(PrefKeys::dndPeriods, "[{\"startHour\":\"noon\"}]");
        StdoutCapture capture;
        TimerManager& tm = f.create();
        const QByteArray console = capture.text();
        QCOMPARE(console.count("vorbel_dnd_periods"), 1);
        QVERIFY(tm.dndPeriods().isEmpty());
        QCOMPARE(f.reread()->data(PrefKeys::dndPeriods),
                 std::optional<QByteArray>("[{\"startHour\":\"noon\"}]"));
    }

    // After 100 beats of the 2700 s phase, 2600 remain.
    void pauseAndResumeKeepTheRemainingSeconds() {
        TimerFixture f;
        TimerManager& tm = f.create();
        f.run(100);

        tm.toggle();
        QVERIFY(!tm.isRunning());
        QVERIFY(!f.sources->tickRunning);
        QCOMPARE(tm.remainingSeconds(), 2600);
        QCOMPARE(f.sync.states.size(), size_t(2));
        QVERIFY(f.sync.states.back().force);
        QVERIFY(f.sync.states.back().state.isPaused);
        QVERIFY(!f.sync.states.back().state.isRunning);

        // The 1000 s spent paused do not count. On resume the sitting start is backdated by the
        // 100 s already worked, not by the pause.
        f.clock.advance(1000);
        tm.toggle();
        QVERIFY(tm.isRunning());
        QVERIFY(f.sources->tickRunning);
        QCOMPARE(tm.remainingSeconds(), 2600);
        // The sitting period is taken to have begun 100 s of work ago.
        QCOMPARE(*tm.sedentaryStartedAt(), f.clock.now().addSecs(-100));
        QCOMPARE(f.sync.states.size(), size_t(3));
        QVERIFY(f.sync.states.back().state.isRunning);

        f.run(1);
        QCOMPARE(tm.remainingSeconds(), 2599);
    }

    // The engine is the main thread's: entry points called from another
    // thread are said on the console and change nothing.
    void entryPointsRefuseOtherThreads() {
        // Ten beats leave 2690. The off-thread calls below must leave that count, the interval of
        // 45 and the number of reports all unchanged.
        TimerFixture f;
        TimerManager& tm = f.create();
        f.run(10);
        const size_t reports = f.sync.states.size();
        for (const char* function : {"toggle", "tick", "setIntervalMinutes", "addDNDPeriod"}) {
            expectRefusedOffMainThread(QStringLiteral("TimerManager::") + QLatin1String(function));
        }
        QVERIFY(runOnAnotherThread([&tm] {
            tm.toggle();
            tm.tick();
            tm.setIntervalMinutes(10);
            tm.addDNDPeriod(DNDPeriod(0, 0, 23, 59));
        }));
        // Processing events lets anything the other thread might have queued run before the
        // checks, so a deferred change would be caught too.
        QCoreApplication::processEvents();
        QVERIFY(tm.isRunning());
        QCOMPARE(tm.remainingSeconds(), 2690);
        QVERIFY(!tm.isRestPhase());
        QCOMPARE(tm.intervalMinutes(), 45);
        QVERIFY(tm.dndPeriods().isEmpty());
        QCOMPARE(f.reminders.popups.size(), 0);
        QCOMPARE(f.sync.states.size(), reports);
    }

    // startTimer treats any remaining count outside 1..total as out of range and resets it to the
    // phase total. In-range counts are kept.
    void startSnapsOutOfRangeRemainingToThePhaseTotal_data() {
        QTest::addColumn<bool>("rest");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("work, zero") << false << qint64(0) << qint64(2700);
        QTest::newRow("work, negative") << false << qint64(-40) << qint64(2700);
        QTest::newRow("work, above total") << false << qint64(2701) << qint64(2700);
        QTest::newRow("work, in range kept") << false << qint64(1) << qint64(1);
        QTest::newRow("work, total kept") << false << qint64(2700) << qint64(2700);
        QTest::newRow("rest, zero") << true << qint64(0) << qint64(300);
        QTest::newRow("rest, above total") << true << qint64(301) << qint64(300);
        QTest::newRow("rest, in range kept") << true << qint64(299) << qint64(299);
    }
    void startSnapsOutOfRangeRemainingToThePhaseTotal() {
        QFETCH(bool, rest);
        QFETCH(qint64, remaining);
        QFETCH(qint64, expected);
        TimerFixture f;
        TimerManager& tm = f.create();
        // Stopping first lets the phase and count be set directly before startTimer applies its
        // check.
        tm.stopTimer();
        tm.setIsRestPhase(rest);
        tm.setRemainingSeconds(remaining);
        tm.startTimer();
        QCOMPARE(tm.remainingSeconds(), expected);
        if (rest) {
            // Starting a rest phase does not touch the sitting start set at launch.
            QVERIFY(tm.sedentaryStartedAt().has_value());  // untouched from launch
        } else {
            // For work, the sitting start is backdated by the time already worked. For example, 1
            // s remaining means now minus 2699 s.
            QCOMPARE(*tm.sedentaryStartedAt(), f.clock.now().addSecs(-(2700 - expected)));
        }
    }

    // The menu's reset: no restart and no report, and a rest phase it ends
    // starts a sitting period then, which reaches the companion with its
    // true start when the work phase ends.
    void resetDuringRestStartsASittingPeriod() {
        // Interval 1: 61 beats start the rest phase at +61 s, and 20 more beats bring the reset to
        // +81 s.
        TimerFixture f;
        f.preferences->setInteger(PrefKeys::reminderInterval, 1);
        TimerManager& tm = f.create();
        f.run(61);
        QVERIFY(tm.isRestPhase());
        f.run(20);
        const size_t reports = f.sync.states.size();
        const int tickStarts = f.sources->tickStarts;

        tm.resetWorkPhase();  // at 09:01:21
        QVERIFY(!tm.isRestPhase());
        QCOMPARE(tm.remainingSeconds(), 60);
        QCOMPARE(f.sync.states.size(), reports);
        // The reset neither reports nor restarts the tick source. The work phase just restarts
        // from 60 s.
        QCOMPARE(f.sources->tickStarts, tickStarts);

        // After 61 more beats the work phase ends at +142 s, so the second sitting period is [+81,
        // +142].
        f.run(61);
        QVERIFY(tm.isRestPhase());
        QCOMPARE(f.reminders.popups.size(), 2);
        QCOMPARE(f.reminders.notifications, 2);
        QCOMPARE(f.sync.sedentary.size(), size_t(2));
        // The fixture clock's starting time, in UTC.
        const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
        QCOMPARE(f.sync.sedentary[1].start, nine.addSecs(81));
        QCOMPARE(f.sync.sedentary[1].end, nine.addSecs(142));
    }

    // A reset in a work phase keeps the sitting period's start: the person
    // has not got up.
    void resetDuringWorkKeepsTheSittingStart() {
        // Resetting after 100 s in a work phase brings the count back to 2700 but keeps the
        // sitting start.
        TimerFixture f;
        TimerManager& tm = f.create();
        f.run(100);
        const QDateTime started = *tm.sedentaryStartedAt();
        tm.resetWorkPhase();
        QCOMPARE(tm.remainingSeconds(), 2700);
        QCOMPARE(*tm.sedentaryStartedAt(), started);
    }

    // The row pairs the phase the call is made in with whether the countdown is running then.
    void sendReminderNow_data() {
        QTest::addColumn<bool>("rest");
        QTest::addColumn<bool>("running");
        QTest::newRow("work, running") << false << true;
        QTest::newRow("work, stopped") << false << false;
        QTest::newRow("rest, running") << true << true;
    }
    void sendReminderNow() {
        QFETCH(bool, rest);
        QFETCH(bool, running);
        TimerFixture f;
        f.preferences->setInteger(PrefKeys::reminderInterval, 1);
        const QDateTime start = f.clock.now();
        TimerManager& tm = f.create();
        if (rest) {
            // In the rest row, 61 beats end the 1 min work phase first. The sitting period is
            // therefore already recorded before the counts below are taken.
            f.run(61);
        }
        f.run(20);
        if (!running) {
            tm.toggle();
        }
        const qint64 before = tm.remainingSeconds();
        const size_t reports = f.sync.states.size();
        const size_t sittingReports = f.sync.sedentary.size();
        const int popups = f.reminders.popups.size();

        // sendReminderNow only queues its work. The count is unchanged until the event loop runs.
        tm.sendReminderNow();
        // Nothing happens until the main loop runs the queued work.
        QCOMPARE(tm.remainingSeconds(), before);
        QCoreApplication::processEvents();

        // The queued work starts a full rest phase at the current time and keeps the running or
        // stopped state. It pops one reminder and sends one forced report.
        QVERIFY(tm.isRestPhase());
        QCOMPARE(tm.remainingSeconds(), 300);
        QCOMPARE(tm.isRunning(), running);
        QCOMPARE(f.reminders.popups.size(), popups + 1);
        QCOMPARE(f.sync.states.size(), reports + 1);
        QVERIFY(f.sync.states.back().force);
        QCOMPARE(tm.currentPhaseStartedAt(), f.clock.now());
        QVERIFY(!tm.sedentaryStartedAt().has_value());
        // A manual reminder does not add a sedentary record. In a work phase it adds one manual
        // record from the sitting start to now. In a rest phase there is no open sitting period,
        // so nothing is added.
        QCOMPARE(f.sync.sedentary.size(), sittingReports);
        if (rest) {
            QCOMPARE(f.sync.manual.size(), size_t(0));
        } else {
            QCOMPARE(f.sync.manual.size(), size_t(1));
            QCOMPARE(f.sync.manual[0].start, start);
            QCOMPARE(f.sync.manual[0].end, f.clock.now());
        }
    }

    // sendReminderNow may be called from another thread, unlike the entry points refused above.
    // QTRY_VERIFY spins the event loop until the queued work has run.
    void sendReminderNowFromAnotherThread() {
        TimerFixture f;
        TimerManager& tm = f.create();
        QThread* thread = QThread::create([&tm] { tm.sendReminderNow(); });
        thread->start();
        QVERIFY(thread->wait(5000));
        delete thread;
        QTRY_VERIFY(tm.isRestPhase());
        QCOMPARE(f.sync.manual.size(), size_t(1));
    }

    // If no reminder texts are available, the popup shows the fixed text instead.
    void emptyReminderListFallsBackToFixedText() {
        TimerFixture f;
        f.reminders.texts.clear();
        f.preferences->setInteger(PrefKeys::reminderInterval, 1);
        f.create();
        f.run(61);
        QCOMPARE(f.reminders.popups, QStringList{QStringLiteral("该起来活动一下了！")});
    }

    // Settings assigned while the countdown runs: the matching phase restarts
    // at its new full length, the other phase is left alone, and nothing is
    // reported or restarted.
    void settingsDuringPhases_data() {
        // A remaining value of -1 means the count must stay as it was.
        QTest::addColumn<bool>("rest");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<qint64>("assigned");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("remaining");  // -1: unchanged
        QTest::newRow("work: interval 30")
            << false << "interval" << qint64(30) << qint64(30) << qint64(1800);
        // An interval of 0 is stored as given, but the phase lasts at least one minute: 60 s.
        QTest::newRow("work: interval 0")
            << false << "interval" << qint64(0) << qint64(0) << qint64(60);
        QTest::newRow("work: interval 180")
            << false << "interval" << qint64(180) << qint64(180) << qint64(10800);
        QTest::newRow("work: rest 10") << false << "rest" << qint64(10) << qint64(10) << qint64(-1);
        QTest::newRow("rest: interval 30")
            << true << "interval" << qint64(30) << qint64(30) << qint64(-1);
        QTest::newRow("rest: rest 10") << true << "rest" << qint64(10) << qint64(10) << qint64(600);
        // The rest setter clamps to 1..30. That is why 45 is stored as 30 (1800 s) and 0 or -7 as
        // 1.
        QTest::newRow("rest: rest 45 lands on 30")
            << true << "rest" << qint64(45) << qint64(30) << qint64(1800);
        QTest::newRow("rest: rest 0 lands on 1")
            << true << "rest" << qint64(0) << qint64(1) << qint64(60);
        QTest::newRow("work: rest -7 lands on 1")
            << false << "rest" << qint64(-7) << qint64(1) << qint64(-1);
    }
    void settingsDuringPhases() {
        QFETCH(bool, rest);
        QFETCH(QString, setting);
        QFETCH(qint64, assigned);
        QFETCH(qint64, stored);
        QFETCH(qint64, remaining);
        TimerFixture f;
        f.preferences->setInteger(PrefKeys::reminderInterval, 1);
        TimerManager& tm = f.create();
        if (rest) {
            f.run(61);
        }
        // Seven beats put the count below the phase total, so a restart can be told apart from an
        // untouched count.
        f.run(7);
        const qint64 before = tm.remainingSeconds();
        const size_t reports = f.sync.states.size();
        const int tickStarts = f.sources->tickStarts;
        const auto sittingStart = tm.sedentaryStartedAt();
        const QDateTime phaseStart = tm.currentPhaseStartedAt();

        if (setting == QLatin1String("interval")) {
            tm.setIntervalMinutes(assigned);
            QCOMPARE(tm.intervalMinutes(), stored);
            QCOMPARE(*f.reread()->integer(PrefKeys::reminderInterval), stored);
        } else {
            tm.setRestMinutes(assigned);
            QCOMPARE(tm.restMinutes(), stored);
            QCOMPARE(*f.reread()->integer(PrefKeys::restIntervalMinutes), stored);
        }
        // Only a change that matches the current phase restarts it, at the new full length. A
        // change to the other phase leaves the count alone.
        QCOMPARE(tm.remainingSeconds(), remaining < 0 ? before : remaining);
        QCOMPARE(tm.isRestPhase(), rest);
        QVERIFY(tm.isRunning());
        QCOMPARE(f.sync.states.size(), reports);
        QCOMPARE(f.sources->tickStarts, tickStarts);
        QCOMPARE(tm.sedentaryStartedAt(), sittingStart);
        QCOMPARE(tm.currentPhaseStartedAt(), phaseStart);
    }

    // The setter stores the value and emits only when the value changes. Setting false a second
    // time emits nothing.
    void floatingWindowSettingPersistsAndNotifies() {
        TimerFixture f;
        TimerManager& tm = f.create();
        QSignalSpy spy(&tm, &TimerManager::showFloatingWindowChanged);
        tm.setShowFloatingWindow(false);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(f.reread()->boolean(PrefKeys::showFloatingWindow), std::optional<bool>(false));
        tm.setShowFloatingWindow(false);
        QCOMPARE(spy.size(), 1);
    }

    // The total follows the phase and its setting. Interval -3 gives the 60 s minimum, and the
    // rest phase gives 300, so there are two changes.
    void phaseTotalFollowsPhaseAndSettings() {
        TimerFixture f;
        TimerManager& tm = f.create();
        QSignalSpy spy(&tm, &TimerManager::currentPhaseTotalSecondsChanged);
        QCOMPARE(tm.currentPhaseTotalSeconds(), 2700);
        tm.setIntervalMinutes(-3);
        QCOMPARE(tm.currentPhaseTotalSeconds(), 60);
        tm.setIsRestPhase(true);
        QCOMPARE(tm.currentPhaseTotalSeconds(), 300);
        QCOMPARE(spy.size(), 2);
    }

    // The quit snapshot says "gone offline" and "paused" whatever the timer
    // was doing, and keeps the real count and phase start.
    void offlineReportAtQuit() {
        // The quit report goes through the synchronous path with a 3 s timeout. It marks the
        // device as paused and offline but keeps the true count and phase start.
        TimerFixture f;
        TimerManager& tm = f.create();
        const QDateTime phaseStart = tm.currentPhaseStartedAt();
        f.run(5);
        tm.reportOfflineAndWait();
        QCOMPARE(f.sync.syncStates.size(), size_t(1));
        const TimerSnapshot& s = f.sync.syncStates[0].state;
        QCOMPARE(f.sync.syncStates[0].timeout, 3.0);
        QVERIFY(!s.isRunning);
        QVERIFY(s.isPaused);
        QVERIFY(s.wentOffline);
        QVERIFY(!s.pausedByDND);
        // Five beats after launch leave 2695.
        QCOMPARE(s.remainingSec, 2695);
        QCOMPARE(s.phaseStartedAt, phaseStart.toMSecsSinceEpoch());
        QVERIFY(tm.isRunning());  // the report changes nothing in the timer
    }

    // The snapshot reports any negative count as 0.
    void negativeRemainingIsReportedAsZero() {
        TimerFixture f;
        TimerManager& tm = f.create();
        tm.setRemainingSeconds(-12);
        QCOMPARE(tm.currentSnapshot().remainingSec, 0);
    }

    void snapshot_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("byDnd");
        QTest::addColumn<bool>("rest");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("remaining");
        // 2026-03-02 09:00:00 UTC, when the fixture's clock starts, and ten
        // seconds later.
        QTest::addColumn<qint64>("startedAt");
        // The start times are the fixture's starting clock in ms since the epoch. In the rest row
        // the rest phase starts 10 s later, so the value is 10000 ms higher.
        QTest::newRow("running work") << "running" << true << false << false << false
                                      << qint64(2700) << qint64(2690) << qint64(1772442000000);
        QTest::newRow("stopped by the user") << "user" << false << true << false << false
                                             << qint64(2700) << qint64(2690) << qint64(1772442000000);
        // The do-not-disturb period covers the current hour. The countdown stops with pausedByDND
        // set, while isPaused stays false because isPaused is reserved for a user stop.
        QTest::newRow("paused by do-not-disturb") << "dnd" << false << false << true << false
                                                  << qint64(2700) << qint64(2690)
                                                  << qint64(1772442000000);
        // A manual reminder starts a fresh rest phase, so the remaining count equals the 300 s
        // total.
        QTest::newRow("rest phase") << "rest" << true << false << false << true << qint64(300)
                                    << qint64(300) << qint64(1772442010000);
        QTest::newRow("negative count") << "negative" << true << false << false << false
                                        << qint64(2700) << qint64(0) << qint64(1772442000000);
    }
    void snapshot() {
        QFETCH(QString, situation);
        QFETCH(bool, running);
        QFETCH(bool, paused);
        QFETCH(bool, byDnd);
        QFETCH(bool, rest);
        QFETCH(qint64, total);
        QFETCH(qint64, remaining);
        QFETCH(qint64, startedAt);
        TimerFixture f;
        TimerManager& tm = f.create();
        f.run(10);
        if (situation == QLatin1String("user")) {
            tm.toggle();
        } else if (situation == QLatin1String("dnd")) {
            const LocalCalendarFields now = f.clock.localFields();
            tm.addDNDPeriod(DNDPeriod(now.hour, 0, now.hour + 1, 0));
        } else if (situation == QLatin1String("rest")) {
            tm.sendReminderNow();
            QCoreApplication::processEvents();
        } else if (situation == QLatin1String("negative")) {
            tm.setRemainingSeconds(-7);
        }
        const TimerSnapshot s = tm.currentSnapshot();
        QCOMPARE(s.isRunning, running);
        QCOMPARE(s.isPaused, paused);
        QCOMPARE(s.pausedByDND, byDnd);
        QCOMPARE(s.isRestPhase, rest);
        QCOMPARE(s.phaseTotalSec, total);
        QCOMPARE(s.remainingSec, remaining);
        QCOMPARE(s.intervalMinutes, 45);
        QCOMPARE(s.restMinutes, 5);
        QCOMPARE(s.phaseStartedAt, startedAt);
        QCOMPARE(s.deviceLabel, QStringLiteral("Mac · Desk"));
        QVERIFY(!s.wentOffline);
    }

    // The heartbeat source starts once at launch. Firing it sends a forced report even while the
    // countdown is stopped.
    void heartbeatReportsEvenWhenStopped() {
        TimerFixture f;
        TimerManager& tm = f.create();
        QCOMPARE(f.sources->heartbeatStarts, 1);
        tm.toggle();
        const size_t reports = f.sync.states.size();
        f.sources->fireHeartbeat();
        QCOMPARE(f.sync.states.size(), reports + 1);
        QVERIFY(f.sync.states.back().force);
        QVERIFY(f.sync.states.back().state.isPaused);
    }

    // Only a change to paired reports. A repeated true is dropped, and going to false sends
    // nothing.
    void pairingReportsOnlyWhenItBecomesTrue() {
        TimerFixture f;
        f.create();
        QCOMPARE(f.sync.states.size(), size_t(1));  // the launch report only
        f.sync.setPaired(true);
        QCOMPARE(f.sync.states.size(), size_t(2));
        QVERIFY(f.sync.states.back().force);
        f.sync.setPaired(true);  // repeated value: dropped
        f.sync.setPaired(false);
        QCOMPARE(f.sync.states.size(), size_t(2));
        f.sync.setPaired(true);
        QCOMPARE(f.sync.states.size(), size_t(3));
    }

    // Already paired at launch: the launch report plus the pairing report make two.
    void alreadyPairedAtLaunchReportsTwice() {
        TimerFixture f;
        f.sync.paired = true;
        f.create();
        QCOMPARE(f.sync.states.size(), size_t(2));
    }
};

QTEST_GUILESS_MAIN(TimerManagerTest)
#include "tst_timermanager.moc"
