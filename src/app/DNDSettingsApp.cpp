/*
 * Runs the do-not-disturb window as a process of its own through WindowApp::runMirror. The factory
 * makes a RemoteDNDPeriods and the window controller, both parented to owner. It hands back three
 * callbacks: one feeds each line from the tray to the periods, one shows the window over them, and
 * one returns the current window.
 */
#include "app/DNDSettingsApp.h"

#include <QQuickView>

#include "app/WindowApp.h"
#include "ui/dnd/DNDPeriodStore.h"
#include "ui/dnd/DNDSettingsWindowController.h"

namespace DNDSettingsApp {
int run(int argc, char* argv[]) {
    return WindowApp::runMirror(
        argc, argv, DNDSettingsWindowController::windowName, [](QObject* owner) {
            auto* periods = new RemoteDNDPeriods(WindowApp::toTray, owner);
            auto* window = new DNDSettingsWindowController(owner);
            return WindowApp::Mirror{
                [periods](const QByteArray& line) { return periods->takeLine(line); },
                [periods, window] {
                    window->show(*periods);
                    return window->window();
                },
                [window] { return window->window(); }};
        });
}
}  // namespace DNDSettingsApp
