#include "timer/TimerSources.h"

#include <QThread>
#include <QTimer>

// Lives on the "vorbel.timer" thread and owns the three timers there.
class TimerSourcesWorker : public QObject {
public:
    TimerSourcesWorker(TimerSources* owner, int second) : owner_(owner) {
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(second);
        connect(&tick_, &QTimer::timeout, this, [this] { emit owner_->tick(tickGeneration_); });

        dndCheck_.setTimerType(Qt::PreciseTimer);
        dndCheck_.setInterval(30 * second);
        connect(&dndCheck_, &QTimer::timeout, this, [this] { emit owner_->dndCheckDue(); });

        heartbeat_.setTimerType(Qt::CoarseTimer);
        heartbeat_.setInterval(30 * second);
        connect(&heartbeat_, &QTimer::timeout, this, [this] { emit owner_->heartbeatDue(); });
        firstHeartbeat_.setSingleShot(true);
        firstHeartbeat_.setInterval(5 * second);
        connect(&firstHeartbeat_, &QTimer::timeout, this, [this] {
            emit owner_->heartbeatDue();
            heartbeat_.start();
        });
    }

    void moveTimersTo(QThread* thread) {
        moveToThread(thread);
        for (QTimer* timer : {&tick_, &dndCheck_, &heartbeat_, &firstHeartbeat_}) {
            timer->moveToThread(thread);
        }
    }

    void startTick(quint64 generation) {
        tickGeneration_ = generation;
        tick_.start();
    }
    void stopTick() { tick_.stop(); }
    void startDndCheck() {
        emit owner_->dndCheckDue();
        dndCheck_.start();
    }
    void startHeartbeat() {
        heartbeat_.stop();
        firstHeartbeat_.start();
    }
    void stopAll() {
        for (QTimer* timer : {&tick_, &dndCheck_, &heartbeat_, &firstHeartbeat_}) {
            timer->stop();
        }
    }

private:
    TimerSources* owner_;
    quint64 tickGeneration_ = 0;
    QTimer tick_;
    QTimer dndCheck_;
    QTimer heartbeat_;
    QTimer firstHeartbeat_;
};

ThreadedTimerSources::ThreadedTimerSources(int millisecondsPerSecond, QObject* parent)
    : TimerSources(parent) {
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("vorbel.timer"));
    worker_ = new TimerSourcesWorker(this, millisecondsPerSecond);
    worker_->moveTimersTo(thread_);
    thread_->start();
}

ThreadedTimerSources::~ThreadedTimerSources() {
    // Timers must be stopped on their own thread; once this returns no beat
    // is emitted any more.
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { w->stopAll(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete worker_;
}

void ThreadedTimerSources::startTick(quint64 generation) {
    QMetaObject::invokeMethod(worker_, [w = worker_, generation] { w->startTick(generation); });
}

void ThreadedTimerSources::stopTick() {
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->stopTick(); });
}

void ThreadedTimerSources::startDndCheck() {
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->startDndCheck(); });
}

void ThreadedTimerSources::startHeartbeat() {
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->startHeartbeat(); });
}
