#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "FakeClock.h"
#include "IdleCycle.h"
#include "presence/X11IdlePresence.h"

// The X11 server's idle counter, in the private X11 desktop: away once the
// input has been still for the given time, dated back by that time; back at
// the next input (xdotool moves the pointer, as a hand would).
class X11IdleTest : public QObject {
    Q_OBJECT
private slots:
    void idleCounter() {
        FakeClock clock;
        X11IdlePresence presence(clock, 1500);
        if (!presence.available()) {
            QSKIP("needs an X11 session (run inside scripts/with-desktop)");
        }
        checkIdleCycle(presence, clock, 1500, [] {
            return QProcess::execute(QStringLiteral("xdotool"),
                                     {QStringLiteral("mousemove_relative"), QStringLiteral("5"),
                                      QStringLiteral("5")}) == 0;
        });
    }
};

QTEST_MAIN(X11IdleTest)
#include "tst_x11idle.moc"
