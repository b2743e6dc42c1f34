/*
 * Runs the statistics window on its own. argv[2] names the history file, or the default path when
 * it is absent, and argv[3] is an optional notice shown with it.
 */
#include "app/StatisticsApp.h"

#include <QApplication>
#include <QQuickView>

#include "app/WindowApp.h"
#include "history/HistoryStore.h"
#include "platform/Clock.h"
#include "ui/statistics/StatisticsWindowController.h"

namespace StatisticsApp {
int run(int argc, char* argv[]) {
    const QString historyPath =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : HistoryStore::defaultPath();
    const QString notice = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    return WindowApp::run(argc, argv, [&](QApplication& app) {
        // Clock and controller live on this callback's stack, so they outlast app.exec() and go
        // before the application object that run made.
        SystemClock clock;
        StatisticsWindowController window(historyPath, clock);
        window.show(notice);
        // No window means it could not be loaded; exit status 1 without entering the event loop.
        if (!window.window()) {
            return 1;
        }
        // Started by hand, standard input is not the tray's pipe, so it is not followed.
        if (WindowApp::startedByTray()) {
            WindowApp::followTray(app, [&window] { return window.window(); });
            WindowApp::sayWhenShown(window.window());
        }
        // The window is deleted once closed, and with it the last window goes.
        return app.exec();
    });
}
}  // namespace StatisticsApp
