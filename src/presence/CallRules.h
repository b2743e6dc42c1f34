#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>

// When the person counts as in a call, from what the microphone and camera
// watches see, on a monotonic clock in milliseconds:
// - a recording from a microphone counts as soon as it is seen;
// - a camera counts once it has stayed open 2 s (browsers open each camera
//   for a moment to list it);
// - the call ends 10 s after the last of them ends, since call programs
//   close and reopen their streams when the user mutes or switches devices.
class CallRules {
public:
    static constexpr qint64 cameraSettleMs = 2000;
    static constexpr qint64 endGraceMs = 10000;

    void setRecording(bool recording, qint64 nowMs);
    void setCameraOpen(const QString& device, bool open, qint64 nowMs);

    bool inCall(qint64 nowMs) const;
    // The next moment `inCall` changes if nothing else is seen meanwhile.
    std::optional<qint64> nextChange(qint64 nowMs) const;

private:
    bool inUse(qint64 nowMs) const;

    bool recording_ = false;
    QHash<QString, qint64> camerasOpenSince_;
    std::optional<qint64> lastUseEnded_;
};
