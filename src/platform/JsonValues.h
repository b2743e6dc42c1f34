#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

// A JSON number that is exactly a 64-bit integer; nothing for fractions,
// out-of-range numbers and every other type.
inline std::optional<qint64> jsonInteger(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    // toInteger falls back to its argument when the number is not an exact
    // integer; two different fallbacks tell that apart from a real value.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    if (a != b) {
        return std::nullopt;
    }
    return a;
}

// A stored list: a JSON array whose every element is an object that
// `fromJson` accepts. One bad element fails the whole list.
template <typename T, typename FromJson>
std::optional<QList<T>> decodeJsonArray(const QByteArray& bytes, FromJson fromJson) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    QList<T> records;
    for (const QJsonValue& item : document.array()) {
        std::optional<T> record = item.isObject() ? fromJson(item.toObject()) : std::nullopt;
        if (!record) {
            return std::nullopt;
        }
        records.append(*record);
    }
    return records;
}

template <typename T>
QByteArray encodeJsonArray(const QList<T>& records) {
    QJsonArray array;
    for (const T& record : records) {
        array.append(record.toJson());
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
