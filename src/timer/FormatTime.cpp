#include "timer/FormatTime.h"

QString formatTime(qint64 seconds) {
    const qint64 s = seconds < 0 ? 0 : seconds;
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const qint64 r = s % 60;
    if (s >= 3600) {
        return QString::asprintf("%lld:%02lld:%02lld", h, m, r);
    }
    return QString::asprintf("%02lld:%02lld", m, r);
}
