/*
 * Settles how the program reaches the desktop, before and while its application object is made.
 * graphicalSessionFound checks the environment and tries an X connection. preferredPlatform and
 * preferredPlatformTheme derive Qt options from a SessionEnvironment, and GuiArguments appends
 * those options to argv. ProgramApplication then builds the QApplication from those arguments and
 * installs translations and names. sayBeforeApplication prints a translated line where no
 * application exists yet.
 */
#include "app/GraphicalSession.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QList>

#include "platform/Console.h"
#include "platform/CurrentDesktop.h"
#include "platform/Translations.h"
#include "ui/controls/DesktopLook.h"
#include "ui/controls/QuickSetup.h"
#include <QtGlobal>

// Checks run in order. A named platform other than xcb or wayland is accepted. A Wayland display
// counts unless xcb is forced. Otherwise DISPLAY must be set and reachable. With
// QT_QPA_PLATFORM=xcb, WAYLAND_DISPLAY set and DISPLAY unset, the answer is false.
bool graphicalSessionFound() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool forcedX11 = platform.startsWith("xcb");
    if (!platform.isEmpty() && !forcedX11 && !platform.startsWith("wayland")) {
        return true;
    }
    if (!forcedX11 && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return true;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return false;
    }
    // DISPLAY may name a server that is gone (a closed SSH forwarding, a
    // stopped Xvfb): try it, as Qt would.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even on failure, so it is disconnected either way.
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

void sayBeforeApplication(const std::function<QString()>& line) {
    // Translators need an application object; a core one is enough here.
    int argc = 1;
    char name[] = "vorbel";
    char* argv[] = {name, nullptr};
    // The core application and the language live only for this call; line() runs while both exist,
    // so its translate finds the language.
    QCoreApplication core(argc, argv);
    const Translations::Installed language(Translations::forProgram());
    consoleLine(line());
}

void sayNoGraphicalSession() {
    sayBeforeApplication([] {
        return QCoreApplication::translate(
            "GraphicalSession",
            "未找到图形会话：沃贝需要在桌面会话中运行（DISPLAY 与 WAYLAND_DISPLAY "
            "均未设置，或所指的显示无法连接）");
    });
}

SessionEnvironment SessionEnvironment::current() {
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("QT_QPA_PLATFORMTHEME"),
            qgetenv("XDG_CURRENT_DESKTOP"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
}

QByteArray preferredPlatform(const SessionEnvironment& session) {
    // An answer is given only when the user named no platform and both a Wayland and an X display
    // are set; otherwise the result is empty and Qt chooses.
    if (!session.qpaPlatform.isEmpty() || session.waylandDisplay.isEmpty() ||
        session.x11Display.isEmpty()) {
        return {};
    }
    const bool xwaylandServes = desktopListNames(session.currentDesktop, "GNOME") ||
                                desktopListNames(session.currentDesktop, "KDE");
    return xwaylandServes ? QByteArrayLiteral("xcb") : QByteArray();
}

namespace {
// A named platform decides by its xcb prefix. Otherwise the program is on X11 when
// preferredPlatform picks xcb or when only DISPLAY is set.
bool runsOnX11(const SessionEnvironment& session) {
    if (!session.qpaPlatform.isEmpty()) {
        return session.qpaPlatform.startsWith("xcb");
    }
    return preferredPlatform(session) == "xcb" ||
           (session.waylandDisplay.isEmpty() && !session.x11Display.isEmpty());
}
}  // namespace

QByteArray preferredPlatformTheme(const SessionEnvironment& session) {
    // On a GNOME Wayland session with DISPLAY unset, runsOnX11 is false, so no theme is named even
    // though GNOME is listed.
    if (!session.qpaPlatformTheme.isEmpty() || !runsOnX11(session)) {
        return {};
    }
    // The desktops Qt gives its GTK theme to.
    for (const char* desktop : {"GNOME", "X-Cinnamon", "Unity", "MATE", "XFCE", "LXDE"}) {
        if (desktopListNames(session.currentDesktop, desktop)) {
            return QByteArrayLiteral("gnome");
        }
    }
    return {};
}

// Software rendering is chosen before the QApplication exists, the language after it. The desktop
// look comes last, since it follows the application object.
ProgramApplication::ProgramApplication(int argc, char* argv[]) : arguments_(argc, argv) {
    QuickSetup::useSoftwareRendering();
    app_ = std::make_unique<QApplication>(arguments_.count(), arguments_.values());
    setLanguage(Translations::forProgram());
    desktopLook_ = arguments_.followDesktopLook();
}

ProgramApplication::~ProgramApplication() = default;

void ProgramApplication::setLanguage(const QString& language) {
    language_.reset();  // the one before goes first: the current language is the last made
    language_ = std::make_unique<Translations::Installed>(language);
    // Names are set after the new language is installed, so the translated display name follows
    // every language change.
    nameApplication();
}

void nameApplication() {
    QGuiApplication::setApplicationName(QStringLiteral("vorbel"));
    QGuiApplication::setApplicationDisplayName(QCoreApplication::translate("GraphicalSession", "沃贝"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vorbel"));
}

GuiArguments::GuiArguments(int argc, char* argv[])
    : platform_(preferredPlatform(SessionEnvironment::current())),
      theme_(preferredPlatformTheme(SessionEnvironment::current())),
      values_(argv, argv + argc) {
    // The pointers point into member QByteArrays, so they stay valid only while this object lives.
    // Copying is deleted for that reason. With argv {"vorbel"}, xcb and gnome, the values become
    // "vorbel", "-platform", "xcb", "-platformtheme", "gnome" and a null, and the count is 5.
    if (!platform_.isEmpty()) {
        values_.push_back(option_.data());
        values_.push_back(platform_.data());
    }
    if (!theme_.isEmpty()) {
        // This runs before the QApplication is made, because GuiArguments is the first member of
        // ProgramApplication.
        QGuiApplication::setDesktopSettingsAware(false);
        values_.push_back(themeOption_.data());
        values_.push_back(theme_.data());
    }
    // The count leaves out the trailing null that argv ends with.
    count_ = int(values_.size());
    values_.push_back(nullptr);
}

std::unique_ptr<DesktopLook> GuiArguments::followDesktopLook() const {
    return readsDesktopSettings() ? std::make_unique<DesktopLook>() : nullptr;
}
