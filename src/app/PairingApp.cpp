#include "app/PairingApp.h"

#include <QApplication>
#include <QQuickView>

#include "app/WindowApp.h"
#include "platform/Console.h"
#include "ui/controls/WindowTexts.h"
#include "ui/pairing/CompanionLink.h"
#include "ui/pairing/PairingWindowController.h"

namespace PairingApp {
int run(int argc, char* argv[]) {
    if (!WindowApp::startedByTray()) {
        // The pairing is the running tray's: there is nothing to show
        // without it.
        consoleLine(WindowTexts::openFromTray(PairingWindowController::windowName));
        return 2;
    }
    return WindowApp::run(argc, argv, [](QApplication& app) {
        RemoteCompanionLink link([](const QByteArray& line) {
            consoleLine(QString::fromUtf8(line));
        });
        PairingWindowController window(link);
        WindowApp::followTray(
            app, [&window] { return window.window(); },
            [&link, &window](const QByteArray& line) {
                const bool first = !link.received();
                // The window opens once it knows which layout to show.
                if (link.takeLine(line) && first && link.received()) {
                    window.show();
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
}  // namespace PairingApp
