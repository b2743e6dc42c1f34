#include "app/GraphicalSession.h"

#include <xcb/xcb.h>

#include <QList>

#include "platform/CurrentDesktop.h"
#include <QtGlobal>

bool graphicalSessionFound() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool forcedX11 = platform.startsWith("xcb");
    if (!platform.isEmpty() && !forcedX11 && !platform.startsWith("wayland")) {
        return true;
    }
    if (!forcedX11 && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return true;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return false;
    }
    // DISPLAY may name a server that is gone (a closed SSH forwarding, a
    // stopped Xvfb): try it, as Qt would.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

SessionEnvironment SessionEnvironment::current() {
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_CURRENT_DESKTOP"), qgetenv("WAYLAND_DISPLAY"),
            qgetenv("DISPLAY")};
}

QByteArray preferredPlatform(const SessionEnvironment& session) {
    if (!session.qpaPlatform.isEmpty() || session.waylandDisplay.isEmpty() ||
        session.x11Display.isEmpty()) {
        return {};
    }
    return desktopListNames(session.currentDesktop, "GNOME") ? QByteArrayLiteral("xcb")
                                                             : QByteArray();
}
