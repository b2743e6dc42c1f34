#pragma once

#include <variant>

#include <QByteArray>
#include <QString>

#include "sync/SyncError.h"

// What a successful "/claimPairingCode" answer carries.
struct ClaimGrant {
    QString openid;
    QString deviceToken;
    QString nickName;  // as sent; empty when absent
};

// Reads the claim's answer: a JSON object, possibly wrapped as JSON text in a
// string member "body". A token that could not travel in a header (control
// characters, over 4 KiB) makes the answer undecodable.
std::variant<ClaimGrant, SyncError> parseClaimAnswer(int status, const QByteArray& body);
