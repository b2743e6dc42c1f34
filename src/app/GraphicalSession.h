#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

#include <QString>

#include "platform/Translations.h"
#include <vector>

class DesktopLook;
class QApplication;

// Whether a display the program can open is there. Qt aborts with an
// English message when it finds none; the program says so itself instead.
// A platform chosen with QT_QPA_PLATFORM other than X11 or Wayland (say,
// offscreen) is left to Qt.
bool graphicalSessionFound();
// Says on the console that there is none, and what the program needs.
void sayNoGraphicalSession();
// Says one line on the console, in the session's language, where no
// application object exists yet.
void sayBeforeApplication(const std::function<QString()>& line);

// What the choice of display platform depends on, as the session's
// environment gives it.
struct SessionEnvironment {
    QByteArray qpaPlatform;      // QT_QPA_PLATFORM
    QByteArray qpaPlatformTheme; // QT_QPA_PLATFORMTHEME
    QByteArray currentDesktop;   // XDG_CURRENT_DESKTOP
    QByteArray waylandDisplay;   // WAYLAND_DISPLAY
    QByteArray x11Display;       // DISPLAY

    static SessionEnvironment current();
};

// The Qt platform plugin to ask for in place of Qt's own choice, or empty to
// leave it to Qt. On the Wayland sessions of GNOME and KDE Plasma the program
// goes through XWayland where it runs. There the window manager keeps the
// floating card where the user put it and above other windows, where a native
// Wayland client has no say in its window's place (neither desktop offers a
// protocol for it), and GNOME gives the panel its own title bar. And Qt's
// Wayland platform loads Mesa's EGL for the first window it shows, to learn
// whether it could draw decorations with OpenGL, though the software scene
// graph draws every window here: about 10 MiB held all day once the card is
// up, which Qt offers no option to avoid. A platform the user names in
// QT_QPA_PLATFORM always wins; without XWayland (DISPLAY unset) Qt's choice
// stands.
QByteArray preferredPlatform(const SessionEnvironment& session);

// The Qt platform theme to ask for in place of Qt's own choice, or empty to
// leave it to Qt. On a GTK-based desktop (GNOME, Xfce, MATE, Cinnamon...)
// Qt picks its GTK 3 theme, which loads GTK, GDK, cairo, pango and, on
// GNOME, Mesa's OpenGL: over 13 MiB and twice the wake-ups, for a few
// settings. When the program runs on X11 there it asks for Qt's built-in
// GNOME theme instead ("gnome": GNOME's dialog button order, icon theme and
// keys) and reads the desktop's settings from XSETTINGS itself, where GTK
// reads them (DesktopLook). A theme the user names in QT_QPA_PLATFORMTHEME
// always wins; elsewhere (KDE Plasma, sway, GTK desktops on Wayland) Qt's
// choice stands.
QByteArray preferredPlatformTheme(const SessionEnvironment& session);

// The program's names as the desktop shows them: after its windows' titles,
// and the menu entry (vorbel.desktop) its windows belong to.
void nameApplication();

// The arguments for the application object: the program's own, with Qt's
// documented -platform and -platformtheme options added when
// preferredPlatform() and preferredPlatformTheme() name one. Made before the
// application object: with a theme of its own choosing it also tells Qt not
// to add the desktop's themes (QGuiApplication::setDesktopSettingsAware), or
// Qt would still try its GTK theme after the one named.
class GuiArguments {
public:
    GuiArguments(int argc, char* argv[]);
    // Whether the program gives Qt the desktop's settings itself
    // (DesktopLook), having kept Qt's GTK theme out.
    bool readsDesktopSettings() const { return !theme_.isEmpty(); }
    // Made after the application object and kept as long as it: the
    // desktop's settings given to Qt where readsDesktopSettings(), else null.
    std::unique_ptr<DesktopLook> followDesktopLook() const;
    GuiArguments(const GuiArguments&) = delete;
    GuiArguments& operator=(const GuiArguments&) = delete;
    int& count() { return count_; }
    char** values() { return values_.data(); }

private:
    QByteArray option_ = QByteArrayLiteral("-platform");
    QByteArray platform_;
    QByteArray themeOption_ = QByteArrayLiteral("-platformtheme");
    QByteArray theme_;
    std::vector<char*> values_;
    int count_ = 0;
};

// The application object as every process of the program makes it (the
// tray and each window of its own): windows drawn in software, the display
// platform and theme chosen above, the program's names, the desktop's look.
// Made only where graphicalSessionFound().
class ProgramApplication {
public:
    ProgramApplication(int argc, char* argv[]);
    ~ProgramApplication();
    ProgramApplication(const ProgramApplication&) = delete;
    ProgramApplication& operator=(const ProgramApplication&) = delete;
    QApplication& app() { return *app_; }
    // Puts the texts, Qt's own included, in `language`.
    void setLanguage(const QString& language);

private:
    // Declared in the order they are made; the arguments outlive the
    // application object that reads them.
    GuiArguments arguments_;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<Translations::Installed> language_;
    std::unique_ptr<DesktopLook> desktopLook_;
};
