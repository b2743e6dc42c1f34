/*
 * A BusySource that reports busy while any window is both active and full-screen, from the wlr
 * foreign-toplevel protocol on its own Wayland connection. The constructor connects, binds the
 * manager during a registry round-trip, and closes everything if no version 2 or later manager is
 * offered. start attaches the manager listener, does a second round-trip to receive the windows
 * already open, then reads events through a QSocketNotifier. Each window's state is staged in
 * pending and committed on done, after which update ORs all windows into setBusy.
 */
#include "presence/WaylandFullScreenWatch.h"

#include <cstring>

#include <QSocketNotifier>

#include <wayland-client.h>

#include "presence/BusyTexts.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace {
WaylandFullScreenWatch* watchOf(void* data) {
    return static_cast<WaylandFullScreenWatch*>(data);
}

// A global's removal is ignored; the manager's end arrives as its finished event.
const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        watchOf(data)->onGlobal(registry, name, interface, version);
    },
    [](void*, wl_registry*, uint32_t) {}};

// Entries follow the protocol's event order; unused events get empty handlers because libwayland
// calls every slot.
const zwlr_foreign_toplevel_handle_v1_listener kHandleListener = {
    [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},        // title
    [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},        // app_id
    [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},         // output_enter
    [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},         // output_leave
    [](void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states) {
        bool activated = false;
        bool fullScreen = false;
        // The array's size is in bytes: 8 bytes hold two states.
        const auto* state = static_cast<const uint32_t*>(states->data);
        for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
            activated = activated || state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
            fullScreen = fullScreen || state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN;
        }
        // Both are needed: a full-screen window in the background does not count.
        watchOf(data)->onState(handle, activated && fullScreen);
    },
    [](void* data, zwlr_foreign_toplevel_handle_v1* handle) { watchOf(data)->onDone(handle); },
    [](void* data, zwlr_foreign_toplevel_handle_v1* handle) { watchOf(data)->onClosed(handle); },
    [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},  // parent
};

const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {
    [](void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
        watchOf(data)->onToplevel(handle);
    },
    [](void* data, zwlr_foreign_toplevel_manager_v1*) { watchOf(data)->onFinished(); },
};
}  // namespace

WaylandFullScreenWatch::WaylandFullScreenWatch(QObject* parent)
    : BusySource(BusyReason::FullScreen, BusyTexts::waylandFullScreen(), parent) {
    // Without a Wayland display, display_ stays null, start does nothing and busy is never set.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return;
    }
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        return;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The round-trip delivers the globals; without a manager the connection is closed.
    if (wl_display_roundtrip(display_) < 0 || !manager_) {
        closeConnection();
    }
}

WaylandFullScreenWatch::~WaylandFullScreenWatch() {
    closeConnection();
}

void WaylandFullScreenWatch::onGlobal(wl_registry* registry, uint32_t name, const char* interface,
                                      uint32_t version) {
    // Only the first manager is bound, at most version 3: offered 3 binds 3, offered 2 binds 2,
    // offered 1 is skipped.
    if (!manager_ && std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0 &&
        version >= 2) {  // "fullscreen" came with version 2
        manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
            registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, 3u)));
    }
}

void WaylandFullScreenWatch::start() {
    // readable_ is set once started, so a second start does nothing.
    if (!display_ || readable_) {
        return;
    }
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &kManagerListener, this);
    // The windows already there come at once.
    if (wl_display_roundtrip(display_) < 0) {
        closeConnection();
        return;
    }
    readable_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this, &WaylandFullScreenWatch::dispatch);
}

void WaylandFullScreenWatch::dispatch() {
    if (wl_display_dispatch(display_) < 0) {
        // The compositor is gone, and every window with it.
        closeConnection();
        // After closing, windows_ is empty, so update clears busy.
        update();
        return;
    }
    // Sends requests queued by the handlers, such as a closed window's destroy.
    wl_display_flush(display_);
}

void WaylandFullScreenWatch::onToplevel(zwlr_foreign_toplevel_handle_v1* handle) {
    // A new window counts as not active full-screen until its first done.
    windows_.insert(handle, {});
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandleListener, this);
}

void WaylandFullScreenWatch::onState(zwlr_foreign_toplevel_handle_v1* handle,
                                     bool activeFullScreen) {
    // operator[] adds an entry if none exists; the value only takes effect at done.
    windows_[handle].pending = activeFullScreen;
}

void WaylandFullScreenWatch::onDone(zwlr_foreign_toplevel_handle_v1* handle) {
    Window& window = windows_[handle];
    // The state is committed only now, as the protocol groups state changes with done.
    window.activeFullScreen = window.pending;
    update();
}

void WaylandFullScreenWatch::onClosed(zwlr_foreign_toplevel_handle_v1* handle) {
    windows_.remove(handle);
    // The handle is destroyed once its window is closed.
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    update();
}

void WaylandFullScreenWatch::onFinished() {
    // The manager is destroyed and cleared; known windows stay in windows_.
    zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    manager_ = nullptr;
}

void WaylandFullScreenWatch::update() {
    bool busy = false;
    for (const Window& window : std::as_const(windows_)) {
        busy = busy || window.activeFullScreen;
    }
    setBusy(busy);
}

void WaylandFullScreenWatch::closeConnection() {
    // The notifier goes first so nothing dispatches on a connection being closed.
    delete readable_;
    readable_ = nullptr;
    // Once display_ is null the rest is skipped, so this can be called again.
    if (!display_) {
        return;
    }
    // Window handles are destroyed before the manager, registry and display.
    for (auto it = windows_.keyBegin(); it != windows_.keyEnd(); ++it) {
        zwlr_foreign_toplevel_handle_v1_destroy(*it);
    }
    windows_.clear();
    if (manager_) {
        zwlr_foreign_toplevel_manager_v1_destroy(manager_);
        manager_ = nullptr;
    }
    wl_registry_destroy(registry_);
    registry_ = nullptr;
    wl_display_disconnect(display_);
    display_ = nullptr;
}
