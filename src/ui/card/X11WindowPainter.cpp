/*
 * Writes parts of a premultiplied ARGB32 image straight into an X11 window with core-protocol
 * PutImage requests on Qt's own xcb connection. forWindow asks the server for the window's depth,
 * checks that the server stores that depth in 32 bits per pixel and that both ends are
 * little-endian, and only then creates a graphics context for the window. put clips the requested
 * area to the image and sends it in bands of whole rows, each small enough for one request, then
 * flushes without waiting for any reply. The destructor frees the graphics context.
 */
#include "ui/card/X11WindowPainter.h"

#include <xcb/xcb.h>

#include <algorithm>

#include <QGuiApplication>
#include <QImage>
#include <QSysInfo>
#include <QWindow>

#include "platform/X11Connection.h"

namespace {
// The bits per pixel the server stores `depth` in (0: unknown).
int bitsPerPixel(xcb_connection_t* connection, quint8 depth) {
    // The pixmap formats come with the connection setup, so the scan needs no round trip; with no
    // format for `depth`, 0 comes back, and forWindow refuses it as not 32.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth) {
            return formats.data->bits_per_pixel;
        }
    }
    return 0;
}
}  // namespace

std::unique_ptr<X11WindowPainter> X11WindowPainter::forWindow(QWindow& window) {
    xcb_connection_t* connection = qtX11Connection();
    if (!connection) {
        return nullptr;
    }
    const auto id = xcb_window_t(window.winId());
    // A synchronous round trip; a null reply means the geometry could not be had, and then no
    // painter is made.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!geometry) {
        return nullptr;
    }
    const quint8 depth = geometry->depth;
    // xcb replies are malloc'd and owned by the caller, so the depth is copied out before the
    // reply is freed.
    free(geometry);
    // QImage's premultiplied ARGB32 is the server's 32-bit (A)RGB only in
    // little-endian byte order on both sides.
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian &&
                              xcb_get_setup(connection)->image_byte_order ==
                                  XCB_IMAGE_ORDER_LSB_FIRST;
    // Only when every pixel takes four bytes do an ARGB32 image's rows have the same layout as the
    // window's Z-pixmap data.
    if ((depth != 24 && depth != 32) || bitsPerPixel(connection, depth) != 32 || !littleEndian) {
        return nullptr;
    }
    // No values are given, so the graphics context keeps the protocol's defaults.
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, id, 0, nullptr);
    return std::unique_ptr<X11WindowPainter>(new X11WindowPainter(connection, id, gc, depth));
}

X11WindowPainter::X11WindowPainter(xcb_connection_t* connection, quint32 window, quint32 gc,
                                   quint8 depth)
    : connection_(connection), window_(window), gc_(gc), depth_(depth) {}

X11WindowPainter::~X11WindowPainter() {
    // Flushed so the free reaches the server even when no later request would carry it out.
    xcb_free_gc(connection_, gc_);
    xcb_flush(connection_);
}

void X11WindowPainter::put(const QImage& frame, const QRect& area) {
    const QRect part = area.intersected(frame.rect());
    if (part.isEmpty()) {
        return;
    }
    // In bands that fit one request (the card's whole window does, at 96 KB).
    const qint64 maxBytes = qint64(xcb_get_maximum_request_length(connection_)) * 4 - 64;
    // At least one row, so the loop always moves forward even for a row wider than one request.
    const int bandRows = int(std::max<qint64>(1, maxBytes / (qint64(part.width()) * 4)));
    for (int top = part.top(); top <= part.bottom(); top += bandRows) {
        // The last band keeps only the rows left: rows 0 to 119 in bands of 50 go as 50, 50 and
        // 20.
        const QRect band(part.left(), top, part.width(), std::min(bandRows, part.bottom() + 1 - top));
        // Rows of exactly the band's width: what PutImage reads.
        const QImage rows = frame.copy(band);
        // The frame is the window's size, so each band goes to the same position in the window
        // that it has in the frame.
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, uint16_t(band.width()),
                      uint16_t(band.height()), int16_t(band.x()), int16_t(band.y()), 0, depth_,
                      uint32_t(rows.sizeInBytes()), rows.constBits());
    }
    xcb_flush(connection_);
}
