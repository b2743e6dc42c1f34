#include "platform/SecretStore.h"

#include <sys/stat.h>

#include <qt6keychain/keychain.h>
#include <QDir>
#include <QEventLoop>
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

// Runs a keychain job to its end or the time-out. A job that outlives the
// wait deletes itself when it finally finishes; nothing of ours is touched then.
JobOutcome runJob(QKeychain::Job* job, int timeoutMs) {
    job->setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished) {
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        return {};
    }
    JobOutcome outcome{job->error(), {}};
    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job)) {
        outcome.data = read->binaryData();
    }
    job->deleteLater();
    return outcome;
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

std::optional<QString> DesktopSecretStore::load() {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key_);
    const JobOutcome outcome = runJob(job, timeoutMs_);
    if (outcome.error == QKeychain::NoError) {
        // Bytes that are not valid UTF-8 count as no token at all.
        return strictUtf8(outcome.data);
    }
    QFile file(fallbackFilePath_);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kMaxSecretBytes + 1);
    if (bytes.isEmpty() || bytes.size() > kMaxSecretBytes) {
        return std::nullopt;
    }
    return strictUtf8(bytes);
}

bool DesktopSecretStore::save(const QString& secret) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key_);
    job->setBinaryData(secret.toUtf8());
    if (runJob(job, timeoutMs_).error == QKeychain::NoError) {
        // A copy left from a time without a keyring would only go stale.
        QFile::remove(fallbackFilePath_);
        return true;
    }

    QDir().mkpath(QFileInfo(fallbackFilePath_).absolutePath());
    QSaveFile file(fallbackFilePath_);
    if (!file.open(QIODevice::WriteOnly) || ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0 ||
        file.write(secret.toUtf8()) < 0 || !file.commit()) {
        consoleLine(QStringLiteral("未找到可用的系统密钥环，配对凭据也无法保存到 ") +
                    fallbackFilePath_);
        return false;
    }
    consoleLine(QStringLiteral("未找到可用的系统密钥环，配对凭据已保存到仅本用户可读的文件 ") +
                fallbackFilePath_);
    return true;
}

void DesktopSecretStore::remove() {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key_);
    runJob(job, timeoutMs_);
    QFile::remove(fallbackFilePath_);
}
