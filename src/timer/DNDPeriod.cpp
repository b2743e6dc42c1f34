/*
 * Implements the do-not-disturb window record: whether a weekday and time of day fall inside it,
 * its texts for the settings list, and its JSON form. contains relies on weekdayApplies and on
 * minuteOfDay, whose 128-bit result keeps out-of-range stored hours comparable. toJson and
 * fromJson form a round trip, including the upper-case id that uuidField accepts back.
 */
#include "timer/DNDPeriod.h"

#include <algorithm>

#include <QJsonArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include "platform/JsonValues.h"
#include "platform/Translations.h"

namespace {

// Accepts only the hyphenated 36-character form without braces, the same form toJson writes,
// before QUuid parses it.
std::optional<QUuid> uuidField(const QJsonValue& value) {
    static const QRegularExpression canonical(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!value.isString() || !canonical.match(value.toString()).hasMatch()) {
        return std::nullopt;
    }
    return QUuid::fromString(value.toString());
}

// A null value counts as absent, so "id": null gets a fresh id and the other optional fields their
// defaults.
bool isAbsent(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isUndefined() || value.isNull();
}

}  // namespace

DNDPeriod::DNDPeriod(qint64 startHour, qint64 startMinute, qint64 endHour, qint64 endMinute,
                     bool isEnabled, quint8 weekdayMask, QUuid id)
    : id(id),
      startHour(startHour),
      startMinute(startMinute),
      endHour(endHour),
      endMinute(endMinute),
      isEnabled(isEnabled),
      weekdayMask(weekdayMask == 0 ? maskAllDays : weekdayMask) {}

__int128 DNDPeriod::minuteOfDay(qint64 hour, qint64 minute) {
    // Widened before multiplying: for large stored hours, hour * 60 in qint64 could overflow,
    // while __int128 holds the result for any qint64 input.
    return __int128(hour) * 60 + minute;
}

QList<DNDPeriod> DNDPeriod::sortedByStart(QList<DNDPeriod> periods) {
    // Stable, so periods with the same start keep the order they were added in.
    std::stable_sort(periods.begin(), periods.end(), [](const DNDPeriod& a, const DNDPeriod& b) {
        return minuteOfDay(a.startHour, a.startMinute) < minuteOfDay(b.startHour, b.startMinute);
    });
    return periods;
}

bool DNDPeriod::weekdayApplies(int weekday) const {
    if (weekday < 1 || weekday > 7) {
        return false;
    }
    // Weekday w reads bit w-1: Monday (2) with maskWeekdays 0x3E reads bit 1, which is set, so it
    // applies.
    return (weekdayMask >> (weekday - 1)) & 1;
}

bool DNDPeriod::contains(int weekday, qint64 hour, qint64 minute) const {
    // The weekday tested is the one of the moment itself, also after midnight:
    // Monday 01:00 belongs to Monday, not to the Sunday evening it followed.
    if (!isEnabled || !weekdayApplies(weekday)) {
        return false;
    }
    const __int128 now = minuteOfDay(hour, minute);
    const __int128 start = minuteOfDay(startHour, startMinute);
    const __int128 end = minuteOfDay(endHour, endMinute);
    // For 22:00–07:30, start is 1320 and end 450; at 01:00 now is 60 < 450, inside; at 12:00 now
    // is 720, which fails both tests.
    if (end < start) {
        return now >= start || now < end;
    }
    return start <= now && now < end;
}

QString DNDPeriod::displayText() const {
    return QString::asprintf("%02lld:%02lld \u2013 %02lld:%02lld",
                             static_cast<long long>(startHour), static_cast<long long>(startMinute),
                             static_cast<long long>(endHour), static_cast<long long>(endMinute));
}

QString DNDPeriod::weekdaySummary() const {
    // Only exact matches of the named masks get their set phrases; any other combination falls to
    // the per-day list below.
    switch (weekdayMask) {
        case maskAllDays:
            return QCoreApplication::translate("DNDPeriod", "每天");
        case maskWeekdays:
            return QCoreApplication::translate("DNDPeriod", "工作日（周一至周五）");
        case maskWeekend:
            return QCoreApplication::translate("DNDPeriod", "周末（周六、周日）");
        case maskSunday:
            return QCoreApplication::translate("DNDPeriod", "仅周日（单休常见）");
        case maskSaturday:
            return QCoreApplication::translate("DNDPeriod", "仅周六");
        default:
            break;
    }
    // "周日 周一" in Chinese, "Sun Mon" in English.
    const QLocale locale = Translations::locale();
    QStringList labels;
    for (int bit = 0; bit < 7; ++bit) {
        if ((weekdayMask >> bit) & 1) {
            // Bit 0 is Sunday, which QLocale numbers 7; bits 1 to 6 map unchanged to QLocale's
            // Monday 1 through Saturday 6.
            labels << locale.dayName(bit == 0 ? 7 : bit, QLocale::ShortFormat);
        }
    }
    // An empty list means mask 0, which reads as every day, as in the constructor.
    return labels.isEmpty() ? QCoreApplication::translate("DNDPeriod", "每天") : labels.join(QLatin1Char(' '));
}

QJsonObject DNDPeriod::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("startHour"), startHour},
        {QStringLiteral("startMinute"), startMinute},
        {QStringLiteral("endHour"), endHour},
        {QStringLiteral("endMinute"), endMinute},
        {QStringLiteral("isEnabled"), isEnabled},
        {QStringLiteral("weekdayMask"), int(weekdayMask)},
    };
}

std::optional<DNDPeriod> DNDPeriod::fromJson(const QJsonObject& object) {
    qint64 times[4] = {};
    const char* timeKeys[4] = {"startHour", "startMinute", "endHour", "endMinute"};
    // The four time fields are required; the first one jsonInteger rejects fails the whole record.
    for (int i = 0; i < 4; ++i) {
        const auto value = jsonInteger(object.value(QLatin1String(timeKeys[i])));
        if (!value) {
            return std::nullopt;
        }
        times[i] = *value;
    }

    // A record without an id gets a fresh random one, so decoding it twice gives two different
    // ids.
    QUuid id = QUuid::createUuid();
    if (!isAbsent(object, "id")) {
        const auto parsed = uuidField(object.value(QLatin1String("id")));
        if (!parsed) {
            return std::nullopt;
        }
        id = *parsed;
    }

    bool enabled = true;
    if (!isAbsent(object, "isEnabled")) {
        const QJsonValue value = object.value(QLatin1String("isEnabled"));
        if (!value.isBool()) {
            return std::nullopt;
        }
        enabled = value.toBool();
    }

    quint8 mask = maskAllDays;
    if (!isAbsent(object, "weekdayMask")) {
        const auto value = jsonInteger(object.value(QLatin1String("weekdayMask")));
        // Bit 7 passes this range check, but weekdayApplies and the day loop never read it.
        if (!value || *value < 0 || *value > 255) {
            return std::nullopt;
        }
        mask = quint8(*value);
    }

    return DNDPeriod(times[0], times[1], times[2], times[3], enabled, mask, id);
}

QByteArray DNDPeriod::encodeList(const QList<DNDPeriod>& periods) {
    return encodeJsonArray(periods);
}

std::optional<QList<DNDPeriod>> DNDPeriod::decodeList(const QByteArray& bytes) {
    return decodeJsonArray<DNDPeriod>(bytes, &DNDPeriod::fromJson);
}
