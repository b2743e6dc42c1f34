/*
 * Checks what SyncService derives from stored preferences and the fake secret store at start-up,
 * and the texts it shows for errors and the paired account. Each test fills a fresh SyncFixture,
 * then calls start(). Every stored value must be written before start(), because the checks read
 * the service's state straight after it returns. Further tests cover: PairingStore's token rules
 * and save retry, the rewriting of legacy host keys into current ones on disk, and which host
 * strings NetworkWorker::companionUrl turns into an https URL.
 */
#include <QtTest>

#include "SyncFixture.h"
#include "platform/AppInfo.h"
#include "platform/Preferences.h"
#include "sync/NetworkWorker.h"
#include "sync/SyncError.h"
#include "sync/SyncService.h"

// The sync service's stored state and the texts it shows.
class SyncStatusTest : public QObject {
    Q_OBJECT

    using Fixture = SyncFixture;

private slots:
    // Each row pairs a SyncError factory with the exact text errorDescription must return. The
    // comparison is verbatim, so any change of wording, punctuation or the full-width colon must
    // be mirrored here.
    void errorDescriptions_data() {
        QTest::addColumn<SyncError>("error");
        QTest::addColumn<QString>("text");
        // This suffix is appended to some network errors only: those whose message mentions a
        // timeout, SSL, a certificate, a failed connection, or the two Chinese phrasings below.
        const QString help = QStringLiteral(
            "\n\n请确认：① 使用小程序里的「完整配对串」；② 云开发已为 createPairingCode 配置 "
            "VB_HTTP_HOST（见项目 miniprogram/README）；③ 关闭可能拦截 HTTPS 的系统代理 / "
            "抓包工具。");
        // HTTP errors give the status alone, or the status followed by the server's message after
        // a full-width colon.
        QTest::newRow("http without message")
            << SyncError::http(404, std::nullopt) << QStringLiteral("服务返回 404");
        QTest::newRow("http with message")
            << SyncError::http(400, QStringLiteral("text")) << QStringLiteral("服务返回 400：text");
        QTest::newRow("timed out gets help")
            << SyncError::network(QStringLiteral("The request timed out."))
            << QStringLiteral("网络异常：The request timed out.") + help;
        // This row pins that not every network error gets the help suffix: an offline message is
        // shown bare.
        QTest::newRow("offline gets none")
            << SyncError::network(QStringLiteral("The Internet connection appears to be offline."))
            << QStringLiteral("网络异常：The Internet connection appears to be offline.");
        // The capitalised "SSL" and "Certificate" rows pin that matching does not rely on one
        // letter case.
        QTest::newRow("SSL in any case")
            << SyncError::network(QStringLiteral("SSL handshake failed"))
            << QStringLiteral("网络异常：SSL handshake failed") + help;
        QTest::newRow("certificate")
            << SyncError::network(QStringLiteral("The issuer Certificate could not be found"))
            << QStringLiteral("网络异常：The issuer Certificate could not be found") + help;
        QTest::newRow("could not connect")
            << SyncError::network(QStringLiteral("Could not connect to the server."))
            << QStringLiteral("网络异常：Could not connect to the server.") + help;
        QTest::newRow("Chinese 未能") << SyncError::network(QStringLiteral("未能连接到服务器。"))
                                      << QStringLiteral("网络异常：未能连接到服务器。") + help;
        QTest::newRow("Chinese 主机") << SyncError::network(QStringLiteral("找不到主机"))
                                      << QStringLiteral("网络异常：找不到主机") + help;
        QTest::newRow("not paired")
            << SyncError::notPaired()
            << QStringLiteral("尚未连接小程序，请先在小程序「我的」生成配对码");
        QTest::newRow("bad pairing string")
            << SyncError::badPairingString()
            << QStringLiteral(
                   "配对串格式不正确。可粘贴完整 VB2: 串，或输入 6 位数字配对码。自建包若"
                   "使用其他云环境，可用构建选项或环境变量 VorbelDefaultPairingHost "
                   "覆盖默认域名。");
        QTest::newRow("decoding") << SyncError::decoding() << QStringLiteral("服务响应解析失败");
    }
    void errorDescriptions() {
        QFETCH(SyncError, error);
        QFETCH(QString, text);
        QCOMPARE(error.errorDescription(), text);
    }

