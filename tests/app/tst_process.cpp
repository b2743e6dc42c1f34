/*
 * Starts the built program with its own temporary config directory and waits until it prints its
 * launch report. It then sends SIGTERM or SIGINT. It checks for a normal zero exit, a single sync
 * report ending in true, and a written settings file.
 */
#include <signal.h>

#include <QtTest>

// The real program, started as a user would start it: SIGTERM and SIGINT end
// it through the ordinary quit path, with exactly one offline report.
class ProcessTest : public QObject {
    Q_OBJECT

private slots:
    void quitsCleanlyOnSignal_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void quitsCleanlyOnSignal() {
        QFETCH(int, signalNumber);
        // The program needs a display to start, so a headless run skips.
        if (qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            QSKIP("needs a desktop session (scripts/with-desktop)");
        }
        QTemporaryDir config;
        QProcess vorbel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Sends the settings to the temporary directory, where the vorbel.ini check at the end
        // looks.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        vorbel.setProcessEnvironment(env);
        vorbel.setProcessChannelMode(QProcess::SeparateChannels);
        vorbel.start(QStringLiteral(VORBEL_BINARY), {});
        QVERIFY(vorbel.waitForStarted(5000));

        // Up and counting: the launch report has been made.
        QByteArray out;
        // Each read drains standard output, so it is appended to out and not reread; the trailing
        // space keeps reportMacStateSync from passing as the launch report.
        QTRY_VERIFY_WITH_TIMEOUT(
            (out += vorbel.readAllStandardOutput()).contains("reportMacState "), 10000);

        ::kill(pid_t(vorbel.processId()), signalNumber);
        QVERIFY(vorbel.waitForFinished(3500));
        // Death by a signal's default action would give a crash exit, so a normal exit with code
        // zero shows that the signal reached the quit path.
        QCOMPARE(vorbel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vorbel.exitCode(), 0);

        out += vorbel.readAllStandardOutput();
        QCOMPARE(out.count("reportMacStateSync"), 1);
        const int at = out.indexOf("reportMacStateSync");
        const QByteArray line = out.mid(at, out.indexOf('\n', at) - at);
        QVERIFY2(line.endsWith("|true"), line.constData());  // wentOffline
        QVERIFY(QFile::exists(config.filePath(QStringLiteral("vorbel/vorbel.ini"))));
    }
};

QTEST_GUILESS_MAIN(ProcessTest)
#include "tst_process.moc"
