#pragma once

#include <optional>

#include <QString>

// Why talking to the companion failed, with the text shown to the user.
struct SyncError {
    enum class Kind { Http, Network, NotPaired, BadPairingString, Decoding };

    Kind kind = Kind::Decoding;
    int statusCode = 0;              // Http
    std::optional<QString> message;  // Http: the server's message, if any
    QString networkDescription;      // Network: the transport error's text

    static SyncError http(int statusCode, std::optional<QString> message);
    static SyncError network(const QString& description);
    static SyncError notPaired();
    static SyncError badPairingString();
    static SyncError decoding();

    QString errorDescription() const;

    bool operator==(const SyncError&) const = default;
};
