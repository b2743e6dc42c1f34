/*
 * Tests SyncService::unpair. Each test pairs a fresh fixture by storing a host, a hint, an openid,
 * a nick, one queued event and a token. It then calls unpair, which returns its UnpairResult only
 * once the revoke request has ended. The test checks what the companion received and whether
 * everything stored was forgotten or everything kept. initTestCase must trust the companion's
 * certificate before any fixture is built. init clears the recorded requests, so each test counts
 * only its own.
 */
#include <QTcpServer>
#include <QtTest>

#include "SyncFixture.h"
#include "platform/Preferences.h"
#include "sync/NetworkWorker.h"
#include "sync/SyncService.h"

// Unpairing against a real HTTPS companion on loopback.
class UnpairTest : public QObject {
    Q_OBJECT

    TestCompanion companion;

    struct Fixture : SyncFixture {
        // The token defaults to "tok-1". Passing std::nullopt leaves no secret, so a host is
        // stored without a pairing.
        void pair(const QString& host, std::optional<QString> token = QStringLiteral("tok-1")) {
            preferences.setString(PrefKeys::syncHost, host);
            preferences.setString(PrefKeys::syncHostHint, host);
            preferences.setString(PrefKeys::syncOpenid, QStringLiteral("openid-123456"));
            preferences.setString(PrefKeys::syncWechatNick, QStringLiteral("小明"));
            preferences.setData(
                PrefKeys::syncPendingEvents,
                R"([{"clientId":"A","startAt":1,"endAt":2,"type":"sedentary","date":"2026-01-01","source":"mac"}])");
            secrets.secret = token;
            // start() comes last, so the service reads everything stored above.
            start();
        }
        bool allForgotten() const {
            // Reading a new Preferences from the file checks what reached disk. All five pairing
            // keys must be gone, the secret cleared, the service unpaired with an empty label, and
            // nothing pending.
            const Preferences again(preferences.filePath());
            for (const char* key :
                 {PrefKeys::syncHost, PrefKeys::syncHostHint, PrefKeys::syncOpenid,
                  PrefKeys::syncWechatNick, PrefKeys::syncPendingEvents}) {
                if (again.contains(key)) {
                    return false;
                }
            }
            return !secrets.secret && !service->isPaired() && service->deviceLabel().isEmpty() &&
                   service->pendingCount() == 0;
        }
        bool allKept() const {
            // These are the opposite checks. The host and queue stay on disk, the secret is still
            // set, the service is still paired, and the one event stored by pair() is still
            // pending.
            const Preferences again(preferences.filePath());
            return again.contains(PrefKeys::syncHost) &&
                   again.contains(PrefKeys::syncPendingEvents) && secrets.secret &&
                   service->isPaired() && service->pendingCount() == 1;
        }
    };

private slots:
    void initTestCase() {
        QVERIFY(companion.isUp());
        trustTestCompanion(companion);
    }
    void init() { companion.clearRequests(); }

