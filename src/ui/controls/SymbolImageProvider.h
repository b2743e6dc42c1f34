#pragma once

#include <QQuickImageProvider>

// Serves the symbol set to QML as "image://symbol/<name>?<hex colour>", so
// views use the same icons, mapped in one place, as the C++ side.
class SymbolImageProvider final : public QQuickImageProvider {
public:
    SymbolImageProvider();
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;
};
