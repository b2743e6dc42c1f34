#pragma once

#include <QDateTime>
#include <QTimeZone>

// The local calendar reading the do-not-disturb schedule works with.
struct LocalCalendarFields {
    int hour = 0;     // 0-23
    int minute = 0;   // 0-59
    int weekday = 1;  // 1 = Sunday, 2 = Monday, ... 7 = Saturday
};

// Every "now" and every local calendar read goes through a Clock, so tests can
// move time without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    // The current instant, in UTC.
    virtual QDateTime now() const = 0;
    // The user's current time zone.
    virtual QTimeZone timeZone() const = 0;
    // Milliseconds on a clock that only moves forward and stands still while
    // the computer sleeps; differences of it are time the user was here.
    virtual qint64 monotonicMs() const = 0;

    LocalCalendarFields localFields() const;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    QTimeZone timeZone() const override;
    qint64 monotonicMs() const override;
};

// Whole-minute lengths turned into seconds without signed overflow: stored
// settings are untrusted, and a corrupt huge value must not become undefined
// behaviour.
qint64 minutesToSeconds(qint64 minutes);
