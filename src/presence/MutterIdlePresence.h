#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include "presence/PresenceSource.h"

class Clock;

// GNOME's idle monitor (Mutter, on the session bus, Wayland and X11 alike):
// a watch that fires once the keyboard and pointer have been still for a
// while, and a one-shot watch for the next input. Mutter counts input only,
// so a film or a call that holds off the screen saver through GNOME's
// session manager (an idle inhibitor) counts as presence: still input is
// only an absence once no such inhibitor is left.
class MutterIdlePresence final : public PresenceSource {
    Q_OBJECT
public:
    // `stillFor` is how long without input counts as away; the absence is
    // then taken to have begun that long before.
    MutterIdlePresence(QDBusConnection sessionBus, const Clock& clock, qint64 stillForMs,
                       QObject* parent = nullptr);

    bool available() const override;
    void start() override;

private slots:
    void onWatchFired(uint id);
    void onInhibitorRemoved();

private:
    void addWatch(const QString& method, const QVariantList& arguments, uint* id);
    // Away now, unless the session manager says idleness is inhibited.
    void awayUnlessInhibited(const QDateTime& since);

    QDBusConnection bus_;
    const Clock& clock_;
    qint64 stillForMs_;
    uint idleWatch_ = 0;
    uint activeWatch_ = 0;
    bool away_ = false;
    // Still, but an inhibitor kept it from counting.
    bool stillButInhibited_ = false;
};
