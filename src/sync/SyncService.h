#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <QDateTime>
#include <QObject>
#include <QString>

#include "sync/CompanionClient.h"
#include "sync/EventQueue.h"
#include "sync/PairingStore.h"
#include "sync/SedentaryEvent.h"
#include "sync/StateReporter.h"
#include "sync/SyncError.h"
#include "sync/Uploader.h"
#include "timer/TimerCollaborators.h"

class Clock;
class NetworkWorker;
class Preferences;
class SecretStore;

// What a successful pairing claim yields.
struct PairingResult {
    QString host;
    QString openid;
    QString deviceToken;
};
using PairingOutcome = std::variant<PairingResult, SyncError>;

// The one object through which the program talks to the companion service: a
// front over the pairing store, the event queue, the uploader and the state
// reporter, holding the status the menu and windows show. Everything here
// runs on the main thread; the network worker only does the I/O.
class SyncService : public QObject, public SyncReporter {
    Q_OBJECT
    Q_PROPERTY(bool isPaired READ isPaired NOTIFY isPairedChanged)
    Q_PROPERTY(QString deviceLabel READ deviceLabel NOTIFY deviceLabelChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)
    Q_PROPERTY(QDateTime lastSyncAt READ lastSyncAt NOTIFY lastSyncAtChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(bool tokenLoading READ tokenLoading NOTIFY tokenLoadingChanged)
    Q_PROPERTY(bool tokenInPlainFile READ tokenInPlainFile NOTIFY tokenInPlainFileChanged)

public:
    struct UnpairResult {
        bool success = false;
        QString message;  // for the user, when it failed
        static UnpairResult ok() { return {true, {}}; }
        static UnpairResult failure(QString text) { return {false, std::move(text)}; }
    };

    // Migrates legacy keys and loads the queue at once; the token loads in
    // the background (tokenLoading), and the service counts as paired once
    // it is in. The collaborators must outlive the service.
    SyncService(Preferences& preferences, SecretStore& secrets, NetworkWorker& network,
                Clock& clock, QObject* parent = nullptr);
    ~SyncService() override;

    bool isPaired() const { return isPaired_; }
    QString deviceLabel() const { return deviceLabel_; }
    int pendingCount() const { return pendingCount_; }
    QDateTime lastSyncAt() const { return lastSyncAt_; }
    // Empty when there is nothing to report.
    QString lastError() const { return lastError_; }
    // The secret store has not answered yet.
    bool tokenLoading() const { return pairing_.tokenLoading(); }
    // Paired, with the token in the 0600 file for want of a Secret Service.
    bool tokenInPlainFile() const { return isPaired_ && pairing_.tokenInPlainFile(); }

    // Claims a pairing code. `completion` runs exactly once: at once for
    // unusable input, else on the main thread when the answer is in (unless
    // this service is gone by then).
    void pair(const QString& pairingString, const QString& deviceName,
              std::function<void(const PairingOutcome&)> completion);
    void pair(const QString& pairingString, std::function<void(const PairingOutcome&)> completion);

    // Tells the companion to revoke the token, then forgets the pairing.
    // Blocks the calling thread for at most 12.5 s.
    UnpairResult unpair();
    // The same steps and result without blocking: `done` runs on this thread
    // once the revocation was answered (at most about 12 s), while `context`
    // exists; the local forgetting happens either way.
    void unpairAsync(QObject* context, std::function<void(const UnpairResult&)> done);

    // Activity events. Periods shorter than 30 s (sitting) or 5 s (manual)
    // are dropped, and so is everything while unpaired.
    void reportSedentary(const QDateTime& start, const QDateTime& end) override;
    void reportManual(const QDateTime& start, const QDateTime& end) override;
    void report(const SedentaryEvent& event);
    // Starts one upload now if possible.
    Q_INVOKABLE void flush();

    void reportState(const TimerSnapshot& state, bool force) override;
    bool reportStateAndWait(const TimerSnapshot& state, double timeoutSeconds) override;
    QString hostName() const override;
    void observePairing(QObject* context, std::function<void(bool)> onChange) override;

    // The armed one-shot flush: its delay, and a way for tests to let it fire
    // now instead of waiting.
    std::optional<int> pendingFlushDelayMs() const { return uploader_.pendingFlushDelayMs(); }
    void runPendingFlushNow() { uploader_.runPendingFlushNow(); }

    QString pairedAccountDisplay() const { return pairing_.pairedAccountDisplay(); }

signals:
    void isPairedChanged();
    void deviceLabelChanged();
    void pendingCountChanged();
    void lastSyncAtChanged();
    void lastErrorChanged();
    void tokenLoadingChanged();
    void tokenInPlainFileChanged();

protected:
    // Forgets the pairing locally. Also used when the companion answers 401.
    void applyLocalUnpairDroppingNetworkCredentials(const QString& lastError);

private:
    void onTokenLoaded();
    void handleClaimAnswer(const QString& host, const HttpResult& result,
                           const std::function<void(const PairingOutcome&)>& completion);
    bool revokeTokenOnServer(const QString& host, const QString& token);
    static CompanionClient::Call revocationCall(const QString& host, const QString& token);
    static bool revocationAccepted(const std::optional<HttpResult>& result);
    void reportPeriod(const QDateTime& start, const QDateTime& end, qint64 minimumSeconds,
                      const QString& type);

    void setIsPaired(bool paired);
    void setDeviceLabel(const QString& label);
    void setPendingCount(int count);
    void setLastError(const QString& error);

    Clock& clock_;
    PairingStore pairing_;
    EventQueue queue_;
    CompanionClient client_;
    Uploader uploader_;
    StateReporter stateReporter_;

    bool isPaired_ = false;
    QString deviceLabel_;
    int pendingCount_ = 0;
    QDateTime lastSyncAt_;
    QString lastError_;
};
