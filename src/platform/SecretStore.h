#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>

// One secret (the companion's device token) kept across restarts.
//
// Every call returns at once; the answer reaches `done` on the caller's
// thread later (or, for stores that need no waiting, before the call
// returns), and only while `context` exists.
class SecretStore {
public:
    enum class SaveResult {
        Stored,
        // The store exists but did not take the secret now (locked, refused,
        // no answer in time): worth another try later.
        Failed,
    };
    virtual ~SecretStore() = default;
    virtual void load(QObject* context, std::function<void(std::optional<QString>)> done) = 0;
    virtual void save(const QString& secret, QObject* context,
                      std::function<void(SaveResult)> done) = 0;
    // Forgets the secret wherever it is kept; nobody waits for it.
    virtual void remove() = 0;
    // The secret was last loaded from or saved to a plain file because no
    // Secret Service exists: worth telling the user.
    virtual bool keptInPlainFile() const { return false; }
};

// The desktop's Secret Service (gnome-keyring, KWallet, KeePassXC) through
// QtKeychain's asynchronous jobs. Only where no Secret Service exists on the
// session bus at all does the secret go to a file only this user can read
// (0600) in the program's config folder, so a pairing made on such a desktop
// still holds after a restart; the console says so. The same goes for a
// Secret Service that has no keyring at all and cannot make one. A keyring
// that is there but refuses, stays locked or does not answer is not
// bypassed: the save reports Failed and the caller keeps the secret in
// memory.
class DesktopSecretStore final : public SecretStore {
public:
    DesktopSecretStore(QString service, QString key, QString fallbackFilePath,
                       int timeoutMs = 10000);

    void load(QObject* context, std::function<void(std::optional<QString>)> done) override;
    void save(const QString& secret, QObject* context,
              std::function<void(SaveResult)> done) override;
    void remove() override;
    bool keptInPlainFile() const override { return inPlainFile_; }

    QString fallbackFilePath() const { return fallbackFilePath_; }

    // Whether a Secret Service (or KWallet) owns, or can be started for, its
    // name on the session bus.
    static bool secretServiceOnBus();

private:
    // Whether the Secret Service has a keyring a secret can go into.
    void whenStorable(QObject* context, std::function<void(bool)> done) const;
    std::optional<QString> loadFallbackFile() const;
    SaveResult saveFallbackFile(const QString& secret);

    QString service_;
    QString key_;
    QString fallbackFilePath_;
    int timeoutMs_;
    bool reportedKeyringFailure_ = false;
    bool inPlainFile_ = false;
};
