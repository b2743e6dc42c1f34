#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>

#include "timer/BusyReason.h"

class BusySource;

// Whether the person should not be interrupted now, from whatever this
// session offers: a full-screen window, a call, the desktop's
// do-not-disturb switch, the first of them being the reason given when
// several hold.
class BusyMonitor final : public QObject {
    Q_OBJECT
public:
    explicit BusyMonitor(QDBusConnection sessionBus, QObject* parent = nullptr);

    // A source to use besides the desktop's own (tests, or one made
    // elsewhere). The monitor takes it.
    void offerSource(BusySource* source);
    // Starts the sources that answer and says on the console which (one line).
    void start();
    BusyReason reason() const { return reason_; }
    // A full-screen window or a call (the reasons that outrank the
    // desktop's do-not-disturb): somebody is at the computer however still
    // the input, and the floating card keeps out of the way.
    bool meansPresence() const {
        return reason_ == BusyReason::FullScreen || reason_ == BusyReason::InCall;
    }
    bool cardStepsAside() const { return meansPresence(); }
    QStringList sources() const { return running_; }

signals:
    void reasonChanged(BusyReason reason);

private:
    void update();

    QDBusConnection bus_;
    QList<BusySource*> sources_;
    QStringList running_;
    BusyReason reason_ = BusyReason::None;
};
