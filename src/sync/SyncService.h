#pragma once

#include <functional>
#include <optional>
#include <variant>

#include <QDateTime>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "sync/MacTimerState.h"
#include "sync/SedentaryEvent.h"
#include "sync/SyncError.h"
#include "timer/TimerCollaborators.h"

struct HttpResult;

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

// What an upload answer means for the queue.
struct FlushOutcome {
    QStringList idsToRemove;
    bool retryWholeBatch = false;
    QString errorMessage;  // empty: none
};

// The one object through which the program talks to the companion service.
// Its published status is written on the main thread only; network I/O runs
// on the network worker's thread and every answer is handled back here.
class SyncService : public QObject, public SyncReporter {
    Q_OBJECT
    Q_PROPERTY(bool isPaired READ isPaired NOTIFY isPairedChanged)
    Q_PROPERTY(QString deviceLabel READ deviceLabel NOTIFY deviceLabelChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)
    Q_PROPERTY(QDateTime lastSyncAt READ lastSyncAt NOTIFY lastSyncAtChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)

public:
    static constexpr char keychainService[] = "com.vorbel.sync";
    static constexpr char keychainAccount[] = "deviceToken";

    struct UnpairResult {
        bool success = false;
        QString message;  // for the user, when it failed
        static UnpairResult ok() { return {true, {}}; }
        static UnpairResult failure(QString text) { return {false, std::move(text)}; }
    };

    // The process-wide instance with the real store, keyring and network,
    // made on first use on the main thread.
    static SyncService& shared();

    // Loads the stored pairing (migrating legacy keys) at once.
    SyncService(Preferences& preferences, SecretStore& secrets, NetworkWorker& network,
                Clock& clock, QObject* parent = nullptr);
    ~SyncService() override;

    bool isPaired() const { return isPaired_; }
    QString deviceLabel() const { return deviceLabel_; }
    int pendingCount() const { return pendingCount_; }
    QDateTime lastSyncAt() const { return lastSyncAt_; }
    // Empty when there is nothing to report.
    QString lastError() const { return lastError_; }

    // Claims a pairing code. `completion` runs exactly once: at once for
    // unusable input, else on the main thread when the answer is in (unless
    // this service is gone by then).
    void pair(const QString& pairingString, const QString& deviceName,
              std::function<void(const PairingOutcome&)> completion);
    void pair(const QString& pairingString, std::function<void(const PairingOutcome&)> completion);

    // Tells the companion to revoke the token, then forgets the pairing.
    // Blocks the calling thread for at most 12.5 s.
    UnpairResult unpair();

    // Activity events. Periods shorter than 30 s (sitting) or 5 s (manual)
    // are dropped, and so is everything while unpaired.
    void reportSedentary(const QDateTime& start, const QDateTime& end) override;
    void reportManual(const QDateTime& start, const QDateTime& end) override;
    void report(const SedentaryEvent& event);
    // Starts one upload now if possible.
    Q_INVOKABLE void flush();

    // Timer state for the companion: coalesced to one request in flight,
    // skipping a snapshot identical to the last one accepted unless forced.
    void reportMacState(const MacTimerState& state, bool force) override;
    // Waits for the answer at most `timeoutSeconds`; true only for a 2xx.
    bool reportMacStateSync(const MacTimerState& state, double timeoutSeconds) override;
    QString hostName() const override;
    void observePairing(QObject* context, std::function<void(bool)> onChange) override;

    // The classification of an upload answer below 500.
    static FlushOutcome classifyUploadAnswer(const QByteArray& body, const QStringList& batchIds);
    static QJsonObject makeStateBody(const MacTimerState& state);

    // The armed one-shot flush: its delay, and a way for tests to let it fire
    // now instead of waiting.
    std::optional<int> pendingFlushDelayMs() const;
    void runPendingFlushNow();

    // The nickname as shown: at most 32 user-perceived characters, without
    // line breaks and control characters, trimmed.
    static QString normalizeWechatNick(const QString& nick);
    // Who the computer is paired with, as shown after "已连接 · ".
    QString pairedAccountDisplay() const;

    // The device token, asked of the keyring once and then kept in memory.
    std::optional<QString> loadDeviceToken();

signals:
    void isPairedChanged();
    void deviceLabelChanged();
    void pendingCountChanged();
    void lastSyncAtChanged();
    void lastErrorChanged();

protected:
    // Forgets the pairing locally; from any thread, the work runs on the main
    // thread. Also used when the companion answers 401.
    void applyLocalUnpairDroppingNetworkCredentials(const QString& lastError);

private:
    bool revokeTokenOnServer(const QString& host, const QString& token, double timeoutSeconds);
    void handleClaimAnswer(const QString& host, const HttpResult& result,
                           const std::function<void(const PairingOutcome&)>& completion);
    void handleUploadAnswer(const QStringList& batchIds, const HttpResult& result);
    void sendMacStateHTTP(const MacTimerState& state, const QString& signature, const QString& host,
                          const QString& token);
    void handleMacStateAnswer(const QString& signature, const HttpResult& result);
    void reportPeriod(const QDateTime& start, const QDateTime& end, qint64 minimumSeconds,
                      const QString& type);

    QList<SedentaryEvent> loadQueue() const;
    void saveQueue(const QList<SedentaryEvent>& events);
    void appendQueue(const SedentaryEvent& event);
    void scheduleFlush(double delaySeconds);
    void migrateLegacyKey(const char* key, const char* legacyKey);

    void setIsPaired(bool paired);
    void setDeviceLabel(const QString& label);
    void setPendingCount(int count);
    void setLastError(const QString& error);

    Preferences& preferences_;
    SecretStore& secrets_;
    NetworkWorker& network_;
    Clock& clock_;

    bool isPaired_ = false;
    QString deviceLabel_;
    int pendingCount_ = 0;
    QDateTime lastSyncAt_;
    QString lastError_;

    bool tokenLoaded_ = false;
    std::optional<QString> token_;

    bool inFlight = false;
    QTimer flushTimer;
    // Around every load-modify-save of the stored queue.
    mutable QMutex queueLock;

    // Guards the state reporting's coalescing state, which the network
    // thread's answers and local unpairing both touch.
    QMutex macStateCoalesceLock;
    std::optional<QString> lastStateSignature;
    bool stateInFlight = false;
    std::optional<MacTimerState> pendingMacState;
    bool pendingMacStateForce = false;
};
