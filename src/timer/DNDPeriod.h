#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

// One do-not-disturb window: a daily start and end time of day, an on/off
// switch and the weekdays it applies on (bit 0 = Sunday ... bit 6 = Saturday).
// The record keeps hours and minutes as given; only the settings window limits
// them to real times of day.
struct DNDPeriod {
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(qint64 startHour MEMBER startHour)
    Q_PROPERTY(qint64 startMinute MEMBER startMinute)
    Q_PROPERTY(qint64 endHour MEMBER endHour)
    Q_PROPERTY(qint64 endMinute MEMBER endMinute)
    Q_PROPERTY(bool isEnabled MEMBER isEnabled)
    Q_PROPERTY(quint8 weekdayMask MEMBER weekdayMask)
    Q_PROPERTY(QString displayText READ displayText)
    Q_PROPERTY(QString weekdaySummary READ weekdaySummary)

public:
    static constexpr quint8 maskAllDays = 0x7F;
    static constexpr quint8 maskWeekdays = 0x3E;
    static constexpr quint8 maskWeekend = 0x41;
    static constexpr quint8 maskSunday = 0x01;
    static constexpr quint8 maskSaturday = 0x40;

    DNDPeriod() = default;
    // A mask of 0 (no day at all) is taken as every day.
    DNDPeriod(qint64 startHour, qint64 startMinute, qint64 endHour, qint64 endMinute,
              bool isEnabled = true, quint8 weekdayMask = maskAllDays,
              QUuid id = QUuid::createUuid());

    // Minutes since midnight, computed wide enough that stored nonsense such
    // as an hour of 2^62 compares sanely instead of overflowing.
    static __int128 minuteOfDay(qint64 hour, qint64 minute);
    // By start time of day; periods with the same start keep their order.
    static QList<DNDPeriod> sortedByStart(QList<DNDPeriod> periods);

    // Weekday 1 = Sunday ... 7 = Saturday; anything else applies never.
    bool weekdayApplies(int weekday) const;
    // Whether the moment (its own weekday, hour, minute) falls in the window.
    // A window whose end is before its start runs over midnight; the end
    // minute is excluded, so start == end is never active.
    bool contains(int weekday, qint64 hour, qint64 minute) const;
    // "22:00 – 07:30"
    QString displayText() const;
    // "每天", "工作日（周一至周五）", ... or the chosen days, "周一 周五".
    QString weekdaySummary() const;

    QJsonObject toJson() const;
    // Nothing when a time field is missing or any known field has the wrong
    // type; absent optional fields take their defaults.
    static std::optional<DNDPeriod> fromJson(const QJsonObject& object);

    // The stored list: one JSON array. Decoding fails as a whole when any
    // record fails.
    static QByteArray encodeList(const QList<DNDPeriod>& periods);
    static std::optional<QList<DNDPeriod>> decodeList(const QByteArray& bytes);

    bool operator==(const DNDPeriod&) const = default;

    QUuid id = QUuid::createUuid();
    qint64 startHour = 0;
    qint64 startMinute = 0;
    qint64 endHour = 0;
    qint64 endMinute = 0;
    bool isEnabled = true;
    quint8 weekdayMask = maskAllDays;
};

Q_DECLARE_METATYPE(DNDPeriod)
