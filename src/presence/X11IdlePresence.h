#pragma once

#include <QAbstractNativeEventFilter>

#include "presence/PresenceSource.h"

class Clock;

// Idle time on an X11 session, from the X server's IDLETIME counter (the
// SYNC extension): an alarm when the input has been still for a while, and
// another when it moves again. The server sends both as events; nothing is
// asked on a timer.
class X11IdlePresence final : public PresenceSource, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    X11IdlePresence(const Clock& clock, qint64 stillForMs, QObject* parent = nullptr);
    ~X11IdlePresence() override;

    // On an X11 session whose server keeps an IDLETIME counter. Not under
    // XWayland, whose counter sees only input to X11 windows.
    bool available() const override;
    void start() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void arm(bool forInput);

    const Clock& clock_;
    qint64 stillForMs_;
    quint32 counter_ = 0;
    quint32 alarm_ = 0;
    quint8 firstEvent_ = 0;
    bool waitingForInput_ = false;
    bool alarmCreated_ = false;
};
