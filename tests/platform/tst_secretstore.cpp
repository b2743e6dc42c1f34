#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QtTest>

#include "SecretStoreWait.h"
#include "StdoutCapture.h"
#include "platform/SecretStore.h"

// The device token's store, run three times by CTest: in the desktop session
// with gnome-keyring; on a bus without any Secret Service, and beside a
// gnome-keyring that has no keyring to store into and no prompt to make one
// (both VORBEL_EXPECT_NO_KEYRING=1), where the token must go to a private
// file.
class SecretStoreTest : public QObject {
    Q_OBJECT

    // A Secret Service with a keyring to store into ("default" names one).
    static bool keyringOnBus() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() ||
            !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))) {
            return false;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"));
        call << QStringLiteral("default");
        const QDBusReply<QDBusObjectPath> alias = bus.call(call);
        return !alias.isValid() || alias.value().path() != QLatin1String("/");
    }
    static bool expectNoKeyring() {
        return qEnvironmentVariableIntValue("VORBEL_EXPECT_NO_KEYRING");
    }

    QTemporaryDir dir;
    QString fallbackPath() const { return dir.filePath(QStringLiteral("vorbel/device-token")); }
    std::unique_ptr<DesktopSecretStore> freshStore(const QString& key) const {
        return std::make_unique<DesktopSecretStore>(QStringLiteral("com.vorbel.sync.test"), key,
                                                    fallbackPath(), 5000);
    }
private slots:
    void initTestCase() {
        if (expectNoKeyring()) {
            QVERIFY2(!keyringOnBus(), "this run needs a bus without a Secret Service");
        } else if (!keyringOnBus()) {
            QSKIP("needs gnome-keyring on the session bus (run inside scripts/with-desktop)");
        }
    }

    void roundTrip() {
        const QString key =
            QStringLiteral("deviceToken-%1").arg(QCoreApplication::applicationPid());
        const QString token =
            QStringLiteral("tok-密钥-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        StdoutCapture capture;
        QCOMPARE(saveSecret(*freshStore(key), token), SecretStore::SaveResult::Stored);
        const QByteArray console = capture.text();

        // A new store, as after a restart, finds it again.
        QCOMPARE(loadSecret(*freshStore(key)), std::optional<QString>(token));

        if (expectNoKeyring()) {
            QVERIFY(QFile::exists(fallbackPath()));
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(fallbackPath()).constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, mode_t(0600));
            QCOMPARE(console.count("未找到可用的系统密钥环"), 1);
            QVERIFY(!console.contains(token.toUtf8()));
        } else {
            QVERIFY(!QFile::exists(fallbackPath()));
            QVERIFY(!console.contains("未找到可用的系统密钥环"));
        }

        // Removal answers nobody: it is done once a fresh store finds nothing.
        freshStore(key)->remove();
        QTRY_VERIFY_WITH_TIMEOUT(loadSecret(*freshStore(key)) == std::nullopt, 5000);
        QVERIFY(!QFile::exists(fallbackPath()));
    }

    void unreadableFallbackFileIsNoToken_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe\xfd");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("oversized") << QByteArray(100 * 1024, 'x');
    }
    void unreadableFallbackFileIsNoToken() {
        QFETCH(QByteArray, content);
        QDir().mkpath(QFileInfo(fallbackPath()).absolutePath());
        QFile file(fallbackPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(loadSecret(*freshStore(QStringLiteral("never-stored"))), std::nullopt);
        QFile::remove(fallbackPath());
    }

    // A token file others may read is made private when it is read.
    void openFallbackFileIsMadePrivate() {
        QDir().mkpath(QFileInfo(fallbackPath()).absolutePath());
        QFile file(fallbackPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("tok-open");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther));
        StdoutCapture capture;
        QCOMPARE(loadSecret(*freshStore(QStringLiteral("never-stored"))),
                 std::optional<QString>(QStringLiteral("tok-open")));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(fallbackPath()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QCOMPARE(capture.text().count("配对凭据文件可被其他用户读取"), 1);
        QFile::remove(fallbackPath());
    }

    // A Secret Service that is there but refuses is not bypassed: the token
    // is not written to a file behind the user's back.
    void refusingKeyringKeepsNoFile() {
        if (!expectNoKeyring() ||
            QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("org.freedesktop.secrets"))) {
            QSKIP("needs a bus where the test can own the Secret Service's name");
        }
        QDBusConnection refuser = QDBusConnection::connectToBus(
            qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("refuser"));
        // Owns the name but serves no object: every call is answered with an error.
        QVERIFY(refuser.registerService(QStringLiteral("org.freedesktop.secrets")));
        QTRY_VERIFY(keyringOnBus());
        StdoutCapture capture;
        auto store = freshStore(QStringLiteral("refused"));
        QCOMPARE(saveSecret(*store, QStringLiteral("tok-refused")), SecretStore::SaveResult::Failed);
        QCOMPARE(saveSecret(*store, QStringLiteral("tok-refused")), SecretStore::SaveResult::Failed);
        QVERIFY(!QFile::exists(fallbackPath()));
        QCOMPARE(capture.text().count("系统密钥环暂时无法保存配对凭据"), 1);
        QVERIFY(!capture.text().contains("tok-refused"));
        refuser.unregisterService(QStringLiteral("org.freedesktop.secrets"));
        QDBusConnection::disconnectFromBus(QStringLiteral("refuser"));
    }
};

QTEST_GUILESS_MAIN(SecretStoreTest)
#include "tst_secretstore.moc"
