#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The program's one icon set: the Material Icons font (Debian's
// fonts-material-design-icons-iconfont), drawn by ligature. Every symbol name
// the program uses is mapped here and nowhere else.
namespace SymbolIcons {
inline constexpr char fontFamily[] = "Material Icons";
// The font's ligature for a symbol name ("figure.walk" -> "directions_walk");
// empty for a name the program does not use.
QString ligature(const QString& symbolName);
// The symbol drawn in a square pixmap; a null pixmap for an unknown name.
QPixmap pixmap(const QString& symbolName, int size, const QColor& color,
               qreal devicePixelRatio = 1.0);
}  // namespace SymbolIcons
