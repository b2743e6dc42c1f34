/*
 * Writes settings files of many shapes before the timer is created, then checks what TimerManager
 * takes from them and what it writes back. Each row gives the raw file and the expected interval,
 * rest length, floating-window flag and first work-phase count. Two further cases cover the
 * write-back itself. A key the timer does not know must survive it. A store that cannot be written
 * must leave the program running on its in-memory values and print one message.
 */
#include <QtTest>

#include "StdoutCapture.h"
#include "TimerFixture.h"

// What the timer loads from the settings file a user (or an older or newer
// version, or a crash) left behind, and what it writes back.
class PreferencesLoadTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the file bytes, then the loaded interval and rest minutes, the
    // floating-window flag, and the seconds the first work phase starts from.
    void loadsFromStoredFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<qint64>("rest");
        QTest::addColumn<bool>("floating");
        QTest::addColumn<qint64>("remaining");

        // A null array means no file is written at all, so every value is a default: 45 min gives
        // 2700 s.
        QTest::newRow("no file") << QByteArray() << qint64(45) << qint64(5) << true << qint64(2700);
        QTest::newRow("values kept") << QByteArray(
                                            "[General]\nreminderInterval=25\n"
                                            "restIntervalMinutes=10\n"
                                            "showFloatingWindow=true\n")
                                     << qint64(25) << qint64(10) << true << qint64(1500);
        QTest::newRow("zeros select defaults")
            << QByteArray("[General]\nreminderInterval=0\nrestIntervalMinutes=0\n") << qint64(45)
            << qint64(5) << true << qint64(2700);
        // On load, rest minutes outside 1..30 fall back to the default 5 and are not clamped. The
        // setter behaves differently and clamps, as in the settingsDuringPhases rows.
        QTest::newRow("rest 31 is out of range")
            << QByteArray("[General]\nrestIntervalMinutes=31\n") << qint64(45) << qint64(5) << true
            << qint64(2700);
        QTest::newRow("rest 30 is in range") << QByteArray("[General]\nrestIntervalMinutes=30\n")
                                             << qint64(45) << qint64(30) << true << qint64(2700);
        QTest::newRow("rest 1 is in range") << QByteArray("[General]\nrestIntervalMinutes=1\n")
                                            << qint64(45) << qint64(1) << true << qint64(2700);
        // A non-positive interval is kept as stored, but the phase still lasts at least one
        // minute, so -3 gives 60 s.
        QTest::newRow("negative interval kept, phase of one minute")
            << QByteArray("[General]\nreminderInterval=-3\n") << qint64(-3) << qint64(5) << true
            << qint64(60);
        QTest::newRow("stored false is honoured")
            << QByteArray("[General]\nshowFloatingWindow=false\n") << qint64(45) << qint64(5)
            << false << qint64(2700);
        QTest::newRow("interval above the slider range kept")
            << QByteArray("[General]\nreminderInterval=500\n") << qint64(500) << qint64(5) << true
            << qint64(30000);
        // The largest qint64 of minutes times 60 would overflow, so the expected count is the
        // largest qint64. The product is saturated rather than allowed to wrap.
        QTest::newRow("huge interval does not overflow")
            << QByteArray("[General]\nreminderInterval=9223372036854775807\n")
            << qint64(9223372036854775807) << qint64(5) << true
            << std::numeric_limits<qint64>::max();
        QTest::newRow("not numbers, not a boolean")
            << QByteArray(
                   "[General]\nreminderInterval=abc\nrestIntervalMinutes=12x\n"
                   "showFloatingWindow=maybe\n")
            << qint64(45) << qint64(5) << true << qint64(2700);
        // Keys read before the cut are kept (25 min gives 1500 s), and the partial key is dropped.
        QTest::newRow("truncated mid-key") << QByteArray("[General]\nreminderInterval=25\nrestInt")
                                           << qint64(25) << qint64(5) << true << qint64(1500);
        // The explicit length keeps the embedded zero byte, which a plain C-string constructor
        // would stop at. The trailing terminator is left out.
        static const char garbage[] = "\x00\xff\xfe[[[=\n==\x01\x02\nreminderInterval\n";
        QTest::newRow("binary garbage") << QByteArray(garbage, sizeof garbage - 1) << qint64(45)
                                        << qint64(5) << true << qint64(2700);
        // Values stored in other serialized forms are not read as the expected type, so each key
        // falls back to its default.
        QTest::newRow("other version's types")
            << QByteArray(
                   "[General]\nreminderInterval=@ByteArray(abc)\n"
                   "restIntervalMinutes=1, 2\nshowFloatingWindow=@Invalid()\n")
            << qint64(45) << qint64(5) << true << qint64(2700);
    }
    void loadsFromStoredFile() {
        QFETCH(QByteArray, file);
        QFETCH(qint64, interval);
        QFETCH(qint64, rest);
        QFETCH(bool, floating);
        QFETCH(qint64, remaining);

        TimerFixture f;
        // Only rows with a non-null array write a file, which lets the first row test a missing
        // file.
        if (!file.isNull()) {
            QFile out(f.settingsPath());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        // The new Preferences must be in place before create(), so that TimerManager loads from
        // the file just written.
        f.preferences = std::make_unique<Preferences>(f.settingsPath());
        TimerManager& tm = f.create();
        QCOMPARE(tm.intervalMinutes(), interval);
        QCOMPARE(tm.restMinutes(), rest);
        QCOMPARE(tm.showFloatingWindow(), floating);
        QCOMPARE(tm.remainingSeconds(), remaining);
        QVERIFY(tm.isRunning());
        QVERIFY(!tm.isRestPhase());

        // The loaded values are written back, so the next start reads them.
        const auto again = f.reread();
        // Resolved defaults are stored too. For example, the rest 31 row reads back 5, not 31.
        QCOMPARE(again->integer(PrefKeys::reminderInterval), std::optional<qint64>(interval));
        QCOMPARE(again->integer(PrefKeys::restIntervalMinutes), std::optional<qint64>(rest));
        QCOMPARE(again->boolean(PrefKeys::showFloatingWindow), std::optional<bool>(floating));
    }

    // An unknown key from another version must still be in the file after the timer's own
    // write-back.
    void keysOfOtherVersionsSurviveTheWriteBack() {
        TimerFixture f;
        {
            QFile out(f.settingsPath());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("[General]\nfutureKey=keep me\nreminderInterval=20\n");
        }
        f.preferences = std::make_unique<Preferences>(f.settingsPath());
        f.create();
        QCOMPARE(f.reread()->string("futureKey"),
                 std::optional<QString>(QStringLiteral("keep me")));
    }

    // A store that cannot be written: the program runs on the values in
    // memory and says so once, not on every write.
    void unwritableStoreKeepsRunning() {
        TimerFixture f;
        // A plain file takes the name of the folder the store would live in, so the store's
        // directories cannot be made and every write fails.
        QFile blocker(f.dir.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        StdoutCapture capture;
        f.preferences = std::make_unique<Preferences>(
            f.dir.filePath(QStringLiteral("not-a-folder/vorbel/vorbel.ini")));
        TimerManager& tm = f.create();
        // The setters still work in memory: 30 min gives a 1800 s count.
        tm.setIntervalMinutes(30);
        tm.setRestMinutes(10);
        QCOMPARE(tm.intervalMinutes(), 30);
        QCOMPARE(tm.remainingSeconds(), 1800);
        QVERIFY(!f.preferences->sync());
        const QByteArray out = capture.text();
        // The message appears exactly once, even though the load write-back, both setters and the
        // sync all failed.
        QCOMPARE(out.count("设置无法保存"), 1);
    }
};

QTEST_GUILESS_MAIN(PreferencesLoadTest)
#include "tst_preferences_load.moc"
