/*
 * Checks how the program picks Qt's display platform and platform theme from the session's
 * environment. A table of desktops feeds SessionEnvironment to preferredPlatform and
 * preferredPlatformTheme. A second test sets the real environment variables and reads back the
 * argument vector that GuiArguments builds for the application object. It also checks the effect
 * GuiArguments has on Qt's desktop settings awareness.
 */
#include <QtTest>

#include <QGuiApplication>

#include "app/GraphicalSession.h"

// Which display platform the program asks Qt for, from the session's
// environment.
class GraphicalSessionTest : public QObject {
    Q_OBJECT
private slots:
    // Which display platform and platform theme the program asks Qt for,
    // per desktop: empty leaves the choice to Qt.
    void platformAndTheme_data() {
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("qpaTheme");
        QTest::addColumn<QByteArray>("desktop");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("x11");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("theme");
        // An empty array means an unset variable in the inputs and no choice in the outputs.
        const QByteArray none;
        // Across these rows xcb is asked for only on GNOME or KDE with both a Wayland and an X11
        // display, so the program runs through XWayland there.
        QTest::newRow("GNOME on Wayland with XWayland")
            << none << none << QByteArray("GNOME") << QByteArray("wayland-0") << QByteArray(":0")
            << QByteArray("xcb") << QByteArray("gnome");
        QTest::newRow("Ubuntu's GNOME session")
            << none << none << QByteArray("ubuntu:GNOME") << QByteArray("wayland-0")
            << QByteArray(":1") << QByteArray("xcb") << QByteArray("gnome");
        QTest::newRow("GNOME Classic")
            << none << none << QByteArray("GNOME-Classic:GNOME") << QByteArray("wayland-0")
            << QByteArray(":0") << QByteArray("xcb") << QByteArray("gnome");
        // With no Wayland display only the theme is chosen; Xfce and Cinnamon below get the gnome
        // theme the same way.
        QTest::newRow("GNOME on X11") << none << none << QByteArray("GNOME") << none
                                      << QByteArray(":0") << none << QByteArray("gnome");
        QTest::newRow("Xfce") << none << none << QByteArray("XFCE") << none << QByteArray(":0")
                              << none << QByteArray("gnome");
        QTest::newRow("Cinnamon") << none << none << QByteArray("X-Cinnamon") << none
                                  << QByteArray(":0") << none << QByteArray("gnome");
        // A platform the user set leaves the platform answer empty, and with wayland the gnome
        // theme goes too, while the user's xcb in the next row still gets it.
        QTest::newRow("the user's platform wins")
            << QByteArray("wayland") << none << QByteArray("GNOME") << QByteArray("wayland-0")
            << QByteArray(":0") << none << none;
        QTest::newRow("the user's X11 on GNOME")
            << QByteArray("xcb") << none << QByteArray("GNOME") << QByteArray("wayland-0")
            << QByteArray(":0") << none << QByteArray("gnome");
        // A theme the user set only suppresses the theme answer; the move to xcb still happens.
        QTest::newRow("the user's theme wins")
            << none << QByteArray("gtk3") << QByteArray("GNOME") << QByteArray("wayland-0")
            << QByteArray(":0") << QByteArray("xcb") << none;
        // Without an X11 display the gnome theme is dropped as well, so the theme follows running
        // on X11 and not the desktop name alone.
        QTest::newRow("GNOME without XWayland") << none << none << QByteArray("GNOME")
                                                << QByteArray("wayland-0") << none << none << none;
        QTest::newRow("KDE Plasma on Wayland with XWayland")
            << none << none << QByteArray("KDE") << QByteArray("wayland-0") << QByteArray(":0")
            << QByteArray("xcb") << none;
        QTest::newRow("KDE Plasma without XWayland") << none << none << QByteArray("KDE")
                                                     << QByteArray("wayland-0") << none << none
                                                     << none;
        QTest::newRow("KDE Plasma on X11") << none << none << QByteArray("KDE") << none
                                           << QByteArray(":0") << none << none;
        // sway gets no xcb even though an X11 display is present.
        QTest::newRow("sway") << none << none << QByteArray("sway") << QByteArray("wayland-1")
                              << QByteArray(":0") << none << none;
        QTest::newRow("no desktop named") << none << none << none << none << QByteArray(":0")
                                          << none << none;
        // The desktop must match a whole entry: a name that merely begins with GNOME gets nothing,
        // unlike ubuntu:GNOME above.
        QTest::newRow("a desktop merely named like it")
            << none << none << QByteArray("GNOMEish") << QByteArray("wayland-0")
            << QByteArray(":0") << none << none;
    }
    void platformAndTheme() {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, qpaTheme);
        QFETCH(QByteArray, desktop);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, x11);
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, theme);
        // Field order follows the table's first five columns: user platform, user theme, desktop,
        // Wayland display, X11 display.
        const SessionEnvironment session{qpaPlatform, qpaTheme, desktop, wayland, x11};
        QCOMPARE(::preferredPlatform(session), platform);
        QCOMPARE(::preferredPlatformTheme(session), theme);
    }

    // What the application object is given, for the tray and the statistics
    // window alike: the program's own arguments, then Qt's -platform and
    // -platformtheme options where they are preferred, ended by a null
    // pointer as argv is.
    void guiArguments() {
        char program[] = "vorbel";
        char option[] = "--statistics-window";
        // argv ends in a null pointer as a real one does, and the count of 2 passed below excludes
        // it.
        char* argv[] = {program, option, nullptr};
        // GuiArguments takes only argc and argv, so the session is set through the process's own
        // environment variables.
        qunsetenv("QT_QPA_PLATFORM");
        qunsetenv("QT_QPA_PLATFORMTHEME");
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        qputenv("DISPLAY", ":0");
        GuiArguments onPlasma(2, argv);
        // Plasma with both displays gives the two own arguments plus -platform xcb and no
        // -platformtheme, as in the KDE row of the table.
        QCOMPARE(onPlasma.count(), 4);
        QCOMPARE(onPlasma.values()[1], option);
        QCOMPARE(QByteArray(onPlasma.values()[2]), QByteArray("-platform"));
        QCOMPARE(QByteArray(onPlasma.values()[3]), QByteArray("xcb"));
        // values() holds one slot more than count(), the terminating null.
        QCOMPARE(onPlasma.values()[4], nullptr);
        QVERIFY(!onPlasma.readsDesktopSettings());
        // Checked before the GNOME case, which leaves desktop settings awareness off for the rest
        // of the process.
        QVERIFY(QGuiApplication::desktopSettingsAware());

        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        GuiArguments onGnome(2, argv);
        // GNOME adds -platformtheme gnome after -platform xcb, giving six entries.
        QCOMPARE(onGnome.count(), 6);
        QList<QByteArray> given;
        for (int i = 0; i < onGnome.count(); ++i) {
            given.append(onGnome.values()[i]);
        }
        QCOMPARE(given, QList<QByteArray>({"vorbel", "--statistics-window", "-platform", "xcb",
                                           "-platformtheme", "gnome"}));
        QCOMPARE(onGnome.values()[6], nullptr);
        QVERIFY(onGnome.readsDesktopSettings());
        // Or Qt would add its GTK theme after the one asked for.
        QVERIFY(!QGuiApplication::desktopSettingsAware());
    }
};

// Runs without a GUI application object; both tests only compute arguments and read Qt's static
// desktop settings flag.
QTEST_GUILESS_MAIN(GraphicalSessionTest)
#include "tst_graphicalsession.moc"
