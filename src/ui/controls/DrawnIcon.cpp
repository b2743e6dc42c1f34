/*
 * Wraps a drawing function in a QIconEngine so a QIcon renders each requested square side only
 * when it is needed. Both paint and pixmap reduce the request to one side in pixels and fetch it
 * through image(). The first request for a side calls the function, and the result is cached for
 * that side. The listed sizes only answer availableSizes, and any other side is still drawn when
 * asked. clone copies the function and the sizes but not the cache, so a copy draws again.
 */
#include "ui/controls/DrawnIcon.h"

#include <algorithm>
#include <memory>

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {

class DrawnIconEngine final : public QIconEngine {
public:
    DrawnIconEngine(std::function<QImage(int)> draw, QList<int> sizes)
        : draw_(std::move(draw)), sizes_(std::move(sizes)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // The work is done in device pixels: on a 2x screen a 16×16 rect asks for a 32-pixel
        // image, so the icon is drawn sharp instead of scaled up. The + 0.5 rounds, so 15 × 1.5 =
        // 22.5 becomes 23.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const int side = int(std::min(rect.width(), rect.height()) * ratio + 0.5);
        if (side <= 0) {
            return;
        }
        const QImage& picture = image(side);
        // The size goes back to logical units and is centred in the rect: a 32-pixel image at
        // ratio 2 covers 16×16, so a 20×16 rect places it 2 units in from the left and right.
        const QSizeF logical = QSizeF(side, side) / ratio;
        painter->drawImage(QRectF(QPointF(rect.x() + (rect.width() - logical.width()) / 2,
                                          rect.y() + (rect.height() - logical.height()) / 2),
                                  logical),
                           picture);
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
        QList<QSize> sizes;
        for (int side : sizes_) {
            sizes << QSize(side, side);
        }
        return sizes;
    }

    QIconEngine* clone() const override { return new DrawnIconEngine(draw_, sizes_); }
    QString key() const override { return QStringLiteral("VorbelDrawnIcon"); }

private:
    const QImage& image(int side) {
        auto found = images_.find(side);
        if (found == images_.end()) {
            found = images_.insert(side, draw_(side));
        }
        return *found;
    }

    std::function<QImage(int)> draw_;
    QList<int> sizes_;
    QHash<int, QImage> images_;
};

}  // namespace

QIcon drawnIcon(std::function<QImage(int side)> draw, QList<int> sizes) {
    return QIcon(new DrawnIconEngine(std::move(draw), std::move(sizes)));
}
