#pragma once

#include "timer/TimerCollaborators.h"

// Stand-in for the companion sync until the real one is wired: each call
// becomes one console line, so a run shows what the timer engine asked for and
// when.
class ConsoleSyncReporter final : public SyncReporter {
public:
    void reportSedentary(const QDateTime& start, const QDateTime& end) override;
    void reportManual(const QDateTime& start, const QDateTime& end) override;
    void reportMacState(const MacTimerState& state, bool force) override;
    bool reportMacStateSync(const MacTimerState& state, double timeoutSeconds) override;
    QString hostName() const override;
};
