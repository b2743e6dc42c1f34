#include "ui/panel/ProgressRingItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QConicalGradient>
#include <QPainter>

ProgressRingItem::ProgressRingItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, &ProgressRingItem::restyle);
    connect(this, &QQuickItem::heightChanged, this, &ProgressRingItem::restyle);
}

void ProgressRingItem::setProgress(qreal progress) {
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == progress_) {
        return;
    }
    progress_ = progress;
    emit progressChanged();
    // Half a pixel along the circle: a smaller move changes no pixel worth
    // drawing again.
    const double circumference = std::numbers::pi * std::min(width(), height());
    if (drawnProgress_ < 0 || std::abs(progress_ - drawnProgress_) * circumference >= 0.5 ||
        (progress_ == 0) != (drawnProgress_ == 0)) {
        drawnProgress_ = progress_;
        ++redraws_;
        emit redrawn();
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
    emit styleChanged();
    update();
}

void ProgressRingItem::paint(QPainter* painter) {
    const qreal side = std::min(width(), height());
    if (side <= 0) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    // The stroke's centre line, a pixel in from the item's edge.
    const qreal radius = side / 2 - 1;
    const QPointF centre(width() / 2, height() / 2);
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter->setPen(QPen(trackColor_, lineWidth_));
    painter->drawEllipse(circle);
    const qreal sweep = std::max<qreal>(drawnProgress_, 0);
    if (sweep <= 0) {
        return;
    }
    // The colour runs from arcStart at twelve o'clock to arcEnd a full turn
    // on, clockwise. A conical gradient turns anticlockwise, so its stops go
    // from the end colour back to the start; its seam sits a few degrees
    // before twelve o'clock, clear of the start's round cap.
    QConicalGradient gradient(centre, 95);
    gradient.setColorAt(0, arcEnd_);
    gradient.setColorAt(1, arcStart_);
    painter->setPen(QPen(QBrush(gradient), lineWidth_, Qt::SolidLine, Qt::RoundCap));
    painter->drawArc(circle, 90 * 16, -int(std::lround(sweep * 360 * 16)));
}
