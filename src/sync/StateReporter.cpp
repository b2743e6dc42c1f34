#include "sync/StateReporter.h"

#include <QJsonDocument>

#include "sync/CompanionClient.h"
#include "sync/PairingStore.h"

namespace {
constexpr int kStateTimeoutMs = 10000;

bool isSuccess(const HttpResult& result) {
    return !result.transportError && result.status >= 200 && result.status <= 299;
}
}  // namespace

StateReporter::StateReporter(PairingStore& pairing, CompanionClient& client, QObject* parent)
    : QObject(parent), pairing_(pairing), client_(client) {}

QJsonObject StateReporter::makeStateBody(const MacTimerState& state) {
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

void StateReporter::reportMacState(const MacTimerState& state, bool force) {
    if (!pairing_.hasCredentials()) {
        return;
    }
    const QString signature = state.signature();
    if (!force && lastStateSignature_ == signature) {
        return;
    }
    if (stateInFlight_) {
        pendingMacState_ = state;
        pendingMacStateForce_ = pendingMacStateForce_ || force;
        return;
    }
    send(state, signature);
}

void StateReporter::send(const MacTimerState& state, const QString& signature) {
    CompanionClient::Call call;
    call.host = *pairing_.host();
    call.path = QStringLiteral("/reportMacState");
    call.token = pairing_.token();
    call.body = QJsonDocument(makeStateBody(state)).toJson(QJsonDocument::Compact);
    call.timeoutMs = kStateTimeoutMs;
    stateInFlight_ = client_.post(call, this, [this, signature](const HttpResult& result) {
        handleAnswer(signature, result);
    });
}

void StateReporter::handleAnswer(const QString& signature, const HttpResult& result) {
    stateInFlight_ = false;
    if (isSuccess(result)) {
        lastStateSignature_ = signature;
    }
    const std::optional<MacTimerState> pending = std::exchange(pendingMacState_, std::nullopt);
    const bool pendingForce = std::exchange(pendingMacStateForce_, false);
    if (!result.transportError && result.status == 401) {
        emit unauthorized();
        return;
    }
    if (pending) {
        reportMacState(*pending, pendingForce);
    }
}

bool StateReporter::reportMacStateSync(const MacTimerState& state, double timeoutSeconds) {
    if (!pairing_.hasCredentials()) {
        return false;
    }
    CompanionClient::Call call;
    call.host = *pairing_.host();
    call.path = QStringLiteral("/reportMacState");
    call.token = pairing_.token();
    call.body = QJsonDocument(makeStateBody(state)).toJson(QJsonDocument::Compact);
    call.timeoutMs = int(timeoutSeconds * 1000);
    const auto result = client_.postAndWait(call, call.timeoutMs);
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
    lastStateSignature_.reset();
    pendingMacState_.reset();
    pendingMacStateForce_ = false;
}
