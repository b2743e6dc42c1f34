/*
 * Runs the statistics window as a child program, passing the history path and any notice as
 * arguments. Once openHere has made a window in this process, every later show goes straight to
 * that window.
 */
#include "ui/statistics/StatisticsProcess.h"

#include <utility>

#include <QQuickView>

#include "ui/statistics/StatisticsTexts.h"
#include "ui/statistics/StatisticsWindowController.h"

StatisticsProcess::StatisticsProcess(QString historyPath, const Clock& clock, QObject* parent)
    : WindowProcess(kOption, StatisticsTexts::windowName(), parent),
      historyPath_(std::move(historyPath)),
      clock_(clock) {}

void StatisticsProcess::show(const QString& notice) {
    if (fallback_) {
        fallback_->show(notice);
        return;
    }
    // Kept so that openHere can give a window opened here the same notice.
    notice_ = notice;
    QStringList arguments{historyPath_};
    // An empty notice adds no argument, so the child gets only the path.
    if (!notice.isEmpty()) {
        arguments << notice;
    }
    start(arguments);
}

void StatisticsProcess::openHere() {
    fallback_ = new StatisticsWindowController(historyPath_, clock_, this);
    fallback_->show(notice_);
}
