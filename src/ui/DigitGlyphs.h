#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRectF;

// The tray icon's digits, drawn by FreeType straight from DejaVu Sans Bold's
// file (every Debian desktop has it; its bold digits stay legible at 16
// pixels). Drawing them as text would start fontconfig, which reads its
// configuration and the list of every installed font: a few milliseconds
// before the first icon and memory kept all day, for ten digits.
namespace DigitGlyphs {
// Draws `text` in `ink` centred in `box` like a line of text, `pixelSize`
// pixels to the em. False when the font file is missing or lacks one of the
// characters: the caller draws the text itself then.
bool draw(QPainter& painter, const QString& text, int pixelSize, const QColor& ink,
          const QRectF& box);
}  // namespace DigitGlyphs
