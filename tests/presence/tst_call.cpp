#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "presence/CameraWatch.h"
#include "presence/MicrophoneWatch.h"

namespace {
// A program other than this one holding `path` open until its input ends
// (the camera watch does not count this process's own opens).
class Holder {
public:
    explicit Holder(const QString& path) {
        process_.start(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("exec 3<\"$0\"; echo open; cat >/dev/null"), path});
        process_.waitForReadyRead(5000);
    }
    ~Holder() { release(); }
    void release() {
        process_.closeWriteChannel();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
};

// A recording stream from tests/support/capture_stream.cpp.
class Recorder {
public:
    explicit Recorder(const QStringList& arguments) {
        process_.start(QStringLiteral(VORBEL_CAPTURE_STREAM), arguments);
    }
    ~Recorder() { stop(); }
    bool ready() {
        return process_.waitForReadyRead(10000) && process_.readAll().contains("recording");
    }
    void stop() {
        process_.closeWriteChannel();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
};

QStringList lastStates(const QSignalSpy& spy) {
    QStringList states;
    for (const QList<QVariant>& change : spy) {
        states << change.at(0).toString() + (change.at(1).toBool() ? "+" : "-");
    }
    return states;
}
}  // namespace

// What tells that a call is going on, against the real thing: the sound
// server's recording streams (PipeWire with its PulseAudio server, started by
// scripts/with-desktop --sound; PulseAudio itself with --pulseaudio, where
// the microphone cases run again), and the kernel's open and close events on
// device nodes, with plain files in a folder of the test standing in for
// /dev/video* (there is no camera here).
class CallTest : public QObject {
    Q_OBJECT
private slots:
    // Which video nodes are cameras: what udev recorded of their V4L2
    // capabilities where it did, else the kernel's name for the device.
    void whichNodesAreCameras_data() {
        QTest::addColumn<QByteArray>("udevRecord");
        QTest::addColumn<QString>("kernelName");
        QTest::addColumn<bool>("camera");
        const QByteArray head = "I:1234\nE:ID_V4L_VERSION=2\nE:ID_V4L_PRODUCT=";
        QTest::newRow("a webcam") << head + "HD Webcam\nE:ID_V4L_CAPABILITIES=:capture:\nG:uaccess\n"
                                  << QStringLiteral("HD Webcam") << true;
        QTest::newRow("its metadata node") << head + "HD Webcam\nE:ID_V4L_CAPABILITIES=:\n"
                                           << QStringLiteral("HD Webcam") << false;
        QTest::newRow("a TV card") << QByteArray("E:ID_V4L_CAPABILITIES=:capture:audio:tuner:\n")
                                   << QString() << true;
        QTest::newRow("a decoder") << QByteArray("E:ID_V4L_CAPABILITIES=:capture:video_output:\n")
                                   << QStringLiteral("Integrated Camera") << false;
        QTest::newRow("a virtual camera's output")
            << QByteArray("E:ID_V4L_CAPABILITIES=:video_output:\n")
            << QStringLiteral("OBS Virtual Camera") << false;
        // No udev: the kernel's name decides.
        QTest::newRow("a laptop camera") << QByteArray() << QStringLiteral("Integrated Camera: Integrated C")
                                         << true;
        QTest::newRow("a USB camera") << QByteArray() << QStringLiteral("USB2.0 HD UVC WebCam: USB2.0 HD")
                                      << true;
        QTest::newRow("Raspberry Pi's decoder") << QByteArray()
                                                << QStringLiteral("bcm2835-codec-decode") << false;
        QTest::newRow("Raspberry Pi's HEVC decoder") << QByteArray() << QStringLiteral("rpivid")
                                                     << false;
        QTest::newRow("Rockchip's decoder") << QByteArray() << QStringLiteral("rkvdec") << false;
        QTest::newRow("a VPU") << QByteArray() << QStringLiteral("hantro-vpu") << false;
        QTest::newRow("Allwinner's decoder") << QByteArray() << QStringLiteral("cedrus") << false;
        QTest::newRow("a camera behind an image processor")
            << QByteArray() << QStringLiteral("rkisp1_mainpath") << true;
        QTest::newRow("v4l2loopback") << QByteArray() << QStringLiteral("Dummy video device (0x0000)")
                                      << false;
        QTest::newRow("nothing known") << QByteArray() << QString() << true;
    }
    void whichNodesAreCameras() {
        QFETCH(QByteArray, udevRecord);
        QFETCH(QString, kernelName);
        QFETCH(bool, camera);
        QCOMPARE(CameraWatch::isCamera(udevRecord, kernelName), camera);
    }

