/*
 * Reports away and back from the X server's IDLETIME counter, over Qt's own xcb connection. The
 * constructor finds the counter and the base code of SYNC events. start() reserves an alarm id,
 * installs this object as an application native event filter and arms the alarm. The alarm
 * alternates: first it fires once the counter reaches stillForMs; after away is emitted it is
 * re-armed to fire when the counter drops, which happens on input; after back it is re-armed
 * again. nativeEventFilter sees each alarm notification, emits the matching signal and re-arms.
 */
#include "presence/X11IdlePresence.h"

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>

#include "platform/Clock.h"
#include "platform/X11Connection.h"

namespace {
xcb_connection_t* x11Connection() {
    // A set WAYLAND_DISPLAY means the X server is XWayland, so no connection is used.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return nullptr;
    }
    return qtX11Connection();
}

// The server's IDLETIME counter, or 0.
xcb_sync_counter_t idleCounter(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* sync = xcb_get_extension_data(connection, &xcb_sync_id);
    if (!sync || !sync->present) {
        return 0;
    }
    // SYNC requires an Initialize request with a version (3.1 here) before its other requests; the
    // reply is discarded.
    free(xcb_sync_initialize_reply(connection, xcb_sync_initialize(connection, 3, 1), nullptr));
    xcb_sync_list_system_counters_reply_t* list = xcb_sync_list_system_counters_reply(
        connection, xcb_sync_list_system_counters(connection), nullptr);
    if (!list) {
        return 0;
    }
    // Walked by hand: libxcb's iterator pads each entry wrongly and reads
    // the names from the wrong places. Each is a counter (4 bytes), its
    // resolution (8), the name's length (2) and the name, padded to 4.
    xcb_sync_counter_t found = 0;
    const auto* at = reinterpret_cast<const uint8_t*>(
        xcb_sync_list_system_counters_counters_iterator(list).data);
    // The reply's length field counts the 4-byte words that follow its fixed part, which gives the
    // last readable byte.
    const uint8_t* end = reinterpret_cast<const uint8_t*>(list) +
                         sizeof(xcb_sync_list_system_counters_reply_t) + list->length * 4;
    // The walk stops after counters_len entries, or when fewer than the 14 fixed bytes of an entry
    // remain.
    for (uint32_t i = 0; i < list->counters_len && at + 14 <= end; ++i) {
        uint32_t counter;
        uint16_t length;
        std::memcpy(&counter, at, 4);
        // The name's length follows the counter (4 bytes) and the resolution (8).
        std::memcpy(&length, at + 12, 2);
        // A name that would run past the reply's end stops the walk with nothing found.
        if (at + 14 + length > end) {
            break;
        }
        if (length == 8 && std::memcmp(at + 14, "IDLETIME", 8) == 0) {
            found = counter;
            break;
        }
        // Each entry is rounded up to a multiple of 4; a 5-byte name gives 19 bytes, which becomes
        // 20.
        at += (14 + length + 3) & ~size_t(3);
    }
    free(list);
    return found;
}

// Splits a 64-bit value into SYNC's signed high word and unsigned low word; 300000 gives hi 0 and
// lo 300000.
xcb_sync_int64_t syncValue(qint64 value) {
    return {int32_t(value >> 32), uint32_t(value & 0xffffffffu)};
}
}  // namespace

X11IdlePresence::X11IdlePresence(const Clock& clock, qint64 stillForMs, QObject* parent)
    : PresenceSource(parent), clock_(clock), stillForMs_(stillForMs) {
    // Alarm notifications arrive as firstEvent_ + XCB_SYNC_ALARM_NOTIFY.
    if (xcb_connection_t* connection = x11Connection()) {
        counter_ = idleCounter(connection);
        if (counter_) {
            firstEvent_ = xcb_get_extension_data(connection, &xcb_sync_id)->first_event;
        }
    }
}

X11IdlePresence::~X11IdlePresence() {
    // alarm_ is set only once start() has run. If qGuiApp is already gone at shutdown, neither the
    // filter nor the alarm is touched.
    if (alarm_ && qGuiApp) {
        qGuiApp->removeNativeEventFilter(this);
        if (xcb_connection_t* connection = x11Connection()) {
            xcb_sync_destroy_alarm(connection, alarm_);
            xcb_flush(connection);
        }
    }
}

bool X11IdlePresence::available() const {
    return counter_ != 0;
}

void X11IdlePresence::start() {
    xcb_connection_t* connection = x11Connection();
    // alarm_ marks a started source, so start() runs once.
    if (!connection || !counter_ || alarm_) {
        return;
    }
    // The id is only reserved here; the first arm() creates the alarm.
    alarm_ = xcb_generate_id(connection);
    qGuiApp->installNativeEventFilter(this);
    arm(false);
}

// Still for stillForMs_ (the counter rising past it), or, once away, any
// input (the counter falling below where it stood).
void X11IdlePresence::arm(bool forInput) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return;
    }
    waitingForInput_ = forInput;
    const uint32_t mask = XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                          XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS;
    // A positive comparison fires once the counter reaches stillForMs_. A negative comparison
    // fires when the counter is at or below stillForMs_ - 1; with 300000, that means 299999 or
    // less, which input brings about by resetting the counter.
    const xcb_sync_int64_t value = syncValue(forInput ? stillForMs_ - 1 : stillForMs_);
    // A delta of 0 leaves the trigger where it is after firing; the next arm() sets a new one.
    const xcb_sync_int64_t delta = syncValue(0);
    // The values follow the mask bits in ascending order, as X value lists require. The final 1
    // turns on the alarm's events.
    const uint32_t values[] = {
        counter_,
        XCB_SYNC_VALUETYPE_ABSOLUTE,
        uint32_t(value.hi),
        value.lo,
        forInput ? uint32_t(XCB_SYNC_TESTTYPE_NEGATIVE_COMPARISON)
                 : uint32_t(XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON),
        uint32_t(delta.hi),
        delta.lo,
        1,
    };
    if (!alarmCreated_) {
        xcb_sync_create_alarm(connection, alarm_, mask, values);
        alarmCreated_ = true;
    } else {
        xcb_sync_change_alarm(connection, alarm_, mask, values);
    }
    // Flushed now, so the request does not wait for other traffic on the shared connection.
    xcb_flush(connection);
}

bool X11IdlePresence::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // The filter sees every native event of the application, and anything that is not an xcb event
    // passes on.
    if (eventType != "xcb_generic_event_t" || !alarm_) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != firstEvent_ + XCB_SYNC_ALARM_NOTIFY) {
        return false;
    }
    const auto* notify = reinterpret_cast<const xcb_sync_alarm_notify_event_t*>(event);
    // Alarms belonging to other clients, and the notice sent when an alarm is destroyed, are left
    // alone.
    if (notify->alarm != alarm_ || notify->state == XCB_SYNC_ALARMSTATE_DESTROYED) {
        return false;
    }
    // waitingForInput_ says which trigger just fired. The away time is now minus stillForMs_.
    if (!waitingForInput_) {
        emit away(clock_.now().addMSecs(-stillForMs_));
        arm(true);
    } else {
        emit back();
        arm(false);
    }
    // Always false, so Qt still handles the event as usual.
    return false;
}
