#pragma once

#include <QString>

// Countdown text: "mm:ss" below one hour, "h:mm:ss" from one hour on; negative
// counts show as "00:00".
QString formatTime(qint64 seconds);

// At least two digits, as "%02lld" writes them: "05", "45", "180".
QString twoDigits(qint64 value);
