#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class Clock;
class QProcess;
class StatisticsWindowController;

// The statistics window in a process of its own: the program started again
// with kOption, reading the history file beside the tray (WAL lets a reader
// share it with the writer). A QML window and its CJK fonts leave several
// MiB in a process after they close (font engines, type registrations, a
// fragmented heap) that no public call gives back; in a process of its own
// all of it goes when the window closes, and the tray, which runs all day,
// stays at its size.
//
// Its standard input is a pipe from here: a line kRaise brings the window
// forward (it answers kRaised), and its end (this program quit or died)
// closes the window. On its standard output it says kShown once its first
// frame is on screen; any other line is a console line of its own, passed
// on. A raise it never answered went to a process on its way out (its
// window just closed): a fresh window is started once it has ended.
class StatisticsProcess : public QObject {
    Q_OBJECT
public:
    static constexpr char kOption[] = "--statistics-window";
    static constexpr char kRaise[] = "raise";
    static constexpr char kShown[] = "shown";
    static constexpr char kRaised[] = "raised";

    // The whole lines at the front of `buffer`, taken out of it.
    static QList<QByteArray> takeLines(QByteArray& buffer);

    StatisticsProcess(QString historyPath, const Clock& clock, QObject* parent = nullptr);
    // Closes the window and waits a moment for its process to end.
    ~StatisticsProcess() override;

    // The program to start (this one unless a test says otherwise).
    void setProgram(const QString& program) { program_ = program; }
    // Starts the window, or brings the one that is up forward. `notice`:
    // what to say about the history file, if anything.
    void show(const QString& notice = {});
    // The window's process while it runs, else 0.
    qint64 processId() const;
    // The window opened in this process because the program could not be
    // started (null while it never had to be).
    StatisticsWindowController* fallback() const { return fallback_; }

signals:
    // The window's first frame is on screen.
    void shown();
    // Its process ended.
    void closed();

private:
    void readOutput();
    void openHere(const QString& notice, const QString& error);

    QString program_;
    QString historyPath_;
    const Clock& clock_;
    QPointer<QProcess> process_;
    QByteArray output_;
    // A raise not answered yet, and the notice it came with.
    bool raiseUnanswered_ = false;
    QString raiseNotice_;
    StatisticsWindowController* fallback_ = nullptr;
};
