/*
 * Drives SyncService's state reporting against the loopback TestCompanion, whose /reportMacState
 * answers are either queued by a test or set as a standing answer. Each test builds its own
 * SyncFixture, pairs it to the companion, calls reportMacState or reportMacStateSync, and then
 * counts and inspects the requests the companion recorded. init clears that record and installs a
 * standing 200 before every test, so a test only enqueues the answers that should differ. settle
 * pauses a fixed 300 ms so that answers still in flight are handled before anything is counted.
 */
#include <QTcpServer>
#include <QtTest>

#include "SyncFixture.h"

namespace {
// Only remainingSec varies between calls, so snapshot(n) always matches another snapshot(n) in
// signature and body, and a different n gives a different snapshot.
MacTimerState snapshot(qint64 remaining) {
    MacTimerState s;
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
class MacStateTest : public QObject {
    Q_OBJECT

    TestCompanion companion;

    // Counts only state reports; requests the companion got on other paths are left out.
    size_t stateRequests() const {
        return companion.requests(QStringLiteral("/reportMacState")).size();
    }
    // Lets every answer in flight arrive and be handled on this thread.
    static void settle() { QTest::qWait(300); }

private slots:
    // Runs once: the companion must be listening, and trustTestCompanion runs before any fixture
    // sends an HTTPS request to it.
    void initTestCase() {
        QVERIFY(companion.isUp());
        trustTestCompanion(companion);
    }
    // Runs before each test: wipes the recorded requests and makes 200 with an empty JSON object
    // the standing answer for state reports.
    void init() {
        companion.clearRequests();
        companion.setStandingAnswer(QStringLiteral("/reportMacState"), {200, "{}"});
    }

    // With phaseStartedAt set to 0, the signature shows 0, then 1500 total, 1499 remaining, 25 and
    // 5 minutes, the label and a final false, after four boolean flags. A negative remainingSec
    // keeps its sign. The body has exactly 11 members, the same count as the pieces of the
    // signature.
    void signatureAndBody() {
        MacTimerState s = snapshot(1499);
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

    // A snapshot answered with 200 is remembered, so the same snapshot sent again without force is
    // skipped, while force sends it anyway. The first request must carry the fixture's token as a
    // Bearer header and a body equal to makeStateBody of the snapshot.
    void identicalSnapshotsAreSentOnceAccepted() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        service.reportMacState(snapshot(100), false);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 10000));
        // The first 200 must be handled before the repeat, because the snapshot only counts as
        // accepted once its answer arrives.
        settle();
        service.reportMacState(snapshot(100), false);  // accepted already: skipped
        settle();
        QCOMPARE(stateRequests(), size_t(1));
        service.reportMacState(snapshot(100), true);  // forced: sent
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 2, 10000));
        const auto sent = companion.requests(QStringLiteral("/reportMacState"));
        QCOMPARE(sent[0].authorization, QStringLiteral("Bearer tok-1"));
        QCOMPARE(sent[0].json(), StateReporter::makeStateBody(snapshot(100)));
    }

    // The queued 403 leaves the snapshot unaccepted and the pairing intact, so the identical
    // unforced snapshot goes out a second time.
    void failedSnapshotIsSentAgain() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        companion.enqueue(QStringLiteral("/reportMacState"), {403, "{}"});
        service.reportMacState(snapshot(100), false);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 10000));
        settle();
        QVERIFY(service.isPaired());  // 403 is an ordinary failure
        service.reportMacState(snapshot(100), false);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 2, 10000));
    }

    // The first answer is held for 500 ms, so the three later calls all arrive while it is in
    // flight and merge into a single waiting report.
    void onlyTheNewestWaitsDuringAFlight() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        companion.enqueue(QStringLiteral("/reportMacState"), {200, "{}", 500});
        service.reportMacState(snapshot(100), false);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 10000));
        service.reportMacState(snapshot(99), true);
        service.reportMacState(snapshot(98), false);
        service.reportMacState(snapshot(100), false);  // same as the one in flight
        // The waiting one goes out once the first answer is handled here.
        QTRY_COMPARE_WITH_TIMEOUT(stateRequests(), size_t(2), 10000);
        // Waits again so that any extra request would already be counted when the size is checked.
        settle();
        const auto sent = companion.requests(QStringLiteral("/reportMacState"));
        // Exactly two requests: snapshot(99) and snapshot(98) were replaced by the newest and
        // never sent.
        QCOMPARE(sent.size(), size_t(2));
        // The third was sent although it equals the accepted one: one of the
        // three had force.
        QCOMPARE(sent[1].json(), StateReporter::makeStateBody(snapshot(100)));
    }

    // The 401 is delayed 300 ms, so the forced snapshot(99) is already waiting when the 401
    // arrives. Handling the 401 must drop it, unpair, clear the stored secret and set the
    // unpairing message as lastError, leaving one request.
    void unauthorizedDropsThePendingSnapshotAndUnpairs() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        companion.enqueue(QStringLiteral("/reportMacState"), {401, "{}", 300});
        service.reportMacState(snapshot(100), true);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 10000));
        service.reportMacState(snapshot(99), true);
        QTRY_VERIFY(!service.isPaired());
        settle();
        QCOMPARE(stateRequests(), size_t(1));
        QCOMPARE(service.lastError(), QStringLiteral("配对已在小程序端取消，请重新生成配对码连接"));
        QVERIFY(!f.secrets.secret);
        // Even a forced report is refused once the pairing is gone.
        service.reportMacState(snapshot(98), true);  // unpaired: nothing goes out
        settle();
        QCOMPARE(stateRequests(), size_t(1));
    }

    // Two fixtures: one never paired, and one paired to a host with user info in it. Neither may
    // send anything, and the blocking form returns false for both.
    void unpairedOrUnusableHostSendsNothing() {
        SyncFixture f;
        SyncService& service = f.start();
        service.reportMacState(snapshot(100), true);
        QVERIFY(!service.reportMacStateSync(snapshot(100), 1.0));

        SyncFixture g;
        // A host written with user info cannot be used for a request, so reports to it fail before
        // anything reaches the companion.
        SyncService& odd = g.startPaired(QStringLiteral("user@") + companion.host());
        odd.reportMacState(snapshot(100), true);
        odd.reportMacState(snapshot(99), true);  // not stuck "in flight" after the first
        QVERIFY(!odd.reportMacStateSync(snapshot(100), 1.0));
        settle();
        // Counts requests on every path, not just state reports.
        QCOMPARE(companion.requests().size(), size_t(0));
    }

    // Columns: the answer status, the delay before answering, the expected result of the blocking
    // report, and whether the pairing should survive. A 5000 ms delay is longer than the 1.0 s
    // limit used below, so that row must return false.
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
        MacTimerState offline = snapshot(100);
        offline.wentOffline = true;
        QElapsedTimer elapsed;
        elapsed.start();
        // The second argument is the wait limit in seconds. The call returns true only when a 200
        // arrives within that limit, and the 2000 ms bound leaves room above 1.0 s for the silent
        // row.
        QCOMPARE(service.reportMacStateSync(offline, 1.0), accepted);
        QVERIFY(elapsed.elapsed() < 2000);
        // Lets queued work, such as the unpairing after a 401, run before isPaired is read.
        QCoreApplication::processEvents();
        QCOMPARE(service.isPaired(), stillPaired);
        const auto sent = companion.requests(QStringLiteral("/reportMacState"));
        // The blocking report is never retried: exactly one request, and it is flagged
        // wentOffline.
        QCOMPARE(sent.size(), size_t(1));
        QVERIFY(sent[0].json().value(QStringLiteral("wentOffline")).toBool());
    }

    // With the default time-out and nobody listening, the quit report ends in
    // at most three seconds.
    void blockingReportDefaultTimeout() {
        QTcpServer silent;  // accepts the connection, never answers TLS
        // Listens on a free loopback port, which becomes the paired host, so the request connects
        // but never completes the handshake.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        SyncFixture f;
        SyncService& service =
            f.startPaired(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
        QElapsedTimer elapsed;
        elapsed.start();
        // With a 3.0 s limit and no answer, the call must return false; the 3500 ms bound allows
        // half a second past the limit.
        QVERIFY(!service.reportMacStateSync(snapshot(1), 3.0));
        QVERIFY(elapsed.elapsed() < 3500);
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, so the event loop that qWait and the network code
// spin is available.
QTEST_GUILESS_MAIN(MacStateTest)
#include "tst_macstate.moc"
