#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "FakeClock.h"
#include "PrivateBus.h"
#include "StdoutCapture.h"
#include "presence/LoginManagerPresence.h"
#include "presence/MutterIdlePresence.h"
#include "presence/PresenceMonitor.h"
#include "presence/PresenceSource.h"

namespace {
// An idle source that is there, or not, as the test says.
class FakeIdleSource final : public PresenceSource {
public:
    explicit FakeIdleSource(bool there) : there_(there) {}
    bool available() const override { return there_; }
    void start() override { started = true; }
    bool started = false;

private:
    bool there_;
};

// A monitor with one idle source the test speaks for, and what it passes on.
struct IdleMonitor {
    PresenceMonitor monitor;
    FakeIdleSource* idle = new FakeIdleSource(true);
    QSignalSpy away{&monitor, &PresenceMonitor::away};
    QSignalSpy back{&monitor, &PresenceMonitor::back};
    IdleMonitor(PrivateBus& bus, const Clock& clock)
        : monitor(bus.connect(QStringLiteral("system")), bus.connect(QStringLiteral("session")),
                  clock) {
        monitor.offerIdleSource(idle, QStringLiteral("idle"));
        monitor.start();
    }
};

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
}  // namespace

// The presence sources against stand-ins of the real services: python3-
// dbusmock's logind template on a bus of the test's own.
class PresenceTest : public QObject {
    Q_OBJECT

    // python3-dbusmock's login manager on `bus`, with the session "auto".
    static bool startLogind(PrivateBus& bus, QProcess& mock) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The template is a system-bus one; here the test's bus stands in.
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());
        mock.setProcessEnvironment(env);
        mock.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                    QStringLiteral("logind")});
        QDBusConnection control = bus.connect(QStringLiteral("control"));
        for (int i = 0; i < 100 && !control.interface()->isServiceRegistered(kLogin).value(); ++i) {
            QTest::qWait(50);
        }
        if (!control.interface()->isServiceRegistered(kLogin).value()) {
            return false;
        }
        QDBusMessage add =
            QDBusMessage::createMethodCall(kLogin, kLoginPath, kMock, QStringLiteral("AddSession"));
        add << QStringLiteral("auto") << QStringLiteral("seat0") << uint(1000)
            << QStringLiteral("someone") << true;
        return control.call(add).type() == QDBusMessage::ReplyMessage;
    }

    static void call(PrivateBus& bus, const QString& path, const QString& interface,
                     const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(kLogin, path, interface, method);
        message.setArguments(arguments);
        bus.connect(QStringLiteral("control")).call(message);
    }

