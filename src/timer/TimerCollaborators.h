#pragma once

#include <functional>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include "timer/TimerSnapshot.h"

// What the timer engine asks of reminder delivery: the texts to draw from, the
// reminder popup, and the desktop notification.
class ReminderDelivery {
public:
    virtual ~ReminderDelivery() = default;
    virtual QStringList messages() const = 0;
    virtual void showReminderPopup(const QString& message) = 0;
    virtual void sendReminder() = 0;
    // Whether the reminder popup is on screen.
    virtual bool reminderShowing() const = 0;
    // Takes the reminder away (the popup and the notification): the person
    // put it off.
    virtual void withdrawReminder() = 0;
};

// What the timer engine tells the companion sync. Every call returns at once
// except reportStateAndWait, which waits at most the given time.
class SyncReporter {
public:
    virtual ~SyncReporter() = default;
    virtual void reportSedentary(const QDateTime& start, const QDateTime& end) = 0;
    virtual void reportManual(const QDateTime& start, const QDateTime& end) = 0;
    virtual void reportState(const TimerSnapshot& state, bool force) = 0;
    virtual bool reportStateAndWait(const TimerSnapshot& state, double timeoutSeconds) = 0;
    // The device name the companion shows for this computer.
    virtual QString hostName() const = 0;
    // Calls `onChange` with the current pairing state at once and again on
    // every change, while `context` exists.
    virtual void observePairing(QObject* context, std::function<void(bool)> onChange) = 0;
};
