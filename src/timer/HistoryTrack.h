#pragma once

#include <QDateTime>
#include <optional>

#include "timer/HistoryLog.h"

class Clock;

// The span in progress for the history: which kind, since when on both
// clocks. The timer engine says what the countdown is doing after each
// change (`follow`) and why the last span ended; the track tells the log
// when that makes a new span.
class HistoryTrack {
public:
    HistoryTrack(Clock& clock, HistoryLog* log);

    // The countdown now does `kind`: a span of another kind (or any span, if
    // `restart`) ends with `how`, at `at` if given (a moment already past,
    // as when an absence turns out to have been a break), and the new one
    // begins then.
    void follow(History::Kind kind, History::Ending how, bool restart = false,
                std::optional<QDateTime> at = std::nullopt);
    // The span in progress ends and none follows.
    void end(History::Ending how);
    // The wall clock was set or the computer slept: the span began that
    // much later on the new clock.
    void shift(qint64 ms);
    // Tells the log how far the span in progress has come, where that is
    // worth keeping.
    void alive();
    void reminder(History::ReminderEvent what, BusyReason why = BusyReason::None,
                  bool manual = false);

private:
    struct Span {
        History::Kind kind;
        QDateTime start;
        qint64 monotonicStartMs;
    };
    void begin(History::Kind kind, const QDateTime& start, qint64 monotonicStartMs);
    void finish(History::Ending how, const QDateTime& at);
    void tellInProgress();

    Clock& clock_;
    HistoryLog* log_;
    std::optional<Span> span_;
};
