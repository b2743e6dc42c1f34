#pragma once

#include <QByteArray>

#include <vector>

// Whether a display the program can open is there. Qt aborts with an
// English message when it finds none; the program says so itself instead.
// A platform chosen with QT_QPA_PLATFORM other than X11 or Wayland (say,
// offscreen) is left to Qt.
bool graphicalSessionFound();
// Says on the console that there is none, and what the program needs.
void sayNoGraphicalSession();

// What the choice of display platform depends on, as the session's
// environment gives it.
struct SessionEnvironment {
    QByteArray qpaPlatform;      // QT_QPA_PLATFORM
    QByteArray currentDesktop;   // XDG_CURRENT_DESKTOP
    QByteArray waylandDisplay;   // WAYLAND_DISPLAY
    QByteArray x11Display;       // DISPLAY

    static SessionEnvironment current();
};

// The Qt platform plugin to ask for in place of Qt's own choice, or empty to
// leave it to Qt. On GNOME's Wayland session the program goes through
// XWayland: there Mutter keeps the floating card where the user put it, above
// other windows and on every workspace, and gives the panel GNOME's own title
// bar, where a native Wayland client gets none of these (GNOME has no
// protocol for a window's place or for staying on top). A platform the user
// names in QT_QPA_PLATFORM always wins.
QByteArray preferredPlatform(const SessionEnvironment& session);

// The program's names as the desktop shows them: after its windows' titles,
// and the menu entry (vorbel.desktop) its windows belong to.
void nameApplication();

// The arguments for the application object: the program's own, with Qt's
// documented -platform option added when preferredPlatform() names one.
class GuiArguments {
public:
    GuiArguments(int argc, char* argv[]);
    GuiArguments(const GuiArguments&) = delete;
    GuiArguments& operator=(const GuiArguments&) = delete;
    int& count() { return count_; }
    char** values() { return values_.data(); }

private:
    QByteArray option_ = QByteArrayLiteral("-platform");
    QByteArray platform_;
    std::vector<char*> values_;
    int count_ = 0;
};
