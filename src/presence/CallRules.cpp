/*
 * Keeps microphone recording and each open camera with its opening time. From these it answers
 * whether a call is on and when that answer next changes, so a caller needs only one timer.
 */
#include "presence/CallRules.h"

void CallRules::setRecording(bool recording, qint64 nowMs) {
    // Only a change from recording to not recording starts the grace; a repeated false keeps the
    // earlier end.
    if (recording_ && !recording) {
        lastUseEnded_ = nowMs;
    }
    recording_ = recording;
}

void CallRules::setCameraOpen(const QString& device, bool open, qint64 nowMs) {
    const auto since = camerasOpenSince_.constFind(device);
    if (open) {
        // A repeated open keeps the first time, so the settle period counts from the first open.
        if (since == camerasOpenSince_.cend()) {
            camerasOpenSince_.insert(device, nowMs);
        }
        return;
    }
    if (since == camerasOpenSince_.cend()) {
        return;
    }
    // Example: a camera opened at 1000 and closed at 2500 never counted, so it leaves no grace;
    // closed at 3000, it sets the end to 3000 and the call lasts until 13000.
    if (nowMs - *since >= cameraSettleMs) {
        lastUseEnded_ = nowMs;
    }
    camerasOpenSince_.erase(since);
}

bool CallRules::inUse(qint64 nowMs) const {
    if (recording_) {
        return true;
    }
    for (const qint64 since : camerasOpenSince_) {
        if (nowMs - since >= cameraSettleMs) {
            return true;
        }
    }
    return false;
}

bool CallRules::inCall(qint64 nowMs) const {
    return inUse(nowMs) || (lastUseEnded_ && nowMs < *lastUseEnded_ + endGraceMs);
}

std::optional<qint64> CallRules::nextChange(qint64 nowMs) const {
    // While recording, nothing changes on time alone; only a new event ends it.
    if (recording_) {
        return std::nullopt;
    }
    std::optional<qint64> next;
    const auto consider = [&next, nowMs](qint64 at) {
        if (at > nowMs && (!next || at < *next)) {
            next = at;
        }
    };
    bool cameraInUse = false;
    for (const qint64 since : camerasOpenSince_) {
        cameraInUse = cameraInUse || nowMs - since >= cameraSettleMs;
        // An unsettled camera counts from since + 2000.
        consider(since + cameraSettleMs);
    }
    // A settled camera keeps the call on until it closes, so no timed change is due.
    if (cameraInUse) {
        return std::nullopt;
    }
    if (lastUseEnded_) {
        consider(*lastUseEnded_ + endGraceMs);
    }
    return next;
}
