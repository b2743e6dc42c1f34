/*
 * Serves the window's side of the tray pipe. run checks for a graphical session and makes the
 * application. followTray reads standard input, answers raise requests, passes other lines on, and
 * quits at end of input. sayWhenShown reports the first frame, and runMirror joins these for
 * windows that wait for the tray's first line.
 */
#include "app/WindowApp.h"

#include <cerrno>
#include <memory>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QQuickView>
#include <QSocketNotifier>

#include "app/GraphicalSession.h"
#include "platform/Console.h"
#include "ui/controls/QuickSetup.h"
#include "ui/controls/WindowProcess.h"
#include "ui/controls/WindowTexts.h"

namespace WindowApp {

int run(int argc, char* argv[], const std::function<int(QApplication&)>& body) {
    // Without a session it says so and returns 1 before any application object exists.
    if (!graphicalSessionFound()) {
        sayNoGraphicalSession();
        return 1;
    }
    ProgramApplication program(argc, argv);
    return body(program.app());
}

bool startedByTray() {
    struct stat input {};
    // A failed fstat, a terminal or a file all give false.
    return ::fstat(STDIN_FILENO, &input) == 0 && S_ISFIFO(input.st_mode);
}

void followTray(QApplication& app, std::function<QQuickView*()> window,
                std::function<void(const QByteArray&)> other) {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    // Shared by the lambda's copies, it keeps bytes across reads, so a line split between two
    // reads reaches takeLines whole.
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, &app,
                     [window, other, notifier, pending] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Nothing to read this time; the next activation tries again.
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            return;
        }
        // Zero is end of input, the tray gone; any other error ends this process too. Disabling
        // stops further activations on the finished descriptor.
        if (got <= 0) {
            notifier->setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending->append(buffer, got);
        for (const QByteArray& line : WindowProcess::takeLines(*pending)) {
            if (line == WindowProcess::kRaise) {
                // Closed already, on its way out: no answer, and the tray
                // starts a fresh window when this process has ended.
                if (QQuickView* view = window()) {
                    QuickSetup::present(view);
                    consoleLine(QString::fromLatin1(WindowProcess::kRaised));
                }
            } else if (other) {
                other(line);
            }
        }
        // A line this long is not the tray's: drop it rather than grow.
        if (pending->size() > 1024 * 1024) {
            pending->clear();
        }
    });
}

void sayWhenShown(QQuickView* view) {
    // Single-shot: only the first swapped frame says kShown.
    QObject::connect(view, &QQuickWindow::frameSwapped, view,
                     [] { consoleLine(QString::fromLatin1(WindowProcess::kShown)); },
                     Qt::SingleShotConnection);
}

int runMirror(int argc, char* argv[], const std::function<QString()>& windowName,
              const std::function<Mirror(QObject* owner)>& make) {
    // By hand it prints one line before any application is made and returns 2.
    if (!startedByTray()) {
        sayBeforeApplication([&windowName] { return WindowTexts::openFromTray(windowName()); });
        return 2;
    }
    return run(argc, argv, [&make](QApplication& app) {
        QObject owner;  // gone before the application object
        const Mirror mirror = make(&owner);
        // std::exchange returns the old value and sets true: the first taken line sees false and
        // opens, and later taken lines see true and return.
        auto opened = std::make_shared<bool>(false);
        followTray(app, mirror.window, [mirror, opened](const QByteArray& line) {
            if (!mirror.takeLine(line) || std::exchange(*opened, true)) {
                return;
            }
            if (QQuickView* view = mirror.open()) {
                sayWhenShown(view);
            } else {
                // The window could not be loaded: app.exec() returns 1.
                QCoreApplication::exit(1);
            }
        });
        return app.exec();
    });
}

void toTray(const QByteArray& line) {
    consoleLine(QString::fromUtf8(line));
}

}  // namespace WindowApp
