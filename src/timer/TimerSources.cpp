#include "timer/TimerSources.h"

LoopTimerSources::LoopTimerSources(int millisecondsPerSecond, QObject* parent)
    : TimerSources(parent), second_(millisecondsPerSecond) {
    tick_.setTimerType(Qt::PreciseTimer);
    tick_.setInterval(second_);
    connect(&tick_, &QTimer::timeout, this, &LoopTimerSources::onTickTimer);

    dndCheck_.setTimerType(Qt::PreciseTimer);
    dndCheck_.setInterval(30 * second_);
    connect(&dndCheck_, &QTimer::timeout, this, &TimerSources::dndCheckDue);

    heartbeat_.setTimerType(Qt::CoarseTimer);
    heartbeat_.setInterval(30 * second_);
    connect(&heartbeat_, &QTimer::timeout, this, &TimerSources::heartbeatDue);
    firstHeartbeat_.setSingleShot(true);
    firstHeartbeat_.setInterval(5 * second_);
    connect(&firstHeartbeat_, &QTimer::timeout, this, [this] {
        emit heartbeatDue();
        heartbeat_.start();
    });
}

void LoopTimerSources::startTick() {
    ticksSent_ = 0;
    // Started before the timer, so the timer's deadline is never earlier
    // than this clock's whole second.
    sinceTickStart_.start();
    tick_.start();
}

void LoopTimerSources::stopTick() {
    tick_.stop();
}

void LoopTimerSources::onTickTimer() {
    // A timer that could not fire while the thread was busy fires once
    // afterwards; the seconds it missed are sent now, one beat each. A
    // twentieth of a second early still counts, for timers that round.
    // Counted again before each beat: a beat's receiver may stop the tick,
    // or restart it (the count then starts over from nought).
    const auto due = [this] { return (sinceTickStart_.elapsed() + second_ / 20) / second_; };
    while (tick_.isActive() && ticksSent_ < due()) {
        ++ticksSent_;
        emit tick();
    }
}

void LoopTimerSources::startDndCheck() {
    // Through the event loop, as every other beat: the engine that asks is
    // still being built.
    QMetaObject::invokeMethod(this, &TimerSources::dndCheckDue, Qt::QueuedConnection);
    dndCheck_.start();
}

void LoopTimerSources::startHeartbeat() {
    heartbeat_.stop();
    firstHeartbeat_.start();
}
