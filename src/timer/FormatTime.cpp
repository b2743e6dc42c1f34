#include "timer/FormatTime.h"

QString twoDigits(qint64 value) {
    return QString::number(value).rightJustified(2, u'0');
}

QString formatTime(qint64 seconds) {
    const qint64 s = seconds < 0 ? 0 : seconds;
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const qint64 r = s % 60;
    // Put together by hand: the count is formatted every second all day,
    // and printf-style formatting was a good part of that second's work.
    if (s >= 3600) {
        return QString::number(h) + u':' + twoDigits(m) + u':' + twoDigits(r);
    }
    return twoDigits(m) + u':' + twoDigits(r);
}
