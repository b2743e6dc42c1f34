#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QJSEngine>
#include <QProcess>
#include <QSignalSpy>
#include <QPainter>
#include <QRasterWindow>
#include <QtTest>

#include "PrivateBus.h"
#include "StdoutCapture.h"
#include "presence/BusyMonitor.h"
#include "presence/DesktopDndWatch.h"
#include "presence/GnomeDndWatch.h"
#include "presence/KWinFullScreenWatch.h"
#include "presence/WaylandFullScreenWatch.h"
#include "presence/X11FullScreenWatch.h"

namespace {
// A window with content: Wayland compositors map only those.
class Drawn final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkBlue); }
};

// KWin's scripting service as far as the watch uses it: it takes every
// script and runs none.
class KWinStandIn final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
public slots:
    int loadScript(const QString&, const QString&) { return 0; }
    void start() {}
    bool unloadScript(const QString&) { return true; }
};

bool run(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}
}  // namespace

// The watches that tell when the person is busy, each against the real
// desktop part it listens to: openbox's EWMH states and dunst's pause in the
// X11 desktop, xfconf's do-not-disturb there too, GNOME's setting in the
// GNOME desktop (tst_busy_gnome), Plasma's inhibition in the Plasma desktop
// (tst_plasma_watches).
class BusyTest : public QObject {
    Q_OBJECT
private slots:
    // Busy while the active window is full screen: a window of this test,
    // made full screen through the window manager, then normal again, then
    // full screen behind another window that took the focus.
    void x11FullScreen() {
        X11FullScreenWatch watch;
        if (!watch.available() || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            QSKIP("needs the X11 desktop (run inside scripts/with-desktop)");
        }
        QSignalSpy changed(&watch, &BusySource::busyChanged);
        watch.start();
        Drawn film;
        film.resize(320, 200);
        film.show();
        film.requestActivate();
        QTRY_VERIFY(film.isActive());
        QTest::qWait(200);
        QVERIFY(!watch.busy());
        film.showFullScreen();
        QTRY_VERIFY(watch.busy());
        film.showNormal();
        QTRY_VERIFY(!watch.busy());
        film.showFullScreen();
        QTRY_VERIFY(watch.busy());
        Drawn other;
        other.resize(200, 100);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(other.isActive());
        QTRY_VERIFY(!watch.busy());
        other.close();
        film.requestActivate();
        QTRY_VERIFY(watch.busy());
        film.hide();  // hidden while full screen and active
        QTRY_VERIFY(!watch.busy());
        film.showFullScreen();
        film.requestActivate();
        QTRY_VERIFY(watch.busy());
        film.destroy();  // gone while full screen
        QTRY_VERIFY(!watch.busy());
    }

