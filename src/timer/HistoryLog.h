#pragma once

#include <QDateTime>
#include <QtGlobal>

#include "timer/BusyReason.h"

// What the timer engine keeps in the local history as it happens: the time
// the program runs, cut into spans of one kind each, and what happened to
// each reminder. Instants are wall-clock times; lengths are measured on the
// monotonic clock, so a clock set back or a sleep never makes a span longer
// or negative.
namespace History {
enum class Kind { Sitting, Rest, Pause, DoNotDisturb };
// How a span ended. A rest that "ran out" was taken whole.
enum class Ending {
    Reminder,        // a sitting period: the reminder came (or "现在提醒")
    NaturalBreak,    // a sitting period: the person went away long enough
    Pause,           // the person paused the countdown
    DoNotDisturb,    // one of the program's do-not-disturb periods began
    Reset,           // the countdown was reset
    IntervalChange,  // the work length changed
    RanOut,          // a rest: it ran its length
    Resumed,         // a pause or do-not-disturb span: the countdown went on
    Postponed,       // a rest: "5 分钟后再提醒" sent the person back to work
    Quit,            // the program quit
    UncleanExit,     // the program was killed or crashed; ended when last known alive
};
enum class ReminderEvent { Delivered, Held, Postponed };
}  // namespace History

class HistoryLog {
public:
    virtual ~HistoryLog() = default;
    // The span going on now, so far: said when it begins and again now and
    // then, so that a killed program's last span can be told at the next start.
    virtual void inProgress(History::Kind kind, const QDateTime& start, const QDateTime& now,
                            qint64 lengthMs) = 0;
    virtual void ended(History::Kind kind, const QDateTime& start, const QDateTime& end,
                       qint64 lengthMs, History::Ending how) = 0;
    // `why` for a held reminder; `manual` for "现在提醒".
    virtual void reminder(const QDateTime& at, History::ReminderEvent what, BusyReason why,
                          bool manual) = 0;
};