private slots:
    // Lock and unlock (as signals and as the LockedHint property), and the
    // machine going to sleep and waking up, each said once; a resume behind
    // a lock screen is not "back" until the unlock.
    void loginManager() {
        PrivateBus bus;
        QVERIFY(bus.isUp());
        QProcess mock;
        QVERIFY(startLogind(bus, mock));
        FakeClock clock;
        LoginManagerPresence presence(bus.connect(QStringLiteral("presence")), clock);
        QVERIFY(presence.available());
        QSignalSpy away(&presence, &LoginManagerPresence::away);
        QSignalSpy back(&presence, &LoginManagerPresence::back);
        QSignalSpy lost(&presence, &LoginManagerPresence::lost);
        presence.start();
        QTest::qWait(200);  // the session's path asked for and watched

        const QString session = QStringLiteral("org.freedesktop.login1.Session");
        call(bus, kSessionPath, session, QStringLiteral("Lock"));
        QTRY_COMPARE(away.size(), 1);
        QCOMPARE(away[0][0].toDateTime(), clock.now());
        call(bus, kSessionPath, session, QStringLiteral("SetLockedHint"), {true});  // same lock
        call(bus, kSessionPath, session, QStringLiteral("Unlock"));
        QTRY_COMPARE(back.size(), 1);
        QCOMPARE(away.size(), 1);
        call(bus, kSessionPath, session, QStringLiteral("SetLockedHint"), {false});
        call(bus, kSessionPath, session, QStringLiteral("SetLockedHint"), {true});
        QTRY_COMPARE(away.size(), 2);

        const auto sleep = [&bus](bool sleeping) {
            call(bus, kLoginPath, kMock, QStringLiteral("EmitSignal"),
                 {QStringLiteral("org.freedesktop.login1.Manager"),
                  QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
                  QVariant::fromValue(QVariantList{sleeping})});
        };
        sleep(true);  // locked, then asleep: still one absence
        QTest::qWait(200);
        QCOMPARE(away.size(), 2);
        sleep(false);  // woken behind the lock screen
        QTest::qWait(200);
        QCOMPARE(back.size(), 1);
        call(bus, kSessionPath, session, QStringLiteral("SetLockedHint"), {false});
        QTRY_COMPARE(back.size(), 2);
        clock.advance(60);
        sleep(true);
        QTRY_COMPARE(away.size(), 3);
        QCOMPARE(away[2][0].toDateTime(), clock.now());
        sleep(false);
        QTRY_COMPARE(back.size(), 3);

        mock.kill();
        mock.waitForFinished();
        QTRY_COMPARE(lost.size(), 1);
    }

    // GNOME's idle monitor, in the GNOME desktop (ctest's tst_presence_gnome):
    // away once the input has been still for the given time, dated back by
    // that time; back at the next input, made through the shell's own seat.
    void gnomeIdleMonitor() {
        FakeClock clock;
        MutterIdlePresence presence(QDBusConnection::sessionBus(), clock, 1500);
        if (!presence.available()) {
            QSKIP("needs GNOME Shell (run as tst_presence_gnome)");
        }
        // GNOME's session manager, stood in for, with a film holding off
        // idleness: still input is not an absence while it plays.
        QProcess sessionManager;
        sessionManager.start(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                              QStringLiteral("org.gnome.SessionManager"),
                              QStringLiteral("/org/gnome/SessionManager"),
                              QStringLiteral("org.gnome.SessionManager")});
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QString manager = QStringLiteral("org.gnome.SessionManager");
        QTRY_VERIFY(bus.interface()->isServiceRegistered(manager).value());
        const auto mockCall = [&bus, &manager](const QString& method, const QVariantList& args) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                manager, QStringLiteral("/org/gnome/SessionManager"), kMock, method);
            call.setArguments(args);
            return bus.call(call).type() == QDBusMessage::ReplyMessage;
        };
        QVERIFY(mockCall(QStringLiteral("AddProperty"),
                         {manager, QStringLiteral("InhibitedActions"),
                          QVariant::fromValue(QDBusVariant(uint(8)))}));
        QSignalSpy away(&presence, &MutterIdlePresence::away);
        QSignalSpy back(&presence, &MutterIdlePresence::back);
        presence.start();
        QTest::qWait(4000);
        QCOMPARE(away.size(), 0);
        // The film ends: away from then on.
        clock.advance(60);
        QVERIFY(mockCall(QStringLiteral("UpdateProperties"),
                         {manager, QVariantMap{{QStringLiteral("InhibitedActions"),
                                                QVariant::fromValue(uint(0))}}}));
        QVERIFY(mockCall(QStringLiteral("EmitSignal"),
                         {manager, QStringLiteral("InhibitorRemoved"), QStringLiteral("o"),
                          QVariant::fromValue(QVariantList{QVariant::fromValue(
                              QDBusObjectPath(QStringLiteral("/org/gnome/SessionManager/Inhibitor1")))})}));
        QTRY_COMPARE(away.size(), 1);
        QCOMPARE(away[0][0].toDateTime(), clock.now());
        QCOMPARE(back.size(), 0);
        const QString move = QStringLiteral(
            "const Clutter = imports.gi.Clutter; const p = Clutter.get_default_backend()"
            ".get_default_seat().create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);"
            "p.notify_relative_motion(imports.gi.GLib.get_monotonic_time(), 5, 5); true");
        QCOMPARE(QProcess::execute(QStringLiteral(VORBEL_SOURCE_DIR "/scripts/gnome-shell-call"),
                                   {QStringLiteral("eval"), move}),
                 0);
        QTRY_COMPARE(back.size(), 1);
        // Still again: away again, once.
        // Still again, with nothing holding idleness off: away again, once,
        // dated back by the still time.
        QTRY_COMPARE_WITH_TIMEOUT(away.size(), 2, 10000);
        QCOMPARE(away[1][0].toDateTime(), clock.now().addMSecs(-1500));
        QTest::qWait(500);
        QCOMPARE(away.size(), 2);
        sessionManager.kill();
        sessionManager.waitForFinished();
    }

    // A film or a call holding an idle inhibitor with the login manager
    // makes still input presence: the idle source's "away" is not passed on
    // while it holds, nor its "back"; an inhibitor that goes while the input
    // is still still is an absence from then on. A lock is an absence all the
    // same.
    void loginIdleInhibitorIsPresence() {
        PrivateBus bus;
        QVERIFY(bus.isUp());
        QProcess mock;
        QVERIFY(startLogind(bus, mock));
        const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
        const auto inhibit = [&](const QString& actions) {
            call(bus, kLoginPath, kMock, QStringLiteral("UpdateProperties"),
                 {manager, QVariantMap{{QStringLiteral("BlockInhibited"), actions}}});
        };
        call(bus, kLoginPath, kMock, QStringLiteral("AddProperty"),
             {manager, QStringLiteral("BlockInhibited"),
              QVariant::fromValue(QDBusVariant(QStringLiteral("handle-lid-switch:idle")))});
        FakeClock clock;
        IdleMonitor m(bus, clock);
        FakeIdleSource* idle = m.idle;
        QSignalSpy& away = m.away;
        QSignalSpy& back = m.back;
        QTest::qWait(300);  // the inhibitors asked for

        const QDateTime stillSince = clock.now();
        emit idle->away(stillSince);
        emit idle->back();
        QCOMPARE(away.size(), 0);
        QCOMPARE(back.size(), 0);

        emit idle->away(stillSince);
        clock.advance(600);
        inhibit(QStringLiteral("handle-lid-switch"));  // the film ends, nobody there
        QTRY_COMPARE(away.size(), 1);
        QCOMPARE(away[0][0].toDateTime(), clock.now());
        emit idle->back();
        QCOMPARE(back.size(), 1);

        // Not inhibited: passed on as it comes, dated as the source says.
        emit idle->away(stillSince);
        QCOMPARE(away.size(), 2);
        QCOMPARE(away[1][0].toDateTime(), stillSince);
        inhibit(QStringLiteral("sleep:idle"));  // a film started later changes nothing
        emit idle->back();
        QTRY_COMPARE(back.size(), 2);

        // Locking the screen over a film is leaving.
        QTest::qWait(200);
        call(bus, kSessionPath, QStringLiteral("org.freedesktop.login1.Session"),
             QStringLiteral("Lock"));
        QTRY_COMPARE(away.size(), 3);
        mock.kill();
        mock.waitForFinished();
    }

    // A call or a full-screen window is presence, as an idle inhibitor is:
    // still input meanwhile is passed on as an absence only if it outlasts
    // them, and then from their end. An absence already told stays.
    void callOrFullScreenIsPresence() {
        PrivateBus bus;
        QVERIFY(bus.isUp());
        FakeClock clock;
        IdleMonitor m(bus, clock);
        PresenceMonitor& monitor = m.monitor;
        FakeIdleSource* idle = m.idle;
        QSignalSpy& away = m.away;
        QSignalSpy& back = m.back;

        const QDateTime lastInput = clock.now();
        monitor.setPresentWhileBusy(true);
        emit idle->away(lastInput);
        clock.advance(3600);
        QCOMPARE(away.size(), 0);
        monitor.setPresentWhileBusy(false);  // the call ends, nobody typing
        QCOMPARE(away.size(), 1);
        QCOMPARE(away[0][0].toDateTime(), clock.now());
        emit idle->back();
        QCOMPARE(back.size(), 1);

        monitor.setPresentWhileBusy(true);
        emit idle->away(clock.now());
        emit idle->back();  // typed during the call
        monitor.setPresentWhileBusy(false);
        QCOMPARE(away.size(), 1);
        QCOMPARE(back.size(), 1);

        emit idle->away(clock.now());  // away before the film started by itself
        monitor.setPresentWhileBusy(true);
        QCOMPARE(away.size(), 2);
        QCOMPARE(back.size(), 1);
    }

    // The monitor names its sources on the console, one line; none here, or
    // the login manager. A source that goes away says so and lets go, and
    // says so again when it is back.
    void monitorSaysWhatItUses() {
        PrivateBus bus;
        QVERIFY(bus.isUp());
        FakeClock clock;
        {
            StdoutCapture capture;
            PresenceMonitor monitor(bus.connect(QStringLiteral("a")), bus.connect(QStringLiteral("b")),
                                    clock);
            monitor.start();
            QVERIFY(!monitor.detects());
            QCOMPARE(capture.text(), QByteArray("离开检测：此桌面无法检测离开，离开时间仍计为久坐\n"));
        }
        {
            // One idle source: the first offered that is there.
            StdoutCapture capture;
            PresenceMonitor monitor(bus.connect(QStringLiteral("e")), bus.connect(QStringLiteral("f")),
                                    clock);
            monitor.offerIdleSource(new FakeIdleSource(false), QStringLiteral("absent"));
            auto* first = new FakeIdleSource(true);
            monitor.offerIdleSource(first, QStringLiteral("first"));
            monitor.offerIdleSource(new FakeIdleSource(true), QStringLiteral("second"));
            QSignalSpy away(&monitor, &PresenceMonitor::away);
            monitor.start();
            QCOMPARE(monitor.sources(), QStringList{QStringLiteral("first")});
            QVERIFY(first->started);
            emit first->away(clock.now());
            QCOMPARE(away.size(), 1);
            QCOMPARE(capture.text(), QByteArray("离开检测：first\n"));
        }
        QProcess mock;
        QVERIFY(startLogind(bus, mock));
        StdoutCapture capture;
        PresenceMonitor monitor(bus.connect(QStringLiteral("c")), bus.connect(QStringLiteral("d")),
                                clock);
        QSignalSpy back(&monitor, &PresenceMonitor::back);
        monitor.start();
        QVERIFY(monitor.detects());
        QCOMPARE(monitor.sources(), QStringList{QStringLiteral("登录管理器（锁屏与睡眠）")});
        mock.kill();
        mock.waitForFinished();
        QTRY_VERIFY(!monitor.detects());
        QCOMPARE(back.size(), 1);
        QVERIFY(capture.text().contains("离开检测：登录管理器（锁屏与睡眠） 已不可用"));

        // The login manager restarted (an upgrade): taken up again, and it
        // tells of a lock as before.
        StdoutCapture returned;
        QProcess again;
        QVERIFY(startLogind(bus, again));
        QTRY_VERIFY(monitor.detects());
        QCOMPARE(returned.text(), QByteArray("离开检测：登录管理器（锁屏与睡眠） 已恢复\n"));
        QSignalSpy away(&monitor, &PresenceMonitor::away);
        QTest::qWait(200);  // the session's path asked for and watched
        call(bus, kSessionPath, QStringLiteral("org.freedesktop.login1.Session"),
             QStringLiteral("Lock"));
        QTRY_COMPARE(away.size(), 1);
        again.kill();
        again.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(PresenceTest)
#include "tst_presence.moc"
