/*
 * Drives state reporting through SyncService::reportState and reportStateAndWait against the
 * loopback TestCompanion, and the quit report through TimerManager. Rather than a fixed pause,
 * settled waits until the fixture's network has no request in flight, so counts are read only
 * after every answer has been handled. init installs a standing 200 for /reportMacState before
 * each test, and tests queue other statuses or delays to cause failures, unpairing, merging of
 * waiting reports, and time-outs. One test checks that a call from another thread is refused and
 * sends nothing.
 */
#include <QTcpServer>
#include <QtTest>

#include "ManualTimerSources.h"
#include "OtherThread.h"
#include "RecordingCollaborators.h"
#include "SyncFixture.h"
#include "timer/TimerManager.h"

namespace {
// Only remainingSec varies, so snapshot(n) always matches another snapshot(n) in signature and
// body.
TimerSnapshot snapshot(qint64 remaining) {
    TimerSnapshot s;
    s.isRunning = true;
    s.phaseStartedAt = 1000;
    s.phaseTotalSec = 1500;
    s.remainingSec = remaining;
    s.intervalMinutes = 25;
    s.restMinutes = 5;
    s.deviceLabel = QStringLiteral("Mac · Desk");
    return s;
}
}  // namespace

// Timer state reports: coalescing, the blocking quit report, and their answers.
class StateReportTest : public QObject {
    Q_OBJECT

    TestCompanion companion;

    // Counts only requests on the state path.
    size_t stateRequests() const {
        return companion.requests(QStringLiteral("/reportMacState")).size();
    }
    // Every answer in flight has arrived and been handled on this thread; a
    // report posted after this shows as in flight at once.
    static bool settled(const SyncFixture& f) {
        // Polls for up to 10 s and returns false if a request is still in flight, which callers
        // turn into a failure with QVERIFY.
        return QTest::qWaitFor([&f] { return f.network.inFlight() == 0; }, 10000);
    }

private slots:
    // The companion must be up and trusted before any fixture sends to it.
    void initTestCase() {
        QVERIFY(companion.isUp());
        trustTestCompanion(companion);
    }
    // Each test starts with no recorded requests and a standing 200 with an empty object for state
    // reports.
    void init() {
        companion.clearRequests();
        companion.setStandingAnswer(QStringLiteral("/reportMacState"), {200, "{}"});
    }

    // In the signature the numbers appear as phaseStartedAt, phaseTotalSec, remainingSec and the
    // two minute settings, after four boolean flags and before the label and a final flag. A
    // negative remainingSec keeps its sign. The body has exactly 11 members.
    void signatureAndBody() {
        TimerSnapshot s = snapshot(1499);
        s.phaseStartedAt = 0;
        QCOMPARE(s.signature(),
                 QStringLiteral("true|false|false|false|0|1500|1499|25|5|Mac · Desk|false"));
        s.remainingSec = -3;
        QVERIFY(s.signature().contains(QStringLiteral("|-3|")));
        const QJsonObject body = StateReporter::makeStateBody(snapshot(1499));
        QCOMPARE(body.size(), 11);
        QCOMPARE(body.value(QStringLiteral("remainingSec")).toInteger(), 1499);
        QCOMPARE(body.value(QStringLiteral("deviceLabel")).toString(),
                 QStringLiteral("Mac · Desk"));
        QVERIFY(body.value(QStringLiteral("wentOffline")).isBool());
    }

