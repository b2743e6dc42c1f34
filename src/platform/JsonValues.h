#pragma once

#include <optional>

#include <QJsonValue>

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
