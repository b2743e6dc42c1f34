#pragma once

#include <QString>

// A snapshot of the timer as the companion service sees it.
struct TimerSnapshot {
    bool isRunning = false;
    bool isRestPhase = false;
    bool isPaused = false;
    bool pausedByDND = false;
    qint64 phaseStartedAt = 0;  // milliseconds since 1970-01-01 UTC
    qint64 phaseTotalSec = 0;
    qint64 remainingSec = 0;
    qint64 intervalMinutes = 0;
    qint64 restMinutes = 0;
    QString deviceLabel;
    bool wentOffline = false;

    // The eleven fields joined with "|"; two snapshots with the same
    // signature carry the same news.
    QString signature() const;

    bool operator==(const TimerSnapshot&) const = default;
};
