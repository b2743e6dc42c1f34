/*
 * Splits the id at '?' into a symbol name and a hex colour and draws the symbol through
 * SymbolIcons. An unknown name gets a transparent square, so QML still receives an image of the
 * expected size.
 */
#include "ui/controls/SymbolImageProvider.h"

#include "ui/controls/ColorHex.h"
#include "ui/controls/SymbolIcons.h"

SymbolImageProvider::SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap) {}

QPixmap SymbolImageProvider::requestPixmap(const QString& id, QSize* size,
                                           const QSize& requestedSize) {
    const QString name = id.section(QLatin1Char('?'), 0, 0);
    const QString colour = id.section(QLatin1Char('?'), 1, 1);
    // The larger requested dimension becomes the square's side, so 20×32 draws 32; with no valid
    // requested size the side is 24.
    const int side =
        requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 24;
    QPixmap pixmap = SymbolIcons::pixmap(
        name, side, colour.isEmpty() ? QColor(Qt::black) : colorFromHex(colour));
    if (pixmap.isNull()) {
        pixmap = QPixmap(side, side);
        pixmap.fill(Qt::transparent);
    }
    if (size) {
        *size = pixmap.size();
    }
    return pixmap;
}
