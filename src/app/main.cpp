#include <QApplication>

#include "app/AppDelegate.h"
#include "app/ConsoleCollaborators.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "timer/TimerSources.h"
#include "ui/QuitShortcut.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorbel"));
    QApplication::setApplicationDisplayName(QStringLiteral("沃贝"));
    QApplication::setDesktopFileName(QStringLiteral("vorbel"));
    // A tray program: closing its last window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    SystemClock clock;
    Preferences preferences;
    ConsoleReminderDelivery reminders;
    ConsoleSyncReporter sync;

    AppDelegate delegate({clock, preferences, reminders, sync,
                          [] { return std::make_unique<ThreadedTimerSources>(); }});
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);

    QuitShortcut quitShortcut;
    QObject::connect(&quitShortcut, &QuitShortcut::quitRequested, &app, &QCoreApplication::quit);
    quitShortcut.install();

    QMetaObject::invokeMethod(&delegate, &AppDelegate::applicationDidFinishLaunching,
                              Qt::QueuedConnection);
    return app.exec();
}
