#pragma once

#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QtTest>

#include <functional>

#include "ui/controls/WindowProcess.h"

// The visible window of process `pid` titled exactly `title`, as xdotool
// finds it in the private desktop; empty when there is none.
inline QString windowOfProcess(qint64 pid, const QString& title) {
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                  QString::number(pid), QStringLiteral("--name"), u'^' + title + u'$'});
    search.waitForFinished(5000);
    return QString::fromLatin1(search.readAllStandardOutput()).trimmed();
}

// A window in a process of its own (the program the test set) as the tray
// drives it: shown, shown again
// (the same process, the same window), closed from the keyboard with `close`
// (its process ends), shown again (a new process, whose id goes to `last`).
// `whileOpen` runs while the first one is up. A failed check returns early:
// the caller tests QTest::currentTestFailed().
inline void checkWindowProcess(WindowProcess& process, const std::function<void()>& show,
                               const QString& title, const QString& close,
                               const std::function<void()>& whileOpen, qint64* last) {
    QSignalSpy shown(&process, &WindowProcess::shown);
    QSignalSpy closed(&process, &WindowProcess::closed);
    show();
    QVERIFY(shown.wait(10000));
    const qint64 first = process.processId();
    const QString window = windowOfProcess(first, title);
    QVERIFY2(!window.isEmpty(),
             qPrintable(QStringLiteral("no window titled %1 of the started process").arg(title)));
    whileOpen();
    show();
    QTest::qWait(300);
    QCOMPARE(process.processId(), first);
    QCOMPARE(windowOfProcess(first, title), window);
    QCOMPARE(closed.count(), 0);

    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                       QStringLiteral("key"), close});
    QVERIFY(closed.wait(5000));
    QCOMPARE(process.processId(), 0);

    show();
    QVERIFY(shown.wait(10000));
    *last = process.processId();
    QVERIFY(*last > 0 && *last != first);
}
