#pragma once

#include "timer/TimerSources.h"

// Timer sources that beat only when the test fires them, recording what the
// engine started and stopped.
class ManualTimerSources final : public TimerSources {
public:
    bool tickRunning = false;
    quint64 generation = 0;
    int tickStarts = 0;
    int dndCheckStarts = 0;
    int heartbeatStarts = 0;

    void startTick(quint64 g) override {
        tickRunning = true;
        generation = g;
        ++tickStarts;
    }
    void stopTick() override { tickRunning = false; }
    void startDndCheck() override { ++dndCheckStarts; }
    void startHeartbeat() override { ++heartbeatStarts; }

    // One beat of the running tick, as the real source would deliver it.
    void fireTick() {
        if (tickRunning) {
            emit tick(generation);
        }
    }
    void fireHeartbeat() { emit heartbeatDue(); }
    // A beat that was already queued before the tick was stopped or restarted.
    void fireStaleTick(quint64 staleGeneration) { emit tick(staleGeneration); }
};
