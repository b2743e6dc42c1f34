/*
 * Coordinates pairing, queued activity events, uploads and timer state reports for the rest of the
 * program, all on the main thread. A claim stores the token, marks the service paired and
 * schedules a flush. Reports then enter the disk-backed queue and reach the uploader, or go to the
 * state reporter. A 401 from either sender, or an accepted revocation, leads to
 * applyLocalUnpairDroppingNetworkCredentials, which clears the pairing, the queue and the reporter
 * together. The setters emit a change signal only when a value really changes.
 */
#include "sync/SyncService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "platform/Clock.h"
#include "platform/MainThread.h"
#include "sync/ClaimAnswer.h"
#include "sync/NetworkWorker.h"
#include "sync/PairingInput.h"

namespace {

QString unpairFailed() {
    return SyncService::tr("无法通知云端撤销配对，请检查网络后重试。");
}
QString cancelledOnPhone() {
    return SyncService::tr("配对已在小程序端取消，请重新生成配对码连接");
}
constexpr int kRevokeTimeoutMs = 12000;
// Half a second more than the request's own 12 s timeout, so the blocking wait outlasts it.
constexpr int kRevokeWaitMs = 12500;
constexpr int kClaimTimeoutMs = 15000;
constexpr int kFirstFlushMs = 2000;
constexpr int kFlushAfterPairingMs = 1000;
constexpr int kFlushAfterReportMs = 300;

}  // namespace

// The members are built in declaration order, and uploader_ and stateReporter_ take references to
// pairing_, queue_ and client_, which therefore must be declared above them.
SyncService::SyncService(Preferences& preferences, SecretStore& secrets, NetworkWorker& network,
                         Clock& clock, QObject* parent)
    : QObject(parent),
      clock_(clock),
      pairing_(preferences, secrets),
      queue_(preferences),
      client_(network),
      uploader_(pairing_, queue_, client_, clock),
      stateReporter_(pairing_, client_) {
    // The queue is already loaded here, so events left from an earlier run are counted at once.
    setPendingCount(queue_.size());

    connect(&pairing_, &PairingStore::tokenLoaded, this, &SyncService::onTokenLoaded);
    connect(&pairing_, &PairingStore::tokenStored, this, &SyncService::tokenInPlainFileChanged);
    // tokenInPlainFile depends on both the pairing state and where the token was stored, so a
    // change in either re-announces it.
    connect(this, &SyncService::isPairedChanged, this, &SyncService::tokenInPlainFileChanged);
    connect(&uploader_, &Uploader::failed, this, &SyncService::setLastError);
    connect(&uploader_, &Uploader::answerApplied, this,
            [this](int remaining, const QDateTime& at, const QString& error) {
                setPendingCount(remaining);
                lastSyncAt_ = at;
                emit lastSyncAtChanged();
                setLastError(error);
            });
    connect(&uploader_, &Uploader::unauthorized, this,
            [this] { applyLocalUnpairDroppingNetworkCredentials(cancelledOnPhone()); });
    connect(&stateReporter_, &StateReporter::unauthorized, this,
            [this] { applyLocalUnpairDroppingNetworkCredentials(cancelledOnPhone()); });

    if (!pairing_.tokenLoading()) {
        // A tokenLoaded emitted inside PairingStore's constructor happened before the connect
        // above and would be missed.
        onTokenLoaded();  // the store answered at once
    }
    uploader_.scheduleFlush(kFirstFlushMs);
}

SyncService::~SyncService() = default;

void SyncService::onTokenLoaded() {
    emit tokenLoadingChanged();
    // Only a transition counts, so a later tokenLoaded while already paired leaves the label and
    // flush alone.
    if (pairing_.hasCredentials() && !isPaired_) {
        setDeviceLabel(tr("已连接 · %1").arg(pairing_.pairedAccountDisplay()));
        setIsPaired(true);
        // The first flush may already have found no token.
        if (!uploader_.pendingFlushDelayMs()) {
            uploader_.scheduleFlush(0);
        }
    }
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
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    const auto parsed = PairingInput::parsePairingString(pairingString);
    if (!parsed) {
        completion(SyncError::badPairingString());
        return;
    }
    // The host hint is stored before the claim is answered, even if the claim then fails.
    pairing_.setHostHint(parsed->host);
    CompanionClient::Call call;
    call.host = parsed->host;
    call.path = QStringLiteral("/claimPairingCode");
    call.body = QJsonDocument(QJsonObject{{QStringLiteral("code"), parsed->code},
                                          {QStringLiteral("deviceName"), deviceName}})
                    .toJson(QJsonDocument::Compact);
    call.timeoutMs = kClaimTimeoutMs;
    const QString host = parsed->host;
    // completion is copied into the callback; if the service is gone before the answer arrives, it
    // does not run.
    const bool sent = client_.post(call, this, [this, host, completion](const HttpResult& result) {
        handleClaimAnswer(host, result, completion);
    });
    // The parse only asks for a "." in the host; one that still makes no
    // https URL is as unusable as a malformed string.
    if (!sent) {
        completion(SyncError::badPairingString());
    }
}

