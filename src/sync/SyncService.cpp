#include "sync/SyncService.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QThread>

#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "sync/NetworkWorker.h"
#include "sync/PairingInput.h"

namespace {

const QString kUnpairFailed = QStringLiteral("无法通知云端撤销配对，请检查网络后重试。");
const QString kCancelledOnPhone = QStringLiteral("配对已在小程序端取消，请重新生成配对码连接");
constexpr double kRevokeTimeoutSeconds = 12.0;
constexpr int kClaimTimeoutMs = 15000;
constexpr int kUploadTimeoutMs = 15000;
constexpr int kStateTimeoutMs = 10000;
constexpr int kMaxQueuedEvents = 500;
constexpr int kBatchSize = 50;
constexpr double kRetryDelaySeconds = 60.0;

QList<QPair<QByteArray, QByteArray>> jsonHeaders(const std::optional<QString>& token = {}) {
    QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
    if (token) {
        headers.append({"Authorization", "Bearer " + token->toUtf8()});
    }
    return headers;
}

std::optional<QString> stringMember(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// The claim's answer object; the cloud may wrap the function's own answer as
// JSON text in a string member "body".
std::optional<QJsonObject> claimAnswerObject(const QByteArray& body) {
    const QJsonDocument outer = QJsonDocument::fromJson(body);
    if (!outer.isObject()) {
        return std::nullopt;
    }
    const QJsonValue wrapped = outer.object().value(QStringLiteral("body"));
    if (wrapped.isString()) {
        const QJsonDocument inner = QJsonDocument::fromJson(wrapped.toString().toUtf8());
        if (inner.isObject()) {
            return inner.object();
        }
    }
    return outer.object();
}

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
    // Lives until the process ends and is never torn down: its network thread
    // must not be joined by static destructors after the application is gone.
    static SyncService* instance = [] {
        auto* clock = new SystemClock;
        auto* preferences = new Preferences;
        auto* secrets = new DesktopSecretStore(
            QString::fromLatin1(keychainService), QString::fromLatin1(keychainAccount),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/vorbel/device-token"));
        auto* network = new NetworkWorker;
        return new SyncService(*preferences, *secrets, *network, *clock);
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

    flushTimer.setSingleShot(true);
    connect(&flushTimer, &QTimer::timeout, this, &SyncService::flush);
    scheduleFlush(2.0);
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

void SyncService::saveQueue(const QList<SedentaryEvent>& events) {
    preferences_.setData(PrefKeys::syncPendingEvents, SedentaryEvent::encodeList(events));
}

void SyncService::appendQueue(const SedentaryEvent& event) {
    int count = 0;
    {
        QMutexLocker lock(&queueLock);
        QList<SedentaryEvent> queue = loadQueue();
        queue.append(event);
        if (queue.size() > kMaxQueuedEvents) {
            queue.remove(0, queue.size() - kMaxQueuedEvents);
        }
        // Written through before this returns: a report that returned is on disk.
        saveQueue(queue);
        count = int(queue.size());
    }
    setPendingCount(count);
}

QString SyncService::hostName() const {
    return PairingInput::hostName();
}

void SyncService::observePairing(QObject* context, std::function<void(bool)> onChange) {
    connect(this, &SyncService::isPairedChanged, context,
            [this, onChange] { onChange(isPaired_); });
    onChange(isPaired_);
}

// ---- Pairing claim ----

void SyncService::pair(const QString& pairingString,
                       std::function<void(const PairingOutcome&)> completion) {
    pair(pairingString, PairingInput::hostName(), std::move(completion));
}

void SyncService::pair(const QString& pairingString, const QString& deviceName,
                       std::function<void(const PairingOutcome&)> completion) {
    const auto parsed = PairingInput::parsePairingString(pairingString);
    if (!parsed) {
        completion(SyncError::badPairingString());
        return;
    }
    preferences_.setString(PrefKeys::syncHostHint, parsed->host);
    // The parse only asks for a "." in the host; one that still makes no
    // https URL is as unusable as a malformed string.
    const auto url = NetworkWorker::companionUrl(parsed->host, QStringLiteral("/claimPairingCode"));
    if (!url) {
        completion(SyncError::badPairingString());
        return;
    }
    HttpRequest request;
    request.url = *url;
    request.headers = jsonHeaders();
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("code"), parsed->code},
                                             {QStringLiteral("deviceName"), deviceName}})
                       .toJson(QJsonDocument::Compact);
    request.timeoutMs = kClaimTimeoutMs;
    const QString host = parsed->host;
    network_.post(request, this, [this, host, completion](const HttpResult& result) {
        handleClaimAnswer(host, result, completion);
    });
}

void SyncService::handleClaimAnswer(const QString& host, const HttpResult& result,
                                    const std::function<void(const PairingOutcome&)>& completion) {
    if (result.transportError) {
        completion(SyncError::network(result.errorString));
        return;
    }
    const auto answer = claimAnswerObject(result.body);
    if (!answer) {
        completion(SyncError::decoding());
        return;
    }
    const auto token = stringMember(*answer, "deviceToken");
    const auto openid = stringMember(*answer, "openid");
    const QJsonValue ok = answer->value(QStringLiteral("ok"));
    if (ok.isBool() && ok.toBool() && token && openid) {
        preferences_.setString(PrefKeys::syncHost, host);
        preferences_.setString(PrefKeys::syncOpenid, *openid);
        secrets_.save(*token);
        token_ = *token;
        tokenLoaded_ = true;
        const QString nick =
            normalizeWechatNick(stringMember(*answer, "nickName").value_or(QString()));
        if (nick.isEmpty()) {
            preferences_.remove(PrefKeys::syncWechatNick);
        } else {
            preferences_.setString(PrefKeys::syncWechatNick, nick);
        }
        setIsPaired(true);
        setDeviceLabel(QStringLiteral("已连接 · ") + pairedAccountDisplay());
        setLastError(QString());
        completion(PairingResult{host, *openid, *token});
        scheduleFlush(1.0);
        return;
    }
    std::optional<QString> message = stringMember(*answer, "msg");
    if (!message) {
        message = stringMember(*answer, "code");
    }
    completion(SyncError::http(result.status, message));
}

// ---- Activity events and upload ----

void SyncService::reportSedentary(const QDateTime& start, const QDateTime& end) {
    reportPeriod(start, end, 30, QStringLiteral("sedentary"));
}

void SyncService::reportManual(const QDateTime& start, const QDateTime& end) {
    reportPeriod(start, end, 5, QStringLiteral("manual"));
}

void SyncService::reportPeriod(const QDateTime& start, const QDateTime& end, qint64 minimumSeconds,
                               const QString& type) {
    if (start.msecsTo(end) < minimumSeconds * 1000) {
        return;
    }
    report(SedentaryEvent::make(start, end, clock_.timeZone(), type));
}

void SyncService::report(const SedentaryEvent& event) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, event] { report(event); }, Qt::QueuedConnection);
        return;
    }
    if (!isPaired_) {
        return;
    }
    appendQueue(event);
    scheduleFlush(0.3);
}

