/*
 * Sends timer snapshots to the companion, keeping at most one asynchronous request open. A
 * snapshot arriving while one is in flight replaces any older waiting one, and the answer handler
 * sends it next. A signature is recorded only after a 2xx answer, so a failed report is resent on
 * the next call even when nothing changed. The blocking variant bypasses this bookkeeping, and a
 * 401 from either path is raised as unauthorized().
 */
#include "sync/StateReporter.h"

#include <QJsonDocument>

#include "sync/CompanionClient.h"
#include "sync/PairingStore.h"

namespace {
constexpr int kStateTimeoutMs = 10000;

// A transport failure has no meaningful status, so it is never a success, whatever status it
// carries.
bool isSuccess(const HttpResult& result) {
    return !result.transportError && result.status >= 200 && result.status <= 299;
}
}  // namespace

StateReporter::StateReporter(PairingStore& pairing, CompanionClient& client, QObject* parent)
    : QObject(parent), pairing_(pairing), client_(client) {}

QJsonObject StateReporter::makeStateBody(const TimerSnapshot& state) {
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

void StateReporter::reportState(const TimerSnapshot& state, bool force) {
    if (!pairing_.hasCredentials()) {
        return;
    }
    const QString signature = state.signature();
    if (!force && lastStateSignature_ == signature) {
        return;
    }
    // Only the newest waiting snapshot is kept. A force is ORed in, so one forced report among
    // several waiting ones is not lost when a later one replaces it.
    if (stateInFlight_) {
        pendingState_ = state;
        pendingForce_ = pendingForce_ || force;
        return;
    }
    send(state, signature);
}

CompanionClient::Call StateReporter::stateCall(const TimerSnapshot& state, int timeoutMs) const {
    CompanionClient::Call call;
    call.host = *pairing_.host();
    call.path = QStringLiteral("/reportMacState");
    call.token = pairing_.token();
    call.body = QJsonDocument(makeStateBody(state)).toJson(QJsonDocument::Compact);
    call.timeoutMs = timeoutMs;
    return call;
}

void StateReporter::send(const TimerSnapshot& state, const QString& signature) {
    // post's result is the in-flight flag: a call that was not sent leaves it false, so the next
    // report tries again at once.
    stateInFlight_ = client_.post(stateCall(state, kStateTimeoutMs), this,
                                  [this, signature](const HttpResult& result) {
        handleAnswer(signature, result);
    });
}

void StateReporter::handleAnswer(const QString& signature, const HttpResult& result) {
    stateInFlight_ = false;
    if (isSuccess(result)) {
        lastStateSignature_ = signature;
    }
    // Both waiting slots are emptied before the 401 check, so an unauthorized answer drops what
    // waited.
    const std::optional<TimerSnapshot> pending = std::exchange(pendingState_, std::nullopt);
    const bool pendingForce = std::exchange(pendingForce_, false);
    if (!result.transportError && result.status == 401) {
        emit unauthorized();
        return;
    }
    if (pending) {
        // Goes through the full check again: a waiting snapshot equal to the one just accepted is
        // skipped unless forced, and it is dropped if the pairing is gone.
        reportState(*pending, pendingForce);
    }
}

bool StateReporter::reportStateAndWait(const TimerSnapshot& state, double timeoutSeconds) {
    if (!pairing_.hasCredentials()) {
        return false;
    }
    // Truncates toward zero, e.g. 2.5 s gives 2500 ms, the same limit for the request and for the
    // wait.
    const int timeoutMs = int(timeoutSeconds * 1000);
    const auto result = client_.postAndWait(stateCall(state, timeoutMs), timeoutMs);
    if (!result || result->transportError) {
        return false;
    }
    if (result->status == 401) {
        emit unauthorized();
        return false;
    }
    return isSuccess(*result);
}

void StateReporter::reset() {
    // stateInFlight_ is left as it is, because the answer to a request already under way still
    // clears it.
    lastStateSignature_.reset();
    pendingState_.reset();
    pendingForce_ = false;
}
