#pragma once

#include <optional>

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "timer/MacTimerState.h"

struct HttpResult;
class CompanionClient;
class PairingStore;

// Tells the companion the timer's state at "/reportMacState": one request in
// flight at most, the newest snapshot waiting behind it, and a snapshot equal
// to the last one accepted skipped unless forced. Also the blocking report
// sent at quit.
class StateReporter : public QObject {
    Q_OBJECT
public:
    StateReporter(PairingStore& pairing, CompanionClient& client, QObject* parent = nullptr);

    void reportMacState(const MacTimerState& state, bool force);
    // Waits at most `timeoutSeconds`; true only for a 2xx answer.
    bool reportMacStateSync(const MacTimerState& state, double timeoutSeconds);
    // Forgets what was delivered and what waits (the pairing is gone).
    void reset();

    static QJsonObject makeStateBody(const MacTimerState& state);

signals:
    // The companion answered 401.
    void unauthorized();

private:
    void send(const MacTimerState& state, const QString& signature);
    void handleAnswer(const QString& signature, const HttpResult& result);

    PairingStore& pairing_;
    CompanionClient& client_;
    std::optional<QString> lastStateSignature_;
    bool stateInFlight_ = false;
    std::optional<MacTimerState> pendingMacState_;
    bool pendingMacStateForce_ = false;
};
