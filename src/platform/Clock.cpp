#include "platform/Clock.h"

#include <time.h>

#include <limits>

LocalCalendarFields Clock::localFields() const {
    const QDateTime local = now().toTimeZone(timeZone());
    LocalCalendarFields fields;
    fields.hour = local.time().hour();
    fields.minute = local.time().minute();
    // Qt counts Monday = 1 ... Sunday = 7; the schedule counts Sunday = 1.
    fields.weekday = local.date().dayOfWeek() % 7 + 1;
    return fields;
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

// Asked each time rather than cached, so a time zone change of the session is
// picked up at the next reading.
QTimeZone SystemClock::timeZone() const {
    return QTimeZone::systemTimeZone();
}

qint64 SystemClock::monotonicMs() const {
    // CLOCK_MONOTONIC does not count time suspended (CLOCK_BOOTTIME would).
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

qint64 minutesToSeconds(qint64 minutes) {
    qint64 seconds = 0;
    if (__builtin_mul_overflow(minutes, qint64{60}, &seconds)) {
        return minutes < 0 ? std::numeric_limits<qint64>::min()
                           : std::numeric_limits<qint64>::max();
    }
    return seconds;
}
