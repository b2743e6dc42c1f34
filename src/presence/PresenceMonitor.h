#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

class Clock;
class PresenceSource;

// Where the person is, from whatever this session offers: the login manager
// (lock, sleep) and one idle source (GNOME's idle monitor, else the Wayland
// compositor's idle notifications, else the X11 server's idle counter). Each
// source's word is passed on as it comes; the timer keeps the earliest "away
// since". Still input while a program holds an idle inhibitor with the
// login manager (a film, a call) is presence, not an absence.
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
    // Whether any source is running.
    bool detects() const { return !running_.isEmpty(); }
    QStringList sources() const { return running_; }

signals:
    void away(const QDateTime& since);
    void back();
    void detectsChanged();

private:
    enum class Kind { Login, Idle };
    bool adopt(PresenceSource* source, const QString& name, Kind kind);
    void onIdleAway(const QDateTime& since);
    void onIdleBack();
    void onIdleInhibitedChanged(bool inhibited);

    QDBusConnection systemBus_;
    QDBusConnection sessionBus_;
    const Clock& clock_;
    QList<QPair<PresenceSource*, QString>> offeredIdle_;
    QStringList running_;
    bool idleInhibited_ = false;
    // The idle source said "away" while idleness was inhibited: not passed
    // on, unless the inhibitor goes before the person is back.
    bool idleAwayHeld_ = false;
};
