/*
 * Runs SyncService::pair end to end against the loopback HTTPS TestCompanion. Each test queues an
 * answer for /claimPairingCode, runs the claim through the claim helper, and checks the outcome
 * handed to the callback along with what the SyncFixture's preferences file and secret store now
 * hold. initTestCase sets VorbelDefaultPairingHost to the companion's URL once, so bare codes
 * resolve to it for the whole run. The answers table maps each reply shape either to success or to
 * the start of the expected error description.
 */
#include <QSslCertificate>
#include <QtTest>

#include "SyncFixture.h"

// Registers Answer with the meta-type system so it can be used as a QTest data column.
Q_DECLARE_METATYPE(TestCompanion::Answer)

// The pairing claim against a real HTTPS companion on loopback. A pairing
// string cannot name a port (its pieces are split on ":"), so the claims here
// use bare codes and point the default pairing host at the companion.
class PairClaimTest : public QObject {
    Q_OBJECT

    TestCompanion companion;

    // Runs a claim to its completion.
    static std::optional<PairingOutcome> claim(SyncService& service, const QString& input) {
        // The helper returns nullopt unless the callback ran exactly once and on the main thread,
        // so a caller's QVERIFY(outcome) catches a missing callback, a doubled one, or one on the
        // wrong thread.
        std::optional<PairingOutcome> outcome;
        int calls = 0;
        bool offMainThread = false;
        service.pair(input, QStringLiteral("Mac · 测试机"), [&](const PairingOutcome& o) {
            outcome = o;
            ++calls;
            offMainThread = offMainThread || QThread::currentThread() != qApp->thread();
        });
        QElapsedTimer waited;
        waited.start();
        // Polls in 10 ms steps so network answers get handled. The 20 s cap is above the 15 s
        // claim time-out that silentCompanionTimesOut waits out.
        while (calls == 0 && waited.elapsed() < 20000) {
            QTest::qWait(10);
        }
        QTest::qWait(50);  // a second call would show up here
        return calls == 1 && !offMainThread ? outcome : std::nullopt;
    }

private slots:
    void initTestCase() {
        QVERIFY(companion.isUp());
        trustTestCompanion(companion);
        // The value carries a scheme and a trailing slash, yet answers expects the result host to
        // equal companion.host(), so both must be stripped on the way.
        qputenv("VorbelDefaultPairingHost", ("https://" + companion.host() + "/").toUtf8());
    }
    void init() { companion.clearRequests(); }

