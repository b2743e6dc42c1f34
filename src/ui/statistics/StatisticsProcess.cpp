#include "ui/statistics/StatisticsProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QQuickView>

#include <utility>

#include "platform/Console.h"
#include "ui/statistics/StatisticsTexts.h"
#include "ui/statistics/StatisticsWindowController.h"

namespace {
// How long quitting waits for the window's process to end on its own.
constexpr int kEndWaitMs = 500;
}  // namespace

StatisticsProcess::StatisticsProcess(QString historyPath, const Clock& clock, QObject* parent)
    : QObject(parent),
      program_(QCoreApplication::applicationFilePath()),
      historyPath_(std::move(historyPath)),
      clock_(clock) {}

StatisticsProcess::~StatisticsProcess() {
    if (!process_ || process_->state() == QProcess::NotRunning) {
        return;
    }
    process_->disconnect(this);
    // The end of its input closes the window; a process stuck elsewhere
    // (a file dialog that does not return) is ended.
    process_->closeWriteChannel();
    if (!process_->waitForFinished(kEndWaitMs)) {
        process_->kill();
        process_->waitForFinished(kEndWaitMs);
    }
}

qint64 StatisticsProcess::processId() const {
    return process_ ? process_->processId() : 0;
}

void StatisticsProcess::show(const QString& notice) {
    if (fallback_) {
        fallback_->show(notice);
        return;
    }
    if (process_) {
        raiseUnanswered_ = true;
        raiseNotice_ = notice;
        process_->write(QByteArray(kRaise) + '\n');
        return;
    }
    auto* process = new QProcess(this);
    process_ = process;
    // Its warnings go where ours go.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(process, &QProcess::readyReadStandardOutput, this, &StatisticsProcess::readOutput);
    connect(process, &QProcess::errorOccurred, this, [this, process, notice](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) {
            return;
        }
        const QString why = process->errorString();
        process_.clear();
        process->deleteLater();
        openHere(notice, why);
    });
    connect(process, &QProcess::finished, this,
            [this, process](int, QProcess::ExitStatus status) {
                readOutput();
                output_.clear();
                process_.clear();
                if (status == QProcess::CrashExit) {
                    consoleLine(StatisticsTexts::processCrashed);
                }
                process->deleteLater();
                emit closed();
                if (std::exchange(raiseUnanswered_, false)) {
                    show(raiseNotice_);  // asked for while it was ending
                }
            });
    QStringList arguments{QString::fromLatin1(kOption), historyPath_};
    if (!notice.isEmpty()) {
        arguments << notice;
    }
    process->start(program_, arguments);
}

void StatisticsProcess::readOutput() {
    if (!process_) {
        return;
    }
    output_ += process_->readAllStandardOutput();
    for (const QByteArray& line : takeLines(output_)) {
        if (line == kShown) {
            emit shown();
        } else if (line == kRaised) {
            raiseUnanswered_ = false;
        } else {
            consoleLine(QString::fromUtf8(line));
        }
    }
}

QList<QByteArray> StatisticsProcess::takeLines(QByteArray& buffer) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    qsizetype end;
    while ((end = buffer.indexOf('\n', start)) >= 0) {
        lines.append(buffer.mid(start, end - start));
        start = end + 1;
    }
    buffer.remove(0, start);
    return lines;
}

void StatisticsProcess::openHere(const QString& notice, const QString& error) {
    consoleLine(StatisticsTexts::processNotStarted(error));
    fallback_ = new StatisticsWindowController(historyPath_, clock_, this);
    fallback_->show(notice);
}
