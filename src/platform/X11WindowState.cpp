/*
 * Asks the window manager, through EWMH properties and client messages on Qt's own X connection,
 * to keep a window off the taskbar and pager, and optionally on every desktop. markTrayAccessory
 * picks the route by visibility. Before mapping, it writes _NET_WM_DESKTOP and _NET_WM_STATE
 * directly, merging with existing atoms through addStates. Afterwards, it sends client messages to
 * the root window through sendToWindowManager. Every path that reaches the server ends with one
 * flush.
 */
#include "platform/X11WindowState.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <initializer_list>

#include <QList>
#include <QWindow>

#include "platform/X11Atom.h"
#include "platform/X11Connection.h"

namespace {
// An EWMH client message about `window` to the root window, for the window
// manager to act on.
void sendToWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
                         std::initializer_list<uint32_t> data) {
    // Zero-initialised, so data words that no value fills are sent as 0.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 gives five 32-bit data words; every call here passes at most four values, so `i`
    // stays in range.
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (uint32_t value : data) {
        event.data.data32[i++] = value;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Propagate is off and the event goes to the first screen's root with the substructure masks,
    // which is where EWMH window managers listen for these requests.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// The window's _NET_WM_STATE with `added` in it, each once (Qt keeps atoms
// it does not manage when it adds its own at mapping).
void addStates(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state,
               const QList<xcb_atom_t>& added) {
    QList<xcb_atom_t> states;
    // Reads at most 64 words, so at most 64 existing atoms are kept.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    // A missing property, failed reply or wrong type leaves `states` empty, so the property
    // becomes just `added`.
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The value length is in bytes, and each atom takes four.
        states = QList<xcb_atom_t>(values, values + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    for (xcb_atom_t atom : added) {
        if (!states.contains(atom)) {
            states.append(atom);
        }
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.constData());
}
}  // namespace

namespace X11WindowState {

void markTrayAccessory(QWindow& window, bool everyDesktop) {
    xcb_connection_t* connection = qtX11Connection();
    if (!connection) {
        return;
    }
    // winId() makes Qt create the native window if it has none yet, so an unmapped window still
    // has an id to set properties on.
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = internAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
    const xcb_atom_t sticky = internAtom(connection, "_NET_WM_STATE_STICKY");
    const xcb_atom_t desktop = internAtom(connection, "_NET_WM_DESKTOP");
    // EWMH's _NET_WM_DESKTOP value for all desktops.
    const uint32_t allDesktops = 0xFFFFFFFFu;
    // The _NET_WM_STATE action "add" and the source indication "normal application".
    constexpr uint32_t kAdd = 1;
    constexpr uint32_t kFromApplication = 2;
    // An unmapped window is described by its properties, which the window manager reads when it
    // manages it.
    if (!window.isVisible()) {
        QList<xcb_atom_t> states{skipTaskbar, skipPager};
        if (everyDesktop) {
            states.append(sticky);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL,
                                32, 1, &allDesktops);
        }
        addStates(connection, id, state, states);
    } else {
        // Data is action, first state, second state, source; the sticky message below leaves the
        // second state 0.
        sendToWindowManager(connection, id, state, {kAdd, skipTaskbar, skipPager, kFromApplication});
        if (everyDesktop) {
            // For _NET_WM_DESKTOP the data is the desktop, then the source.
            sendToWindowManager(connection, id, desktop, {allDesktops, kFromApplication});
            sendToWindowManager(connection, id, state, {kAdd, sticky, 0, kFromApplication});
        }
    }
    xcb_flush(connection);
}

}  // namespace X11WindowState