    // Any 2xx counts as success whatever the body, and so does 401, since the token is already
    // revoked on the server. Other statuses, a 302, or a connection dropped mid-answer count as
    // failure.
    void answers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("success");
        QTest::newRow("200") << 200 << QByteArray("{\"ok\":true}") << false << true;
        QTest::newRow("204 without body") << 204 << QByteArray() << false << true;
        QTest::newRow("200 with garbage body") << 200 << QByteArray("<html>?") << false << true;
        QTest::newRow("401 means already revoked") << 401 << QByteArray("{}") << false << true;
        QTest::newRow("403") << 403 << QByteArray("{}") << false << false;
        QTest::newRow("500") << 500 << QByteArray("oops") << false << false;
        QTest::newRow("302 is not followed") << 302 << QByteArray() << false << false;
        QTest::newRow("dropped mid-answer")
            << 200 << QByteArray("{\"ok\":true,\"x\":1}") << true << false;
    }
    void answers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(bool, success);
        Fixture f;
        f.pair(companion.host());
        // The answer fields are the status, the body, a delay in milliseconds and the drop flag.
        companion.enqueue(QStringLiteral("/reportMacState"), {status, body, 0, drop});

        const SyncService::UnpairResult result = f.service->unpair();
        QCOMPARE(result.success, success);
        const auto requests = companion.requests(QStringLiteral("/reportMacState"));
        QCOMPARE(requests.size(), size_t(1));
        // The revoke request carries the stored token as a Bearer header and the JSON body
        // {"revoke":true}.
        QCOMPARE(requests[0].authorization, QStringLiteral("Bearer tok-1"));
        QCOMPARE(requests[0].contentType, QStringLiteral("application/json"));
        QCOMPARE(requests[0].json(), QJsonObject({{QStringLiteral("revoke"), true}}));
        if (success) {
            QVERIFY(result.message.isEmpty());
            QVERIFY(f.allForgotten());
            QVERIFY(f.service->lastError().isEmpty());
        } else {
            // On failure a fixed message is returned and nothing is forgotten, so the user can try
            // again.
            QCOMPARE(result.message, QStringLiteral("无法通知云端撤销配对，请检查网络后重试。"));
            QVERIFY(f.allKept());
        }
    }

    void withoutTokenNothingIsAsked() {
        Fixture f;
        f.pair(companion.host(), std::nullopt);
        QVERIFY(!f.service->isPaired());  // a host alone is not a pairing
        // Without a token, unpair reports success and sends nothing.
        QVERIFY(f.service->unpair().success);
        QCOMPARE(companion.requests().size(), size_t(0));
        // Not paired, so nothing to forget: the stored host stays.
        QVERIFY(Preferences(f.preferences.filePath()).contains(PrefKeys::syncHost));
    }

    void hostThatMakesNoUrlIsKept() {
        Fixture f;
        // A host with user info makes no URL (see the "user info" row in companionUrls). No
        // request is sent, and the failure keeps everything.
        f.pair(QStringLiteral("user@127.0.0.1:%1").arg(companion.port()));
        const auto result = f.service->unpair();
        QVERIFY(!result.success);
        QCOMPARE(companion.requests().size(), size_t(0));
        QVERIFY(f.allKept());
    }

    void companionDown() {
        quint16 closedPort = 0;
        {
            // The probe closes at the end of this block, leaving a port with no listener for the
            // unpair to hit.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        Fixture f;
        f.pair(QStringLiteral("127.0.0.1:%1").arg(closedPort));
        QVERIFY(!f.service->unpair().success);
        QVERIFY(f.allKept());
    }

    void untrustedCertificateIsRefused() {
        const QByteArray saved = qgetenv("SSL_CERT_FILE");
        // With SSL_CERT_FILE unset, the new fixture's worker does not trust the companion's
        // certificate, so the TLS handshake fails.
        qunsetenv("SSL_CERT_FILE");
        Fixture f;  // a new worker reads the trust settings afresh
        f.pair(companion.host());
        QVERIFY(!f.service->unpair().success);
        QVERIFY(f.allKept());
        qputenv("SSL_CERT_FILE", saved);
    }

    // The one slow case: the companion never answers, and the wait ends at
    // 12.5 s at the latest.
    void silentCompanionGivesUpInTime() {
        Fixture f;
        f.pair(companion.host());
        // A 20000 ms delay outlasts the 13000 ms bound checked below.
        companion.enqueue(QStringLiteral("/reportMacState"), {200, "{}", 20000, false});
        QElapsedTimer clock;
        clock.start();
        const auto result = f.service->unpair();
        const qint64 waited = clock.elapsed();
        QVERIFY(!result.success);
        // 13000 ms leaves 500 ms of slack over the 12.5 s limit.
        QVERIFY2(waited <= 13000, qPrintable(QString::number(waited)));
        QVERIFY(f.allKept());
    }
};

QTEST_GUILESS_MAIN(UnpairTest)
#include "tst_unpair.moc"