    // Another program opening and closing a "camera": seen both ways, for
    // nodes there at the start, opened before it, or appearing later; other
    // files in the folder are not cameras; a camera stays open while any
    // program still holds it.
    void cameraOpensAndCloses() {
        QTemporaryDir dev;
        QVERIFY(dev.isValid());
        const QString video0 = dev.filePath(QStringLiteral("video0"));
        const QString video1 = dev.filePath(QStringLiteral("video1"));
        const QString other = dev.filePath(QStringLiteral("videoloop"));
        for (const QString& path : {video0, other}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        Holder early(video0);

        CameraWatch watch(dev.path());
        QVERIFY(watch.available());
        QSignalSpy changes(&watch, &CameraWatch::cameraChanged);
        watch.start();
        QCOMPARE(lastStates(changes), QStringList({"video0+"}));  // open before the watch
        early.release();
        QTRY_COMPARE(lastStates(changes), QStringList({"video0+", "video0-"}));

        { Holder touched(other); }
        {
            QFile later(video1);
            QVERIFY(later.open(QIODevice::WriteOnly));  // plugged in: this process makes it
        }
        QTest::qWait(200);  // the watch takes it up from the event
        {
            Holder first(video1);
            QTRY_COMPARE(changes.size(), 3);
            Holder second(video1);
            first.release();
            QTest::qWait(200);
            QCOMPARE(changes.size(), 3);  // the second still holds it
        }
        QTRY_COMPARE(lastStates(changes),
                     QStringList({"video0+", "video0-", "video1+", "video1-"}));
        QVERIFY(QFile::remove(video1));
        Holder again(video0);
        QTRY_COMPARE(changes.size(), 5);
        QCOMPARE(lastStates(changes).last(), QStringLiteral("video0+"));
    }

    // Which recording streams count as a microphone in use.
    void microphone_data() {
        QTest::addColumn<QStringList>("stream");
        QTest::addColumn<bool>("recording");
        QTest::newRow("a call records from a microphone")
            << QStringList{"vorbel-microphone"} << true;
        QTest::newRow("a screen recorder records what is played")
            << QStringList{"vorbel-speakers.monitor"} << false;
        QTest::newRow("a volume applet's level meter")
            << QStringList{"vorbel-microphone", "peak"} << false;
        QTest::newRow("a paused recording") << QStringList{"vorbel-microphone", "corked"} << false;
    }
    void microphone() {
        QFETCH(QStringList, stream);
        QFETCH(bool, recording);
        QVERIFY2(MicrophoneWatch::serverAvailable(),
                 "run inside scripts/with-desktop --sound or --pulseaudio");
        MicrophoneWatch watch;
        QSignalSpy changed(&watch, &MicrophoneWatch::recordingChanged);
        watch.start();
        Recorder recorder(stream);
        QVERIFY(recorder.ready());
        if (recording) {
            QTRY_VERIFY(watch.recording());
            recorder.stop();
            QTRY_VERIFY(!watch.recording());
            QCOMPARE(changed.size(), 2);
        } else {
            // A call beside it, which counts, and ends: what stays is the
            // stream that must not count.
            Recorder call({QStringLiteral("vorbel-microphone")});
            QVERIFY(call.ready());
            QTRY_VERIFY(watch.recording());
            call.stop();
            QTRY_VERIFY(!watch.recording());
            QTest::qWait(300);
            QVERIFY(!watch.recording());
            QCOMPARE(changed.size(), 2);
        }
    }

    // The sound server goes away mid-call and comes back (a restart): no
    // recording meanwhile, and the watch finds the server again by itself.
    // A PulseAudio daemon of this test's own, on a socket of its own.
    void serverRestarts() {
        QProcess copy;
        copy.start(QStringLiteral(VORBEL_SOURCE_DIR "/scripts/pulseaudio-copy"), {});
        QVERIFY(copy.waitForFinished(120000) && copy.exitCode() == 0);
        const QString root = QString::fromUtf8(copy.readAllStandardOutput().trimmed());
        const QString modules =
            QDir(root + QStringLiteral("/usr/lib")).entryList({QStringLiteral("pulse-*")}).value(0);
        QVERIFY(!modules.isEmpty());
        const QString moduleDir = root + QStringLiteral("/usr/lib/") + modules + "/modules";
        QTemporaryDir here;
        const QString socket = here.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString arch = QDir(root + QStringLiteral("/usr/lib"))
                                 .entryList({QStringLiteral("*-linux-*")}, QDir::Dirs)
                                 .value(0);
        env.insert(
            QStringLiteral("LD_LIBRARY_PATH"),
            root + QStringLiteral("/usr/lib/") + arch + QStringLiteral("/pulseaudio:") + moduleDir);
        // A desktop's own server may hold PulseAudio's bus name; this one
        // needs no bus.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + here.filePath(QStringLiteral("no-bus")));
        const auto startServer = [&](QProcess& server) {
            server.setProcessEnvironment(env);
            server.start(
                root + QStringLiteral("/usr/bin/pulseaudio"),
                {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                 QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                 QStringLiteral("--dl-search-path=") + moduleDir, QStringLiteral("-L"),
                 QStringLiteral("module-native-protocol-unix socket=") + socket,
                 QStringLiteral("-L"),
                 QStringLiteral("module-null-source source_name=vorbel-microphone")});
            QDeadlineTimer up(10000);
            while (!QFileInfo::exists(socket) && !up.hasExpired()) {
                QTest::qWait(20);
            }
            return QFileInfo::exists(socket);
        };
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
        QProcess server;
        QVERIFY(startServer(server));
        MicrophoneWatch watch;
        watch.start();
        {
            Recorder call({QStringLiteral("vorbel-microphone")});
            QVERIFY(call.ready());
            QTRY_VERIFY(watch.recording());
            server.kill();
            QVERIFY(server.waitForFinished(5000));
            QTRY_VERIFY(!watch.recording());
        }
        QFile::remove(socket);
        QProcess again;
        QVERIFY(startServer(again));
        Recorder call({QStringLiteral("vorbel-microphone")});
        QVERIFY(call.ready());
        QTRY_VERIFY_WITH_TIMEOUT(watch.recording(), 10000);
        call.stop();
        QTRY_VERIFY(!watch.recording());
        again.terminate();
        again.waitForFinished(5000);
        qunsetenv("PULSE_SERVER");
    }

    // A program of PipeWire's own (not through the PulseAudio library), as
    // OBS or a native call client records.
    void pipewireNativeRecording() {
        MicrophoneWatch watch;
        watch.start();
        QProcess record;
        record.start(QStringLiteral("pw-record"),
                     {QStringLiteral("--target"), QStringLiteral("vorbel-microphone"),
                      QStringLiteral("/dev/null")});
        QVERIFY(record.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(watch.recording(), 10000);
        record.terminate();
        QVERIFY(record.waitForFinished(5000));
        QTRY_VERIFY(!watch.recording());
    }
};

QTEST_GUILESS_MAIN(CallTest)
#include "tst_call.moc"
