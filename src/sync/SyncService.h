#pragma once

#include <optional>

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>

#include "sync/MacTimerState.h"
#include "sync/SedentaryEvent.h"

class Clock;
class NetworkWorker;
class Preferences;
class SecretStore;

// The one object through which the program talks to the companion service.
// Its published status is written on the main thread only; network answers
// arrive on the network thread and hop here.
class SyncService : public QObject {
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

    // Tells the companion to revoke the token, then forgets the pairing.
    // Blocks the calling thread for at most 12.5 s.
    UnpairResult unpair();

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
    QList<SedentaryEvent> loadQueue() const;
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

    // Guards the state reporting's coalescing state, which the network
    // thread's answers and local unpairing both touch.
    QMutex macStateCoalesceLock;
    std::optional<QString> lastStateSignature;
    bool stateInFlight = false;
    std::optional<MacTimerState> pendingMacState;
    bool pendingMacStateForce = false;
};
