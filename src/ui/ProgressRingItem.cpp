/*
 * Paints a progress ring into a cached image and keeps three values apart: progress_ is the
 * target, shownProgress_ is what the glide has reached, and drawnProgress_ is the value last
 * drawn. setProgress either jumps or starts a timer-driven linear glide whose steps go through
 * show(). show() asks for a new picture only once the arc's end has moved half a pixel. Style
 * changes and resizes drop the cached picture and repaint.
 */
#include "ui/ProgressRingItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QQuickWindow>

#include "ui/RingRaster.h"

ProgressRingItem::ProgressRingItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &QQuickItem::widthChanged, this, &ProgressRingItem::restyle);
    connect(this, &QQuickItem::heightChanged, this, &ProgressRingItem::restyle);
    glideTimer_.setInterval(66);
    connect(&glideTimer_, &QTimer::timeout, this, &ProgressRingItem::glideStep);
}

void ProgressRingItem::setProgress(qreal progress) {
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == progress_) {
        return;
    }
    progress_ = progress;
    emit progressChanged();
    // A move of less than one pixel along the circle is taken at once. So is the first value,
    // while shownProgress_ is still -1.
    const double circumference = std::numbers::pi * std::min(width(), height());
    if (!animate_ || shownProgress_ < 0 ||
        std::abs(progress_ - shownProgress_) * circumference < 1) {
        glideTimer_.stop();
        show(progress_);
        return;
    }
    glideFrom_ = shownProgress_;
    glideClock_.start();
    glideTimer_.start();
}

void ProgressRingItem::glideStep() {
    // t comes from elapsed time, so a late step lands further along rather than lagging. At 66 ms
    // a step, the one-second glide takes about 15 steps.
    const double t = std::min(glideClock_.elapsed() / 1000.0, 1.0);
    show(glideFrom_ + (progress_ - glideFrom_) * t);
    if (t >= 1) {
        glideTimer_.stop();
    }
}

void ProgressRingItem::show(qreal progress) {
    shownProgress_ = progress;
    // Half a pixel along the circle: smaller moves would not change a pixel
    // worth drawing again.
    const double circumference = std::numbers::pi * std::min(width(), height());
    // On a 100-pixel side the circumference is about 314, so half a pixel is about 0.0016 of a
    // turn. Crossing zero always redraws, so the arc appears or vanishes even on a tiny move.
    if (drawnProgress_ < 0 || std::abs(shownProgress_ - drawnProgress_) * circumference >= 0.5 ||
        (shownProgress_ == 0) != (drawnProgress_ == 0)) {
        drawnProgress_ = shownProgress_;
        ++redraws_;
        emit redrawn();
        picture_ = QImage();
        update();
    }
}

void ProgressRingItem::setTrackColor(const QColor& color) {
    if (color != trackColor_) {
        trackColor_ = color;
        restyle();
    }
}

void ProgressRingItem::setArcStart(const QColor& color) {
    if (color != arcStart_) {
        arcStart_ = color;
        restyle();
    }
}

void ProgressRingItem::setArcEnd(const QColor& color) {
    if (color != arcEnd_) {
        arcEnd_ = color;
        restyle();
    }
}

void ProgressRingItem::setLineWidth(qreal width) {
    if (width != lineWidth_) {
        lineWidth_ = width;
        restyle();
    }
}

void ProgressRingItem::restyle() {
    picture_ = QImage();
    emit styleChanged();
    update();
}

void ProgressRingItem::paint(QPainter* painter) {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (QSizeF(width(), height()) * ratio).toSize();
    if (pixels.isEmpty()) {
        return;
    }
    // Rebuilt only when show or restyle cleared the cache, or when the device-pixel size changed.
    if (picture_.isNull() || picture_.size() != pixels) {
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.fill(Qt::transparent);
        RingStyle style;
        const qreal side = std::min(pixels.width(), pixels.height());
        style.width = lineWidth_ * ratio;
        style.radius = side / 2 - ratio;  // the stroke's centre line, a pixel in
        style.track = trackColor_;
        // Clamped at zero because shownProgress_ is -1 until the first show.
        style.sweep = std::max<qreal>(shownProgress_, 0);
        style.roundCaps = true;
        style.arcStart = arcStart_;
        style.arcEnd = arcEnd_;
        paintRing(picture_, style);
        picture_.setDevicePixelRatio(ratio);
    }
    painter->drawImage(QPointF(0, 0), picture_);
}
