#pragma once

#include <optional>

#include <QString>

// What the user pastes or types to pair, turned into the host to claim at and
// the six-digit code. Pure functions: no I/O beyond the application info.
namespace PairingInput {

struct HostAndCode {
    QString host;
    QString code;
    bool operator==(const HostAndCode&) const = default;
};

// Accepts "VB2:host:code", legacy "VB1:envId:code", or a bare six-digit code
// (for the default pairing host). Blanks and line breaks anywhere, and
// full-width colons, are tolerated.
std::optional<HostAndCode> parsePairingString(const QString& input);
bool canAttemptPair(const QString& input);
// Host text from configuration: trimmed, without an http(s):// prefix or
// trailing slashes; paths and ports stay.
QString normalizeHttpHost(const QString& text);
// The device name the companion shows: "Mac · " + the computer's name.
QString hostName();
// That label for a computer of this name (empty: not known).
QString deviceLabel(const QString& computerName);
// The host a bare code is claimed at.
QString defaultPairingHost();

}  // namespace PairingInput
