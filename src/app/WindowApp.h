#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QApplication;
class QObject;
class QQuickView;

// A window that runs in a process of its own (see WindowProcess): the side of
// the pipe in that process.
namespace WindowApp {
// Runs `body` with the application object made as the tray makes its own
// (display platform, theme, the desktop's look); returns its exit status.
int run(int argc, char* argv[], const std::function<int(QApplication&)>& body);
// Whether standard input is the tray's pipe (else the program was started
// by hand).
bool startedByTray();
// Follows the tray's pipe on standard input: a kRaise line brings the window
// `window()` returns forward and answers kRaised, any other line goes to
// `other`, and the pipe's end (the tray quit or died) ends this process.
void followTray(QApplication& app, std::function<QQuickView*()> window,
                std::function<void(const QByteArray&)> other = {});
// Says kShown once `view` has put its first frame on screen.
void sayWhenShown(QQuickView* view);

// A window that shows what the tray holds and sends (the do-not-disturb
// periods, the pairing): made by `make` with an owner that outlives the
// event loop, and opened once the tray's first line has been taken.
struct Mirror {
    // A line from the tray; true when taken.
    std::function<bool(const QByteArray&)> takeLine;
    // Opens the window; null when it could not be loaded.
    std::function<QQuickView*()> open;
    // The window while it is up.
    std::function<QQuickView*()> window;
};
// Started by hand there is no tray to show: one line naming `windowName`
// and exit status 2.
int runMirror(int argc, char* argv[], const std::function<QString()>& windowName,
              const std::function<Mirror(QObject* owner)>& make);
// Writes a line to the tray (standard output).
void toTray(const QByteArray& line);
}  // namespace WindowApp
