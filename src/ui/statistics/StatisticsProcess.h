#pragma once

#include <QString>

#include "ui/controls/WindowProcess.h"

class Clock;
class StatisticsWindowController;

// The statistics window in a process of its own, reading the history file
// beside the tray (WAL lets a reader share it with the writer).
class StatisticsProcess : public WindowProcess {
    Q_OBJECT
public:
    static constexpr char kOption[] = "--statistics-window";

    StatisticsProcess(QString historyPath, const Clock& clock, QObject* parent = nullptr);

    // Starts the window, or brings the one that is up forward. `notice`:
    // what to say about the history file, if anything.
    void show(const QString& notice = {});
    // The window opened in this process because the program could not be
    // started (null while it never had to be).
    StatisticsWindowController* fallback() const { return fallback_; }

protected:
    void openHere() override;

private:
    QString historyPath_;
    const Clock& clock_;
    QString notice_;
    StatisticsWindowController* fallback_ = nullptr;
};
