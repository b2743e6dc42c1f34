#pragma once

#include "timer/TimerSources.h"

// Timer sources that beat only when the test fires them, recording what the
// engine started and stopped.
class ManualTimerSources final : public TimerSources {
public:
    bool tickRunning = false;
    int tickStarts = 0;
    int dndCheckStarts = 0;
    int heartbeatStarts = 0;

    void startTick() override {
        tickRunning = true;
        ++tickStarts;
    }
    void stopTick() override { tickRunning = false; }
    void startDndCheck() override { ++dndCheckStarts; }
    void startHeartbeat() override { ++heartbeatStarts; }

    // One beat of the running tick, as the real source would deliver it.
    void fireTick() {
        if (tickRunning) {
            emit tick();
        }
    }
    void fireHeartbeat() { emit heartbeatDue(); }
    void fireDndCheck() { emit dndCheckDue(); }
};
