/*
 * Runs the pairing window as a process the tray starts, built through WindowApp::runMirror. The
 * callback makes a RemoteCompanionLink, which answers the tray through WindowApp::toTray, and a
 * PairingWindowController over it, both owned by `owner`. Tray lines go to the link, and the
 * window opens after the link takes one.
 */
#include "app/PairingApp.h"

#include <QQuickView>

#include "app/WindowApp.h"
#include "ui/pairing/CompanionLink.h"
#include "ui/pairing/PairingWindowController.h"

namespace PairingApp {
int run(int argc, char* argv[]) {
    return WindowApp::runMirror(
        argc, argv, PairingWindowController::windowName, [](QObject* owner) {
            auto* link = new RemoteCompanionLink(WindowApp::toTray, owner);
            auto* window = new PairingWindowController(*link, owner);
            return WindowApp::Mirror{
                [link](const QByteArray& line) { return link->takeLine(line); },
                [window] {
                    // Showing comes first so `open` returns the loaded view; a null one makes
                    // runMirror exit with status 1.
                    window->show();
                    return window->window();
                },
                [window] { return window->window(); }};
        });
}
}  // namespace PairingApp
