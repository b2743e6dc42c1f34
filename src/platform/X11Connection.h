#pragma once

#include <xcb/xcb.h>

#include <QGuiApplication>

// Qt's own connection to the X server, or null off X11 (Wayland, or before
// the application object).
inline xcb_connection_t* qtX11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