void SyncService::scheduleFlush(double delaySeconds) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, delaySeconds] { scheduleFlush(delaySeconds); }, Qt::QueuedConnection);
        return;
    }
    // Re-arming replaces whatever was pending: only the last one fires.
    flushTimer.start(int(delaySeconds * 1000));
}

std::optional<int> SyncService::pendingFlushDelayMs() const {
    return flushTimer.isActive() ? std::optional<int>(flushTimer.interval()) : std::nullopt;
}

void SyncService::runPendingFlushNow() {
    if (flushTimer.isActive()) {
        flushTimer.stop();
        flush();
    }
}

void SyncService::flush() {
    if (!isPaired_ || inFlight) {
        return;
    }
    const QList<SedentaryEvent> queue = loadQueue();
    const auto host = preferences_.string(PrefKeys::syncHost);
    if (queue.isEmpty() || !host) {
        return;
    }
    const auto token = loadDeviceToken();
    if (!token) {
        return;
    }
    const auto url = NetworkWorker::companionUrl(*host, QStringLiteral("/httpReport"));
    if (!url) {
        return;
    }
    QJsonArray events;
    QStringList batchIds;
    for (const SedentaryEvent& event : queue.mid(0, kBatchSize)) {
        events.append(event.toJson());
        batchIds << event.clientId;
    }
    HttpRequest request;
    request.url = *url;
    request.headers = jsonHeaders(token);
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("events"), events}})
                       .toJson(QJsonDocument::Compact);
    request.timeoutMs = kUploadTimeoutMs;
    inFlight = true;
    network_.post(request, this, [this, batchIds](const HttpResult& result) {
        handleUploadAnswer(batchIds, result);
    });
}

