#include "app/DNDSettingsApp.h"

#include <QApplication>
#include <QQuickView>

#include "app/WindowApp.h"
#include "platform/Console.h"
#include "ui/controls/WindowTexts.h"
#include "ui/dnd/DNDPeriodStore.h"
#include "ui/dnd/DNDSettingsWindowController.h"

namespace DNDSettingsApp {
int run(int argc, char* argv[]) {
    if (!WindowApp::startedByTray()) {
        // The periods are the running tray's: there is nothing to edit
        // without it.
        consoleLine(WindowTexts::openFromTray(DNDSettingsWindowController::windowName));
        return 2;
    }
    return WindowApp::run(argc, argv, [](QApplication& app) {
        RemoteDNDPeriods periods([](const QByteArray& line) {
            consoleLine(QString::fromUtf8(line));
        });
        DNDSettingsWindowController window;
        WindowApp::followTray(
            app, [&window] { return window.window(); },
            [&periods, &window](const QByteArray& line) {
                const bool first = !periods.received();
                // The window opens once it has the tray's list to show.
                if (periods.takeLine(line) && first) {
                    window.show(periods);
                    if (window.window()) {
                        WindowApp::sayWhenShown(window.window());
                    } else {
                        QCoreApplication::exit(1);
                    }
                }
            });
        return app.exec();
    });
}
}  // namespace DNDSettingsApp
