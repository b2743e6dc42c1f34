#include <QtTest>

#include "FakeClock.h"
#include "RecordingCollaborators.h"
#include "platform/Preferences.h"
#include "timer/TimerManager.h"
#include "timer/TimerSources.h"

// The one test that runs on real time: the tick drives the countdown, and a
// main thread that was blocked catches up on every beat it missed.
class TimerSourcesTest : public QObject {
    Q_OBJECT

private slots:
    void realTickDrivesAndCatchesUp() {
        QTemporaryDir dir;
        FakeClock clock;
        Preferences preferences(dir.filePath(QStringLiteral("vorbel.ini")));
        RecordingReminders reminders;
        RecordingSync sync;
        auto owned = std::make_unique<LoopTimerSources>();
        QList<QThread*> beatThreads;
        connect(
            owned.get(), &TimerSources::tick, owned.get(),
            [&beatThreads] { beatThreads << QThread::currentThread(); }, Qt::DirectConnection);
        TimerManager tm(clock, preferences, reminders, sync, std::move(owned));
        QCOMPARE(tm.remainingSeconds(), 2700);

        QTRY_COMPARE_WITH_TIMEOUT(tm.remainingSeconds(), 2698, 5000);
        QVERIFY(beatThreads.size() >= 2);
        QCOMPARE(beatThreads.first(), QCoreApplication::instance()->thread());

        // Block the main thread as the long network waits do.
        const qint64 before = tm.remainingSeconds();
        QThread::msleep(3200);
        QCOMPARE(tm.remainingSeconds(), before);  // nothing ran meanwhile
        QCoreApplication::processEvents();
        const qint64 caughtUp = before - tm.remainingSeconds();
        QVERIFY2(caughtUp >= 3 && caughtUp <= 4, qPrintable(QString::number(caughtUp)));

        // Stopped: no beat reaches the countdown.
        tm.toggle();
        const qint64 stoppedAt = tm.remainingSeconds();
        QTest::qWait(1500);
        QCOMPARE(tm.remainingSeconds(), stoppedAt);
    }

    // Catching up after a blocked main thread, a beat whose receiver stops
    // the tick (a pause, a do-not-disturb period beginning) is the last one;
    // one that restarts it sends none of the old count's missed beats.
    void catchUpEndsWhenABeatStopsOrRestartsTheTick() {
        for (const bool restart : {false, true}) {
            LoopTimerSources sources(100);
            int beats = 0;
            connect(&sources, &TimerSources::tick, this, [&] {
                if (++beats == 1) {
                    sources.stopTick();
                    if (restart) {
                        sources.startTick();
                    }
                }
            });
            sources.startTick();
            QThread::msleep(550);  // five beats due
            QCoreApplication::processEvents();
            QCOMPARE(beats, 1);
            sources.stopTick();
        }
    }

    // The schedule, run 20 times faster and measured in ticks: the first
    // heartbeat after 5 s, then one every 30 s; the do-not-disturb check at
    // once, then every 30 s. Counted in ticks so a slow machine shifts all
    // of them alike.
    void scheduleInTicks() {
        LoopTimerSources sources(50);
        int ticks = 0;
        QList<int> heartbeats;
        QList<int> checks;
        connect(&sources, &TimerSources::tick, this, [&] { ++ticks; });
        connect(&sources, &TimerSources::heartbeatDue, this, [&] { heartbeats << ticks; });
        connect(&sources, &TimerSources::dndCheckDue, this, [&] { checks << ticks; });
        sources.startTick();
        sources.startDndCheck();
        sources.startHeartbeat();
        QTRY_VERIFY_WITH_TIMEOUT(heartbeats.size() >= 3, 20000);
        sources.stopTick();
        QCOMPARE(checks.first(), 0);
        QVERIFY2(heartbeats[0] >= 3 && heartbeats[0] <= 7, qPrintable(QString::number(heartbeats[0])));
        for (int i = 1; i < 3; ++i) {
            const int gap = heartbeats[i] - heartbeats[i - 1];
            QVERIFY2(gap >= 26 && gap <= 34, qPrintable(QString::number(gap)));
        }
        QVERIFY(checks.size() >= 2);
        const int checkGap = checks[1] - checks[0];
        QVERIFY2(checkGap >= 26 && checkGap <= 34, qPrintable(QString::number(checkGap)));
    }

    void dndCheckFiresAtOnceAndHeartbeatWaits() {
        LoopTimerSources sources;
        QSignalSpy dnd(&sources, &TimerSources::dndCheckDue);
        QSignalSpy heartbeat(&sources, &TimerSources::heartbeatDue);
        sources.startDndCheck();
        sources.startHeartbeat();
        QVERIFY(dnd.wait(2000));
        QCOMPARE(heartbeat.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TimerSourcesTest)
#include "tst_timersources.moc"