    // In these columns a null QString means the preference is never written. That differs from an
    // empty string "".
    void accountDisplay_data() {
        QTest::addColumn<QString>("nick");    // null: absent
        QTest::addColumn<QString>("openid");  // null: absent
        QTest::addColumn<QString>("shown");
        const QString none;
        // Ten characters repeated four times gives 40 characters. The display keeps the first 32.
        const QString forty = QStringLiteral("一二三四五六七八九十").repeated(4);
        QTest::newRow("nickname") << "小明"
                                  << "abcdefghi"
                                  << "小明";
        QTest::newRow("40 characters cut to 32") << forty << none << forty.left(32);
        // This emoji is several code points joined together. Forty of them become 32, so the cut
        // counts each joined sequence as one character, not each code point.
        QTest::newRow("emoji count as one each")
            << QStringLiteral("👨‍👩‍👧").repeated(40) << none
            << QStringLiteral("👨‍👩‍👧").repeated(32);
        // Leading and trailing blanks, CR, LF and the \x01 control are all removed. What remains
        // is "小明！".
        QTest::newRow("line breaks and controls dropped")
            << QStringLiteral(" 小\n明\r\x01！ ") << none << "小明！";
        // A nick that is empty once blanks and controls are stripped counts as absent, so the
        // openid is shown instead.
        QTest::newRow("blanks and controls only fall back to openid")
            << QStringLiteral(" \n\x02\t ") << "abcdefghi"
            << "abcd…fghi";
        // An openid of up to 8 characters is shown whole. At 9, the first four and last four are
        // kept around an ellipsis: "abcdefghi" becomes "abcd…fghi".
        QTest::newRow("openid of 8 whole") << none << "abcdefgh"
                                           << "abcdefgh";
        QTest::newRow("openid of 9 shortened") << none << "abcdefghi"
                                               << "abcd…fghi";
        // With neither value stored the display is empty. The service is still paired, because
        // host and token are present.
        QTest::newRow("neither") << none << none << "";
    }
    void accountDisplay() {
        QFETCH(QString, nick);
        QFETCH(QString, openid);
        QFETCH(QString, shown);
        Fixture f;
        // Host and token are always set here, so every row is paired and only the display text
        // varies.
        f.preferences.setString(PrefKeys::syncHost, QStringLiteral("a.b"));
        if (!nick.isNull()) {
            f.preferences.setString(PrefKeys::syncWechatNick, nick);
        }
        if (!openid.isNull()) {
            f.preferences.setString(PrefKeys::syncOpenid, openid);
        }
        f.secrets.secret = QStringLiteral("token");
        SyncService& service = f.start();
        QCOMPARE(service.pairedAccountDisplay(), shown);
        QVERIFY(service.isPaired());
        // The device label is the fixed "已连接 · " prefix plus the account display.
        QCOMPARE(service.deviceLabel(), QStringLiteral("已连接 · ") + shown);
    }

    // Pairing needs both a stored host and a usable token. The queue bytes only affect
    // pendingCount and never the pairing.
    void startUpState_data() {
        QTest::addColumn<QString>("host");  // null: absent
        QTest::addColumn<bool>("token");
        QTest::addColumn<QByteArray>("queue");  // null: absent
        QTest::addColumn<bool>("paired");
        QTest::addColumn<int>("pending");
        // A complete event carries all six fields. The "incomplete" row stores one with only
        // clientId, which is not counted.
        const QByteArray event =
            R"({"clientId":"A","startAt":1,"endAt":2,"type":"sedentary","date":"2026-01-01","source":"mac"})";
        QTest::newRow("host and token") << "a.b" << true << QByteArray() << true << 0;
        QTest::newRow("no token") << "a.b" << false << QByteArray() << false << 0;
        QTest::newRow("no host") << QString() << true << QByteArray() << false << 0;
        QTest::newRow("queue counted")
            << "a.b" << true << "[" + event + "," + event + "]" << true << 2;
        // A queue that is not JSON gives 0 pending but leaves the pairing intact.
        QTest::newRow("queue not JSON") << "a.b" << true << QByteArray("garbage") << true << 0;
        QTest::newRow("queue with incomplete event")
            << "a.b" << true << QByteArray(R"([{"clientId":"A"}])") << true << 0;
    }
    void startUpState() {
        QFETCH(QString, host);
        QFETCH(bool, token);
        QFETCH(QByteArray, queue);
        QFETCH(bool, paired);
        QFETCH(int, pending);
        Fixture f;
        if (!host.isNull()) {
            f.preferences.setString(PrefKeys::syncHost, host);
        }
        if (token) {
            f.secrets.secret = QStringLiteral("token");
        }
        if (!queue.isNull()) {
            f.preferences.setData(PrefKeys::syncPendingEvents, queue);
        }
        SyncService& service = f.start();
        QCOMPARE(service.isPaired(), paired);
        // The device label is empty exactly when the service is not paired.
        QCOMPARE(service.deviceLabel().isEmpty(), !paired);
        QCOMPARE(service.pendingCount(), pending);
        // A fresh start has no error text and no valid last sync time.
        QVERIFY(service.lastError().isEmpty());
        QVERIFY(!service.lastSyncAt().isValid());
        // A queue that does not decode is left as stored.
        if (!queue.isNull()) {
            // The stored bytes are compared after start(), so start must not rewrite the queue
            // key, whether or not it decoded.
            QCOMPARE(*f.preferences.data(PrefKeys::syncPendingEvents), queue);
        }
    }

