#include "app/StatisticsApp.h"

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QQuickView>
#include <QSocketNotifier>

#include "app/GraphicalSession.h"
#include "history/HistoryStore.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "ui/controls/DesktopLook.h"
#include "ui/controls/QuickSetup.h"
#include "ui/statistics/StatisticsProcess.h"
#include "ui/statistics/StatisticsWindowController.h"

namespace {
// Follows the tray's pipe on standard input: a "raise" line brings the
// window forward, its end (the tray quit or died) ends this process.
void followTray(QApplication& app, StatisticsWindowController& window) {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&window, notifier, pending] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            return;
        }
        if (got <= 0) {
            notifier->setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending->append(buffer, got);
        for (const QByteArray& line : StatisticsProcess::takeLines(*pending)) {
            // Closed already, on its way out: no answer, and the tray
            // starts a fresh window when this process has ended.
            if (line == StatisticsProcess::kRaise && window.window()) {
                QuickSetup::present(window.window());
                consoleLine(QString::fromLatin1(StatisticsProcess::kRaised));
            }
        }
        // A line this long is not ours: drop it rather than grow.
        if (pending->size() > 4096) {
            pending->clear();
        }
    });
}

bool startedByTray() {
    struct stat input {};
    return ::fstat(STDIN_FILENO, &input) == 0 && S_ISFIFO(input.st_mode);
}
}  // namespace

namespace StatisticsApp {
int run(int argc, char* argv[]) {
    if (!graphicalSessionFound()) {
        sayNoGraphicalSession();
        return 1;
    }
    const QString historyPath =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : HistoryStore::defaultPath();
    const QString notice = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    QuickSetup::useSoftwareRendering();
    GuiArguments arguments(argc, argv);
    QApplication app(arguments.count(), arguments.values());
    nameApplication();
    const std::unique_ptr<DesktopLook> desktopLook = arguments.followDesktopLook();

    SystemClock clock;
    StatisticsWindowController window(historyPath, clock);
    window.show(notice);
    if (!window.window()) {
        return 1;
    }
    if (startedByTray()) {
        followTray(app, window);
        QObject::connect(window.window(), &QQuickWindow::frameSwapped, &app,
                         [] { consoleLine(QString::fromLatin1(StatisticsProcess::kShown)); },
                         Qt::SingleShotConnection);
    }
    // The window is deleted once closed, and with it the last window goes.
    return app.exec();
}
}  // namespace StatisticsApp
