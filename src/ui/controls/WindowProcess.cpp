/*
 * Runs a window as a child copy of this program and talks to it over its pipes. The first start
 * launches the child; later calls write a raise line instead and remember the arguments until the
 * child answers. readOutput splits the output into whole lines, handles the shown and raised
 * markers, offers the rest to takeLine and prints what it declines. When the child ends, the
 * finished handler clears state and emits closed. If a raise went unanswered, the handler then
 * starts a fresh child with the remembered arguments; reopen uses this same path by closing the
 * child's input.
 */
#include "ui/controls/WindowProcess.h"

#include <QCoreApplication>
#include <QProcess>

#include <utility>

#include "platform/Console.h"
#include "ui/controls/WindowTexts.h"

namespace {
// How long quitting waits for the window's process to end on its own.
constexpr int kEndWaitMs = 500;
}  // namespace

WindowProcess::WindowProcess(QByteArray option, QString windowName, QObject* parent)
    : QObject(parent),
      option_(std::move(option)),
      windowName_(std::move(windowName)),
      program_(QCoreApplication::applicationFilePath()) {}

WindowProcess::~WindowProcess() {
    if (!process_ || process_->state() == QProcess::NotRunning) {
        return;
    }
    // The handlers call back into this object, so they are disconnected before the wait, and the
    // process ending during destruction triggers neither a restart nor closed.
    process_->disconnect(this);
    // The end of its input closes the window; a process stuck elsewhere
    // (a file dialog that does not return) is ended.
    process_->closeWriteChannel();
    // The wait lasts at most about a second: 500 ms for a clean end, then a kill and up to 500 ms
    // more.
    if (!process_->waitForFinished(kEndWaitMs)) {
        process_->kill();
        process_->waitForFinished(kEndWaitMs);
    }
}

qint64 WindowProcess::processId() const {
    return process_ ? process_->processId() : 0;
}

bool WindowProcess::running() const {
    return process_ && process_->state() == QProcess::Running;
}

void WindowProcess::send(const QByteArray& line) {
    if (running()) {
        process_->write(line + '\n');
    }
}

bool WindowProcess::takeLine(const QByteArray&) {
    return false;
}

void WindowProcess::reopen() {
    if (!running()) {
        return;
    }
    // Ended by the end of its input, started again once it has ended.
    raiseUnanswered_ = true;
    // The running window's arguments are reused, so the new process opens the same view.
    raiseArguments_ = arguments_;
    process_->closeWriteChannel();
}

void WindowProcess::start(const QStringList& arguments) {
    arguments_ = arguments;
    if (process_) {
        raiseUnanswered_ = true;
        raiseArguments_ = arguments;
        // raiseUnanswered_ stays set until a raised line clears it; if the process ends first, the
        // finished handler starts a new one.
        process_->write(QByteArray(kRaise) + '\n');
        return;
    }
    auto* process = new QProcess(this);
    process_ = process;
    // Its warnings go where ours go.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(process, &QProcess::readyReadStandardOutput, this, &WindowProcess::readOutput);
    connect(process, &QProcess::started, this, [this] { started(); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) {
            return;
        }
        consoleLine(WindowTexts::processNotStarted(windowName_, process->errorString()));
        // The pointer is cleared before openHere, so running() reads false and a later start
        // builds a new process.
        process_.clear();
        process->deleteLater();
        openHere();
    });
    connect(process, &QProcess::finished, this,
            [this, process](int, QProcess::ExitStatus status) {
                // Output still in the pipe at exit is read first; a trailing partial line with no
                // newline is then dropped.
                readOutput();
                output_.clear();
                process_.clear();
                if (status == QProcess::CrashExit) {
                    consoleLine(WindowTexts::processCrashed(windowName_));
                }
                process->deleteLater();
                emit closed();
                // The flag is read and cleared in one step, so one unanswered raise restarts the
                // window exactly once.
                if (std::exchange(raiseUnanswered_, false)) {
                    start(raiseArguments_);  // asked for while it was ending
                }
            });
    process->start(program_, QStringList{QString::fromLatin1(option_)} + arguments);
}

void WindowProcess::readOutput() {
    if (!process_) {
        return;
    }
    output_ += process_->readAllStandardOutput();
    for (const QByteArray& line : takeLines(output_)) {
        if (line == kShown) {
            emit shown();
        } else if (line == kRaised) {
            raiseUnanswered_ = false;
        } else if (!takeLine(line)) {
            consoleLine(QString::fromUtf8(line));
        }
    }
}

QList<QByteArray> WindowProcess::takeLines(QByteArray& buffer) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    qsizetype end;
    // For example, a buffer holding "shown\nrai" yields ["shown"] and keeps "rai" for the next
    // read.
    while ((end = buffer.indexOf('\n', start)) >= 0) {
        lines.append(buffer.mid(start, end - start));
        start = end + 1;
    }
    buffer.remove(0, start);
    return lines;
}