    // The keyring answers when it answers; until then the service is not
    // paired, and it becomes paired (once) when the token is in.
    void tokenLoadsInTheBackground() {
        Fixture f;
        f.preferences.setString(PrefKeys::syncHost, QStringLiteral("a.b"));
        f.preferences.setString(PrefKeys::syncOpenid, QStringLiteral("openid-1"));
        f.secrets.secret = QStringLiteral("token");
        // With deferred set, the fake secret store holds its answer until release() is called.
        f.secrets.deferred = true;
        SyncService& service = f.start();
        QVERIFY(service.tokenLoading());
        QVERIFY(!service.isPaired());
        QVERIFY(service.deviceLabel().isEmpty());
        // The spies are made after start(), so they count only the transitions caused by
        // release().
        QSignalSpy paired(&service, &SyncService::isPairedChanged);
        QSignalSpy loading(&service, &SyncService::tokenLoadingChanged);
        // The checks follow with no wait, so the token must be delivered and applied before
        // release() returns.
        f.secrets.release();
        QVERIFY(!service.tokenLoading());
        QVERIFY(service.isPaired());
        // Exactly one change of each property: pairing becomes true and loading becomes false,
        // once each.
        QCOMPARE(paired.count(), 1);
        QCOMPARE(loading.count(), 1);
        // No nick is stored, so the label uses the openid. "openid-1" has 8 characters and is
        // shown whole.
        QCOMPARE(service.deviceLabel(), QStringLiteral("已连接 · openid-1"));
    }

    // A keyring that refuses the token now is asked again later; forgetting
    // the pairing ends that.
    void refusedSaveIsRetried() {
        Fixture f;
        // The fake store refuses saves, yet storeClaim still reports credentials and marks a save
        // retry pending.
        f.secrets.refuseSaves = true;
        PairingStore store(f.preferences, f.secrets);
        // The arguments are host, openid and token. The fourth is left as an empty QString.
        store.storeClaim(QStringLiteral("a.b"), QStringLiteral("o"), QStringLiteral("tok"),
                         QString());
        QVERIFY(store.hasCredentials());
        QVERIFY(store.saveRetryPending());
        // forget() clears both the credentials and the pending retry.
        store.forget();
        QVERIFY(!store.saveRetryPending());
        QVERIFY(!store.hasCredentials());
    }

    // Nothing paired: the keyring (and the libraries behind it) is not asked.
    void unpairedStartLeavesTheKeyringAlone() {
        Fixture f;
        // No host is stored, so even with a token present the loads counter must stay at 0.
        f.secrets.secret = QStringLiteral("token");
        SyncService& service = f.start();
        QCOMPARE(f.secrets.loads, 0);
        QVERIFY(!service.tokenLoading());
        QVERIFY(!service.isPaired());
    }

