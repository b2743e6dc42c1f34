/*
 * Tests how TimerManager applies its do-not-disturb period list on a fake clock. Each case builds
 * a TimerFixture, sets the fake time, creates the manager, then calls evaluateDND by hand or emits
 * the fixture's check signal. The cases cover pausing and resuming a running work phase, and
 * leaving alone a phase the user started or stopped. They also cover the immediate effect of
 * adding, toggling or removing periods, the local time zone and weekday, and how the list is
 * sorted, stored in preferences and loaded back, including broken stored data.
 */
#include <QtTest>

#include "TimerFixture.h"

namespace {
// 2026-03-02 is a Monday.
QDateTime monday(int hour, int minute, int second = 0) {
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute, second), QTimeZone::utc());
}
QUuid fixedId(int n) {
    // Builds a repeatable UUID whose first field is n and whose other fields are zero, so tests
    // can name periods and predict their order by id.
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}
}  // namespace

// The do-not-disturb list and its 30-second check, on a fake clock. The check
// is called directly, as the 30-second source would.
class DNDEvaluationTest : public QObject {
    Q_OBJECT

    // A running 45-minute work phase at 11:59:50 with a 12:00-13:00 period.
    struct Noon : TimerFixture {
        DNDPeriod lunch{12, 0, 13, 0};
        // The clock is set before create() so the work phase starts at 11:59:50. The period is
        // added 10 s before it begins, so adding it does not pause anything yet.
        Noon() {
            clock.setNow(monday(11, 59, 50));
            create();
            manager->addDNDPeriod(lunch);
        }
        void at(int hour, int minute, int second = 0) {
            clock.setNow(monday(hour, minute, second));
        }
    };

private slots:
    void checkStartsWithTheManagerAndRunsOnItsSignal() {
        Noon f;
        // Creating the manager starts the check source exactly once.
        QCOMPARE(f.sources->dndCheckStarts, 1);
        f.at(12, 0);
        emit f.sources->dndCheckDue();
        QVERIFY(f.manager->isDNDActive());
    }

    void pausesInsideAndResumesWithTheSecondsItHadLeft() {
        Noon f;
        TimerManager& tm = *f.manager;
        QVERIFY(!tm.isDNDActive());
        // Ten seconds from 11:59:50 reach 12:00:00, and 2700 s of work minus 10 leaves 2690.
        f.run(10);  // 12:00:00
        QCOMPARE(tm.remainingSeconds(), 2690);
        // Baseline report count, so later checks count only the reports caused by the period.
        const size_t reports = f.sync.states.size();

        tm.evaluateDND();
        QVERIFY(tm.isDNDActive());
        QVERIFY(!tm.isRunning());
        QVERIFY(tm.pausedByDND());
        QVERIFY(!f.sources->tickRunning);
        // Entering the period sends exactly one report. Its snapshot is neither running nor
        // user-paused but pausedByDND, which tells a period pause apart from a manual one.
        QCOMPARE(f.sync.states.size(), reports + 1);
        const TimerSnapshot paused = f.sync.states.back().state;
        QVERIFY(!paused.isRunning);
        QVERIFY(!paused.isPaused);
        QVERIFY(paused.pausedByDND);

        f.at(12, 30);
        tm.evaluateDND();  // still inside: nothing new
        QCOMPARE(f.sync.states.size(), reports + 1);

        // 13:00:20 is past the period's end. The remaining 2690 s show that no time was counted
        // while paused.
        f.at(13, 0, 20);
        tm.evaluateDND();
        QVERIFY(!tm.isDNDActive());
        QVERIFY(tm.isRunning());
        QVERIFY(!tm.pausedByDND());
        QCOMPARE(tm.remainingSeconds(), 2690);
        // The sitting period restarts as if the 10 s of work had just been done.
        QCOMPARE(*tm.sedentaryStartedAt(), f.clock.now().addSecs(-10));
        // One report from the restart and one more for the resumption.
        QCOMPARE(f.sync.states.size(), reports + 3);
        QVERIFY(f.sync.states.back().state.isRunning);
        QVERIFY(!f.sync.states.back().state.pausedByDND);
        QVERIFY(f.sync.states.back().force);
    }

