/*
 * Holds the pairing state: host, openid and nickname in the preferences and the device token in a
 * secret store. The token is loaded once at start and only when a host is stored; storeClaim and
 * forget bump generation_ so callbacks from earlier loads or saves are ignored. Failed saves retry
 * through a single-shot timer. Legacy keys are rewritten to host keys with the build's suffix
 * before anything is read.
 */
#include "sync/PairingStore.h"

#include <QTextBoundaryFinder>

#include "platform/AppInfo.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"

namespace {

// Splits text into user-perceived characters, so a letter with combining marks stays one piece.
QStringList graphemes(const QString& text) {
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        result << text.mid(start, end - start);
        start = end;
    }
    return result;
}

// Only the first code point decides, and it must be in the control category.
bool startsWithControl(const QString& grapheme) {
    const QList<uint> points = grapheme.toUcs4();
    return !points.isEmpty() && QChar::category(points.first()) == QChar::Other_Control;
}

}  // namespace

PairingStore::PairingStore(Preferences& preferences, SecretStore& secrets, QObject* parent)
    : QObject(parent), preferences_(preferences), secrets_(secrets) {
    // Both the host and its hint move from the legacy env-id keys.
    migrateLegacyKey(PrefKeys::syncHost, PrefKeys::syncLegacyEnvId);
    migrateLegacyKey(PrefKeys::syncHostHint, PrefKeys::syncLegacyEnvIdHint);
    saveRetry_.setSingleShot(true);
    connect(&saveRetry_, &QTimer::timeout, this, &PairingStore::saveToken);

    // Without a stored host there is no pairing to load a token for, and the
    // secret store (with the libraries behind it) is left unasked.
    if (!host()) {
        tokenLoading_ = false;
        return;
    }
    // The captured generation lets a late load that a claim or forget has overtaken be dropped.
    const quint64 generation = generation_;
    secrets_.load(this, [this, generation](std::optional<QString> token) {
        if (generation != generation_) {
            return;  // a claim or forget came first and decided
        }
        // A stored token that could not go into a header counts as no token.
        if (token && !isUsableToken(*token)) {
            token.reset();
        }
        token_ = token;
        tokenLoading_ = false;
        emit tokenLoaded();
    });
}

void PairingStore::migrateLegacyKey(const char* key, const char* legacyKey) {
    if (AppInfo::legacyHostSuffix().isEmpty()) {
        // No host can be made of it in this build: kept as stored, for a
        // build that knows the suffix.
        return;
    }
    const auto legacy = preferences_.string(legacyKey);
    // An existing new key wins; the legacy value only fills it when absent and non-empty. The
    // legacy key is removed either way.
    if (!preferences_.string(key) && legacy && !legacy->isEmpty()) {
        preferences_.setString(key, *legacy + AppInfo::legacyHostSuffix());
    }
    if (preferences_.contains(legacyKey)) {
        preferences_.remove(legacyKey);
    }
}

std::optional<QString> PairingStore::host() const {
    return preferences_.string(PrefKeys::syncHost);
}

bool PairingStore::isUsableToken(const QString& token) {
    // The limit is on UTF-8 bytes, and C0 controls and DEL are refused, as the token becomes an
    // Authorization header value.
    if (token.isEmpty() || token.toUtf8().size() > kMaxTokenBytes) {
        return false;
    }
    return std::none_of(token.cbegin(), token.cend(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

void PairingStore::setHostHint(const QString& host) {
    preferences_.setString(PrefKeys::syncHostHint, host);
}

void PairingStore::storeClaim(const QString& host, const QString& openid, const QString& token,
                              const QString& nickName) {
    // Bumped before anything else so a load or save still running no longer acts.
    ++generation_;
    preferences_.setString(PrefKeys::syncHost, host);
    preferences_.setString(PrefKeys::syncOpenid, openid);
    token_ = token;
    // A load still waiting is ended here, and tokenLoaded tells its listeners.
    const bool wasLoading = tokenLoading_;
    tokenLoading_ = false;
    const QString nick = normalizeWechatNick(nickName);
    if (nick.isEmpty()) {
        preferences_.remove(PrefKeys::syncWechatNick);
    } else {
        preferences_.setString(PrefKeys::syncWechatNick, nick);
    }
    saveToken();
    if (wasLoading) {
        emit tokenLoaded();
    }
}

void PairingStore::saveToken() {
    if (!token_) {
        return;
    }
    const quint64 generation = generation_;
    secrets_.save(*token_, this, [this, generation](SecretStore::SaveResult result) {
        if (generation != generation_) {
            // Forgotten (or replaced) meanwhile: whatever this save left in
            // the store must not outlive the pairing it belonged to.
            if (!token_) {
                secrets_.remove();
            }
            return;
        }
        if (result == SecretStore::SaveResult::Failed) {
            // The timer calls saveToken again; tokenStored is emitted whatever the result.
            saveRetry_.start(kSaveRetryMs);
        }
        emit tokenStored();
    });
}

bool PairingStore::tokenInPlainFile() const {
    return token_.has_value() && secrets_.keptInPlainFile();
}

void PairingStore::forget() {
    ++generation_;
    // Stopping the retry keeps a forgotten token from being saved again.
    saveRetry_.stop();
    secrets_.remove();
    token_.reset();
    tokenLoading_ = false;
    preferences_.remove({PrefKeys::syncHost, PrefKeys::syncHostHint, PrefKeys::syncOpenid,
                         PrefKeys::syncWechatNick});
}

QString PairingStore::normalizeWechatNick(const QString& nick) {
    QString result;
    int kept = 0;
    // Newlines, carriage returns and graphemes starting with a control are dropped, and at most 32
    // graphemes are kept.
    for (const QString& grapheme : graphemes(nick.trimmed())) {
        if (grapheme == QLatin1String("\n") || grapheme == QLatin1String("\r") ||
            startsWithControl(grapheme)) {
            continue;
        }
        result += grapheme;
        if (++kept == 32) {
            break;
        }
    }
    // Trimmed again because the cut at 32 can leave a space at the end.
    return result.trimmed();
}

QString PairingStore::pairedAccountDisplay() const {
    // A stored nickname is normalized again before it is shown; an empty result falls back to the
    // openid.
    if (const auto nick = preferences_.string(PrefKeys::syncWechatNick)) {
        const QString shown = normalizeWechatNick(*nick);
        if (!shown.isEmpty()) {
            return shown;
        }
    }
    const QString openid = preferences_.string(PrefKeys::syncOpenid).value_or(QString());
    const QStringList characters = graphemes(openid);
    // Up to eight graphemes are shown whole; "oAbc123456789xyz" becomes "oAbc…9xyz".
    if (characters.size() < 9) {
        return openid;
    }
    return characters.mid(0, 4).join(QString()) + QStringLiteral("…") +
           characters.mid(characters.size() - 4).join(QString());
}
