/*
 * Reads a colour from hexadecimal text: the ends are trimmed of anything but letters and digits,
 * the leading hexadecimal digits build one number, and the trimmed length (3, 6 or 8) picks how
 * the number splits into channels.
 */
#include "ui/controls/ColorHex.h"

QColor colorFromHex(const QString& text) {
    // Only the ends are trimmed of what is not a letter or digit.
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Strips a leading "#", and also trailing punctuation such as ";".
    while (begin < end && !text.at(begin).isLetterOrNumber()) {
        ++begin;
    }
    while (end > begin && !text.at(end - 1).isLetterOrNumber()) {
        --end;
    }
    const QString trimmed = text.mid(begin, end - begin);

    // Scanned as far as it is hexadecimal; no digits at the start give 0.
    quint64 n = 0;
    // The scan stops at the first non-hexadecimal character, but the length used below is still
    // the trimmed text's.
    for (const QChar c : trimmed) {
        const char16_t u = c.unicode();
        int value = -1;
        if (u >= u'0' && u <= u'9') {
            value = u - u'0';
        } else if (u >= u'a' && u <= u'f') {
            value = u - u'a' + 10;
        } else if (u >= u'A' && u <= u'F') {
            value = u - u'A' + 10;
        }
        if (value < 0) {
            break;
        }
        n = (n << 4) | quint64(value);
    }

    int r = 0, g = 0, b = 0, a = 255;
    switch (trimmed.size()) {
        case 3:
            // Times 17 widens one digit to a byte: F gives 255, 8 gives 136.
            r = int((n >> 8) & 0xF) * 17;
            g = int((n >> 4) & 0xF) * 17;
            b = int(n & 0xF) * 17;
            break;
        case 6:
            r = int((n >> 16) & 0xFF);
            g = int((n >> 8) & 0xFF);
            b = int(n & 0xFF);
            break;
        case 8:
            // Eight digits carry alpha in the top byte: "80FF0000" is red at alpha 128.
            a = int((n >> 24) & 0xFF);
            r = int((n >> 16) & 0xFF);
            g = int((n >> 8) & 0xFF);
            b = int(n & 0xFF);
            break;
        default:
            break;
    }
    return QColor(r, g, b, a);
}
