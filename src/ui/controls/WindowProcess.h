#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QProcess;

// A window in a process of its own: the program started again with the
// window's option. A QML window and its CJK fonts leave several MiB in a
// process after they close (font engines and their FreeType faces, type
// registrations, a fragmented heap) that no public call gives back; in a
// process of its own all of it goes when the window closes, and the tray,
// which runs all day, stays at its size.
//
// Its standard input is a pipe from here: a line kRaise brings the window
// forward (it answers kRaised), other lines are the window's own business,
// and the pipe's end (this program quit or died) closes the window. On its
// standard output it says kShown once its first frame is on screen; a line
// the window kind does not take is a console line of its own, passed on. A
// raise it never answered went to a process on its way out (its window just
// closed): a fresh window is started once it has ended.
class WindowProcess : public QObject {
    Q_OBJECT
public:
    static constexpr char kRaise[] = "raise";
    static constexpr char kShown[] = "shown";
    static constexpr char kRaised[] = "raised";

    // The whole lines at the front of `buffer`, taken out of it.
    static QList<QByteArray> takeLines(QByteArray& buffer);

    // Closes the window and waits a moment for its process to end.
    ~WindowProcess() override;

    // The program to start (this one unless a test says otherwise).
    void setProgram(const QString& program) { program_ = program; }
    // The window's process while it runs, else 0.
    qint64 processId() const;
    // An open window closes and opens again in a new process, which reads
    // the settings anew (the language); a closed one stays closed.
    void reopen();

signals:
    // The window's first frame is on screen.
    void shown();
    // Its process ended.
    void closed();

protected:
    // `windowName` as console lines name it: "久坐统计窗口".
    WindowProcess(QByteArray option, QString windowName, QObject* parent);
    // Starts the window's process (the option, then `arguments`), or brings
    // the one that is up forward.
    void start(const QStringList& arguments);
    // A line to the window's process, if one runs.
    void send(const QByteArray& line);
    bool running() const;
    // The process just started: what it needs first goes now.
    virtual void started() {}
    // A line of the window's own; false passes it on as a console line.
    virtual bool takeLine(const QByteArray& line);
    // The program could not be started (said on the console): the window
    // opens in this process instead.
    virtual void openHere() = 0;

private:
    void readOutput();

    QByteArray option_;
    QString windowName_;
    QString program_;
    QPointer<QProcess> process_;
    QByteArray output_;
    // A raise not answered yet, and what it asked for.
    bool raiseUnanswered_ = false;
    QStringList raiseArguments_;
    QStringList arguments_;
};
