#pragma once

#include <QDateTime>
#include "presence/PresenceSource.h"

class Clock;
class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

// The Wayland compositor's idle notifications (KDE Plasma's KWin, sway and
// other wlroots compositors): ext-idle-notify where offered, else KDE's older
// idle protocol, which sway 1.7 offers. Both fire once the seat has been
// still for a while and again at the next input, and both hold off while a
// film or a call inhibits idleness, which is presence.
//
// It keeps a connection of its own to the compositor rather than Qt's, so it
// answers whichever platform Qt runs on (on XWayland the X server's idle
// counter only sees input to X windows). Events only: the socket wakes the
// program when the compositor says something, and it says nothing until the
// seat has been still for `stillFor`.
class WaylandIdlePresence final : public PresenceSource {
    Q_OBJECT
public:
    WaylandIdlePresence(const Clock& clock, qint64 stillForMs, QObject* parent = nullptr);
    ~WaylandIdlePresence() override;

    bool available() const override;
    void start() override;
    // Which protocol it found, for the console and tests; empty if none.
    QString protocol() const;

    // For the protocol's listeners.
    void onGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void onIdle();
    void onResumed();

private:
    void dispatch();
    void closeConnection();

    const Clock& clock_;
    qint64 stillForMs_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    ext_idle_notifier_v1* notifier_ = nullptr;
    ext_idle_notification_v1* notification_ = nullptr;
    org_kde_kwin_idle* kdeIdle_ = nullptr;
    org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
    QSocketNotifier* readable_ = nullptr;
    bool away_ = false;
};
