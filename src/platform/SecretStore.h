#pragma once

#include <optional>

#include <QString>

// One secret (the companion's device token) kept across restarts.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual std::optional<QString> load() = 0;
    // False when the secret could not be kept anywhere.
    virtual bool save(const QString& secret) = 0;
    virtual void remove() = 0;
};

// The desktop's Secret Service (gnome-keyring, KWallet, KeePassXC) through
// QtKeychain, tried first every time. Where no Secret Service answers, the
// secret goes to a file only this user can read (0600) in the program's
// config folder, so a pairing made on such a desktop still holds after a
// restart; the console says so once per save.
//
// Calls wait for the keyring (at most the time-out) without blocking the
// event loop's timers: the countdown keeps ticking meanwhile.
class DesktopSecretStore final : public SecretStore {
public:
    DesktopSecretStore(QString service, QString key, QString fallbackFilePath,
                       int timeoutMs = 10000);

    std::optional<QString> load() override;
    bool save(const QString& secret) override;
    void remove() override;

    QString fallbackFilePath() const { return fallbackFilePath_; }

private:
    QString service_;
    QString key_;
    QString fallbackFilePath_;
    int timeoutMs_;
};
