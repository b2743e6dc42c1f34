/*
 * Subscribes to XFixes selection-owner events on the root window for one named selection, then
 * picks those events out of Qt's native event stream and emits changed(). The constructor sets
 * watching_ and installs the filter only after every step succeeds. Without an X11 connection,
 * without XFixes, or when the atom cannot be interned, the object stays silent. The destructor
 * removes the filter only when it was installed.
 */
#include "platform/SelectionWatch.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

#include <QGuiApplication>

#include "platform/X11Atom.h"
#include "platform/X11Connection.h"

SelectionWatch::SelectionWatch(const QByteArray& selection, QObject* parent) : QObject(parent) {
    xcb_connection_t* connection = qtX11Connection();
    if (!connection) {
        return;
    }
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) {
        return;
    }
    // XFixes wants its version asked for on a connection before use (Qt has
    // asked on this one already; asking again changes nothing).
    free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0),
                                        nullptr));
    selection_ = internAtom(connection, selection);
    if (!selection_) {
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_xfixes_select_selection_input(connection, root, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(connection);
    // XFixes event codes are counted from the base the server assigned to the extension, so
    // SelectionNotify arrives as this base plus XCB_XFIXES_SELECTION_NOTIFY.
    firstEvent_ = xfixes->first_event;
    watching_ = true;
    qGuiApp->installNativeEventFilter(this);
}

SelectionWatch::~SelectionWatch() {
    if (watching_ && qGuiApp) {
        qGuiApp->removeNativeEventFilter(this);
    }
}

bool SelectionWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks an event sent by another client, so it is masked off
    // before the code is compared.
    if ((event->response_type & 0x7f) == firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY &&
        reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event)->selection ==
            selection_) {
        emit changed();
    }
    return false;  // Qt handles the event as usual
}