    // A phase the user restarts inside the period is not paused again by later checks. Leaving the
    // period then sends no report and leaves it running.
    void userStartingInsideThePeriodKeepsItRunning() {
        Noon f;
        TimerManager& tm = *f.manager;
        f.at(12, 0);
        tm.evaluateDND();
        QVERIFY(!tm.isRunning());
        f.at(12, 10);
        tm.toggle();
        QVERIFY(tm.isRunning());
        QVERIFY(!tm.pausedByDND());
        f.at(12, 40);
        tm.evaluateDND();
        QVERIFY(tm.isRunning());
        const size_t reports = f.sync.states.size();
        f.at(13, 0);
        tm.evaluateDND();
        QVERIFY(!tm.isDNDActive());
        QVERIFY(tm.isRunning());
        QCOMPARE(f.sync.states.size(), reports);
    }

    // The user stops the timer at 11:59:55, before the period. Entering the period marks DND
    // active but not pausedByDND, so leaving it does not resume the timer, and both the remaining
    // time and the report count stay put.
    void userStoppingBeforeThePeriodStaysStopped() {
        Noon f;
        TimerManager& tm = *f.manager;
        f.at(11, 59, 55);
        tm.toggle();
        const size_t reports = f.sync.states.size();
        const qint64 remaining = tm.remainingSeconds();
        f.at(12, 0);
        tm.evaluateDND();
        QVERIFY(tm.isDNDActive());
        QVERIFY(!tm.pausedByDND());
        f.at(13, 0);
        tm.evaluateDND();
        QVERIFY(!tm.isDNDActive());
        QVERIFY(!tm.isRunning());
        QCOMPARE(tm.remainingSeconds(), remaining);
        QCOMPARE(f.sync.states.size(), reports);
    }

    void disablingOrRemovingTheActivePeriodResumesAtOnce_data() {
        QTest::addColumn<bool>("remove");
        QTest::newRow("toggle off") << false;
        QTest::newRow("remove") << true;
    }
    // removeDNDPeriod takes indexes ({0} is the only period), while toggleDNDPeriod takes an id
    // and flips isEnabled. Either way the timer resumes without a further evaluateDND call.
    void disablingOrRemovingTheActivePeriodResumesAtOnce() {
        QFETCH(bool, remove);
        Noon f;
        TimerManager& tm = *f.manager;
        f.at(12, 5);
        tm.evaluateDND();
        QVERIFY(!tm.isRunning());
        if (remove) {
            tm.removeDNDPeriod({0});
        } else {
            tm.toggleDNDPeriod(f.lunch.id);
            QVERIFY(!tm.dndPeriods().first().isEnabled);
        }
        QVERIFY(tm.isRunning());
        QVERIFY(!tm.isDNDActive());
    }

    // 22:30 lies inside a period that wraps midnight (22:00 to 06:00), and adding that period
    // pauses the timer with no separate check.
    void addingAnActivePeriodPausesAtOnce() {
        TimerFixture f;
        f.clock.setNow(monday(22, 30));
        TimerManager& tm = f.create();
        tm.addDNDPeriod(DNDPeriod(22, 0, 6, 0));
        QVERIFY(tm.isDNDActive());
        QVERIFY(!tm.isRunning());
    }

    void usesTheLocalTimeZoneAndWeekday() {
        TimerFixture f;
        // 04:30 UTC on Monday is 12:30 on Monday in UTC+8, 23:30 Sunday in UTC-5.
        f.clock.setNow(monday(4, 30));
        f.clock.setTimeZone(QTimeZone(8 * 3600));
        TimerManager& tm = f.create();
        tm.addDNDPeriod(DNDPeriod(12, 0, 13, 0, true, DNDPeriod::maskWeekdays));
        QVERIFY(tm.isDNDActive());
        f.clock.setTimeZone(QTimeZone(-5 * 3600));
        // The list is replaced and then evaluated explicitly. By time, 23:30 falls inside
        // 23:00–23:59, but the weekday mask excludes Sunday.
        tm.setDndPeriods({DNDPeriod(23, 0, 23, 59, true, DNDPeriod::maskWeekdays)});
        tm.evaluateDND();
        QVERIFY(!tm.isDNDActive());  // Sunday there
    }

