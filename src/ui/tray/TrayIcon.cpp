#include "ui/tray/TrayIcon.h"

#include <algorithm>

#include <QFont>
#include <QPainter>

#include "ui/controls/Colors.h"
#include "ui/controls/DrawnIcon.h"
#include "ui/controls/SymbolIcons.h"

TrayIconFace TrayIconFace::of(qint64 remainingSeconds, qint64 phaseTotalSeconds, bool restPhase,
                              bool running, bool dnd) {
    TrayIconFace face;
    face.dnd = dnd;
    face.running = running;
    face.restPhase = restPhase;
    if (dnd) {
        return face;
    }
    const qint64 remaining = std::max<qint64>(remainingSeconds, 0);
    face.lastMinute = remaining < 60;
    // Whole minutes begun, as a countdown is read: 45 from 45:00 down to
    // 44:01, 2 at 1:30; the seconds themselves in the last minute. (Not
    // (remaining + 59) / 60: a corrupt stored interval can make the count
    // the largest qint64, where that sum overflows.)
    const qint64 minutesBegun = remaining / 60 + (remaining % 60 != 0);
    face.label = QString::number(face.lastMinute ? remaining : minutesBegun);
    if (phaseTotalSeconds >= 1) {
        // Where a ring step lasts half a minute or more, the ring moves with
        // the minutes: the face then changes once a minute instead of twice,
        // and each change is drawn at six sizes and sent to a
        // StatusNotifierItem host. Short phases and the last minute step as
        // they go.
        const bool withTheMinutes =
            !face.lastMinute && phaseTotalSeconds / kRingSteps >= kMinuteAlignedStepSeconds;
        const double shown = withTheMinutes ? double(minutesBegun) * 60.0 : double(remaining);
        const double fraction = std::clamp(shown / double(phaseTotalSeconds), 0.0, 1.0);
        face.ringSteps = int(fraction * kRingSteps + 0.5);
    }
    return face;
}

QImage TrayIconFace::renderImage(int size) const {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const qreal ring = std::max(1.5, size / 10.0);
    // The band's centre line: the band touches the image's edge.
    const qreal radius = (size - ring) / 2;
    const QPointF centre(size / 2.0, size / 2.0);
    const QRectF band(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TrayColors::disc);
    painter.drawEllipse(centre, radius, radius);

    if (dnd) {
        const QPixmap moon = SymbolIcons::pixmap(QStringLiteral("moon.fill"), int(size * 0.62),
                                                 TrayColors::dnd);
        painter.drawPixmap(QPointF((size - moon.width()) / 2.0, (size - moon.height()) / 2.0),
                           moon);
        return image;
    }

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(TrayColors::track, ring));
    painter.drawEllipse(centre, radius, radius);
    if (ringSteps > 0) {
        const QColor& phase = !running    ? TrayColors::paused
                              : restPhase ? TrayColors::rest
                                          : TrayColors::work;
        painter.setPen(QPen(phase, ring, Qt::SolidLine, Qt::FlatCap));
        // From twelve o'clock, clockwise; QPainter counts sixteenths of a
        // degree, anticlockwise from three o'clock.
        painter.drawArc(band, 90 * 16, -ringSteps * 360 * 16 / kRingSteps);
    }

    const QColor& ink = lastMinute && running ? TrayColors::lastMinute
                        : running             ? TrayColors::digits
                                              : TrayColors::paused;
    const qreal inner = size - 2.6 * ring;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(6, int(inner * (label.size() >= 3 ? 0.5 : 0.66))));
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, label);
    return image;
}

QIcon TrayIconFace::render() const {
    // What StatusNotifierItem hosts are sent; an XEmbed tray asks for
    // exactly its own size.
    return drawnIcon([face = *this](int side) { return face.renderImage(side); },
                     {16, 22, 24, 32, 48, 64});
}
