#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimeZone>

// One activity event for the companion: a finished sitting period or a break
// the user took by hand.
struct SedentaryEvent {
    QString clientId;    // upper-case UUID, the key the server answers by
    qint64 startAt = 0;  // milliseconds since 1970-01-01 UTC
    qint64 endAt = 0;
    QString type;    // "sedentary" or "manual"
    QString date;    // local calendar date of endAt, "yyyy-MM-dd"
    QString source;  // "mac"

    static SedentaryEvent make(const QDateTime& start, const QDateTime& end, const QTimeZone& zone,
                               const QString& type = QStringLiteral("sedentary"),
                               const QString& source = QStringLiteral("mac"));

    QJsonObject toJson() const;
    // Nothing unless all six members are there with the right types.
    static std::optional<SedentaryEvent> fromJson(const QJsonObject& object);

    // The stored queue: a JSON array, oldest first. Decoding fails as a whole
    // when any element is not a complete event.
    static QByteArray encodeList(const QList<SedentaryEvent>& events);
    static std::optional<QList<SedentaryEvent>> decodeList(const QByteArray& bytes);

    bool operator==(const SedentaryEvent&) const = default;
};
