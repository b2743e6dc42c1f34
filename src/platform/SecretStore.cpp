#include "platform/SecretStore.h"

#include <sys/stat.h>

#include <memory>

#include <qt6keychain/keychain.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimer>

#include "platform/Console.h"

namespace {

constexpr qint64 kMaxSecretBytes = 64 * 1024;

struct JobOutcome {
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;  // what a read job found
};

// Starts a keychain job and hands its outcome to `done` once: when it
// finishes, or as an error when it has not finished within the time-out (a
// keyring waiting on an unlock prompt nobody answers). The job deletes itself
// whenever it does finish.
void startJob(QKeychain::Job* job, int timeoutMs, QObject* context,
              std::function<void(const JobOutcome&)> done) {
    auto answered = std::make_shared<bool>(false);
    auto finish = [answered, done = std::move(done)](const JobOutcome& outcome) {
        if (!*answered) {
            *answered = true;
            done(outcome);
        }
    };
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, context, [finish](QKeychain::Job* finished) {
        JobOutcome outcome{finished->error(), {}};
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) {
            outcome.data = read->binaryData();
        }
        finish(outcome);
    });
    QTimer::singleShot(timeoutMs, context, [finish] { finish(JobOutcome{}); });
    job->start();
}

std::optional<QString> strictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

DesktopSecretStore::DesktopSecretStore(QString service, QString key, QString fallbackFilePath,
                                       int timeoutMs)
    : service_(std::move(service)),
      key_(std::move(key)),
      fallbackFilePath_(std::move(fallbackFilePath)),
      timeoutMs_(timeoutMs) {}

bool DesktopSecretStore::secretServiceOnBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    static const QStringList names{QStringLiteral("org.freedesktop.secrets"),
                                   QStringLiteral("org.kde.kwalletd6"),
                                   QStringLiteral("org.kde.kwalletd5"),
                                   QStringLiteral("org.kde.kwalletd")};
    const QStringList activatable = bus.interface()->activatableServiceNames().value();
    for (const QString& name : names) {
        if (bus.interface()->isServiceRegistered(name).value() || activatable.contains(name)) {
            return true;
        }
    }
    return false;
}

void DesktopSecretStore::load(QObject* context,
                              std::function<void(std::optional<QString>)> done) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key_);
    // Nothing waits on a load, and one given up too early leaves the
    // pairing unusable for the whole run: a slow keyring (a first unlock, a
    // busy session) gets six times the time a save does.
    startJob(job, timeoutMs_ * 6, context, [this, done = std::move(done)](const JobOutcome& outcome) {
        if (outcome.error == QKeychain::NoError) {
            inPlainFile_ = false;
            // Bytes that are not valid UTF-8 count as no token at all.
            done(strictUtf8(outcome.data));
            return;
        }
        // Kept there at a time without a keyring, or never anywhere.
        const auto secret = loadFallbackFile();
        inPlainFile_ = secret.has_value();
        done(secret);
    });
}

std::optional<QString> DesktopSecretStore::loadFallbackFile() const {
    QFile file(fallbackFilePath_);
    const QFileInfo info(fallbackFilePath_);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    if ((info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                               QFile::WriteOther)) != 0) {
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        consoleLine(QCoreApplication::translate(
                        "SecretStore", "配对凭据文件可被其他用户读取，已改为仅本用户可读：%1")
                        .arg(fallbackFilePath_));
    }
    const QByteArray bytes = file.read(kMaxSecretBytes + 1);
    if (bytes.isEmpty() || bytes.size() > kMaxSecretBytes) {
        return std::nullopt;
    }
    return strictUtf8(bytes);
}

void DesktopSecretStore::save(const QString& secret, QObject* context,
                              std::function<void(SaveResult)> done) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key_);
    job->setBinaryData(secret.toUtf8());
    startJob(job, timeoutMs_, context,
             [this, context, secret, done = std::move(done)](const JobOutcome& outcome) {
                 if (outcome.error == QKeychain::NoError) {
                     // A copy left from a time without a keyring would only go stale.
                     QFile::remove(fallbackFilePath_);
                     inPlainFile_ = false;
                     done(SaveResult::Stored);
                     return;
                 }
                 if (!secretServiceOnBus()) {
                     done(saveFallbackFile(secret));
                     return;
                 }
                 // A Secret Service with no keyring to store into (a minimal
                 // desktop's gnome-keyring that nobody ever set up, with no
                 // prompt to create one) will never take it: no better than
                 // none. A locked or refusing keyring is left to a later try.
                 whenStorable(context, [this, secret, done](bool storable) {
                     if (!storable) {
                         done(saveFallbackFile(secret));
                         return;
                     }
                     if (!reportedKeyringFailure_) {
                         reportedKeyringFailure_ = true;
                         consoleLine(QCoreApplication::translate("SecretStore", "系统密钥环暂时无法保存配对凭据（可能未解锁），本次运行先保留在内存中，稍后重试"));
                     }
                     done(SaveResult::Failed);
                 });
             });
}

void DesktopSecretStore::whenStorable(QObject* context, std::function<void(bool)> done) const {
    // Where a secret goes without naming a keyring: the "default" alias,
    // "/" when no keyring was ever made. Anything other than that clear
    // answer (KWallet, an error, no answer) counts as storable.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"));
    call << QStringLiteral("default");
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, timeoutMs_), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                         done(reply.isError() || reply.value().path() != QLatin1String("/"));
                     });
}

DesktopSecretStore::SaveResult DesktopSecretStore::saveFallbackFile(const QString& secret) {
    const QString folder = QFileInfo(fallbackFilePath_).absolutePath();
    if (QDir().mkpath(folder)) {
        ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    }
    QSaveFile file(fallbackFilePath_);
    if (!file.open(QIODevice::WriteOnly) || ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0 ||
        file.write(secret.toUtf8()) < 0 || !file.commit()) {
        consoleLine(QCoreApplication::translate(
                        "SecretStore", "未找到可用的系统密钥环，配对凭据也无法保存到 %1")
                        .arg(fallbackFilePath_));
        return SaveResult::Failed;
    }
    consoleLine(QCoreApplication::translate(
                    "SecretStore", "未找到可用的系统密钥环，配对凭据已保存到仅本用户可读的文件 %1")
                    .arg(fallbackFilePath_));
    inPlainFile_ = true;
    return SaveResult::Stored;
}

void DesktopSecretStore::remove() {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key_);
    job->setAutoDelete(true);
    job->start();
    QFile::remove(fallbackFilePath_);
    inPlainFile_ = false;
}