    // The same in sway, from its window list: a window made full screen
    // through the compositor (another program's, as this test runs off
    // screen so as to outlive the compositor), normal again, full screen
    // again until another window takes the focus; the compositor gone,
    // nothing is full screen.
    void waylandFullScreen() {
        WaylandFullScreenWatch watch;
        if (!watch.available()) {
            QSKIP("needs sway (run as tst_busy_sway)");
        }
        watch.start();
        {
            // Where the compositor's window list serves, X is left alone:
            // an X server that only notes who connects stands where
            // XWayland would be started on demand.
            QTemporaryDir dir;
            const QString noted = dir.filePath(QStringLiteral("connected"));
            QProcess xServer;
            xServer.start(QStringLiteral("python3"),
                          {QStringLiteral("-c"),
                           QStringLiteral("import socket, sys\n"
                                          "s = socket.socket(socket.AF_UNIX)\n"
                                          "s.bind('\\0/tmp/.X11-unix/X77')\n"
                                          "s.listen()\n"
                                          "print('ready', flush=True)\n"
                                          "c, _ = s.accept()\n"
                                          "open(sys.argv[1], 'w').close()\n"
                                          "c.close()\n"),
                           noted});
            QVERIFY(xServer.waitForReadyRead(5000));
            const QByteArray display = qgetenv("DISPLAY");
            qputenv("DISPLAY", ":77");
            StdoutCapture capture;
            {
                BusyMonitor monitor(QDBusConnection::sessionBus());
                monitor.start();
            }
            if (display.isNull()) {
                qunsetenv("DISPLAY");
            } else {
                qputenv("DISPLAY", display);
            }
            QVERIFY(capture.text().contains("Wayland 全屏窗口（wlroots）"));
            QVERIFY(!capture.text().contains("X11"));
            QVERIFY(!QFile::exists(noted));
            xServer.kill();
            xServer.waitForFinished();
        }
        // The windows on the compositor, though this test runs off screen.
        QProcessEnvironment onWayland = QProcessEnvironment::systemEnvironment();
        onWayland.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess film;
        film.setProcessEnvironment(onWayland);
        film.start(QStringLiteral(VORBEL_FULLSCREEN_WINDOW), {});
        // A Wayland client's first start on a loaded machine can be slow.
        QTRY_VERIFY_WITH_TIMEOUT(watch.busy(), 15000);
        film.write("normal\n");
        QTRY_VERIFY(!watch.busy());
        film.write("full\n");
        QTRY_VERIFY(watch.busy());
        QProcess other;
        other.setProcessEnvironment(onWayland);
        other.start(QStringLiteral(VORBEL_FULLSCREEN_WINDOW), {QStringLiteral("normal")});
        QVERIFY(other.waitForStarted());
        // The focus to the other window, as a click or a key would move it.
        QTRY_VERIFY(run(QStringLiteral("swaymsg"), {QStringLiteral("[title=\"^test window$\"] focus")}));
        QTRY_VERIFY(!watch.busy());
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished());
        // sway took the first out of full screen as the focus left it.
        film.write("full\n");
        QTRY_VERIFY(watch.busy());
        // sway leaves without answering, so swaymsg's exit status says nothing.
        QProcess::execute(QStringLiteral("swaymsg"), {QStringLiteral("exit")});
        QTRY_VERIFY(!watch.busy());
        film.kill();
        film.waitForFinished();
    }

    // The same in KDE Plasma, through KWin's script: another program's
    // window full screen, normal again, full screen again; another program
    // calling in is not KWin; the watch gone, its script is unloaded.
    void kwinFullScreen() {
        if (qgetenv("XDG_CURRENT_DESKTOP") != "KDE") {
            QSKIP("needs KDE Plasma (run as tst_plasma_watches)");
        }
        const QString plugin =
            QStringLiteral("vorbel-fullscreen-%1").arg(QCoreApplication::applicationPid());
        const auto scriptLoaded = [&plugin] {
            QDBusMessage ask = QDBusMessage::createMethodCall(
                QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("isScriptLoaded"));
            ask << plugin;
            return QDBusConnection::sessionBus().call(ask).arguments().value(0).toBool();
        };
        QProcess film;
        {
            KWinFullScreenWatch watch(QDBusConnection::sessionBus());
            QVERIFY(watch.available());
            watch.start();
            QTRY_VERIFY(scriptLoaded());
            film.start(QStringLiteral(VORBEL_FULLSCREEN_WINDOW), {});
            QTRY_VERIFY_WITH_TIMEOUT(watch.busy(), 10000);
            film.write("normal\n");
            QTRY_VERIFY(!watch.busy());
            film.write("full\n");
            QTRY_VERIFY(watch.busy());
            film.write("normal\n");
            QTRY_VERIFY(!watch.busy());

            QDBusConnection intruder = QDBusConnection::connectToBus(
                QDBusConnection::SessionBus, QStringLiteral("intruder"));
            QDBusMessage call = QDBusMessage::createMethodCall(
                QDBusConnection::sessionBus().baseService(), QStringLiteral("/org/vorbel/FullScreen"),
                QStringLiteral("org.vorbel.FullScreen"), QStringLiteral("setFullScreen"));
            call << true;
            intruder.call(call);
            QTest::qWait(300);
            QVERIFY(!watch.busy());
        }
        QVERIFY(!scriptLoaded());
        film.closeWriteChannel();
        film.waitForFinished();
    }

    // The KWin script against stand-ins of KWin 5's and KWin 6's workspace
    // (their names for windows differ): what it reports as the active window
    // changes and goes full screen, and that it says when it cannot run.
    void kwinScriptSpeaksBothKWins_data() {
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<QStringList>("calls");
        const QStringList following{"setFullScreen false", "setFullScreen true",
                                    "setFullScreen false", "setFullScreen true",
                                    "setFullScreen false"};
        QTest::newRow("KWin 5") << QStringLiteral(
            "{ clientList: () => [first], activeClient: first, clientAdded: signal(),"
            "  clientActivated: signal() }") << following;
        QTest::newRow("KWin 6") << QStringLiteral(
            "{ windowList: () => [first], activeWindow: first, windowAdded: signal(),"
            "  windowActivated: signal() }") << following;
        QTest::newRow("neither") << QStringLiteral("{ activeWindow: first }")
                                 << QStringList{"scriptFailed"};
    }
    void kwinScriptSpeaksBothKWins() {
        QFETCH(QString, workspace);
        QFETCH(QStringList, calls);
        QJSEngine engine;
        engine.evaluate(QStringLiteral(
            "var calls = [];"
            "function callDBus(service, path, iface, method, value) {"
            "  calls.push(service === ':1.42' && path === '/org/vorbel/FullScreen' &&"
            "             iface === 'org.vorbel.FullScreen'"
            "             ? method + (typeof value === 'boolean' ? ' ' + value : '') : 'elsewhere');"
            "}"
            "function signal() {"
            "  const handlers = [];"
            "  return { connect: f => handlers.push(f), fire: w => handlers.forEach(f => f(w)) };"
            "}"
            "function window(normal) {"
            "  return { normalWindow: normal, fullScreen: false, fullScreenChanged: signal() };"
            "}"
            "var first = window(true), second = window(true), desktop = window(false);"
            "var workspace = ") + workspace + QStringLiteral(";"));
        const QJSValue loaded = engine.evaluate(KWinFullScreenWatch::script(QStringLiteral(":1.42")));
        QVERIFY2(!loaded.isError(), qPrintable(loaded.toString()));
        if (calls.size() > 1) {
            const bool six = workspace.contains(QLatin1String("windowList"));
            const QString active = six ? QStringLiteral("activeWindow") : QStringLiteral("activeClient");
            const QString added = six ? QStringLiteral("windowAdded") : QStringLiteral("clientAdded");
            const QString activated =
                six ? QStringLiteral("windowActivated") : QStringLiteral("clientActivated");
            for (const QString& step : {
                     QStringLiteral("first.fullScreen = true; first.fullScreenChanged.fire();"),
                     QStringLiteral("workspace.%1.fire(second); workspace.%2 = second;"
                                    " workspace.%3.fire(second);")
                         .arg(added, active, activated),
                     QStringLiteral("second.fullScreen = true; second.fullScreenChanged.fire();"),
                     QStringLiteral("desktop.fullScreen = true; workspace.%1 = desktop;"
                                    " workspace.%2.fire(desktop);")
                         .arg(active, activated)}) {
                const QJSValue done = engine.evaluate(step);
                QVERIFY2(!done.isError(), qPrintable(done.toString()));
            }
        }
        QCOMPARE(engine.evaluate(QStringLiteral("calls")).toVariant().toStringList(), calls);
    }

    // A KWin script that does not run is said on the console and the watch
    // counts as lost: one that reports its error, and one KWin takes but
    // never runs (nothing heard within 10 s).
    void kwinScriptNotRunningIsSaid() {
        PrivateBus bus;
        QVERIFY(bus.isUp());
        KWinStandIn kwin;
        QVERIFY(bus.serve(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"), &kwin));
        QDBusConnection kwinBus = bus.connect(QStringLiteral("org.kde.KWin"));
        {
            QDBusConnection watchBus = bus.connect(QStringLiteral("failing"));
            KWinFullScreenWatch watch(watchBus);
            QSignalSpy lost(&watch, &KWinFullScreenWatch::lost);
            StdoutCapture capture;
            watch.start();
            QTest::qWait(200);  // the script handed over
            QDBusMessage failed = QDBusMessage::createMethodCall(
                watchBus.baseService(), QStringLiteral("/org/vorbel/FullScreen"),
                QStringLiteral("org.vorbel.FullScreen"), QStringLiteral("scriptFailed"));
            failed << QStringLiteral("TypeError: workspace.clientList is not a function");
            kwinBus.asyncCall(failed);  // this thread answers it: no waiting here
            QTRY_COMPARE(lost.size(), 1);
            QCOMPARE(capture.text(),
                     QByteArray("推迟提醒：KWin 脚本未能运行（TypeError: workspace.clientList is "
                                "not a function），不再检测 KDE Plasma 全屏窗口\n"));
        }
        KWinFullScreenWatch watch(bus.connect(QStringLiteral("silent")));
        QSignalSpy lost(&watch, &KWinFullScreenWatch::lost);
        StdoutCapture capture;
        watch.start();
        QVERIFY(lost.wait(15000));
        QCOMPARE(capture.text(),
                 QByteArray("推迟提醒：KWin 脚本未能运行（KWin 未回应），不再检测 KDE Plasma 全屏窗口\n"));
    }

    // dunst's pause, from its own command line; a switch already on when
    // the watch starts counts from the start.
    void dunstPaused() {
        if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("org.freedesktop.Notifications")) ||
            QStandardPaths::findExecutable(QStringLiteral("dunstctl")).isEmpty()) {
            QSKIP("needs dunst (run inside scripts/with-desktop)");
        }
        QVERIFY(run(QStringLiteral("dunstctl"), {QStringLiteral("set-paused"), QStringLiteral("true")}));
        NotificationServerDndWatch watch(QDBusConnection::sessionBus());
        QVERIFY(watch.available());
        watch.start();
        QTRY_VERIFY(watch.busy());
        QVERIFY(run(QStringLiteral("dunstctl"), {QStringLiteral("set-paused"), QStringLiteral("false")}));
        QTRY_VERIFY(!watch.busy());
        QVERIFY(run(QStringLiteral("dunstctl"), {QStringLiteral("set-paused"), QStringLiteral("true")}));
        QTRY_VERIFY(watch.busy());
        QVERIFY(run(QStringLiteral("dunstctl"), {QStringLiteral("set-paused"), QStringLiteral("false")}));
        QTRY_VERIFY(!watch.busy());
    }

    // Xfce's notification daemon keeps its switch in xfconf.
    void xfceDoNotDisturb() {
        XfceDndWatch watch(QDBusConnection::sessionBus());
        if (!watch.available() || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            QSKIP("needs xfconf (run inside scripts/with-desktop)");
        }
        watch.start();
        const auto set = [](const QString& value) {
            return run(QStringLiteral("xfconf-query"),
                       {QStringLiteral("-c"), QStringLiteral("xfce4-notifyd"), QStringLiteral("-p"),
                        QStringLiteral("/do-not-disturb"), QStringLiteral("-n"), QStringLiteral("-t"),
                        QStringLiteral("bool"), QStringLiteral("-s"), value});
        };
        QVERIFY(set(QStringLiteral("true")));
        QTRY_VERIFY(watch.busy());
        QVERIFY(set(QStringLiteral("false")));
        QTRY_VERIFY(!watch.busy());
        QVERIFY(set(QStringLiteral("true")));
        QTRY_VERIFY(watch.busy());
        QVERIFY(run(QStringLiteral("xfconf-query"),
                    {QStringLiteral("-c"), QStringLiteral("xfce4-notifyd"), QStringLiteral("-p"),
                     QStringLiteral("/do-not-disturb"), QStringLiteral("-r")}));
        QTRY_VERIFY(!watch.busy());
    }

    // GNOME's do-not-disturb is its banners turned off.
    void gnomeDoNotDisturb() {
        if (qgetenv("XDG_CURRENT_DESKTOP") != "GNOME") {
            QSKIP("needs GNOME (run as tst_busy_gnome)");
        }
        const auto banners = [](const QString& on) {
            return run(QStringLiteral("gsettings"),
                       {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.notifications"),
                        QStringLiteral("show-banners"), on});
        };
        QVERIFY(banners(QStringLiteral("false")));  // on as the watch starts
        GnomeDndWatch watch;
        QVERIFY(watch.available());
        watch.start();
        // GLib may still hold the settings as they were when GTK read them
        // at start; it says so once it has seen the file change.
        QTRY_VERIFY(watch.busy());
        QVERIFY(banners(QStringLiteral("true")));
        QTRY_VERIFY(!watch.busy());
        QVERIFY(banners(QStringLiteral("false")));
        QTRY_VERIFY(watch.busy());
        QVERIFY(banners(QStringLiteral("true")));
        QTRY_VERIFY(!watch.busy());
    }

    // Plasma's notification server inhibited through its own D-Bus call, as
    // its do-not-disturb button and presentation mode do, and released.
    void plasmaInhibited() {
        if (qgetenv("XDG_CURRENT_DESKTOP") != "KDE") {
            QSKIP("needs KDE Plasma (run as tst_plasma_watches)");
        }
        NotificationServerDndWatch watch(QDBusConnection::sessionBus());
        QVERIFY(watch.available());
        watch.start();
        QTest::qWait(300);
        QVERIFY(!watch.busy());
        QDBusMessage inhibit = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Inhibit"));
        inhibit << QStringLiteral("vorbel-test") << QStringLiteral("a presentation") << QVariantMap();
        const QDBusMessage cookie = QDBusConnection::sessionBus().call(inhibit);
        QCOMPARE(cookie.type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(watch.busy());
        QDBusMessage release = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("UnInhibit"));
        release << cookie.arguments().value(0);
        QCOMPARE(QDBusConnection::sessionBus().call(release).type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(!watch.busy());
    }

    // The monitor names what it watches, one line, and gives a full-screen
    // window as the reason before the desktop's do-not-disturb.
    void monitorSaysWhatItWatches() {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
            QStandardPaths::findExecutable(QStringLiteral("dunstctl")).isEmpty()) {
            QSKIP("needs the X11 desktop (run inside scripts/with-desktop)");
        }
        StdoutCapture capture;
        BusyMonitor monitor(QDBusConnection::sessionBus());
        QSignalSpy reason(&monitor, &BusyMonitor::reasonChanged);
        monitor.start();
        QCOMPARE(capture.text(),
                 QByteArray("推迟提醒：X11 全屏窗口、通知服务的勿扰开关（dunst、KDE Plasma）、Xfce "
                            "通知的勿扰模式、通话（摄像头）\n"));
        Drawn film;
        film.resize(320, 200);
        film.show();
        film.requestActivate();
        QTRY_VERIFY(film.isActive());
        QVERIFY(run(QStringLiteral("dunstctl"), {QStringLiteral("set-paused"), QStringLiteral("true")}));
        QTRY_COMPARE(monitor.reason(), BusyReason::DesktopDnd);
        film.showFullScreen();
        QTRY_COMPARE(monitor.reason(), BusyReason::FullScreen);
        film.showNormal();
        QTRY_COMPARE(monitor.reason(), BusyReason::DesktopDnd);
        QVERIFY(run(QStringLiteral("dunstctl"), {QStringLiteral("set-paused"), QStringLiteral("false")}));
        QTRY_COMPARE(monitor.reason(), BusyReason::None);
        QCOMPARE(reason.size(), 4);
    }
};

QTEST_MAIN(BusyTest)
#include "tst_busy.moc"
