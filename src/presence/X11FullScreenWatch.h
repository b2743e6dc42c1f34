#pragma once

#include <cstdint>

#include "presence/BusySource.h"

class QSocketNotifier;
struct xcb_connection_t;

// Whether the active X11 window is full screen (a presentation, a film, a
// shared screen), as the window manager says through EWMH: the root
// window's _NET_ACTIVE_WINDOW and that window's _NET_WM_STATE, followed by
// their PropertyNotify events. Under XWayland it sees X11 programs only.
//
// It keeps a connection of its own to the X server: the event masks it
// sets are then its own and cannot disturb the ones Qt sets on its windows.
class X11FullScreenWatch final : public BusySource {
    Q_OBJECT
public:
    explicit X11FullScreenWatch(QObject* parent = nullptr);
    ~X11FullScreenWatch() override;

    bool available() const override { return connection_ != nullptr; }
    void start() override;

private:
    void readEvents();
    void followActiveWindow();
    void readState();
    void closeConnection();

    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* readable_ = nullptr;
    uint32_t root_ = 0;
    uint32_t active_ = 0;  // the window whose state is watched
    uint32_t activeWindowAtom_ = 0;
    uint32_t stateAtom_ = 0;
    uint32_t fullScreenAtom_ = 0;
};
