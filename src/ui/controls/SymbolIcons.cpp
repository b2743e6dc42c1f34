/*
 * Maps the program's symbol names to ligature words of the icon font. pixmap draws such a word as
 * text into a transparent square, and the font renders the word as a single glyph.
 */
#include "ui/controls/SymbolIcons.h"

#include <QFont>
#include <QHash>
#include <QPainter>

namespace SymbolIcons {

QString ligature(const QString& symbolName) {
    // The table is built once, on the first call. A name missing from it gives an empty string,
    // which pixmap treats as an unknown symbol.
    static const QHash<QString, QString> table{
        {QStringLiteral("timer"), QStringLiteral("timer")},
        {QStringLiteral("figure.walk"), QStringLiteral("directions_walk")},
        {QStringLiteral("bell"), QStringLiteral("notifications")},
        {QStringLiteral("alarm"), QStringLiteral("alarm")},
        {QStringLiteral("figure.stand"), QStringLiteral("accessibility_new")},
        {QStringLiteral("moon.fill"), QStringLiteral("dark_mode")},
        {QStringLiteral("trash"), QStringLiteral("delete")},
        {QStringLiteral("clock.badge.checkmark"), QStringLiteral("alarm_on")},
        {QStringLiteral("plus"), QStringLiteral("add")},
        {QStringLiteral("chevron.up"), QStringLiteral("expand_less")},
        {QStringLiteral("link.circle.fill"), QStringLiteral("link")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("check_circle")},
    };
    return table.value(symbolName);
}

QPixmap pixmap(const QString& symbolName, int size, const QColor& color, qreal devicePixelRatio) {
    const QString glyph = ligature(symbolName);
    if (glyph.isEmpty() || size <= 0) {
        return {};
    }
    // The buffer is sized in device pixels and tagged with the ratio, so painting stays in logical
    // units: size 64 at ratio 1.5 gives a 96×96 image painted as 64×64.
    QPixmap result(QSize(size, size) * devicePixelRatio);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    QFont font(QString::fromLatin1(fontFamily));
    // The pixel size equals the square's side, so the glyph fills the box it is centred in.
    font.setPixelSize(size);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return result;
}

}  // namespace SymbolIcons
