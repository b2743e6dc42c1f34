/*
 * Reports busy while the X11 window that the window manager marks as active is full screen, using
 * an X connection of its own. The constructor connects, finds the root of the default screen and
 * interns three EWMH atoms; any failure closes the connection, which makes available() false.
 * start() selects property changes on the root, follows the current active window and then drains
 * the event queue. After that, the socket notifier runs readEvents. It follows the active window
 * again when the root's property changes, and rereads the state when the watched window's state
 * changes or the window is mapped. Unmapping or destroying the active window clears busy.
 */
#include "presence/X11FullScreenWatch.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <QSocketNotifier>

#include "platform/X11Atom.h"
#include "presence/BusyTexts.h"

namespace {
// Replaces this connection's whole event mask on the window, and off clears it. X keeps event
// masks per client, so other connections' selections are untouched.
void selectProperties(xcb_connection_t* connection, uint32_t window, bool on) {
    const uint32_t mask = on ? XCB_EVENT_MASK_PROPERTY_CHANGE : 0;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

// The active window's properties, and whether it is unmapped or destroyed.
void selectActive(xcb_connection_t* connection, uint32_t window, bool on) {
    // StructureNotify adds map, unmap and destroy events for the window.
    const uint32_t mask = on ? XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY : 0;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}
}  // namespace

X11FullScreenWatch::X11FullScreenWatch(QObject* parent)
    : BusySource(BusyReason::FullScreen, BusyTexts::x11FullScreen(), parent) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return;
    }
    // xcb_connect fills in the screen number given by DISPLAY; for example, ":0.1" gives 1.
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_)) {
        closeConnection();
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Steps the roots iterator to that screen. If DISPLAY names a screen the server lacks, rem
    // runs out and the watch gives up.
    for (int i = 0; i < screenNumber && screens.rem; ++i) {
        xcb_screen_next(&screens);
    }
    if (!screens.rem) {
        closeConnection();
        return;
    }
    root_ = screens.data->root;
    activeWindowAtom_ = internAtom(connection_, "_NET_ACTIVE_WINDOW");
    stateAtom_ = internAtom(connection_, "_NET_WM_STATE");
    fullScreenAtom_ = internAtom(connection_, "_NET_WM_STATE_FULLSCREEN");
    // Without all three atoms nothing can be matched, so the watch closes and stays unavailable.
    if (!activeWindowAtom_ || !stateAtom_ || !fullScreenAtom_) {
        closeConnection();
    }
}

X11FullScreenWatch::~X11FullScreenWatch() {
    closeConnection();
}

void X11FullScreenWatch::closeConnection() {
    // The notifier is deleted before disconnecting, so it cannot fire on a closed descriptor.
    // Running this a second time, from the destructor after a lost server, finds nothing left to
    // close.
    delete readable_;
    readable_ = nullptr;
    if (connection_) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }
}

void X11FullScreenWatch::start() {
    // readable_ marks a started watch, so a second start(), or a start() on an unavailable watch,
    // does nothing.
    if (!connection_ || readable_) {
        return;
    }
    // The root mask is set first, so an active-window change during the round trips that follow is
    // queued as an event and handled by the closing readEvents().
    selectProperties(connection_, root_, true);
    readable_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this, &X11FullScreenWatch::readEvents);
    followActiveWindow();
    readEvents();  // what came while the replies were awaited
}

void X11FullScreenWatch::readEvents() {
    // The loop drains everything xcb has queued, because one wake of the notifier can bring
    // several events.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit of response_type marks events sent by another client, so it is masked off
        // before comparing.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            // Property changes on a previously active window no longer arrive, because its mask
            // was cleared when the active window moved on.
            if (notify->window == root_ && notify->atom == activeWindowAtom_) {
                followActiveWindow();
            } else if (notify->window == active_ && notify->atom == stateAtom_) {
                readState();
            }
        } else if ((event->response_type & 0x7f) == XCB_UNMAP_NOTIFY ||
                   (event->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
            // The full-screen window closed or hidden before the window
            // manager names another active one (or when it names none).
            const xcb_window_t gone =
                (event->response_type & 0x7f) == XCB_UNMAP_NOTIFY
                    ? reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window
                    : reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
            // Events for other windows are ignored. active_ is kept, so a later map of the same
            // window reads its state again.
            if (gone == active_) {
                setBusy(false);
            }
        } else if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                   reinterpret_cast<xcb_map_notify_event_t*>(event)->window == active_) {
            readState();
        }
        // Anything else, errors included (a window gone before its mask was
        // set), is of no interest.
        free(event);
    }
    // A broken connection ends the loop above with a null event, so the error check comes after
    // the loop.
    if (xcb_connection_has_error(connection_)) {
        // The X server is gone; so is the desktop. Nothing is full screen.
        closeConnection();
        setBusy(false);
    }
}

// Blocks until the server replies. The property holds one window id in format 32; a missing or
// malformed property gives 0, which means no active window.
void X11FullScreenWatch::followActiveWindow() {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, activeWindowAtom_, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    uint32_t window = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        std::memcpy(&window, xcb_get_property_value(reply), 4);
    }
    free(reply);
    // Only a change of window clears the old mask and sets the new one. For example, focus moving
    // from A to B deselects A and then selects B.
    if (window != active_) {
        if (active_) {
            selectActive(connection_, active_, false);
        }
        active_ = window;
        if (active_) {
            selectActive(connection_, active_, true);
        }
    }
    // The state is read in every case, so start() and every change of the root property end in a
    // fresh setBusy.
    readState();
}

// Asks for at most 64 atoms, since the length is in 32-bit units. No active window, no property or
// a format other than 32 all count as not full screen.
void X11FullScreenWatch::readState() {
    bool fullScreen = false;
    if (active_) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, active_, stateAtom_, XCB_ATOM_ATOM, 0, 64), nullptr);
        if (reply && reply->format == 32) {
            // The value length is in bytes, so 12 bytes make three atoms. The loop stops at the
            // first match.
            const int count = xcb_get_property_value_length(reply) / 4;
            const auto* atoms = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            for (int i = 0; i < count && !fullScreen; ++i) {
                fullScreen = atoms[i] == fullScreenAtom_;
            }
        }
        free(reply);
    }
    setBusy(fullScreen);
}
