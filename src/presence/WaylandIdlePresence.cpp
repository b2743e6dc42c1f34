/*
 * Reports away and back from the Wayland compositor's idle notifications, over a Wayland
 * connection that belongs to this object. The constructor connects and does one roundtrip, during
 * which onGlobal binds the seat and whichever idle managers are offered. If the seat is missing,
 * or neither idle manager is there, it drops the connection, so available() already gives its
 * answer before start(). start() requests a single idle notification with the stillFor timeout and
 * hands the socket to a QSocketNotifier. Each readable wake runs dispatch(), whose listeners
 * forward to onIdle and onResumed. A failed dispatch tears everything down and emits lost().
 */
#include "presence/WaylandIdlePresence.h"

#include <cstring>

#include <QSocketNotifier>

#include <wayland-client.h>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"
#include "platform/Clock.h"

namespace {
// The listener data is always this object, so the announced global goes straight to its onGlobal.
void registryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                    uint32_t version) {
    static_cast<WaylandIdlePresence*>(data)->onGlobal(registry, name, interface, version);
}
// Removed globals are not tracked; the objects bound earlier stay until closeConnection destroys
// them.
void registryGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {registryGlobal, registryGlobalRemove};

void notificationIdled(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandIdlePresence*>(data)->onIdle();
}
void notificationResumed(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandIdlePresence*>(data)->onResumed();
}
const ext_idle_notification_v1_listener kNotificationListener = {notificationIdled,
                                                                 notificationResumed};

// Both protocols funnel into the same onIdle and onResumed, so only start() and closeConnection
// need to know which one was bound.
void kdeIdle(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdlePresence*>(data)->onIdle();
}
void kdeResumed(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdlePresence*>(data)->onResumed();
}
const org_kde_kwin_idle_timeout_listener kTimeoutListener = {kdeIdle, kdeResumed};
}  // namespace

WaylandIdlePresence::WaylandIdlePresence(const Clock& clock, qint64 stillForMs, QObject* parent)
    : PresenceSource(parent), clock_(clock), stillForMs_(stillForMs) {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return;  // not a Wayland session; don't try the default socket
    }
    // A null name makes libwayland take the socket named by WAYLAND_DISPLAY.
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        return;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The roundtrip makes the compositor announce its globals, and onGlobal binds them, before the
    // check runs. A session without a seat, or without either idle manager, ends up unavailable.
    if (wl_display_roundtrip(display_) < 0 || !seat_ || (!notifier_ && !kdeIdle_)) {
        closeConnection();
    }
}

WaylandIdlePresence::~WaylandIdlePresence() {
    closeConnection();
}

void WaylandIdlePresence::onGlobal(wl_registry* registry, uint32_t name, const char* interface,
                                   uint32_t) {
    // Only the first global of each interface is bound, always at version 1, whatever version is
    // advertised. The else chain binds at most one object for each announcement.
    if (!seat_ && std::strcmp(interface, wl_seat_interface.name) == 0) {
        seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (!notifier_ && std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
        notifier_ = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (!kdeIdle_ && std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
        kdeIdle_ = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
}

bool WaylandIdlePresence::available() const {
    return display_ != nullptr;
}

// When both managers were bound this reports ext-idle-notify, the same one start() prefers.
QString WaylandIdlePresence::protocol() const {
    if (!display_) {
        return {};
    }
    return QString::fromLatin1(notifier_ ? ext_idle_notifier_v1_interface.name
                                         : org_kde_kwin_idle_interface.name);
}

void WaylandIdlePresence::start() {
    // readable_ doubles as the started flag, so a second start() while running does nothing.
    if (!display_ || readable_) {
        return;
    }
    // Both protocols take a 32-bit timeout. For example, 300000 ms passes through unchanged.
    const auto timeout = uint32_t(stillForMs_);
    if (notifier_) {
        notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, timeout, seat_);
        ext_idle_notification_v1_add_listener(notification_, &kNotificationListener, this);
    } else {
        kdeTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, timeout);
        org_kde_kwin_idle_timeout_add_listener(kdeTimeout_, &kTimeoutListener, this);
    }
    // Requests stay buffered until flushed; without this the compositor would not see the timeout
    // request until some later write.
    wl_display_flush(display_);
    readable_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this, &WaylandIdlePresence::dispatch);
}

void WaylandIdlePresence::dispatch() {
    // Readable: events, or the compositor gone (a restart, a crash).
    if (wl_display_dispatch(display_) < 0) {
        closeConnection();
        emit lost();
        return;
    }
    // Sends anything the listeners queued during the dispatch.
    wl_display_flush(display_);
}

// away_ stops repeated idle events from emitting twice. The time reported is when input stopped:
// an idle event at 10:05:00 with stillFor 300000 reports 10:00:00.
void WaylandIdlePresence::onIdle() {
    if (!away_) {
        away_ = true;
        emit away(clock_.now().addMSecs(-stillForMs_));
    }
}

// Only a resume that follows an emitted away yields back().
void WaylandIdlePresence::onResumed() {
    if (away_) {
        away_ = false;
        emit back();
    }
}

// Can run twice, for instance in the destructor after a lost connection: the display check returns
// early, and every pointer is reset at the end.
void WaylandIdlePresence::closeConnection() {
    // The notifier goes first, so no wake can reach dispatch() with a disconnected display.
    delete readable_;
    readable_ = nullptr;
    if (!display_) {
        return;
    }
    // Child objects are destroyed before the managers and the seat, and the flush sends these
    // destroy requests before the socket closes.
    if (notification_) {
        ext_idle_notification_v1_destroy(notification_);
    }
    if (kdeTimeout_) {
        org_kde_kwin_idle_timeout_release(kdeTimeout_);
    }
    if (notifier_) {
        ext_idle_notifier_v1_destroy(notifier_);
    }
    if (kdeIdle_) {
        org_kde_kwin_idle_destroy(kdeIdle_);
    }
    if (seat_) {
        wl_seat_destroy(seat_);
    }
    if (registry_) {
        wl_registry_destroy(registry_);
    }
    wl_display_flush(display_);
    wl_display_disconnect(display_);
    display_ = nullptr;
    registry_ = nullptr;
    seat_ = nullptr;
    notifier_ = nullptr;
    notification_ = nullptr;
    kdeIdle_ = nullptr;
    kdeTimeout_ = nullptr;
}
