#pragma once

#include <optional>

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "timer/TimerSnapshot.h"

#include "sync/CompanionClient.h"

class PairingStore;

// Tells the companion the timer's state at "/reportMacState": one request in
// flight at most, the newest snapshot waiting behind it, and a snapshot equal
// to the last one accepted skipped unless forced. Also the blocking report
// sent at quit.
class StateReporter : public QObject {
    Q_OBJECT
public:
    StateReporter(PairingStore& pairing, CompanionClient& client, QObject* parent = nullptr);

    void reportState(const TimerSnapshot& state, bool force);
    // Waits at most `timeoutSeconds`; true only for a 2xx answer.
    bool reportStateAndWait(const TimerSnapshot& state, double timeoutSeconds);
    // Forgets what was delivered and what waits (the pairing is gone).
    void reset();

    static QJsonObject makeStateBody(const TimerSnapshot& state);

signals:
    // The companion answered 401.
    void unauthorized();

private:
    CompanionClient::Call stateCall(const TimerSnapshot& state, int timeoutMs) const;
    void send(const TimerSnapshot& state, const QString& signature);
    void handleAnswer(const QString& signature, const HttpResult& result);

    PairingStore& pairing_;
    CompanionClient& client_;
    std::optional<QString> lastStateSignature_;
    bool stateInFlight_ = false;
    std::optional<TimerSnapshot> pendingState_;
    bool pendingForce_ = false;
};
