#include "platform/XSettings.h"

#include <xcb/xcb.h>

#include <cstdlib>

#include <QColor>
#include <QGuiApplication>

#include "platform/SelectionWatch.h"
#include "platform/X11Atom.h"
#include "platform/X11Connection.h"

namespace {
// Reads the wire format's fields, each bounds-checked: a property another
// program wrote is not to be trusted.
class Reader {
public:
    Reader(const QByteArray& data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}
    bool skip(qsizetype bytes) {
        if (bytes < 0 || data_.size() - at_ < bytes) {
            return false;
        }
        at_ += bytes;
        return true;
    }
    bool card8(quint8& value) {
        if (data_.size() - at_ < 1) {
            return false;
        }
        value = quint8(data_[at_++]);
        return true;
    }
    bool card16(quint16& value) {
        if (data_.size() - at_ < 2) {
            return false;
        }
        const auto* p = reinterpret_cast<const uchar*>(data_.constData() + at_);
        value = bigEndian_ ? quint16(p[0] << 8 | p[1]) : quint16(p[1] << 8 | p[0]);
        at_ += 2;
        return true;
    }
    bool card32(quint32& value) {
        if (data_.size() - at_ < 4) {
            return false;
        }
        const auto* p = reinterpret_cast<const uchar*>(data_.constData() + at_);
        value = bigEndian_ ? quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]
                           : quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
        at_ += 4;
        return true;
    }
    // `length` bytes, then padding to a multiple of four.
    bool bytes(quint32 length, QByteArray& value) {
        const qsizetype padded = (qsizetype(length) + 3) & ~qsizetype(3);
        if (data_.size() - at_ < padded) {
            return false;
        }
        value = data_.mid(at_, length);
        at_ += padded;
        return true;
    }

private:
    const QByteArray& data_;
    bool bigEndian_;
    qsizetype at_ = 0;
};

constexpr quint8 kInteger = 0;
constexpr quint8 kString = 1;
constexpr quint8 kColor = 2;
// Desktops publish a few dozen settings in a few KiB.
constexpr quint32 kMaxPropertyWords = 64 * 1024;
}  // namespace

std::optional<XSettingsValues> XSettings::parse(const QByteArray& data) {
    if (data.isEmpty()) {
        return std::nullopt;
    }
    // LSBFirst is 0 and MSBFirst 1, as Xlib numbers them.
    const char order = data[0];
    if (order != 0 && order != 1) {
        return std::nullopt;
    }
    Reader in(data, order == 1);
    quint32 serial = 0;
    quint32 count = 0;
    if (!in.skip(4) || !in.card32(serial) || !in.card32(count)) {
        return std::nullopt;
    }
    XSettingsValues values;
    for (quint32 i = 0; i < count; ++i) {
        quint8 type = 0;
        quint16 nameLength = 0;
        QByteArray name;
        quint32 lastChange = 0;
        if (!in.card8(type) || !in.skip(1) || !in.card16(nameLength) ||
            !in.bytes(nameLength, name) || !in.card32(lastChange)) {
            return std::nullopt;
        }
        switch (type) {
        case kInteger: {
            quint32 value = 0;
            if (!in.card32(value)) {
                return std::nullopt;
            }
            values.insert(name, int(qint32(value)));
            break;
        }
        case kString: {
            quint32 length = 0;
            QByteArray value;
            if (!in.card32(length) || !in.bytes(length, value)) {
                return std::nullopt;
            }
            values.insert(name, QString::fromUtf8(value));
            break;
        }
        case kColor: {
            // In this order on the wire.
            quint16 red = 0, blue = 0, green = 0, alpha = 0;
            if (!in.card16(red) || !in.card16(blue) || !in.card16(green) || !in.card16(alpha)) {
                return std::nullopt;
            }
            values.insert(name, QColor::fromRgba64(red, green, blue, alpha));
            break;
        }
        default:
            // An unknown type has no known length: nothing after it can be read.
            return std::nullopt;
        }
    }
    return values;
}

XSettings::XSettings(QObject* parent) : QObject(parent) {
    xcb_connection_t* connection = qtX11Connection();
    if (!connection) {
        return;
    }
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) {
        screen = 0;
    }
    free(host);
    const QByteArray selectionName = "_XSETTINGS_S" + QByteArray::number(screen);
    selection_ = internAtom(connection, selectionName);
    property_ = internAtom(connection, "_XSETTINGS_SETTINGS");
    if (!selection_ || !property_) {
        return;
    }
    // A daemon that starts, restarts or ends takes or leaves the selection.
    ownerWatch_ = new SelectionWatch(selectionName, this);
    connect(ownerWatch_, &SelectionWatch::changed, this, &XSettings::read);
    qGuiApp->installNativeEventFilter(this);
    filtering_ = true;
    read();
}

XSettings::~XSettings() {
    if (filtering_ && qGuiApp) {
        qGuiApp->removeNativeEventFilter(this);
    }
}

void XSettings::read() {
    xcb_connection_t* connection = qtX11Connection();
    if (!connection) {
        return;
    }
    xcb_get_selection_owner_reply_t* ownerReply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection_), nullptr);
    owner_ = ownerReply ? ownerReply->owner : 0;
    free(ownerReply);

    XSettingsValues values;
    if (owner_) {
        // The same events Qt asks of this window: the mask is per client, and
        // asking for fewer would take Qt's away.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Checked: a daemon that just quit leaves no window, and the error
        // is ours to drop rather than Qt's to print.
        free(xcb_request_check(connection, xcb_change_window_attributes_checked(
                                               connection, owner_, XCB_CW_EVENT_MASK, &mask)));
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, owner_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0,
                             kMaxPropertyWords),
            nullptr);
        if (property && property->format == 8 && property->bytes_after == 0) {
            const QByteArray data(static_cast<const char*>(xcb_get_property_value(property)),
                                  xcb_get_property_value_length(property));
            if (const auto parsed = parse(data)) {
                values = *parsed;
            } else {
                // A half-written or foreign property: keep what was read last.
                values = values_;
            }
        }
        free(property);
    }
    if (values != values_) {
        values_ = values;
        emit changed();
    }
}

bool XSettings::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !owner_) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == owner_ && notify->atom == property_) {
            read();
        }
    }
    return false;  // Qt handles the event as usual
}
