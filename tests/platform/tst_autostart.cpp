/*
 * Checks that LoginAutostart writes a desktop autostart entry at a first start, keeps any entry
 * already there (disabled, hidden, foreign or a link), and then makes no further changes. Each
 * test builds a Preferences file and an entry path inside a QTemporaryDir, constructs
 * LoginAutostart over them, and calls applyFirstStart, setEnabled or execLine. The
 * loginAutostartOffered preference is the shared state that makes a later start do nothing.
 * Console output is captured to count the messages. execLine is checked for quoting, and for
 * giving a bare name when PATH already finds the program.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "StdoutCapture.h"
#include "platform/LoginAutostart.h"
#include "platform/Preferences.h"

namespace {
// Returns an empty array when the file cannot be opened, so a missing entry compares like an empty
// one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, so a test can put an entry inside an autostart folder that
// does not exist yet.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
}  // namespace

class TestAutostart : public QObject {
    Q_OBJECT

private slots:
    // What the first start, and every later one, does with the entry.
    void startsAsTheUserLeftIt_data() {
        // Columns: whether the offer was recorded before this start, the entry's bytes before it,
        // whether the entry counts as enabled afterwards, and whether applyFirstStart returns true
        // and prints its message.
        QTest::addColumn<bool>("offeredBefore");
        QTest::addColumn<QByteArray>("entryBefore");  // "" = no file
        QTest::addColumn<bool>("enabledAfter");
        QTest::addColumn<bool>("saysSo");

        // Its Exec names another program, yet the file sits at the entry path, so it counts as
        // enabled while staying untouched.
        const QByteArray foreign = "[Desktop Entry]\nType=Application\nExec=/opt/other/vorbel\n";
        // No record and no file: the entry is written, and the start returns true and says so.
        QTest::newRow("very first start") << false << QByteArray() << true << true;
        QTest::newRow("first start, an entry already there")
            << false << foreign << true << false;
        // The record of the offer lost (a fresh or damaged settings file):
        // an entry the user switched off stays off.
        QTest::newRow("first start, switched off in the desktop's settings")
            << false << QByteArray("[Desktop Entry]\nExec=vorbel\nX-GNOME-Autostart-enabled=false\n")
            << false << false;
        QTest::newRow("first start, hidden")
            << false << QByteArray("[Desktop Entry]\nExec=vorbel\nHidden=true\n") << false << false;
        // With the offer already recorded, a missing file means the user chose off, so nothing is
        // written.
        QTest::newRow("turned off, or removed by hand") << true << QByteArray() << false << false;
        QTest::newRow("switched off in the desktop's settings")
            << true << QByteArray("[Desktop Entry]\nExec=vorbel\nX-GNOME-Autostart-enabled=false\n")
            << false << false;
        QTest::newRow("hidden") << true << QByteArray("[Desktop Entry]\nHidden=true\n") << false
                                << false;
        // A later start leaves a foreign entry as it is: it stays enabled, but nothing is
        // announced.
        QTest::newRow("foreign entry kept") << true << foreign << true << false;
    }
    void startsAsTheUserLeftIt() {
        QFETCH(bool, offeredBefore);
        QFETCH(QByteArray, entryBefore);
        QFETCH(bool, enabledAfter);
        QFETCH(bool, saysSo);

        QTemporaryDir home;
        // Both the entry and the settings live in the temporary folder, so the user's real
        // autostart folder is never touched.
        const QString entry = home.filePath(QStringLiteral("autostart/vorbel.desktop"));
        Preferences preferences(home.filePath(QStringLiteral("vorbel/vorbel.ini")));
        if (offeredBefore) {
            preferences.setBoolean(PrefKeys::loginAutostartOffered, true);
        }
        if (!entryBefore.isEmpty()) {
            write(entry, entryBefore);
        }
        // The program path contains a space, so the written Exec line has to be quoted.
        LoginAutostart autostart(preferences, entry, QStringLiteral("/opt/vorbel build/vorbel"));
        // Created just before the call, so text() holds only what applyFirstStart prints.
        StdoutCapture console;
        const bool turnedOn = autostart.applyFirstStart();
        const QByteArray said = console.text();
        QCOMPARE(turnedOn, saysSo);

        QCOMPARE(autostart.isEnabled(), enabledAfter);
        QCOMPARE(said.contains("已设置登录时自动启动"), saysSo);
        // The offer is recorded in every row, even when nothing was written, and this is what
        // makes every later start a no-op.
        QCOMPARE(preferences.boolean(PrefKeys::loginAutostartOffered), std::optional<bool>(true));
        if (!entryBefore.isEmpty()) {
            // An entry that was already there is never rewritten, not even to normalise it.
            QCOMPARE(readAll(entry), entryBefore);
        } else if (enabledAfter) {
            // Exec is quoted because of the space; TryExec holds the bare path.
            QVERIFY(readAll(entry).contains("\nExec=\"/opt/vorbel build/vorbel\"\n"));
            QVERIFY(readAll(entry).contains("\nTryExec=/opt/vorbel build/vorbel\n"));
            QVERIFY(readAll(entry).contains("\nX-GNOME-Autostart-enabled=true\n"));
        }

        // A second start never changes anything again.
        autostart.setEnabled(false);
        // With the offer recorded, a new instance using the default program path does not bring
        // back the entry that setEnabled(false) just removed.
        LoginAutostart(preferences, entry).applyFirstStart();
        QVERIFY(!QFile::exists(entry));
    }

    // An entry that is a link (a dotfiles folder, say) is left alone at the
    // first start, and so is the file it points to.
    void firstStartLeavesALinkedEntryAlone() {
        QTemporaryDir home;
        const QString target = home.filePath(QStringLiteral("dotfiles/vorbel.desktop"));
        const QByteArray off = "[Desktop Entry]\nExec=vorbel\nHidden=true\n";
        write(target, off);
        const QString entry = home.filePath(QStringLiteral("autostart/vorbel.desktop"));
        QVERIFY(QDir().mkpath(QFileInfo(entry).absolutePath()));
        // The entry itself is a symlink into the dotfiles folder, and its target is a hidden
        // (disabled) entry.
        QVERIFY(QFile::link(target, entry));
        Preferences preferences(home.filePath(QStringLiteral("vorbel.ini")));
        // The settings file is new, so this counts as a first start.
        LoginAutostart(preferences, entry, QStringLiteral("/usr/bin/vorbel")).applyFirstStart();
        QVERIFY(QFileInfo(entry).isSymLink());
        // The target keeps its exact bytes, so nothing was written through the link.
        QCOMPARE(readAll(target), off);

        // A link to nothing is an entry too.
        QVERIFY(QFile::remove(target));
        // A fresh settings file makes this a first start again; the previous settings already
        // record the offer and would skip the check.
        Preferences fresh(home.filePath(QStringLiteral("fresh.ini")));
        // The link now dangles. QFile::exists follows links and would report no entry, so the link
        // itself must be what keeps this start from writing.
        LoginAutostart(fresh, entry, QStringLiteral("/usr/bin/vorbel")).applyFirstStart();
        QVERIFY(QFileInfo(entry).isSymLink());
        // No target was created by writing through the dangling link.
        QVERIFY(!QFile::exists(target));
    }

    void menuChoiceWritesAndRemoves() {
        QTemporaryDir home;
        // The folder two levels down does not exist yet, so setEnabled(true) must create both
        // levels.
        const QString entry = home.filePath(QStringLiteral("config/autostart/vorbel.desktop"));
        Preferences preferences(home.filePath(QStringLiteral("vorbel.ini")));
        LoginAutostart autostart(preferences, entry, QStringLiteral("/usr/local/bin/vorbel"));
        QVERIFY(!autostart.isEnabled());
        QVERIFY(autostart.setEnabled(true));  // the folder is made
        QVERIFY(autostart.isEnabled());
        QVERIFY(autostart.setEnabled(true));  // again: still one entry
        QVERIFY(autostart.setEnabled(false));
        QVERIFY(!QFile::exists(entry));
        QVERIFY(autostart.setEnabled(false));  // nothing to remove is no failure
    }

    // A folder that cannot be made (a file sits where it would go) fails
    // once, on the console, and leaves the state as it was.
    void unwritableFolder() {
        QTemporaryDir home;
        // A regular file named autostart stands where the folder would go, so creating the entry's
        // folder fails.
        write(home.filePath(QStringLiteral("autostart")), "not a folder");
        const QString entry = home.filePath(QStringLiteral("autostart/vorbel.desktop"));
        Preferences preferences(home.filePath(QStringLiteral("vorbel.ini")));
        LoginAutostart autostart(preferences, entry);
        StdoutCapture console;
        // Failing to write makes applyFirstStart return false, and it prints the failure message
        // exactly once.
        QVERIFY(!autostart.applyFirstStart());
        const QByteArray said = console.text();
        QVERIFY(!autostart.isEnabled());
        QCOMPARE(said.count("无法写入登录自动启动项"), 1);
        QVERIFY(!said.contains("已设置"));
        // The next start does not try (and complain) again.
        StdoutCapture again;
        // The offer was recorded despite the failure, so this start neither retries nor prints
        // anything.
        LoginAutostart(preferences, entry).applyFirstStart();
        QCOMPARE(again.text(), QByteArray());
    }

    void execLineQuoting_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/home/me/vorbel/build/src/vorbel"
                               << "/home/me/vorbel/build/src/vorbel";
        QTest::newRow("space") << "/home/me/my builds/vorbel" << "\"/home/me/my builds/vorbel\"";
        QTest::newRow("quote, dollar, backslash, percent")
            << "/tmp/a\"b$c\\d%e/vorbel" << "\"/tmp/a\\\\\"b\\\\$c\\\\\\\\d%%e/vorbel\"";
    }
    void execLineQuoting() {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QTemporaryDir home;
        Preferences preferences(home.filePath(QStringLiteral("vorbel.ini")));
        // Not an existing file, so taken as given.
        QCOMPARE(LoginAutostart(preferences, home.filePath(QStringLiteral("e")), program).execLine(),
                 exec);
    }

    // Installed, the entry names the program and lets PATH find it.
    void installedProgramByName() {
        QTemporaryDir home;
        const QString bin = home.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        // A real executable copy named vorbel gives the PATH lookup something to find.
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), bin + "/vorbel"));
        const QByteArray path = qgetenv("PATH");
        // The copy's folder goes first on PATH, so a lookup of vorbel finds this copy before any
        // installed one.
        qputenv("PATH", bin.toLocal8Bit() + ":" + path);
        Preferences preferences(home.filePath(QStringLiteral("vorbel.ini")));
        const QString byName =
            LoginAutostart(preferences, home.filePath(QStringLiteral("e")), bin + "/vorbel")
                .execLine();
        const QString elsewhere =
            LoginAutostart(preferences, home.filePath(QStringLiteral("e")),
                           QCoreApplication::applicationFilePath())
                .execLine();
        // PATH is restored before the comparisons, since a failing QCOMPARE returns at once and
        // would otherwise leave the changed PATH for later tests.
        qputenv("PATH", path);
        QCOMPARE(byName, QStringLiteral("vorbel"));
        // A program that is not the one PATH finds is written as its canonical absolute path.
        QCOMPARE(elsewhere, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
