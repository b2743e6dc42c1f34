#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>

#include <wayland-client.h>

#include "FakeClock.h"
#include "IdleCycle.h"
#include "idle-client-protocol.h"
#include "presence/WaylandIdlePresence.h"

namespace {
// Input on the compositor's seat. sway takes a virtual keyboard (wtype), as
// an on-screen keyboard would type; KWin offers ordinary programs no way to
// make input, so there the seat's activity comes from KDE's idle protocol's
// own "simulate user activity", which KWin handles as input on the seat.
bool touchTheSeat() {
    if (!qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        return QProcess::execute(QStringLiteral("wtype"), {QStringLiteral("-k"), QStringLiteral("Shift_L")}) == 0;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        return false;
    }
    struct Globals {
        wl_seat* seat = nullptr;
        org_kde_kwin_idle* idle = nullptr;
    } globals;
    const wl_registry_listener listener = {
        [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
            auto* g = static_cast<Globals*>(data);
            if (!g->seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
                g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
            } else if (!g->idle && std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
                g->idle = static_cast<org_kde_kwin_idle*>(
                    wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
            }
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    bool done = false;
    if (globals.seat && globals.idle) {
        org_kde_kwin_idle_timeout* timeout =
            org_kde_kwin_idle_get_idle_timeout(globals.idle, globals.seat, 60'000);
        org_kde_kwin_idle_timeout_simulate_user_activity(timeout);
        done = wl_display_roundtrip(display) >= 0;
        org_kde_kwin_idle_timeout_release(timeout);
    }
    wl_display_disconnect(display);
    return done;
}
}  // namespace

// The Wayland compositor's idle notifications, in the sway desktop
// (tst_waylandidle_sway) and the Plasma one (tst_waylandidle_plasma): away
// once the seat has been still for the given time, dated back by that time;
// back at the next input; lost, with nothing more said, when the compositor
// goes.
class WaylandIdleTest : public QObject {
    Q_OBJECT
private slots:
    void idleNotifications() {
        FakeClock clock;
        WaylandIdlePresence presence(clock, 1500);
        if (!presence.available()) {
            QSKIP("needs a Wayland compositor with an idle protocol (run as tst_waylandidle_sway "
                  "or tst_waylandidle_plasma)");
        }
        // KWin offers both protocols and the newer one is taken; sway 1.7 only KDE's.
        QCOMPARE(presence.protocol(), qgetenv("XDG_CURRENT_DESKTOP") == "KDE"
                                          ? QStringLiteral("ext_idle_notifier_v1")
                                          : QStringLiteral("org_kde_kwin_idle"));
        QSignalSpy back(&presence, &WaylandIdlePresence::back);
        QSignalSpy lost(&presence, &WaylandIdlePresence::lost);
        checkIdleCycle(presence, clock, 1500, touchTheSeat);

        if (!qEnvironmentVariableIsEmpty("SWAYSOCK")) {
            // sway leaves without answering, so swaymsg's exit status says nothing.
            QProcess::execute(QStringLiteral("swaymsg"), {QStringLiteral("exit")});
            QTRY_COMPARE(lost.size(), 1);
            QCOMPARE(back.size(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(WaylandIdleTest)
#include "tst_waylandidle.moc"
