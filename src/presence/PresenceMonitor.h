#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class Clock;
class PresenceSource;

// Where the person is, from whatever this session offers: the login manager
// (lock, sleep) and one idle source (GNOME's idle monitor, else the Wayland
// compositor's idle notifications, else the X11 server's idle counter). Each
// source's word is passed on as it comes; the timer keeps the earliest "away
// since". A source whose service leaves the bus (an upgrade restarting the
// login manager, GNOME Shell restarting) is taken up again when it comes
// back. Still input while a program holds an idle inhibitor with the
// login manager, or while a call or a full-screen window goes on, is
// presence, not an absence.
class PresenceMonitor final : public QObject {
    Q_OBJECT
public:
    // Input still for this long counts as away (the shortest rest length):
    // the timer decides, from when the absence began, whether it was a break.
    static constexpr qint64 kStillForMs = 60'000;

    PresenceMonitor(QDBusConnection systemBus, QDBusConnection sessionBus, const Clock& clock,
                    QObject* parent = nullptr);

    // An idle source made elsewhere (one that needs the display), used when
    // GNOME's is not there. The monitor takes it.
    void offerIdleSource(PresenceSource* source, const QString& name);
    // Starts the sources that answer and says on the console which (one line).
    void start();
    // A call or a full-screen window (a film, a presentation) is presence
    // however still the input: an absence the idle source tells of meanwhile
    // begins, if it still holds, when that ends. A lock or a sleep still
    // counts at once.
    void setPresentWhileBusy(bool present);
    // Whether any source is running.
    bool detects() const { return !running_.isEmpty(); }
    QStringList sources() const { return running_; }

signals:
    void away(const QDateTime& since);
    void back();
    void detectsChanged();

private:
    enum class Kind { Login, Idle };
    using Make = std::function<PresenceSource*()>;
    // `make` makes the source again when its service, once lost, comes back.
    bool adopt(PresenceSource* source, const QString& name, Kind kind, const Make& make = {});
    void awaitReturn(PresenceSource* lost, const QString& name, Kind kind, const Make& make);
    void onIdleAway(const QDateTime& since);
    void onIdleBack();
    void onIdleInhibitedChanged(bool inhibited);
    void releaseHeldAway();

    QDBusConnection systemBus_;
    QDBusConnection sessionBus_;
    const Clock& clock_;
    QList<QPair<PresenceSource*, QString>> offeredIdle_;
    QStringList running_;
    bool idleInhibited_ = false;
    bool busyPresent_ = false;
    // The idle source said "away" while idleness was inhibited or a call or
    // a full-screen window went on: not passed on, unless that ends before
    // the person is back.
    bool idleAwayHeld_ = false;
};
