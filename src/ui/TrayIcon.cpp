/*
 * Turns the timer's state into a small face value and paints it as the tray icon. `of` keeps only
 * what changes the picture, and the controller pushes a new icon only when two faces differ.
 * `renderImage` draws the disc and ring through `paintRing`, then the count or a moon over them;
 * `render` does this at several sizes.
 */
#include "ui/TrayIcon.h"

#include <algorithm>

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include "ui/ColorHex.h"
#include "ui/DigitGlyphs.h"
#include "ui/DrawnIcon.h"
#include "ui/RingRaster.h"
#include "ui/SymbolIcons.h"

// In do-not-disturb only the three flags are set, so the label stays empty and ringSteps keeps its
// default.
TrayIconFace TrayIconFace::of(qint64 remainingSeconds, qint64 phaseTotalSeconds, bool restPhase,
                              bool running, bool dnd) {
    TrayIconFace face;
    face.dnd = dnd;
    face.running = running;
    face.restPhase = restPhase;
    if (dnd) {
        return face;
    }
    // A negative count reads as 0, so the label never shows a minus sign.
    const qint64 remaining = std::max<qint64>(remainingSeconds, 0);
    face.lastMinute = remaining < 60;
    // Whole minutes begun, as a countdown is read: 45 from 45:00 down to
    // 44:01, 2 at 1:30; the seconds themselves in the last minute.
    face.label = QString::number(face.lastMinute ? remaining : (remaining + 59) / 60);
    // The ring is rounded to whole steps so that faces compare equal between most ticks. A total
    // of 0 or less leaves ringSteps at its default.
    if (phaseTotalSeconds >= 1) {
        const double fraction = std::clamp(double(remaining) / double(phaseTotalSeconds), 0.0, 1.0);
        face.ringSteps = int(fraction * kRingSteps + 0.5);
    }
    return face;
}

QImage TrayIconFace::renderImage(int size) const {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // At size 22 the band is 2.2 wide with radius 9.9, so its outer edge (9.9 + 1.1) meets the
    // image edge at 11.
    const qreal ring = std::max(1.5, size / 10.0);
    const QColor phase = !running    ? colorFromHex(QStringLiteral("A0B0CC"))
                         : restPhase ? colorFromHex(QStringLiteral("34C759"))
                                     : colorFromHex(QStringLiteral("0A84FF"));
    RingStyle style;
    style.discRadius = (size - ring) / 2;
    style.disc = colorFromHex(QStringLiteral("E61A2B4A"));
    style.radius = style.discRadius;
    style.width = ring;
    // Do-not-disturb keeps only the disc: the track and arc stay transparent with no sweep.
    if (!dnd) {
        style.track = colorFromHex(QStringLiteral("40FFFFFF"));
        style.sweep = double(ringSteps) / kRingSteps;
        style.arcStart = phase;
        style.arcEnd = phase;
    }
    paintRing(image, style);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (dnd) {
        const QPixmap moon = SymbolIcons::pixmap(QStringLiteral("moon.fill"), int(size * 0.62),
                                                 colorFromHex(QStringLiteral("FF9500")));
        painter.drawPixmap(QPointF((size - moon.width()) / 2.0, (size - moon.height()) / 2.0),
                           moon);
        return image;
    }

    const QColor ink = lastMinute && running ? colorFromHex(QStringLiteral("FF9500"))
                       : running             ? QColor(Qt::white)
                                             : colorFromHex(QStringLiteral("A0B0CC"));
    const qreal inner = size - 2.6 * ring;
    // At size 22, inner is 22 − 5.72 = 16.28, giving 10 px for two characters and 8 px for three
    // or more.
    const int pixelSize = std::max(6, int(inner * (label.size() >= 3 ? 0.5 : 0.66)));
    // The font is used only when DigitGlyphs::draw returns false.
    if (!DigitGlyphs::draw(painter, label, pixelSize, ink, QRectF(0, 0, size, size))) {
        QFont font;
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")});
        font.setBold(true);
        font.setPixelSize(pixelSize);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, label);
    }
    return image;
}

// The face is captured by copy, so each size is drawn from this state even after the caller's face
// changes.
QIcon TrayIconFace::render() const {
    // What StatusNotifierItem hosts are sent; an XEmbed tray asks for
    // exactly its own size.
    return drawnIcon([face = *this](int side) { return face.renderImage(side); },
                     {16, 22, 24, 32, 48, 64});
}
