#pragma once

#include <QProcess>
#include <QString>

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