FlushOutcome SyncService::classifyUploadAnswer(const QByteArray& body,
                                               const QStringList& batchIds) {
    FlushOutcome outcome;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // Nothing readable below 500: the server took the batch without saying
    // more; keeping it would only send it again and again.
    if (!document.isObject()) {
        outcome.idsToRemove = batchIds;
        return outcome;
    }
    const QJsonObject object = document.object();
    const QJsonValue results = object.value(QStringLiteral("results"));
    const bool resultsAreObjects =
        results.isArray() && std::all_of(results.toArray().begin(), results.toArray().end(),
                                         [](const QJsonValue& v) { return v.isObject(); });
    if (resultsAreObjects) {
        static const QStringList permanent{QStringLiteral("BAD_RANGE"), QStringLiteral("BAD_TYPE"),
                                           QStringLiteral("BAD_DURATION")};
        bool firstFailure = true;
        for (const QJsonValue& value : results.toArray()) {
            const QJsonObject item = value.toObject();
            const QString clientId = stringMember(item, "clientId").value_or(QString());
            if (clientId.isEmpty()) {
                continue;
            }
            const QJsonValue ok = item.value(QStringLiteral("ok"));
            if (ok.isBool() && ok.toBool()) {
                outcome.idsToRemove << clientId;
                continue;
            }
            const QString code = stringMember(item, "code").value_or(QStringLiteral("UNKNOWN"));
            if (firstFailure) {
                firstFailure = false;
                outcome.errorMessage = QStringLiteral("事件被拒（") + code +
                                       QStringLiteral("）：") +
                                       stringMember(item, "msg").value_or(code);
            }
            if (permanent.contains(code)) {
                outcome.idsToRemove << clientId;
            }
        }
        return outcome;
    }
    const QJsonValue ok = object.value(QStringLiteral("ok"));
    if (ok.isBool() && ok.toBool()) {
        outcome.idsToRemove = batchIds;
        return outcome;
    }
    const QString code = stringMember(object, "code").value_or(QStringLiteral("ERR"));
    outcome.retryWholeBatch = true;
    outcome.errorMessage = code + QStringLiteral(": ") + stringMember(object, "msg").value_or(code);
    return outcome;
}

void SyncService::handleUploadAnswer(const QStringList& batchIds, const HttpResult& result) {
    inFlight = false;
    if (result.transportError) {
        setLastError(result.errorString);
        scheduleFlush(kRetryDelaySeconds);
        return;
    }
    if (result.status == 401) {
        applyLocalUnpairDroppingNetworkCredentials(kCancelledOnPhone);
        return;
    }
    if (result.status >= 500) {
        scheduleFlush(kRetryDelaySeconds);
        return;
    }
    // Answers for a batch that no longer belongs to a pairing change nothing.
    if (!isPaired_) {
        return;
    }
    const FlushOutcome outcome = classifyUploadAnswer(result.body, batchIds);
    if (outcome.retryWholeBatch) {
        setLastError(outcome.errorMessage);
        scheduleFlush(kRetryDelaySeconds);
        return;
    }
    int remaining = 0;
    {
        QMutexLocker lock(&queueLock);
        // Loaded afresh: events queued while the batch was in flight stay.
        QList<SedentaryEvent> queue = loadQueue();
        const QSet<QString> doomed(outcome.idsToRemove.begin(), outcome.idsToRemove.end());
        queue.removeIf([&doomed](const SedentaryEvent& e) { return doomed.contains(e.clientId); });
        saveQueue(queue);
        remaining = int(queue.size());
    }
    setPendingCount(remaining);
    lastSyncAt_ = clock_.now();
    emit lastSyncAtChanged();
    setLastError(outcome.errorMessage);
    if (remaining > 0) {
        scheduleFlush(1.0);
    }
}

// ---- Timer state ----

