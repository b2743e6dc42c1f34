#pragma once

#include <memory>

#include <QRect>

class QImage;
class QWindow;
struct xcb_connection_t;

// Puts pictures straight into an X11 window with the core protocol's
// PutImage. Qt's backing store sends a window's pixels through shared memory
// and then waits for the X server to say it has read them: a round trip that
// wakes the program's X event thread and then its main thread, several
// context switches each time the card's digits change, every second, all
// day. A strip of a few kilobytes goes as well in the request itself, and
// the card keeps its own picture, so nothing needs to wait for the server.
class X11WindowPainter {
public:
    // Null when the window is not an X11 one or its pixels are not 32 bits
    // of (A)RGB in this machine's byte order: the caller then paints through
    // a QBackingStore.
    static std::unique_ptr<X11WindowPainter> forWindow(QWindow& window);
    ~X11WindowPainter();
    X11WindowPainter(const X11WindowPainter&) = delete;
    X11WindowPainter& operator=(const X11WindowPainter&) = delete;

    // Copies `area` of `frame` (premultiplied ARGB32, the window's size in
    // device pixels; `area` in device pixels too) to the same place in the
    // window.
    void put(const QImage& frame, const QRect& area);
    // The window it paints; a window made anew needs a new painter.
    quintptr window() const { return window_; }

private:
    X11WindowPainter(xcb_connection_t* connection, quint32 window, quint32 gc, quint8 depth);

    xcb_connection_t* connection_;
    quint32 window_;
    quint32 gc_;
    quint8 depth_;
};
