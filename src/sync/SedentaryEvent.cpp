/*
 * Builds, serializes and parses the activity events kept in the upload queue. make() stamps each
 * event with a fresh upper-case UUID and the local date of its end. fromJson() reads back what
 * toJson() writes, and decodeList uses it for every element of a stored list.
 */
#include "sync/SedentaryEvent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include "platform/JsonValues.h"

SedentaryEvent SedentaryEvent::make(const QDateTime& start, const QDateTime& end,
                                    const QTimeZone& zone, const QString& type,
                                    const QString& source) {
    SedentaryEvent event;
    // A new random key on each call, so two events with equal times still differ.
    event.clientId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    event.startAt = start.toMSecsSinceEpoch();
    event.endAt = end.toMSecsSinceEpoch();
    event.type = type;
    // The date follows end in the given zone, so a period from 23:50 to 00:10 local belongs to the
    // day it ended.
    event.date = end.toTimeZone(zone).date().toString(QStringLiteral("yyyy-MM-dd"));
    event.source = source;
    return event;
}

QJsonObject SedentaryEvent::toJson() const {
    return QJsonObject{{QStringLiteral("clientId"), clientId}, {QStringLiteral("startAt"), startAt},
                       {QStringLiteral("endAt"), endAt},       {QStringLiteral("type"), type},
                       {QStringLiteral("date"), date},         {QStringLiteral("source"), source}};
}

std::optional<SedentaryEvent> SedentaryEvent::fromJson(const QJsonObject& object) {
    const auto text = [&object](const char* key) -> std::optional<QString> {
        const QJsonValue value = object.value(QLatin1String(key));
        // A missing key yields an undefined value, which is not a string, so absent and mistyped
        // members both end up empty.
        return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    };
    const auto clientId = text("clientId");
    const auto type = text("type");
    const auto date = text("date");
    const auto source = text("source");
    const auto startAt = jsonInteger(object.value(QLatin1String("startAt")));
    const auto endAt = jsonInteger(object.value(QLatin1String("endAt")));
    if (!clientId || !type || !date || !source || !startAt || !endAt) {
        return std::nullopt;
    }
    // Brace order follows the struct's members: clientId, startAt, endAt, type, date, source.
    // Extra keys in the object are ignored.
    return SedentaryEvent{*clientId, *startAt, *endAt, *type, *date, *source};
}

QByteArray SedentaryEvent::encodeList(const QList<SedentaryEvent>& events) {
    return encodeJsonArray(events);
}

std::optional<QList<SedentaryEvent>> SedentaryEvent::decodeList(const QByteArray& bytes) {
    return decodeJsonArray<SedentaryEvent>(bytes, &SedentaryEvent::fromJson);
}
