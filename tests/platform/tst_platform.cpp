/*
 * Tests the platform layer: Preferences persistence, the local clock fields, minute-to-second
 * conversion, and reading the pretty host name. Most Preferences tests write a settings file into
 * a QTemporaryDir and open it with Preferences. Some also reopen it with a fresh instance to prove
 * that values reached the disk, that unchanged values cause no save, and that unreadable files or
 * FIFOs are moved aside. Console messages are counted through StdoutCapture, and file modes and
 * inodes are read with stat. FakeClock supplies a fixed UTC instant and offset for the calendar
 * checks.
 */
#include <sys/stat.h>
#include <sys/types.h>

#include <limits>

#include <QtTest>

#include "FakeClock.h"
#include "StdoutCapture.h"
#include "platform/Clock.h"
#include "platform/HostInfo.h"
#include "platform/Preferences.h"

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    // Absent and unreadable values are told apart from stored zeros and
    // falses, and every value survives a fresh read of the file.
    void preferencesRoundTrip() {
        QTemporaryDir dir;
        // The sub folder does not exist yet, so the first save must create it.
        const QString path = dir.filePath(QStringLiteral("sub/vorbel.ini"));
        {
            Preferences p(path);
            // On a file that does not exist, every getter returns nullopt rather than a zero or
            // empty default.
            QCOMPARE(p.integer(PrefKeys::reminderInterval), std::nullopt);
            QCOMPARE(p.boolean(PrefKeys::showFloatingWindow), std::nullopt);
            QCOMPARE(p.string(PrefKeys::syncHost), std::nullopt);
            QCOMPARE(p.data(PrefKeys::dndPeriods), std::nullopt);
            QVERIFY(!p.contains(PrefKeys::showFloatingWindow));

            // Zero, a negative number and false are stored on purpose, to show that they come back
            // as values and not as absent.
            p.setInteger(PrefKeys::reminderInterval, 0);
            p.setInteger(PrefKeys::restIntervalMinutes, -3);
            p.setBoolean(PrefKeys::showFloatingWindow, false);
            p.setString(PrefKeys::syncHost, QStringLiteral("例子.example:8443"));
            // The length is given explicitly because the bytes contain a NUL, which would end a
            // plain C string, and a 0xff byte that is not UTF-8.
            p.setData(PrefKeys::dndPeriods, QByteArray("[{\"a\":1}]\n\x00\xff", 13));
            QVERIFY(p.sync());
        }
        // A new instance rereads the file, so these checks see only what reached the disk.
        Preferences p(path);
        QCOMPARE(p.integer(PrefKeys::reminderInterval), std::optional<qint64>(0));
        QCOMPARE(p.integer(PrefKeys::restIntervalMinutes), std::optional<qint64>(-3));
        QCOMPARE(p.boolean(PrefKeys::showFloatingWindow), std::optional<bool>(false));
        QVERIFY(p.contains(PrefKeys::showFloatingWindow));
        QCOMPARE(p.string(PrefKeys::syncHost),
                 std::optional<QString>(QStringLiteral("例子.example:8443")));
        QCOMPARE(p.data(PrefKeys::dndPeriods),
                 std::optional<QByteArray>(QByteArray("[{\"a\":1}]\n\x00\xff", 13)));

        p.remove(PrefKeys::syncHost);
        // A new instance no longer finds the key, so remove alone, without sync, already saved the
        // file.
        QVERIFY(!Preferences(path).contains(PrefKeys::syncHost));
    }

    // Setting what the file already holds (each start sets the intervals it
    // has just read) leaves the file alone: a save replaces the whole file.
    // Anything else is saved, including a text form the program would not
    // write.
    void valuesTheFileHoldsAreNotWrittenAgain() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vorbel.ini"));
        QVERIFY(writeFile(path,
                          "[General]\nreminderInterval=25\nshowFloatingWindow=true\n"
                          "restIntervalMinutes=05\nsync.host=a.b\n"
                          "vorbel_dnd_periods=@ByteArray([])\n"));
        // Because a save replaces the whole file, a changed inode shows a save happened and an
        // unchanged one shows none. The function returns 0 if stat fails.
        const auto inode = [&path] {
            struct stat info {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
        };
        const ino_t original = inode();
        Preferences p(path);
        p.setInteger(PrefKeys::reminderInterval, 25);
        p.setBoolean(PrefKeys::showFloatingWindow, true);
        p.setString(PrefKeys::syncHost, QStringLiteral("a.b"));
        p.setData(PrefKeys::dndPeriods, QByteArray("[]"));
        // Removing a key the file does not hold is also no save.
        p.remove(PrefKeys::syncPendingEvents);
        QCOMPARE(inode(), original);

        p.setInteger(PrefKeys::restIntervalMinutes, 5);  // "05" becomes "5"
        QVERIFY(inode() != original);
        const ino_t second = inode();
        // Each later real change saves again, with a new inode each time.
        p.setInteger(PrefKeys::reminderInterval, 30);
        QVERIFY(inode() != second);
        QCOMPARE(Preferences(path).integer(PrefKeys::reminderInterval), std::optional<qint64>(30));
        QCOMPARE(Preferences(path).integer(PrefKeys::restIntervalMinutes),
                 std::optional<qint64>(5));
    }

    void unparsableFileIsSetAside() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vorbel.ini"));
        // The "[broken" header lacks its closing bracket, so the file cannot be parsed.
        QVERIFY(writeFile(
            path, "[General]\nreminderInterval=25\n[broken\nvorbel_dnd_periods=@ByteArray([])\n"));
        Preferences p(path);
        // The first save moves the unparsable original aside, under a name that begins with
        // vorbel.ini.unreadable-.
        p.setInteger(PrefKeys::restIntervalMinutes, 5);
        const QStringList copies =
            QDir(dir.path()).entryList({QStringLiteral("vorbel.ini.unreadable-*")});
        QCOMPARE(copies.size(), 1);
        QFile copy(dir.filePath(copies.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(copy.readAll().contains("[broken"));
    }

    // Qt's reader silently stops taking keys after an unbalanced quote; the
    // first write would then keep only what it read. The whole file is kept
    // aside, every key line after the bad one that reads on its own is taken
    // back (the pairing survives), and the console names what was lost.
    void unbalancedQuoteKeepsTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vorbel.ini"));
        // Only the wechatNick line opens a quote it never closes. The last line, broken="x, has a
        // stray quote of its own, so it cannot be read on its own.
        const QByteArray original =
            "[General]\nreminderInterval=25\nsync.wechatNick=\"Lin\nsync.host=a.b\n"
            "sync.openid=openid-1\nsync.pendingEvents=@ByteArray([])\nshowFloatingWindow=false\n"
            "broken=\"x\n";
        QVERIFY(writeFile(path, original));
        StdoutCapture capture;
        {
            Preferences p(path);
            QCOMPARE(p.integer(PrefKeys::reminderInterval), std::optional<qint64>(25));
            QCOMPARE(p.string(PrefKeys::syncHost), std::optional<QString>(QStringLiteral("a.b")));
            QCOMPARE(p.string(PrefKeys::syncOpenid),
                     std::optional<QString>(QStringLiteral("openid-1")));
            // The @ByteArray text is decoded back to its two bytes.
            QCOMPARE(p.data(PrefKeys::syncPendingEvents), std::optional<QByteArray>("[]"));
            QCOMPARE(p.boolean(PrefKeys::showFloatingWindow), std::optional<bool>(false));
            // The line with the stray quote keeps what it says itself.
            QCOMPARE(p.string(PrefKeys::syncWechatNick),
                     std::optional<QString>(QStringLiteral("Lin")));
            p.setInteger(PrefKeys::restIntervalMinutes, 5);
        }
        // The recovery message gives the number of settings taken back line by line.
        QVERIFY(capture.text().contains("已逐行找回 5 项设置"));
        // Because the recovery worked, the program does not fall back to treating the whole file
        // as unset.
        QVERIFY(!capture.text().contains("无法读取，已按未设置处理"));
        // Saved back: a second start reads it whole, silently.
        const Preferences again(path);
        QCOMPARE(again.string(PrefKeys::syncHost), std::optional<QString>(QStringLiteral("a.b")));
        QCOMPARE(again.integer(PrefKeys::restIntervalMinutes), std::optional<qint64>(5));
        // Counted over both starts, the warning appears exactly once: the rewritten file is read
        // cleanly the second time.
        QCOMPARE(capture.text().count("设置文件无法完整解析"), 1);
        const QStringList copies =
            QDir(dir.path()).entryList({QStringLiteral("vorbel.ini.unreadable-*")});
        QCOMPARE(copies.size(), 1);
        QFile copy(dir.filePath(copies.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The copy set aside is the original, byte for byte.
        QCOMPARE(copy.readAll(), original);
    }

    // A well-formed file is not copied, however it was written.
    void wholeFileIsNotSetAside() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vorbel.ini"));
        // A comment, a repeated key, a quoted value, a blank line and a second section are all
        // valid, so none of them triggers a set-aside.
        QVERIFY(writeFile(path,
                          "; comment\n[General]\nreminderInterval=25\nreminderInterval=30\n"
                          "sync.host=\"a.b\"\n\n[other]\nx=1\n"));
        StdoutCapture capture;
        Preferences p(path);
        p.setInteger(PrefKeys::restIntervalMinutes, 5);
        QVERIFY(capture.text().isEmpty());
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("vorbel.ini.*")}).isEmpty());
    }

    // A FIFO in place of the file would block the read forever: it is moved
    // aside unopened, the program starts with defaults and says it could
    // not read the file.
    void fifoIsMovedAsideWithoutReading() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vorbel.ini"));
        // Opening a FIFO for reading with no writer would block, so this test hangs if Preferences
        // opens it.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        StdoutCapture capture;
        {
            Preferences p(path);
            QCOMPARE(p.integer(PrefKeys::reminderInterval), std::nullopt);
            // This save writes a regular file in the path the FIFO left free.
            p.setInteger(PrefKeys::reminderInterval, 30);
        }
        const QByteArray console = capture.text();
        QCOMPARE(console.count("设置文件无法读取"), 1);
        // The save succeeds, so only the one read message appears.
        QVERIFY(!console.contains("无法保存"));
        QCOMPARE(Preferences(path).integer(PrefKeys::reminderInterval), std::optional<qint64>(30));
        const QStringList aside =
            QDir(dir.path()).entryList({QStringLiteral("vorbel.ini.unreadable-*")}, QDir::System);
        QCOMPARE(aside.size(), 1);
    }

    // The settings hold the account and the queue: folder 0700, file 0600,
    // also when they were made more open before.
    void filesArePrivate() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("vorbel"));
        const QString path = folder + QStringLiteral("/vorbel.ini");
        // The mode lambda ignores stat errors, in which case the zeroed struct yields mode 0.
        const auto mode = [](const QString& p) {
            struct stat info {};
            ::stat(QFile::encodeName(p).constData(), &info);
            return info.st_mode & 0777;
        };
        {
            Preferences p(path);
            p.setString(PrefKeys::syncOpenid, QStringLiteral("openid-1"));
        }
        QCOMPARE(mode(folder), mode_t(0700));
        QCOMPARE(mode(path), mode_t(0600));
        // The file is loosened to 0644 and the folder to 0755, to check that the next save
        // tightens both again.
        QVERIFY(QFile::setPermissions(
            path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        {
            Preferences p(path);
            p.setString(PrefKeys::syncOpenid, QStringLiteral("openid-2"));
        }
        QCOMPARE(mode(folder), mode_t(0700));
        QCOMPARE(mode(path), mode_t(0600));
    }

    // Files beside the settings are the user's, whatever their names: a
    // start leaves every one of them as it was (a copy a killed save left
    // behind costs nothing; a user's backup must never go).
    void filesBesideTheSettingsAreLeftAlone() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vorbel.ini"));
        // One name copies the set-aside pattern and others look like leftover save temporaries, so
        // a cleanup keyed on names would catch them.
        const QStringList others{QStringLiteral("vorbel.ini.backup"), QStringLiteral("vorbel.ini.old001"),
                                 QStringLiteral("vorbel.ini.aB3xYz"),
                                 QStringLiteral("vorbel.ini.unreadable-20260301120000"),
                                 QStringLiteral("vorbel.ini.bak")};
        for (const QString& name : others) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x=1\n");
        }
        Preferences p(path);
        // A real change, so a save happens and could touch the neighbouring files.
        p.setInteger(PrefKeys::reminderInterval, 30);
        for (const QString& name : others) {
            QFile f(dir.filePath(name));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
            QCOMPARE(f.readAll(), QByteArray("x=1\n"));
        }
    }

    void localCalendarFields_data() {
        QTest::addColumn<QDateTime>("utc");
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("weekday");
        // Builds a UTC instant in March 2026 from a day, hour and minute.
        const auto at = [](int d, int h, int m) {
            return QDateTime(QDate(2026, 3, d), QTime(h, m), QTimeZone::utc());
        };
        // 2026-03-01 is a Sunday.
        QTest::newRow("Sunday UTC") << at(1, 12, 0) << 0 << 12 << 0 << 1;
        // Weekdays run from 1 for Sunday to 7 for Saturday.
        QTest::newRow("Monday UTC") << at(2, 0, 0) << 0 << 0 << 0 << 2;
        QTest::newRow("Saturday UTC") << at(7, 23, 59) << 0 << 23 << 59 << 7;
        // 23:30 UTC on Sunday 1 March plus 8 hours is 07:30 on Monday 2 March, so the weekday is
        // 2.
        QTest::newRow("east of UTC crosses into Monday")
            << at(1, 23, 30) << 8 * 3600 << 7 << 30 << 2;
        // 02:15 UTC on Sunday 8 March minus 5 hours is 21:15 on Saturday 7 March, so the weekday
        // is 7.
        QTest::newRow("west of UTC still Saturday") << at(8, 2, 15) << -5 * 3600 << 21 << 15 << 7;
    }
    void localCalendarFields() {
        QFETCH(QDateTime, utc);
        QFETCH(int, offsetSeconds);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, weekday);
        // QTimeZone(int) is a fixed-offset zone, so no daylight-saving rule interferes.
        FakeClock clock(utc, QTimeZone(offsetSeconds));
        const LocalCalendarFields fields = clock.localFields();
        QCOMPARE(fields.hour, hour);
        QCOMPARE(fields.minute, minute);
        QCOMPARE(fields.weekday, weekday);
    }

    void minutesToSecondsSaturates() {
        // 45 × 60 is 2700, and a negative input is multiplied as well: -3 gives -180.
        QCOMPARE(minutesToSeconds(45), 2700);
        QCOMPARE(minutesToSeconds(-3), -180);
        // Multiplying by 60 would overflow qint64, so the result clamps to the maximum, and
        // likewise to the minimum.
        QCOMPARE(minutesToSeconds(std::numeric_limits<qint64>::max()),
                 std::numeric_limits<qint64>::max());
        QCOMPARE(minutesToSeconds(std::numeric_limits<qint64>::min()),
                 std::numeric_limits<qint64>::min());
    }

    void prettyHostName_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        // The surrounding quotes are stripped, and the apostrophe inside stays.
        QTest::newRow("quoted") << QByteArray("PRETTY_HOSTNAME=\"Lin's Desk\"\nCHASSIS=laptop\n")
                                << QStringLiteral("Lin's Desk");
        QTest::newRow("single quoted")
            << QByteArray("CHASSIS=laptop\nPRETTY_HOSTNAME='书房'\n") << QStringLiteral("书房");
        QTest::newRow("bare") << QByteArray("PRETTY_HOSTNAME=desk\n") << QStringLiteral("desk");
        // An absent key and an empty value both give a null QString.
        QTest::newRow("absent") << QByteArray("CHASSIS=laptop\n") << QString();
        QTest::newRow("empty") << QByteArray("PRETTY_HOSTNAME=\n") << QString();
        // A single quote is no matched pair, so it is kept as the name.
        QTest::newRow("lone quote") << QByteArray("PRETTY_HOSTNAME=\"\n") << QStringLiteral("\"");
    }
    void prettyHostName() {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QFile out(dir.filePath(QStringLiteral("machine-info")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        QCOMPARE(HostInfo::prettyHostNameFrom(out.fileName()), name);
        // A missing file also yields a null QString instead of an error.
        QCOMPARE(HostInfo::prettyHostNameFrom(dir.filePath(QStringLiteral("missing"))), QString());
    }

private:
    // Returns false on a short write as well as on a failed open, so the callers' QVERIFY catches
    // both.
    static bool writeFile(const QString& path, const QByteArray& bytes) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    }
};

QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
