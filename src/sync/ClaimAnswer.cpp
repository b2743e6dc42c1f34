/*
 * Turns the status and body of a pairing-code claim into either a grant or an error. The body is
 * unwrapped first when its "body" member holds the text of a JSON object. A grant needs ok to be
 * the boolean true and string deviceToken and openid members, and a token PairingStore accepts.
 * Anything else becomes an HTTP error carrying the answer's msg, or failing that its code.
 */
#include "sync/ClaimAnswer.h"

#include <optional>

#include <QJsonDocument>
#include <QJsonObject>

#include "sync/PairingStore.h"

namespace {

std::optional<QString> stringMember(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    // A member that is present but not a string, such as a number, counts as absent.
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// The cloud may wrap the function's own answer as JSON text in "body".
std::optional<QJsonObject> answerObject(const QByteArray& body) {
    const QJsonDocument outer = QJsonDocument::fromJson(body);
    if (!outer.isObject()) {
        return std::nullopt;
    }
    const QJsonValue wrapped = outer.object().value(QStringLiteral("body"));
    if (wrapped.isString()) {
        const QJsonDocument inner = QJsonDocument::fromJson(wrapped.toString().toUtf8());
        if (inner.isObject()) {
            return inner.object();
        }
    }
    // A "body" that is not a string, or whose text is not a JSON object, leaves the outer object
    // as the answer.
    return outer.object();
}

}  // namespace

std::variant<ClaimGrant, SyncError> parseClaimAnswer(int status, const QByteArray& body) {
    const auto answer = answerObject(body);
    if (!answer) {
        return SyncError::decoding();
    }
    const QJsonValue ok = answer->value(QStringLiteral("ok"));
    const auto token = stringMember(*answer, "deviceToken");
    const auto openid = stringMember(*answer, "openid");
    if (ok.isBool() && ok.toBool() && token && openid) {
        if (!PairingStore::isUsableToken(*token)) {
            return SyncError::decoding();
        }
        return ClaimGrant{*openid, *token, stringMember(*answer, "nickName").value_or(QString())};
    }
    // A failed claim says why through msg first; code is used only when msg is missing or not a
    // string.
    std::optional<QString> message = stringMember(*answer, "msg");
    if (!message) {
        message = stringMember(*answer, "code");
    }
    return SyncError::http(status, message);
}
