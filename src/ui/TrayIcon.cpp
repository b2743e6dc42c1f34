#include "ui/TrayIcon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QFont>
#include <QHash>
#include <QIconEngine>
#include <QPainter>

#include "ui/ColorHex.h"
#include "ui/SymbolIcons.h"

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
    // 44:01, 2 at 1:30; the seconds themselves in the last minute.
    face.label = QString::number(face.lastMinute ? remaining : (remaining + 59) / 60);
    if (phaseTotalSeconds >= 1) {
        const double fraction = std::clamp(double(remaining) / double(phaseTotalSeconds), 0.0, 1.0);
        face.ringSteps = int(fraction * kRingSteps + 0.5);
    }
    return face;
}

namespace {

// Source-over of one straight colour onto a premultiplied accumulator.
struct Premultiplied {
    float r = 0, g = 0, b = 0, a = 0;
    void over(const QColor& c) {
        const float alpha = float(c.alphaF());
        r = float(c.redF()) * alpha + r * (1 - alpha);
        g = float(c.greenF()) * alpha + g * (1 - alpha);
        b = float(c.blueF()) * alpha + b * (1 - alpha);
        a = alpha + a * (1 - alpha);
    }
};

// The disc, its faint ring and the progress arc, computed pixel by pixel
// with 4 × 4 samples each. QPainter would do the same shapes, but its
// raster engine hands curved fills to a pool of helper threads it starts
// and lets expire: a hundred or more thread wake-ups for a 24-pixel icon.
void paintDiscAndRing(QImage& image, const TrayIconFace& face, qreal ring, const QColor& disc,
                      const QColor& track, const QColor& arc) {
    const int size = image.width();
    const double centre = size / 2.0;
    const double discRadius = (size - ring) / 2.0;
    const double inner = discRadius - ring / 2.0;
    const double outer = discRadius + ring / 2.0;
    // Clockwise from twelve o'clock, in turns.
    const double sweep = double(face.ringSteps) / TrayIconFace::kRingSteps;
    constexpr int kSamples = 4;
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            Premultiplied sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double dx = x + (sx + 0.5) / kSamples - centre;
                    const double dy = y + (sy + 0.5) / kSamples - centre;
                    const double radius = std::hypot(dx, dy);
                    Premultiplied sample;
                    if (radius <= discRadius) {
                        sample.over(disc);
                    }
                    if (!face.dnd && radius >= inner && radius <= outer) {
                        sample.over(track);
                        double turn = std::atan2(dx, -dy) / (2 * std::numbers::pi);
                        if (turn < 0) {
                            turn += 1;
                        }
                        if (turn < sweep) {
                            sample.over(arc);
                        }
                    }
                    sum.r += sample.r;
                    sum.g += sample.g;
                    sum.b += sample.b;
                    sum.a += sample.a;
                }
            }
            constexpr float kScale = 255.0f / (kSamples * kSamples);
            line[x] = qRgba(int(sum.r * kScale + 0.5f), int(sum.g * kScale + 0.5f),
                            int(sum.b * kScale + 0.5f), int(sum.a * kScale + 0.5f));
        }
    }
}

// Draws the face at whatever size the tray host asks for, when it asks,
// instead of six sizes up front at every change.
class TrayIconEngine final : public QIconEngine {
public:
    explicit TrayIconEngine(TrayIconFace face) : face_(std::move(face)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const int side = int(std::min(rect.width(), rect.height()) * ratio + 0.5);
        if (side <= 0) {
            return;
        }
        const QImage& face = image(side);
        const QSizeF logical = QSizeF(side, side) / ratio;
        painter->drawImage(QRectF(QPointF(rect.x() + (rect.width() - logical.width()) / 2,
                                          rect.y() + (rect.height() - logical.height()) / 2),
                                  logical),
                           face);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return side > 0 ? QPixmap::fromImage(image(side)) : QPixmap();
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        // What StatusNotifierItem hosts are sent; an XEmbed tray asks for
        // exactly its own size through paint().
        return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    }

    QIconEngine* clone() const override { return new TrayIconEngine(face_); }
    QString key() const override { return QStringLiteral("VorbelTrayIcon"); }

private:
    const QImage& image(int side) {
        auto found = images_.find(side);
        if (found == images_.end()) {
            found = images_.insert(side, face_.renderImage(side));
        }
        return *found;
    }

    TrayIconFace face_;
    QHash<int, QImage> images_;
};

}  // namespace

QImage TrayIconFace::renderImage(int size) const {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    const qreal ring = std::max(1.5, size / 10.0);
    const QColor phase = !running    ? colorFromHex(QStringLiteral("A0B0CC"))
                         : restPhase ? colorFromHex(QStringLiteral("34C759"))
                                     : colorFromHex(QStringLiteral("0A84FF"));
    paintDiscAndRing(image, *this, ring, colorFromHex(QStringLiteral("E61A2B4A")),
                     colorFromHex(QStringLiteral("40FFFFFF")), phase);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (dnd) {
        const QPixmap moon = SymbolIcons::pixmap(QStringLiteral("moon.fill"), int(size * 0.62),
                                                 colorFromHex(QStringLiteral("FF9500")));
        painter.drawPixmap(QPointF((size - moon.width()) / 2.0, (size - moon.height()) / 2.0),
                           moon);
        return image;
    }

    QFont font;
    // DejaVu Sans comes with every Debian desktop; its bold digits stay
    // legible at 16 pixels.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")});
    font.setBold(true);
    const qreal inner = size - 2.6 * ring;
    font.setPixelSize(std::max(6, int(inner * (label.size() >= 3 ? 0.5 : 0.66))));
    painter.setFont(font);
    painter.setPen(lastMinute && running ? colorFromHex(QStringLiteral("FF9500"))
                   : running             ? QColor(Qt::white)
                                         : colorFromHex(QStringLiteral("A0B0CC")));
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, label);
    return image;
}

QIcon TrayIconFace::render() const {
    return QIcon(new TrayIconEngine(*this));
}