void SyncService::handleClaimAnswer(const QString& host, const HttpResult& result,
                                    const std::function<void(const PairingOutcome&)>& completion) {
    if (result.transportError) {
        completion(SyncError::network(result.errorString));
        return;
    }
    const auto answer = parseClaimAnswer(result.status, result.body);
    if (const auto* error = std::get_if<SyncError>(&answer)) {
        completion(*error);
        return;
    }
    const ClaimGrant& grant = std::get<ClaimGrant>(answer);
    // The claim is stored before isPaired changes, so anyone reacting to isPairedChanged already
    // finds hasCredentials() true.
    pairing_.storeClaim(host, grant.openid, grant.deviceToken, grant.nickName);
    // A new pairing starts with nothing delivered.
    stateReporter_.reset();
    setIsPaired(true);
    setDeviceLabel(tr("已连接 · %1").arg(pairing_.pairedAccountDisplay()));
    setLastError(QString());
    completion(PairingResult{host, grant.openid, grant.deviceToken});
    uploader_.scheduleFlush(kFlushAfterPairingMs);
}

// ---- Activity events ----

void SyncService::reportSedentary(const QDateTime& start, const QDateTime& end) {
    reportPeriod(start, end, 30, QStringLiteral("sedentary"));
}

void SyncService::reportManual(const QDateTime& start, const QDateTime& end) {
    reportPeriod(start, end, 5, QStringLiteral("manual"));
}

void SyncService::reportPeriod(const QDateTime& start, const QDateTime& end,
                               qint64 minimumSeconds, const QString& type) {
    // Example: 29.9 s of sitting is 29900 ms, below 30000, so it is dropped. An end before its
    // start is negative and also dropped.
    if (start.msecsTo(end) < minimumSeconds * 1000) {
        return;
    }
    report(SedentaryEvent::make(start, end, clock_.timeZone(), type));
}

void SyncService::report(const SedentaryEvent& event) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    if (!isPaired_) {
        return;
    }
    // Written through before this returns: a report that returned is on disk.
    setPendingCount(queue_.append(event));
    // A new event clears the uploader's backoff and arms a flush 300 ms later.
    uploader_.resetBackoff();
    uploader_.scheduleFlush(kFlushAfterReportMs);
}

void SyncService::flush() {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    if (isPaired_) {
        uploader_.flush();
    }
}

// ---- Timer state ----

void SyncService::reportState(const TimerSnapshot& state, bool force) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    if (isPaired_) {
        stateReporter_.reportState(state, force);
    }
}

bool SyncService::reportStateAndWait(const TimerSnapshot& state, double timeoutSeconds) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return false;
    }
    return isPaired_ && stateReporter_.reportStateAndWait(state, timeoutSeconds);
}

// ---- Unpairing ----

SyncService::UnpairResult SyncService::unpair() {
    if (!onMainThread(Q_FUNC_INFO)) {
        // The message is empty here, so the caller shows nothing.
        return UnpairResult::failure(QString());
    }
    const auto host = pairing_.host();
    const auto token = pairing_.token();
    // Without a host or token there is nothing to revoke, so the pairing is forgotten locally at
    // once.
    if (host && token && !revokeTokenOnServer(*host, *token)) {
        return UnpairResult::failure(unpairFailed());
    }
    applyLocalUnpairDroppingNetworkCredentials(QString());
    return UnpairResult::ok();
}

void SyncService::unpairAsync(QObject* context,
                              std::function<void(const UnpairResult&)> done) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    const auto host = pairing_.host();
    const auto token = pairing_.token();
    const QPointer<QObject> guard(context);
    // The local unpair runs even when context is gone; done runs only while context exists. The
    // pairing is forgotten only after an accepted revocation; otherwise it is kept for another
    // try.
    const auto finish = [this, guard, done](bool revoked) {
        if (revoked) {
            applyLocalUnpairDroppingNetworkCredentials(QString());
        }
        if (guard) {
            done(revoked ? UnpairResult::ok() : UnpairResult::failure(unpairFailed()));
        }
    };
    if (!host || !token) {
        finish(true);
        return;
    }
    const bool sent = client_.post(revocationCall(*host, *token), this,
                                   [finish](const HttpResult& result) {
                                       finish(revocationAccepted(result));
                                   });
    // A call that could not be sent, such as one whose host yields no URL, reports failure right
    // away.
    if (!sent) {
        finish(false);
    }
}

CompanionClient::Call SyncService::revocationCall(const QString& host, const QString& token) {
    CompanionClient::Call call;
    call.host = host;
    call.path = QStringLiteral("/reportMacState");
    call.token = token;
    // Revocation reuses the state endpoint, marking the request with this body.
    call.body = QByteArrayLiteral("{\"revoke\":true}");
    call.timeoutMs = kRevokeTimeoutMs;
    return call;
}

bool SyncService::revocationAccepted(const std::optional<HttpResult>& result) {
    if (!result || result->transportError) {
        return false;
    }
    // A 401 counts as accepted, like any 2xx answer, because the token is then no longer honoured
    // either way.
    return result->status == 401 || (result->status >= 200 && result->status <= 299);
}

bool SyncService::revokeTokenOnServer(const QString& host, const QString& token) {
    // A host no https URL can be made of cannot revoke anything: the same as
    // an unreachable companion, so the pairing is kept for another try.
    return revocationAccepted(client_.postAndWait(revocationCall(host, token), kRevokeWaitMs));
}

void SyncService::applyLocalUnpairDroppingNetworkCredentials(const QString& lastError) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    // Keeps the later calls idempotent: the local state was already cleared.
    if (!isPaired_) {
        return;  // a second 401 or a late answer after unpairing
    }
    // The token is dropped before anything else, so no request sent after this point carries it.
    pairing_.forget();
    queue_.clear();
    stateReporter_.reset();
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
    // QString equality treats null and empty as equal, so the isNull test makes a switch between
    // them, such as null to "", still count as a change.
    if (lastError_ != error || lastError_.isNull() != error.isNull()) {
        lastError_ = error;
        emit lastErrorChanged();
    }
}
