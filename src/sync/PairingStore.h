#pragma once

#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>

class Preferences;
class SecretStore;

// Where the pairing lives: host, hint, account and nickname in the
// preferences, the device token in the secret store (asked once, then kept
// in memory). The legacy keys are migrated when it is made; the token then
// loads in the background, and tokenLoaded() says when it is known.
class PairingStore : public QObject {
    Q_OBJECT
public:
    static constexpr char keychainService[] = "com.vorbel.sync";
    static constexpr char keychainAccount[] = "deviceToken";
    // A token is sent as a header: longer ones or ones with control
    // characters are not tokens.
    static constexpr int kMaxTokenBytes = 4096;

    PairingStore(Preferences& preferences, SecretStore& secrets, QObject* parent = nullptr);

    bool tokenLoading() const { return tokenLoading_; }
    std::optional<QString> host() const;
    std::optional<QString> token() const { return token_; }
    // A stored host and a token in hand: what counts as paired.
    bool hasCredentials() const { return host().has_value() && token_.has_value(); }

    void setHostHint(const QString& host);
    // Keeps what a successful claim returned. The token is usable at once;
    // storing it in the secret store is retried until it sticks.
    void storeClaim(const QString& host, const QString& openid, const QString& token,
                    const QString& nickName);
    // Drops the token (here and in the secret store) and the pairing keys.
    void forget();

    // Who the computer is paired with, as shown after "已连接 · ".
    QString pairedAccountDisplay() const;
    // At most 32 user-perceived characters, without line breaks and control
    // characters, trimmed.
    static QString normalizeWechatNick(const QString& nick);
    static bool isUsableToken(const QString& token);

    // How long a refused save waits before it is tried again.
    static constexpr int kSaveRetryMs = 5 * 60 * 1000;
    bool saveRetryPending() const { return saveRetry_.isActive(); }

    // The token sits in the plain-file fallback (no Secret Service).
    bool tokenInPlainFile() const;

signals:
    void tokenLoaded();
    // The secret store answered a save: where the token lives may differ.
    void tokenStored();

private:
    void migrateLegacyKey(const char* key, const char* legacyKey);
    void saveToken();

    Preferences& preferences_;
    SecretStore& secrets_;
    bool tokenLoading_ = true;
    std::optional<QString> token_;
    // Bumped by every claim and forget, so a secret-store answer that was
    // already under way cannot bring back what they replaced.
    quint64 generation_ = 0;
    QTimer saveRetry_;
};