    // A token travels in a header: one that could smuggle a header line in,
    // or is absurdly long, is no token.
    void storedTokenValidity_data() {
        // Each token is checked twice: through a full service start and through the static
        // isUsableToken. The two must agree.
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("paired");
        QTest::newRow("plain") << QStringLiteral("tok-abc.DEF_123") << true;
        // Non-ASCII characters are allowed. These rows reject only control characters, DEL, excess
        // length and emptiness.
        QTest::newRow("non-ASCII") << QStringLiteral("令牌-tok") << true;
        // With ASCII 't' the byte count and the character count coincide, so these two rows put
        // the limit at 4096 without telling UTF-8 bytes from characters.
        QTest::newRow("4096 bytes") << QString(4096, QLatin1Char('t')) << true;
        QTest::newRow("4097 bytes") << QString(4097, QLatin1Char('t')) << false;
        QTest::newRow("CR LF header injection")
            << QStringLiteral("tok\r\nX-Injected: 1") << false;
        QTest::newRow("line feed") << QStringLiteral("tok\n") << false;
        QTest::newRow("tab") << QStringLiteral("to\tk") << false;
        // fromLatin1 with an explicit length of 5 keeps the embedded NUL between "tok" and "x".
        QTest::newRow("NUL") << QString::fromLatin1("tok\0x", 5) << false;
        QTest::newRow("DEL") << QStringLiteral("tok\x7f") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void storedTokenValidity() {
        QFETCH(QString, token);
        QFETCH(bool, paired);
        Fixture f;
        f.preferences.setString(PrefKeys::syncHost, QStringLiteral("a.b"));
        f.secrets.secret = token;
        SyncService& service = f.start();
        QCOMPARE(service.isPaired(), paired);
        QCOMPARE(PairingStore::isUsableToken(token), paired);
    }

    // Legacy env-id keys become host and hint values by appending AppInfo::legacyHostSuffix().
    // This happens only where the matching new key is absent and the legacy value is non-empty.
    void legacyMigration_data() {
        QTest::addColumn<QString>("host");  // null: absent
        QTest::addColumn<QString>("envId");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("envIdHint");
        QTest::addColumn<QString>("hostAfter");
        QTest::addColumn<QString>("hintAfter");
        const QString none;
        // The suffix depends on the build, so the expected values are computed when the rows are
        // made.
        const QString suffix = AppInfo::legacyHostSuffix();
        if (suffix.isEmpty()) {
            // No suffix in this build: nothing can be made of them (they are
            // kept, below).
            QTest::newRow("only legacy keys") << none << "env1" << none << "env2" << none << none;
        } else {
            // For example, "env1" becomes "env1" plus the suffix as the host, and "env2" plus the
            // suffix as the hint.
            QTest::newRow("only legacy keys") << none << "env1" << none << "env2"
                                              << "env1" + suffix << "env2" + suffix;
        }
        // When the new keys already exist, the legacy values are ignored and the new ones stay as
        // they were.
        QTest::newRow("new keys win") << "a.b"
                                      << "env1"
                                      << "c.d"
                                      << "env2"
                                      << "a.b"
                                      << "c.d";
        QTest::newRow("empty legacy ignored") << none << "" << none << "" << none << none;
        QTest::newRow("nothing stored") << none << none << none << none << none << none;
    }
    void legacyMigration() {
        QFETCH(QString, host);
        QFETCH(QString, envId);
        QFETCH(QString, hint);
        QFETCH(QString, envIdHint);
        QFETCH(QString, hostAfter);
        QFETCH(QString, hintAfter);
        Fixture f;
        // put writes only non-null values, so a null column means the key is absent rather than
        // empty.
        const auto put = [&](const char* key, const QString& value) {
            if (!value.isNull()) {
                f.preferences.setString(key, value);
            }
        };
        put(PrefKeys::syncHost, host);
        put(PrefKeys::syncLegacyEnvId, envId);
        put(PrefKeys::syncHostHint, hint);
        put(PrefKeys::syncLegacyEnvIdHint, envIdHint);
        // Migration happens during start(). Reopening the file below checks that it reached disk,
        // not only memory.
        f.start();
        const Preferences again(f.preferences.filePath());
        QCOMPARE(again.string(PrefKeys::syncHost).value_or(QString()), hostAfter);
        QCOMPARE(again.string(PrefKeys::syncHostHint).value_or(QString()), hintAfter);
        // Migrated keys go; without a suffix they stay as stored, for a build
        // that has one.
        const bool kept = AppInfo::legacyHostSuffix().isEmpty();
        // A legacy key survives only when the build has no suffix and a value was stored. With a
        // suffix it is removed even when the new keys won.
        QCOMPARE(again.contains(PrefKeys::syncLegacyEnvId), kept && !envId.isNull());
        QCOMPARE(again.contains(PrefKeys::syncLegacyEnvIdHint), kept && !envIdHint.isNull());
    }

    void companionUrls_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("url");  // null: no request
        const QString none;
        QTest::newRow("plain") << "a.b"
                               << "https://a.b/reportMacState";
        QTest::newRow("port") << "127.0.0.1:8443"
                              << "https://127.0.0.1:8443/reportMacState";
        // The host's own path comes before the requested path, giving /api/reportMacState.
        QTest::newRow("path") << "a.b/api"
                              << "https://a.b/api/reportMacState";
        QTest::newRow("user info") << "evil@a.b" << none;
        QTest::newRow("query") << "a.b?x=1" << none;
        QTest::newRow("fragment") << "a.b#x" << none;
        QTest::newRow("space") << "a b.c" << none;
        QTest::newRow("control") << QStringLiteral("a.b\x01") << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("bad port") << "a.b:99999" << none;
        QTest::newRow("only a path") << "/a.b" << none;
    }
    void companionUrls() {
        QFETCH(QString, host);
        QFETCH(QString, url);
        const auto made = NetworkWorker::companionUrl(host, QStringLiteral("/reportMacState"));
        if (url.isNull()) {
            // If a URL comes back where none was expected, the failure message shows it.
            QVERIFY2(!made, qPrintable(made ? made->toString() : QString()));
        } else {
            QVERIFY(made);
            QCOMPARE(made->toString(), url);
        }
    }
};

QTEST_GUILESS_MAIN(SyncStatusTest)
#include "tst_syncstatus.moc"
