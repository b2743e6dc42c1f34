/*
 * Turns pasted or typed pairing text into a host and a six-digit code, and builds the device label
 * sent to the companion. Input is first trimmed, full-width colons become ASCII ones and every
 * whitespace code point is removed. Prefixed forms are split on colons; text without a colon is
 * read as a bare code for the default host. Work is done on Unicode code points, so characters
 * outside the Basic Multilingual Plane count once.
 */
#include "sync/PairingInput.h"

#include <QRegularExpression>
#include <QStringList>

#include "platform/AppInfo.h"
#include "platform/HostInfo.h"

namespace PairingInput {

namespace {

// A pairing code: exactly six decimal digits of any script, as the companion
// may send full-width ones.
bool isSixDigitCode(const QString& text) {
    // With Unicode properties \d matches any decimal digit, so full-width digits pass.
    static const QRegularExpression code(QStringLiteral("^\\d{6}$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return code.match(text).hasMatch();
}

bool isWhitespace(char32_t c) {
    // NEL and the line and paragraph separators are named besides QChar::isSpace.
    return QChar::isSpace(c) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The code points of `text` that `keep` accepts, as one string.
template <typename Keep>
QString filtered(const QString& text, Keep keep) {
    const QList<uint> points = text.toUcs4();
    QList<char32_t> kept;
    kept.reserve(points.size());
    for (uint point : points) {
        if (keep(char32_t(point))) {
            kept.append(char32_t(point));
        }
    }
    return QString::fromUcs4(kept.constData(), kept.size());
}

QString withoutWhitespace(const QString& text) {
    return filtered(text, [](char32_t c) { return !isWhitespace(c); });
}

QString trimmedWhitespace(const QString& text) {
    const QList<uint> points = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = points.size();
    while (begin < end && isWhitespace(points[begin])) {
        ++begin;
    }
    while (end > begin && isWhitespace(points[end - 1])) {
        --end;
    }
    // The cast reads the uint code points as char32_t, both 32 bits wide.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + begin),
                             end - begin);
}

QString decimalDigitsOf(const QString& text) {
    return filtered(text,
                    [](char32_t c) { return QChar::category(c) == QChar::Number_DecimalDigit; });
}

}  // namespace

QString normalizeHttpHost(const QString& text) {
    QString host = trimmedWhitespace(text);
    if (host.left(8).toLower() == QLatin1String("https://")) {
        host = host.mid(8);
    } else if (host.left(7).toLower() == QLatin1String("http://")) {
        host = host.mid(7);
    }
    while (host.endsWith(QLatin1Char('/'))) {
        host.chop(1);
    }
    return host;
}

QString defaultPairingHost() {
    const QString configured = normalizeHttpHost(AppInfo::defaultPairingHostEntry());
    // An empty configured entry falls back to the built-in host.
    return configured.isEmpty() ? AppInfo::builtinPairingHost() : configured;
}

std::optional<HostAndCode> parsePairingString(const QString& input) {
    QString compact = trimmedWhitespace(input);
    compact.replace(QChar(0xFF1A), QLatin1Char(':'));
    // Whitespace goes after the colon swap, so "VB2 ： a.example ： 123 456" becomes
    // "VB2:a.example:123456".
    compact = withoutWhitespace(compact);

    // Empty pieces are skipped, so doubled colons still give three pieces; pieces after the third
    // are ignored.
    const QStringList pieces = compact.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() >= 3) {
        if (pieces[0] == QLatin1String("VB2")) {
            // A VB2 host must contain a dot.
            if (!pieces[1].isEmpty() && pieces[1].contains(QLatin1Char('.')) &&
                isSixDigitCode(pieces[2])) {
                return HostAndCode{pieces[1], pieces[2]};
            }
        } else if (pieces[0] == QLatin1String("VB1")) {
            // Without a suffix chosen at build time the legacy format names
            // no host at all.
            if (!pieces[1].isEmpty() && isSixDigitCode(pieces[2]) &&
                !AppInfo::legacyHostSuffix().isEmpty()) {
                return HostAndCode{pieces[1] + AppInfo::legacyHostSuffix(), pieces[2]};
            }
        }
    }

    // A bare code: six digits, perhaps grouped with blanks or dashes.
    if (compact.contains(QLatin1Char(':'))) {
        return std::nullopt;
    }
    // Every code point that is not a decimal digit is dropped: "123-456" gives "123456".
    const QString digits = decimalDigitsOf(compact);
    // Counting code points keeps six digits from outside the Basic Multilingual Plane, twelve
    // UTF-16 units, acceptable.
    if (digits.toUcs4().size() != 6) {
        return std::nullopt;
    }
    const QString host = defaultPairingHost();
    // A default host without a dot gives no result.
    if (!host.contains(QLatin1Char('.'))) {
        return std::nullopt;
    }
    return HostAndCode{host, digits};
}

bool canAttemptPair(const QString& input) {
    return parsePairingString(input).has_value();
}

QString deviceLabel(const QString& computerName) {
    // An empty name gives "Mac · Mac".
    return QStringLiteral("Mac · ") +
           (computerName.isEmpty() ? QStringLiteral("Mac") : computerName);
}

QString hostName() {
    return deviceLabel(HostInfo::localizedName());
}

}  // namespace PairingInput
