// A window for tests that need one full screen, as a presentation or a film
// would be: it starts full screen and active (or, given "normal", as an
// ordinary window titled "test window"); a line "normal" on standard input
// leaves full screen, "full" goes back; end of input quits.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>

#include <unistd.h>

namespace {
// Drawn, so that Wayland compositors map it (a window without content is
// never shown there).
class Film final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkBlue); }
};
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Film window;
    window.resize(400, 300);
    if (app.arguments().contains(QStringLiteral("normal"))) {
        window.setTitle(QStringLiteral("test window"));
        window.show();
    } else {
        window.setTitle(QStringLiteral("full-screen test window"));
        window.showFullScreen();
    }
    window.requestActivate();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const QByteArray line = pending.left(end).trimmed();
            if (line == "normal") {
                window.showNormal();
            } else if (line == "full") {
                window.showFullScreen();
            }
            window.requestActivate();
        }
    });
    return app.exec();
}
