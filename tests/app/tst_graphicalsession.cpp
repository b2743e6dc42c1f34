#include <QtTest>

#include "app/GraphicalSession.h"

// Which display platform the program asks Qt for, from the session's
// environment.
class GraphicalSessionTest : public QObject {
    Q_OBJECT
private slots:
    void preferredPlatform_data() {
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("desktop");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("x11");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("GNOME on Wayland with XWayland") << QByteArray() << QByteArray("GNOME")
                                                        << QByteArray("wayland-0") << QByteArray(":0")
                                                        << QByteArray("xcb");
        QTest::newRow("Ubuntu's GNOME session") << QByteArray() << QByteArray("ubuntu:GNOME")
                                                << QByteArray("wayland-0") << QByteArray(":1")
                                                << QByteArray("xcb");
        QTest::newRow("GNOME Classic") << QByteArray() << QByteArray("GNOME-Classic:GNOME")
                                       << QByteArray("wayland-0") << QByteArray(":0")
                                       << QByteArray("xcb");
        QTest::newRow("the user's choice wins") << QByteArray("wayland") << QByteArray("GNOME")
                                                << QByteArray("wayland-0") << QByteArray(":0")
                                                << QByteArray();
        QTest::newRow("GNOME without XWayland") << QByteArray() << QByteArray("GNOME")
                                                << QByteArray("wayland-0") << QByteArray()
                                                << QByteArray();
        QTest::newRow("GNOME on X11") << QByteArray() << QByteArray("GNOME") << QByteArray()
                                      << QByteArray(":0") << QByteArray();
        QTest::newRow("KDE Plasma on Wayland") << QByteArray() << QByteArray("KDE")
                                               << QByteArray("wayland-0") << QByteArray(":0")
                                               << QByteArray();
        QTest::newRow("sway") << QByteArray() << QByteArray("sway") << QByteArray("wayland-1")
                              << QByteArray(":0") << QByteArray();
        QTest::newRow("a desktop merely named like it") << QByteArray() << QByteArray("GNOMEish")
                                                        << QByteArray("wayland-0") << QByteArray(":0")
                                                        << QByteArray();
    }
    void preferredPlatform() {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, desktop);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, x11);
        QFETCH(QByteArray, expected);
        QCOMPARE(::preferredPlatform({qpaPlatform, desktop, wayland, x11}), expected);
    }

    // What the application object is given, for the tray and the statistics
    // window alike: the program's own arguments, then Qt's -platform option
    // where one is preferred, ended by a null pointer as argv is.
    void guiArguments() {
        char program[] = "vorbel";
        char option[] = "--statistics-window";
        char* argv[] = {program, option, nullptr};
        qunsetenv("QT_QPA_PLATFORM");
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        qputenv("DISPLAY", ":0");
        GuiArguments onGnome(2, argv);
        QCOMPARE(onGnome.count(), 4);
        const QList<QByteArray> given{onGnome.values()[0], onGnome.values()[1],
                                      onGnome.values()[2], onGnome.values()[3]};
        QCOMPARE(given, QList<QByteArray>({"vorbel", "--statistics-window", "-platform", "xcb"}));
        QCOMPARE(onGnome.values()[4], nullptr);

        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        GuiArguments onPlasma(2, argv);
        QCOMPARE(onPlasma.count(), 2);
        QCOMPARE(onPlasma.values()[1], option);
        QCOMPARE(onPlasma.values()[2], nullptr);
    }
};

QTEST_GUILESS_MAIN(GraphicalSessionTest)
#include "tst_graphicalsession.moc"