    // The settled wait after the first report makes sure its 200 was handled, since only then is
    // the snapshot accepted and the unforced repeat skipped.
    void identicalSnapshotsAreSentOnceAccepted() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        service.reportState(snapshot(100), false);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 10000));
        QVERIFY(settled(f));
        service.reportState(snapshot(100), false);  // accepted already: skipped
        QVERIFY(settled(f));
        QCOMPARE(stateRequests(), size_t(1));
        service.reportState(snapshot(100), true);  // forced: sent
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 2, 10000));
        const auto sent = companion.requests(QStringLiteral("/reportMacState"));
        QCOMPARE(sent[0].authorization, QStringLiteral("Bearer tok-1"));
        QCOMPARE(sent[0].json(), StateReporter::makeStateBody(snapshot(100)));
    }

    // A 403 leaves the snapshot unaccepted and keeps the pairing, so the same unforced report is
    // sent again.
    void failedSnapshotIsSentAgain() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        companion.enqueue(QStringLiteral("/reportMacState"), {403, "{}"});
        service.reportState(snapshot(100), false);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 10000));
        QVERIFY(settled(f));
        QVERIFY(service.isPaired());  // 403 is an ordinary failure
        service.reportState(snapshot(100), false);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 2, 10000));
    }

    // With the first answer held for 500 ms, the three later calls merge into one waiting report
    // that holds the newest snapshot and the force of any of them.
    void onlyTheNewestWaitsDuringAFlight() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        companion.enqueue(QStringLiteral("/reportMacState"), {200, "{}", 500});
        service.reportState(snapshot(100), false);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 10000));
        service.reportState(snapshot(99), true);
        service.reportState(snapshot(98), false);
        service.reportState(snapshot(100), false);  // same as the one in flight
        // The waiting one goes out once the first answer is handled here.
        QTRY_COMPARE_WITH_TIMEOUT(stateRequests(), size_t(2), 10000);
        // Makes sure no further request follows the waiting one before the count is taken.
        QVERIFY(settled(f));
        const auto sent = companion.requests(QStringLiteral("/reportMacState"));
        QCOMPARE(sent.size(), size_t(2));
        // The third was sent although it equals the accepted one: one of the
        // three had force.
        QCOMPARE(sent[1].json(), StateReporter::makeStateBody(snapshot(100)));
    }

    // The forced snapshot(99) waits behind the delayed 401, and handling the 401 discards it. So
    // only one request is ever recorded, and a later forced report while unpaired sends nothing.
    void unauthorizedDropsThePendingSnapshotAndUnpairs() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        companion.enqueue(QStringLiteral("/reportMacState"), {401, "{}", 300});
        service.reportState(snapshot(100), true);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 10000));
        service.reportState(snapshot(99), true);
        QTRY_VERIFY(!service.isPaired());
        QVERIFY(settled(f));
        QCOMPARE(stateRequests(), size_t(1));
        QCOMPARE(service.lastError(), QStringLiteral("配对已在小程序端取消，请重新生成配对码连接"));
        QVERIFY(!f.secrets.secret);
        service.reportState(snapshot(98), true);  // unpaired: nothing goes out
        QVERIFY(settled(f));
        QCOMPARE(stateRequests(), size_t(1));
    }

    // The sync front is the main thread's: a report from another thread is
    // said on the console and nothing is sent.
    void reportFromAnotherThreadIsRefused() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        // Waits until the token has loaded, so that only the thread refusal can be what stops the
        // send.
        QTRY_VERIFY(!service.tokenLoading());
        // Registers the console message the refusal is expected to print, naming the method.
        expectRefusedOffMainThread(QStringLiteral("SyncService::reportState"));
        QVERIFY(runOnAnotherThread([&service] { service.reportState(snapshot(100), true); }));
        // With nothing in flight and nothing recorded, the call clearly returned without starting
        // a request.
        QCOMPARE(f.network.inFlight(), 0);
        QCOMPARE(stateRequests(), size_t(0));
    }

    // An unpaired service and a service paired to a host with user info both send nothing, and the
    // blocking form returns false for each.
    void unpairedOrUnusableHostSendsNothing() {
        SyncFixture f;
        SyncService& service = f.start();
        service.reportState(snapshot(100), true);
        QVERIFY(!service.reportStateAndWait(snapshot(100), 1.0));

        SyncFixture g;
        SyncService& odd = g.startPaired(QStringLiteral("user@") + companion.host());
        odd.reportState(snapshot(100), true);
        odd.reportState(snapshot(99), true);  // not stuck "in flight" after the first
        QVERIFY(!odd.reportStateAndWait(snapshot(100), 1.0));
        // Both fixtures are settled before counting every request the companion recorded, on any
        // path.
        QVERIFY(settled(f));
        QVERIFY(settled(g));
        QCOMPARE(companion.requests().size(), size_t(0));
    }

    // Columns: the status, the answer delay, the expected result and whether the pairing survives.
    // The 5000 ms row exceeds the 1.0 s limit passed below.
    void blockingReport_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("stillPaired");
        QTest::newRow("200") << 200 << 0 << true << true;
        QTest::newRow("500") << 500 << 0 << false << true;
        QTest::newRow("401 unpairs") << 401 << 0 << false << false;
        QTest::newRow("silent past the time-out") << 200 << 5000 << false << true;
    }
    void blockingReport() {
        QFETCH(int, status);
        QFETCH(int, delayMs);
        QFETCH(bool, accepted);
        QFETCH(bool, stillPaired);
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        companion.enqueue(QStringLiteral("/reportMacState"), {status, "{}", delayMs});
        TimerSnapshot offline = snapshot(100);
        offline.wentOffline = true;
        QElapsedTimer elapsed;
        elapsed.start();
        // The limit is in seconds, and the 2000 ms bound leaves room above 1.0 s for the delayed
        // row.
        QCOMPARE(service.reportStateAndWait(offline, 1.0), accepted);
        QVERIFY(elapsed.elapsed() < 2000);
        // Lets the unpairing after a 401 run before isPaired is read.
        QCoreApplication::processEvents();
        QCOMPARE(service.isPaired(), stillPaired);
        const auto sent = companion.requests(QStringLiteral("/reportMacState"));
        // Exactly one request is made, with no retry, and it carries wentOffline set to true.
        QCOMPARE(sent.size(), size_t(1));
        QVERIFY(sent[0].json().value(QStringLiteral("wentOffline")).toBool());
    }

    // The quit report as the timer sends it, with its own time-out and
    // nobody answering: it gives up after three seconds, not sooner, not
    // much later.
    void quitReportGivesUpAfterThreeSeconds() {
        QTcpServer silent;  // accepts the connection, never answers TLS
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        SyncFixture f;
        SyncService& service =
            f.startPaired(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
        // Token loading must finish first, so the measured time covers only the report itself.
        QTRY_VERIFY(!service.tokenLoading());
        RecordingReminders reminders;
        // The timer shares the fixture's clock and preferences and is given this service,
        // recording reminders and manual timer sources.
        TimerManager timer(f.clock, f.preferences, reminders, service,
                           std::make_unique<ManualTimerSources>());
        QElapsedTimer elapsed;
        elapsed.start();
        // reportOfflineAndWait chooses its own limit. The bounds of 2900 to 4000 ms check that it
        // waits that limit out and does not hang far past it.
        timer.reportOfflineAndWait();
        QVERIFY2(elapsed.elapsed() >= 2900 && elapsed.elapsed() < 4000,
                 qPrintable(QString::number(elapsed.elapsed())));
    }
};

// QTEST_GUILESS_MAIN supplies the QCoreApplication whose event loop carries the requests and the
// timer.
QTEST_GUILESS_MAIN(StateReportTest)
#include "tst_statereport.moc"
