#pragma once

#include <QObject>
#include <QString>

#include "timer/BusyReason.h"

// One way of telling that the person should not be interrupted now (a
// full-screen window, the desktop's do-not-disturb). Events only: each
// source hears of changes from the desktop and never asks again on a timer.
class BusySource : public QObject {
    Q_OBJECT
public:
    BusySource(BusyReason reason, QString name, QObject* parent = nullptr)
        : QObject(parent), reason_(reason), name_(std::move(name)) {}
    BusyReason reason() const { return reason_; }
    // What the console calls it.
    QString name() const { return name_; }
    bool busy() const { return busy_; }
    // Whether this session offers it.
    virtual bool available() const = 0;
    // Starts listening; says `busyChanged` from then on.
    virtual void start() = 0;

signals:
    void busyChanged();
    // It has stopped working (it says on the console why); it says nothing
    // more unless its service comes back.
    void lost();

protected:
    // For a source that knows its name only once it has looked around.
    void setName(QString name) { name_ = std::move(name); }
    void setBusy(bool busy) {
        if (busy_ != busy) {
            busy_ = busy;
            emit busyChanged();
        }
    }

private:
    BusyReason reason_;
    QString name_;
    bool busy_ = false;
};
