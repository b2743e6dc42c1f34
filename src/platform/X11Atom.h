#pragma once

#include <xcb/xcb.h>

#include <cstdlib>

#include <QByteArray>

// The atom named `name` on `connection`, or XCB_ATOM_NONE when the server
// gives none (a connection that broke).
inline xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}
