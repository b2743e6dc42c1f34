#include "sync/SyncService.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QThread>

#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "sync/NetworkWorker.h"

namespace {

const QString kUnpairFailed = QStringLiteral("无法通知云端撤销配对，请检查网络后重试。");
constexpr double kRevokeTimeoutSeconds = 12.0;

QStringList graphemes(const QString& text) {
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        result << text.mid(start, end - start);
        start = end;
    }
    return result;
}

bool startsWithControl(const QString& grapheme) {
    const QList<uint> points = grapheme.toUcs4();
    return !points.isEmpty() && QChar::category(points.first()) == QChar::Other_Control;
}

}  // namespace

SyncService& SyncService::shared() {
    static SyncService* instance = [] {
        static SystemClock clock;
        static Preferences preferences;
        static DesktopSecretStore secrets(
            QString::fromLatin1(keychainService), QString::fromLatin1(keychainAccount),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/vorbel/device-token"));
        static NetworkWorker network;
        return new SyncService(preferences, secrets, network, clock);
    }();
    return *instance;
}

SyncService::SyncService(Preferences& preferences, SecretStore& secrets, NetworkWorker& network,
                         Clock& clock, QObject* parent)
    : QObject(parent),
      preferences_(preferences),
      secrets_(secrets),
      network_(network),
      clock_(clock) {
    migrateLegacyKey(PrefKeys::syncHost, PrefKeys::syncLegacyEnvId);
    migrateLegacyKey(PrefKeys::syncHostHint, PrefKeys::syncLegacyEnvIdHint);
    if (preferences_.string(PrefKeys::syncHost) && loadDeviceToken()) {
        setIsPaired(true);
        setDeviceLabel(QStringLiteral("已连接 · ") + pairedAccountDisplay());
    }
    setPendingCount(int(loadQueue().size()));
}

SyncService::~SyncService() = default;

void SyncService::migrateLegacyKey(const char* key, const char* legacyKey) {
    const auto legacy = preferences_.string(legacyKey);
    if (!preferences_.string(key) && legacy && !legacy->isEmpty()) {
        preferences_.setString(key, *legacy + AppInfo::legacyHostSuffix());
    }
    if (preferences_.contains(legacyKey)) {
        preferences_.remove(legacyKey);
    }
}

std::optional<QString> SyncService::loadDeviceToken() {
    if (!tokenLoaded_) {
        token_ = secrets_.load();
        tokenLoaded_ = true;
    }
    return token_;
}

QString SyncService::normalizeWechatNick(const QString& nick) {
    QString result;
    int kept = 0;
    for (const QString& grapheme : graphemes(nick.trimmed())) {
        if (grapheme == QLatin1String("\n") || grapheme == QLatin1String("\r") ||
            startsWithControl(grapheme)) {
            continue;
        }
        result += grapheme;
        if (++kept == 32) {
            break;
        }
    }
    return result.trimmed();
}

QString SyncService::pairedAccountDisplay() const {
    if (const auto nick = preferences_.string(PrefKeys::syncWechatNick)) {
        const QString shown = normalizeWechatNick(*nick);
        if (!shown.isEmpty()) {
            return shown;
        }
    }
    const QString openid = preferences_.string(PrefKeys::syncOpenid).value_or(QString());
    const QStringList characters = graphemes(openid);
    if (characters.size() < 9) {
        return openid;
    }
    return characters.mid(0, 4).join(QString()) + QStringLiteral("…") +
           characters.mid(characters.size() - 4).join(QString());
}

QList<SedentaryEvent> SyncService::loadQueue() const {
    const auto stored = preferences_.data(PrefKeys::syncPendingEvents);
    if (!stored) {
        return {};
    }
    return SedentaryEvent::decodeList(*stored).value_or(QList<SedentaryEvent>());
}

SyncService::UnpairResult SyncService::unpair() {
    const auto host = preferences_.string(PrefKeys::syncHost);
    const auto token = loadDeviceToken();
    if (host && token) {
        if (!revokeTokenOnServer(*host, *token, kRevokeTimeoutSeconds)) {
            return UnpairResult::failure(kUnpairFailed);
        }
    }
    applyLocalUnpairDroppingNetworkCredentials(QString());
    return UnpairResult::ok();
}

bool SyncService::revokeTokenOnServer(const QString& host, const QString& token,
                                      double timeoutSeconds) {
    // A host no https URL can be made of cannot revoke anything: the same as
    // an unreachable companion, so the pairing is kept for another try.
    const auto url = NetworkWorker::companionUrl(host, QStringLiteral("/reportMacState"));
    if (!url) {
        return false;
    }
    HttpRequest request;
    request.url = *url;
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", "Bearer " + token.toUtf8()}};
    request.body = QByteArrayLiteral("{\"revoke\":true}");
    request.timeoutMs = int(timeoutSeconds * 1000);
    const auto result = network_.postAndWait(request, int((timeoutSeconds + 0.5) * 1000));
    if (!result || result->transportError) {
        return false;
    }
    return result->status == 401 || (result->status >= 200 && result->status <= 299);
}

void SyncService::applyLocalUnpairDroppingNetworkCredentials(const QString& lastError) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, lastError] { applyLocalUnpairDroppingNetworkCredentials(lastError); },
            Qt::QueuedConnection);
        return;
    }
    if (!isPaired_) {
        return;
    }
    secrets_.remove();
    token_.reset();
    tokenLoaded_ = true;
    for (const char* key : {PrefKeys::syncHost, PrefKeys::syncHostHint, PrefKeys::syncOpenid,
                            PrefKeys::syncWechatNick, PrefKeys::syncPendingEvents}) {
        preferences_.remove(key);
    }
    {
        QMutexLocker lock(&macStateCoalesceLock);
        lastStateSignature.reset();
        pendingMacState.reset();
        pendingMacStateForce = false;
    }
    setIsPaired(false);
    setDeviceLabel(QString());
    setPendingCount(0);
    setLastError(lastError);
}

void SyncService::setIsPaired(bool paired) {
    if (isPaired_ != paired) {
        isPaired_ = paired;
        emit isPairedChanged();
    }
}

void SyncService::setDeviceLabel(const QString& label) {
    if (deviceLabel_ != label) {
        deviceLabel_ = label;
        emit deviceLabelChanged();
    }
}

void SyncService::setPendingCount(int count) {
    if (pendingCount_ != count) {
        pendingCount_ = count;
        emit pendingCountChanged();
    }
}

void SyncService::setLastError(const QString& error) {
    if (lastError_ != error || lastError_.isNull() != error.isNull()) {
        lastError_ = error;
        emit lastErrorChanged();
    }
}
