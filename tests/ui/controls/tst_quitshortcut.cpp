/*
 * Checks that an installed QuitShortcut emits quitRequested for Ctrl+Q while a focused line edit
 * holds the keyboard, and not for plain q, Ctrl+Shift+Q or Ctrl+A.
 */
#include <QLineEdit>
#include <QtTest>

#include "ui/controls/QuitShortcut.h"

// Ctrl+Q quits from a program window even while a text input has the focus;
// plain typing and other chords do not.
class QuitShortcutTest : public QObject {
    Q_OBJECT

private slots:
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("quits");
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << 1;
        QTest::newRow("q") << int(Qt::Key_Q) << int(Qt::NoModifier) << 0;
        QTest::newRow("Ctrl+Shift+Q")
            << int(Qt::Key_Q) << int(Qt::ControlModifier | Qt::ShiftModifier) << 0;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << 0;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, quits);
        QuitShortcut shortcut;
        shortcut.install();
        QSignalSpy spy(&shortcut, &QuitShortcut::quitRequested);

        QLineEdit edit;
        edit.show();
        edit.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setFocus();
        // Sent to the line edit's window, so the key passes through the focused widget's path.
        QTest::keyClick(edit.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(spy.size(), quits);
        // For a plain q, the character still reaches the edit, so the shortcut does not swallow
        // typing.
        if (!quits && key == Qt::Key_Q && modifiers == Qt::NoModifier) {
            QCOMPARE(edit.text(), QStringLiteral("q"));
        }
    }
};

QTEST_MAIN(QuitShortcutTest)
#include "tst_quitshortcut.moc"