    // Each row gives the companion's answer and the expected start of the error description. The
    // check uses startsWith, so text after the prefix, such as a network reason, may vary.
    void answers_data() {
        QTest::addColumn<TestCompanion::Answer>("answer");
        QTest::addColumn<QString>("error");  // null: success
        // A null QString marks the success rows; answers tests for it with isNull.
        const QString ok;
        const QByteArray success =
            R"({"ok":true,"deviceToken":"tok-new","openid":"openid-abcdefghij","nickName":"小明"})";
        QTest::newRow("success") << TestCompanion::Answer{200, success} << ok;
        // The same success payload, sent as a JSON string inside a body member, which the claim
        // unwraps.
        QTest::newRow("success wrapped in body")
            << TestCompanion::Answer{200, QJsonDocument(
                                              QJsonObject{{"body", QString::fromUtf8(success)}})
                                              .toJson(QJsonDocument::Compact)}
            << ok;
        // A 200 whose payload lacks openid, or whose ok is the string "true" rather than a
        // boolean, fails with just the status in the description.
        QTest::newRow("ok without openid")
            << TestCompanion::Answer{200, R"({"ok":true,"deviceToken":"t"})"}
            << QStringLiteral("服务返回 200");
        QTest::newRow("ok as a string")
            << TestCompanion::Answer{200, R"({"ok":"true","deviceToken":"t","openid":"o"})"}
            << QStringLiteral("服务返回 200");
        // When the answer has msg, it follows the status in the description; without msg, code is
        // used instead.
        QTest::newRow("500 with msg")
            << TestCompanion::Answer{500, R"({"ok":false,"msg":"配对码已过期"})"}
            << QStringLiteral("服务返回 500：配对码已过期");
        QTest::newRow("code when no msg")
            << TestCompanion::Answer{400, R"({"ok":false,"code":"E_CODE"})"}
            << QStringLiteral("服务返回 400：E_CODE");
        // A 401 to a claim is reported like any other status, with its msg.
        QTest::newRow("401") << TestCompanion::Answer{401, R"({"msg":"no"})"}
                             << QStringLiteral("服务返回 401：no");
        // body is unwrapped only when it is a string. An object there leaves the outer answer,
        // which has no ok, so the claim fails. A string that is not JSON falls back to the outer
        // msg.
        QTest::newRow("body member not a string")
            << TestCompanion::Answer{200, R"({"body":{"ok":true,"deviceToken":"t","openid":"o"}})"}
            << QStringLiteral("服务返回 200");
        QTest::newRow("body member not JSON")
            << TestCompanion::Answer{200, R"({"body":"<html>","msg":"outer"})"}
            << QStringLiteral("服务返回 200：outer");
        // Empty, non-JSON and non-object answers all give the same parse-failure description.
        QTest::newRow("empty body")
            << TestCompanion::Answer{200, ""} << QStringLiteral("服务响应解析失败");
        QTest::newRow("not JSON") << TestCompanion::Answer{200, "<html>"}
                                  << QStringLiteral("服务响应解析失败");
        QTest::newRow("JSON array")
            << TestCompanion::Answer{200, "[1,2]"} << QStringLiteral("服务响应解析失败");
        // A token goes into a header of every later request: one that would
        // add header lines of its own is refused.
        QTest::newRow("token with CR LF")
            << TestCompanion::Answer{200,
                                     R"({"ok":true,"deviceToken":"t\r\nX-Injected: 1","openid":"o"})"}
            << QStringLiteral("服务响应解析失败");
        QTest::newRow("token with a control character")
            << TestCompanion::Answer{200, R"({"ok":true,"deviceToken":"t\u0001","openid":"o"})"}
            << QStringLiteral("服务响应解析失败");
        // 4097 bytes is one byte past a 4096-byte cap on the token.
        QTest::newRow("token over 4 KiB")
            << TestCompanion::Answer{200, "{\"ok\":true,\"deviceToken\":\"" +
                                              QByteArray(4097, 't') + "\",\"openid\":\"o\"}"}
            << QStringLiteral("服务响应解析失败");
        // 6 << 20 blanks (6 MiB) make the read stop, and this is reported as a network error
        // carrying the reason.
        QTest::newRow("huge body") << TestCompanion::Answer{200, QByteArray(6 << 20, ' ')}
                                   << QStringLiteral("网络异常：The answer was too large.");
        // The fourth Answer field makes the companion drop the connection partway, so only the
        // network-error prefix is checked.
        QTest::newRow("dropped mid-answer")
            << TestCompanion::Answer{200, success, 0, true} << QStringLiteral("网络异常：");
    }
    // Every row starts unpaired with an old nickname stored, so failure rows can show that nothing
    // stored was touched.
    void answers() {
        QFETCH(TestCompanion::Answer, answer);
        QFETCH(QString, error);
        SyncFixture f;
        f.preferences.setString(PrefKeys::syncWechatNick, QStringLiteral("旧昵称"));
        SyncService& service = f.start();
        QSignalSpy paired(&service, &SyncService::isPairedChanged);
        companion.enqueue(QStringLiteral("/claimPairingCode"), answer);

        // The blank between the digit groups is removed before sending, as the recorded body
        // shows.
        const auto outcome = claim(service, QStringLiteral("123 456"));
        QVERIFY(outcome);

        const auto requests = companion.requests(QStringLiteral("/claimPairingCode"));
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].json(),
                 QJsonObject({{"code", "123456"}, {"deviceName", "Mac · 测试机"}}));
        // The claim goes out with no Authorization header, since no token exists yet.
        QVERIFY(requests[0].authorization.isEmpty());
        // Reads the preferences file afresh so the checks see what was written to disk. The host
        // hint is checked before the branch, so it is saved on failure as well as on success.
        const Preferences stored(f.preferences.filePath());
        QCOMPARE(stored.string(PrefKeys::syncHostHint), std::optional<QString>(companion.host()));

        if (error.isNull()) {
            const auto* result = std::get_if<PairingResult>(&*outcome);
            QVERIFY(result);
            QCOMPARE(result->host, companion.host());
            QCOMPARE(result->openid, QStringLiteral("openid-abcdefghij"));
            QCOMPARE(result->deviceToken, QStringLiteral("tok-new"));
            QVERIFY(service.isPaired());
            // isPairedChanged fires exactly once on success and never on failure.
            QCOMPARE(paired.size(), 1);
            QCOMPARE(service.deviceLabel(), QStringLiteral("已连接 · 小明"));
            QCOMPARE(stored.string(PrefKeys::syncHost), std::optional<QString>(companion.host()));
            QCOMPARE(f.secrets.secret, std::optional<QString>(QStringLiteral("tok-new")));
            // After a successful pairing, a flush is pending one second ahead.
            QCOMPARE(service.pendingFlushDelayMs(), std::optional<int>(1000));
        } else {
            const auto* failure = std::get_if<SyncError>(&*outcome);
            QVERIFY(failure);
            // Prints the full description when the prefix does not match.
            QVERIFY2(failure->errorDescription().startsWith(error),
                     qPrintable(failure->errorDescription()));
            QVERIFY(!service.isPaired());
            QCOMPARE(paired.size(), 0);
            QVERIFY(!stored.contains(PrefKeys::syncHost));
            QCOMPARE(stored.string(PrefKeys::syncWechatNick),
                     std::optional<QString>(QStringLiteral("旧昵称")));
            QVERIFY(!f.secrets.secret);
        }
    }

    // A keyring that is there but will not take the token now: the pairing
    // holds for this run, nothing goes to a file, and the save is retried.
    void refusedSaveKeepsTheTokenInMemory() {
        SyncFixture f;
        // refuseSaves makes the fake store reject the save: one attempt is recorded, nothing is
        // stored, and the service still counts as paired.
        f.secrets.refuseSaves = true;
        SyncService& service = f.start();
        companion.enqueue(QStringLiteral("/claimPairingCode"),
                          {200, R"({"ok":true,"deviceToken":"tok-mem","openid":"o"})"});
        QVERIFY(claim(service, QStringLiteral("123456")));
        QVERIFY(service.isPaired());
        QVERIFY(!f.secrets.secret);
        QCOMPARE(f.secrets.saves, 1);
        // Still usable: the state report carries it.
        companion.setStandingAnswer(QStringLiteral("/reportMacState"), {200, "{}"});
        // A default snapshot sent with force is enough to show that the token held only in memory
        // is used as the Bearer value.
        service.reportState(TimerSnapshot{}, true);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 10000));
        QCOMPARE(companion.requests(QStringLiteral("/reportMacState")).front().authorization,
                 QStringLiteral("Bearer tok-mem"));
    }

    // The system's roots stay trusted when SSL_CERT_FILE names a bundle.
    void extraBundleAddsToTheSystemRoots() {
        // Depends on a system bundle at this fixed path that holds more than ten certificates. Its
        // first and last certificates, and the companion's own, must all be in
        // trustedCertificates, so the extra bundle adds to the system roots rather than replacing
        // them.
        const QList<QSslCertificate> system =
            QSslCertificate::fromPath(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
        QVERIFY(system.size() > 10);
        const QList<QSslCertificate> trusted = NetworkWorker::trustedCertificates();
        QVERIFY(trusted.contains(system.first()));
        QVERIFY(trusted.contains(system.last()));
        QVERIFY(trusted.contains(QSslCertificate::fromPath(companion.certificatePath()).first()));
    }

    // A nickname made only of blanks counts as none: the old stored nickname is removed, and the
    // label falls back to the openid cut to its first and last four characters around an ellipsis,
    // so "abcdefghij" becomes "abcd…ghij".
    void emptyNicknameRemovesTheOldOne() {
        SyncFixture f;
        f.preferences.setString(PrefKeys::syncWechatNick, QStringLiteral("旧昵称"));
        SyncService& service = f.start();
        companion.enqueue(
            QStringLiteral("/claimPairingCode"),
            {200, R"({"ok":true,"deviceToken":"t","openid":"abcdefghij","nickName":" \n "})"});
        QVERIFY(claim(service, QStringLiteral("654321")));
        QVERIFY(service.isPaired());
        QVERIFY(!Preferences(f.preferences.filePath()).contains(PrefKeys::syncWechatNick));
        QCOMPARE(service.deviceLabel(), QStringLiteral("已连接 · abcd…ghij"));
    }

    // Every row fails to parse: no six-digit code, empty input, or a VB2 host containing user info
    // or a query.
    void unusableInputAnswersAtOnceWithoutARequest_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("garbage") << "hello";
        QTest::newRow("empty") << "";
        QTest::newRow("host with user info") << "VB2:user@a.b:123456";
        QTest::newRow("host with query") << "VB2:a.b?x=1:123456";
    }
    void unusableInputAnswersAtOnceWithoutARequest() {
        QFETCH(QString, input);
        SyncFixture f;
        SyncService& service = f.start();
        int calls = 0;
        // Uses the overload without a device name; the error must equal badPairingString.
        service.pair(input, [&](const PairingOutcome& outcome) {
            ++calls;
            QCOMPARE(std::get<SyncError>(outcome), SyncError::badPairingString());
        });
        // The callback has already run by the time pair returns. The 100 ms wait then shows that
        // no second call and no request follow.
        QCOMPARE(calls, 1);  // synchronously
        QTest::qWait(100);
        QCOMPARE(calls, 1);
        QCOMPARE(companion.requests().size(), size_t(0));
    }

    // The one slow case: the claim gives up after 15 s.
    void silentCompanionTimesOut() {
        SyncFixture f;
        SyncService& service = f.start();
        // The 25 s delay is well beyond the 15 s limit of the claim.
        companion.enqueue(QStringLiteral("/claimPairingCode"), {200, "{}", 25000});
        QElapsedTimer elapsed;
        elapsed.start();
        const auto outcome = claim(service, QStringLiteral("123 456"));
        QVERIFY(outcome);
        // 14.5 s leaves room for timer slack just under 15 s.
        QVERIFY(elapsed.elapsed() >= 14500);
        // Only the leading 28 characters of the two descriptions are compared, not the whole text.
        QCOMPARE(std::get<SyncError>(*outcome).errorDescription().left(28),
                 SyncError::network(QStringLiteral("The request timed out."))
                     .errorDescription()
                     .left(28));
    }
};

// QTEST_GUILESS_MAIN supplies the QCoreApplication whose event loop runs the network requests.
QTEST_GUILESS_MAIN(PairClaimTest)
#include "tst_pairclaim.moc"
