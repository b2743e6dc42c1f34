#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>


// The repeating sources that drive the timer engine: the one-second tick, the
// 30-second do-not-disturb check and the 30-second state heartbeat. They only
// announce that a beat is due; the engine does the work. Both live on the
// main thread, so a stopped tick sends no further beat.
class TimerSources : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // First beat one second from now, then every second.
    virtual void startTick() = 0;
    virtual void stopTick() = 0;
    // First check at once, then every 30 s.
    virtual void startDndCheck() = 0;
    // First beat after 5 s, then every 30 s.
    virtual void startHeartbeat() = 0;

signals:
    void tick();
    void dndCheckDue();
    void heartbeatDue();
};

// The real sources: three timers on the main thread's event loop. The tick
// counts whole seconds on the monotonic clock since it started, so a main
// thread that was blocked for a few seconds receives every beat it missed,
// in order, when it runs again — without a thread of its own that would
// wake the program twice a second.
class LoopTimerSources final : public TimerSources {
    Q_OBJECT
public:
    // `millisecondsPerSecond` below 1000 runs every source faster by the same
    // factor (tests check the schedule without waiting through it).
    explicit LoopTimerSources(int millisecondsPerSecond = 1000, QObject* parent = nullptr);

    void startTick() override;
    void stopTick() override;
    void startDndCheck() override;
    void startHeartbeat() override;

private:
    void onTickTimer();

    const int second_;
    qint64 ticksSent_ = 0;
    QElapsedTimer sinceTickStart_;
    QTimer tick_;
    QTimer dndCheck_;
    QTimer heartbeat_;
    QTimer firstHeartbeat_;
};
