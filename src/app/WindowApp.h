#pragma once

#include <QByteArray>

#include <functional>

class QApplication;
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
}  // namespace WindowApp