    void listIsSortedStablyAndStored() {
        TimerFixture f;
        TimerManager& tm = f.create();
        tm.addDNDPeriod(DNDPeriod(7, 30, 8, 0, true, 0x7F, fixedId(1)));
        tm.addDNDPeriod(DNDPeriod(22, 0, 6, 0, true, 0x7F, fixedId(2)));
        tm.addDNDPeriod(DNDPeriod(8, 0, 9, 0, true, 0x7F, fixedId(3)));
        tm.addDNDPeriod(DNDPeriod(7, 30, 7, 45, true, 0x7F, fixedId(4)));
        // Order is by start time only, with ties kept in insertion order. Ids 1 and 4 both start
        // at 7:30, and 1 stays first even though 4 ends earlier.
        const QList<QUuid> expected{fixedId(1), fixedId(4), fixedId(3), fixedId(2)};
        QList<QUuid> ids;
        for (const DNDPeriod& p : tm.dndPeriods()) {
            ids << p.id;
        }
        QCOMPARE(ids, expected);
        // reread() reads the preferences again, confirming that the sorted list was written, not
        // only held in memory.
        const auto stored = DNDPeriod::decodeList(*f.reread()->data(PrefKeys::dndPeriods));
        QVERIFY(stored);
        QCOMPARE(*stored, tm.dndPeriods());

        // Indexes refer to the sorted list [1, 4, 3, 2]. Removing 0 and 2, with the duplicate 2
        // counted once and 99 and -1 ignored, leaves ids 4 and 2.
        tm.removeDNDPeriod({0, 2, 2, 99, -1});
        QCOMPARE(tm.dndPeriods().size(), 2);
        QCOMPARE(tm.dndPeriods()[0].id, fixedId(4));
        QCOMPARE(tm.dndPeriods()[1].id, fixedId(2));
        QCOMPARE(DNDPeriod::decodeList(*f.reread()->data(PrefKeys::dndPeriods))->size(), 2);
    }

    void unknownIdChangesNothing() {
        TimerFixture f;
        TimerManager& tm = f.create();
        tm.addDNDPeriod(DNDPeriod(1, 0, 2, 0));
        QSignalSpy spy(&tm, &TimerManager::dndPeriodsChanged);
        const QByteArray before = *f.reread()->data(PrefKeys::dndPeriods);
        // An id that matches no period emits no change signal and leaves the stored bytes
        // identical.
        tm.toggleDNDPeriod(fixedId(42));
        QCOMPARE(spy.size(), 0);
        QCOMPARE(*f.reread()->data(PrefKeys::dndPeriods), before);
    }

    // The list is stored out of order (22:00 before 7:00). Loading sorts it, keeps each record's
    // mask and enabled flag, and writes the sorted order back.
    void storedListLoadsSorted() {
        TimerFixture f;
        f.preferences->setData(
            PrefKeys::dndPeriods,
            DNDPeriod::encodeList({DNDPeriod(22, 0, 6, 0, true, 0x7F, fixedId(1)),
                                   DNDPeriod(7, 0, 8, 0, false, 0x41, fixedId(2))}));
        TimerManager& tm = f.create();
        QCOMPARE(tm.dndPeriods().size(), 2);
        QCOMPARE(tm.dndPeriods()[0].id, fixedId(2));
        QCOMPARE(tm.dndPeriods()[0].weekdayMask, quint8(0x41));
        QVERIFY(!tm.dndPeriods()[0].isEnabled);
        QCOMPARE(DNDPeriod::decodeList(*f.reread()->data(PrefKeys::dndPeriods))->first().id,
                 fixedId(2));
    }

    void brokenStoredListLoadsEmptyAndStaysUntilTheNextChange_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("not JSON") << QByteArray("{{{ not json");
        QTest::newRow("not an array") << QByteArray(R"({"startHour":1})");
        QTest::newRow("record without startHour")
            << QByteArray(R"([{"startHour":1,"startMinute":0,"endHour":2,"endMinute":0},)"
                          R"({"startMinute":0,"endHour":2,"endMinute":0}])");
        QTest::newRow("binary") << QByteArray("\x00\x01\xfe\xff", 4);
    }
    // Unreadable stored data loads as an empty list, so the timer keeps running, and the stored
    // bytes are left untouched. Only the next change to the list overwrites them.
    void brokenStoredListLoadsEmptyAndStaysUntilTheNextChange() {
        QFETCH(QByteArray, stored);
        TimerFixture f;
        f.preferences->setData(PrefKeys::dndPeriods, stored);
        TimerManager& tm = f.create();
        tm.evaluateDND();
        QVERIFY(tm.dndPeriods().isEmpty());
        QVERIFY(tm.isRunning());
        QCOMPARE(*f.reread()->data(PrefKeys::dndPeriods), stored);

        tm.addDNDPeriod(DNDPeriod(1, 0, 2, 0));
        QCOMPARE(DNDPeriod::decodeList(*f.reread()->data(PrefKeys::dndPeriods))->size(), 1);
    }
};

QTEST_GUILESS_MAIN(DNDEvaluationTest)
#include "tst_dndevaluation.moc"
