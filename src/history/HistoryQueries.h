#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "timer/HistoryLog.h"

class QIODevice;

// A stored span as the statistics read it. Each instant keeps the local
// offset it had then: a day is the local day it was lived in, whatever the
// time zone is now.
struct HistorySpan {
    History::Kind kind = History::Kind::Sitting;
    QDateTime start;      // UTC
    QDateTime end;        // UTC
    int startOffset = 0;  // seconds east of UTC
    int endOffset = 0;
    qint64 lengthMs = 0;
    QString ending;  // the stored word (HistoryStore::endingName)

    // Local wall-clock times, as milliseconds of a clock without zones.
    qint64 localStartMs() const;
    qint64 localEndMs() const;
    // Where it lies on `day`'s 24-hour line, as fractions of the day.
    double startInDay(const QDate& day) const;
    double endInDay(const QDate& day) const;
};

// One local day, as the statistics window's "today" shows it.
struct DaySummary {
    qint64 sittingMs = 0;  // the part of each sitting span that fell on the day
    int sittingPeriods = 0;
    qint64 longestMs = 0;
    int breaksAfterReminder = 0;
    int naturalBreaks = 0;
    int remindersHeld = 0;
    int remindersPostponed = 0;
};

struct DayTotal {
    QDate day;
    qint64 sittingMs = 0;
    qint64 longestMs = 0;
};

// Reads the history for the statistics window, on a connection of its own
// that waits at most 50 ms for the file.
class HistoryQueries {
public:
    explicit HistoryQueries(QString path);
    ~HistoryQueries();
    HistoryQueries(const HistoryQueries&) = delete;
    HistoryQueries& operator=(const HistoryQueries&) = delete;

    bool isOpen() const;
    // The spans that fall on `day`, cut at its midnights, in order.
    QList<HistorySpan> spansOn(const QDate& day) const;
    DaySummary summaryOf(const QDate& day) const;
    // Sitting per day for the `count` days up to `last`, oldest first.
    QList<DayTotal> totals(const QDate& last, int count) const;
    // Every stored span as CSV (RFC 4180, UTF-8, a header line, local
    // times in ISO 8601 with their offsets). False if the file could not
    // be read or `out` not written.
    bool exportCsv(QIODevice& out) const;
    // Deletes every finished span and reminder; the span going on stays.
    bool clear();

private:
    QList<HistorySpan> spansBetween(qint64 fromLocalMs, qint64 toLocalMs) const;

    QString connection_;
};
