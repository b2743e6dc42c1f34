#pragma once

#include <QHash>

#include "presence/BusySource.h"

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

// Whether the focused Wayland window is full screen, from the window list
// wlroots compositors (sway) offer taskbars: each window's state, with
// "activated" and "fullscreen" among it. A connection of its own to the
// compositor, events only (a window's change wakes it, nothing else).
class WaylandFullScreenWatch final : public BusySource {
    Q_OBJECT
public:
    explicit WaylandFullScreenWatch(QObject* parent = nullptr);
    ~WaylandFullScreenWatch() override;

    bool available() const override { return display_ != nullptr; }
    void start() override;

    // For the protocol's listeners.
    void onGlobal(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void onToplevel(zwlr_foreign_toplevel_handle_v1* handle);
    void onState(zwlr_foreign_toplevel_handle_v1* handle, bool activeFullScreen);
    void onDone(zwlr_foreign_toplevel_handle_v1* handle);
    void onClosed(zwlr_foreign_toplevel_handle_v1* handle);
    void onFinished();

private:
    void dispatch();
    void closeConnection();
    void update();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    QSocketNotifier* readable_ = nullptr;
    // Each window: whether it is focused and full screen, as last done, and
    // as sent since.
    struct Window {
        bool activeFullScreen = false;
        bool pending = false;
    };
    QHash<zwlr_foreign_toplevel_handle_v1*, Window> windows_;
};