QJsonObject SyncService::makeStateBody(const MacTimerState& state) {
    return QJsonObject{
        {QStringLiteral("isRunning"), state.isRunning},
        {QStringLiteral("isRestPhase"), state.isRestPhase},
        {QStringLiteral("isPaused"), state.isPaused},
        {QStringLiteral("pausedByDND"), state.pausedByDND},
        {QStringLiteral("phaseStartedAt"), state.phaseStartedAt},
        {QStringLiteral("phaseTotalSec"), state.phaseTotalSec},
        {QStringLiteral("remainingSec"), state.remainingSec},
        {QStringLiteral("intervalMinutes"), state.intervalMinutes},
        {QStringLiteral("restMinutes"), state.restMinutes},
        {QStringLiteral("deviceLabel"), state.deviceLabel},
        {QStringLiteral("wentOffline"), state.wentOffline},
    };
}

void SyncService::reportMacState(const MacTimerState& state, bool force) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, state, force] { reportMacState(state, force); }, Qt::QueuedConnection);
        return;
    }
    if (!isPaired_) {
        return;
    }
    const auto host = preferences_.string(PrefKeys::syncHost);
    const auto token = host ? loadDeviceToken() : std::nullopt;
    if (!host || !token) {
        return;
    }
    const QString signature = state.signature();
    {
        QMutexLocker lock(&macStateCoalesceLock);
        if (!force && lastStateSignature == signature) {
            return;
        }
        if (stateInFlight) {
            pendingMacState = state;
            pendingMacStateForce = pendingMacStateForce || force;
            return;
        }
        stateInFlight = true;
    }
    sendMacStateHTTP(state, signature, *host, *token);
}

void SyncService::sendMacStateHTTP(const MacTimerState& state, const QString& signature,
                                   const QString& host, const QString& token) {
    const auto url = NetworkWorker::companionUrl(host, QStringLiteral("/reportMacState"));
    if (!url) {
        QMutexLocker lock(&macStateCoalesceLock);
        stateInFlight = false;
        return;
    }
    HttpRequest request;
    request.url = *url;
    request.headers = jsonHeaders(token);
    request.body = QJsonDocument(makeStateBody(state)).toJson(QJsonDocument::Compact);
    request.timeoutMs = kStateTimeoutMs;
    network_.post(request, this, [this, signature](const HttpResult& result) {
        handleMacStateAnswer(signature, result);
    });
}

void SyncService::handleMacStateAnswer(const QString& signature, const HttpResult& result) {
    std::optional<MacTimerState> pending;
    bool pendingForce = false;
    {
        QMutexLocker lock(&macStateCoalesceLock);
        stateInFlight = false;
        if (!result.transportError && result.status >= 200 && result.status <= 299) {
            lastStateSignature = signature;
        }
        pending = pendingMacState;
        pendingForce = pendingMacStateForce;
        pendingMacState.reset();
        pendingMacStateForce = false;
    }
    if (!result.transportError && result.status == 401) {
        applyLocalUnpairDroppingNetworkCredentials(kCancelledOnPhone);
        return;
    }
    if (isPaired_ && pending) {
        reportMacState(*pending, pendingForce);
    }
}

bool SyncService::reportMacStateSync(const MacTimerState& state, double timeoutSeconds) {
    if (!isPaired_) {
        return false;
    }
    const auto host = preferences_.string(PrefKeys::syncHost);
    const auto token = host ? loadDeviceToken() : std::nullopt;
    if (!host || !token) {
        return false;
    }
    const auto url = NetworkWorker::companionUrl(*host, QStringLiteral("/reportMacState"));
    if (!url) {
        return false;
    }
    HttpRequest request;
    request.url = *url;
    request.headers = jsonHeaders(token);
    request.body = QJsonDocument(makeStateBody(state)).toJson(QJsonDocument::Compact);
    request.timeoutMs = int(timeoutSeconds * 1000);
    const auto result = network_.postAndWait(request, int(timeoutSeconds * 1000));
    if (!result || result->transportError) {
        return false;
    }
    if (result->status == 401) {
        applyLocalUnpairDroppingNetworkCredentials(kCancelledOnPhone);
        return false;
    }
    return result->status >= 200 && result->status <= 299;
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
    request.headers = jsonHeaders(token);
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
