#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "FakeClock.h"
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
        QSignalSpy away(&presence, &X11IdlePresence::away);
        QSignalSpy back(&presence, &X11IdlePresence::back);
        presence.start();
        QTRY_COMPARE_WITH_TIMEOUT(away.size(), 1, 10000);
        QCOMPARE(away[0][0].toDateTime(), clock.now().addMSecs(-1500));
        QCOMPARE(back.size(), 0);
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("mousemove_relative"), QStringLiteral("5"),
                                    QStringLiteral("5")}),
                 0);
        QTRY_COMPARE(back.size(), 1);
        QCOMPARE(away.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(away.size(), 2, 10000);
        QTest::qWait(500);
        QCOMPARE(away.size(), 2);
        QCOMPARE(back.size(), 1);
    }
};

QTEST_MAIN(X11IdleTest)
#include "tst_x11idle.moc"
