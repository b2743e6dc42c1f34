#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

// Whether a desktop list as XDG_CURRENT_DESKTOP gives it ("ubuntu:GNOME",
// "GNOME-Classic:GNOME", "KDE") names `desktop`, in any case.
inline bool desktopListNames(const QByteArray& list, const char* desktop) {
    for (const QByteArray& name : list.split(':')) {
        if (name.compare(desktop, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Whether this session's desktop is `desktop` ("GNOME", "KDE").
inline bool currentDesktopIs(const char* desktop) {
    return desktopListNames(qgetenv("XDG_CURRENT_DESKTOP"), desktop);
}
