#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>

#include "timer/DNDPeriod.h"
#include "timer/TimerManager.h"

// The do-not-disturb periods as the settings window sees and changes them,
// wherever the window runs. In the tray's process they are the timer's own
// (TimerDNDPeriods); in the window's own process, the tray's list as last
// sent over the pipe, each change asked of the tray, which sends the list
// back (RemoteDNDPeriods). The timer stays the only one that stores them.
class DNDPeriodStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDNDActive READ isDNDActive NOTIFY isDNDActiveChanged)
public:
    using QObject::QObject;
    virtual QList<DNDPeriod> dndPeriods() const = 0;
    virtual bool isDNDActive() const = 0;
    virtual void addDNDPeriod(const DNDPeriod& period) = 0;
    virtual void toggleDNDPeriod(const QUuid& id) = 0;
    virtual void removeDNDPeriod(const QUuid& id) = 0;

signals:
    void dndPeriodsChanged();
    void isDNDActiveChanged();
};

class TimerDNDPeriods : public DNDPeriodStore {
    Q_OBJECT
public:
    explicit TimerDNDPeriods(TimerManager& timerManager, QObject* parent = nullptr);
    TimerManager* timerManager() const { return timerManager_; }
    QList<DNDPeriod> dndPeriods() const override;
    bool isDNDActive() const override;
    void addDNDPeriod(const DNDPeriod& period) override;
    void toggleDNDPeriod(const QUuid& id) override;
    void removeDNDPeriod(const QUuid& id) override;

private:
    QPointer<TimerManager> timerManager_;
};

class RemoteDNDPeriods : public DNDPeriodStore {
    Q_OBJECT
public:
    // `send` writes one line to the tray.
    explicit RemoteDNDPeriods(std::function<void(const QByteArray&)> send, QObject* parent = nullptr);
    // A line from the tray; false when it is not a list of periods this
    // program can read (nothing changes then).
    bool takeLine(const QByteArray& line);
    QList<DNDPeriod> dndPeriods() const override { return periods_; }
    bool isDNDActive() const override { return active_; }
    void addDNDPeriod(const DNDPeriod& period) override;
    void toggleDNDPeriod(const QUuid& id) override;
    void removeDNDPeriod(const QUuid& id) override;

private:
    std::function<void(const QByteArray&)> send_;
    QList<DNDPeriod> periods_;
    bool active_ = false;
};
