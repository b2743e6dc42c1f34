#include "ui/controls/AppIcon.h"

#include <array>

#include <QGuiApplication>

namespace {
constexpr std::array kSizes{16, 22, 24, 32, 48, 64, 128, 256};

QString pictureFile(int size) {
    return QStringLiteral(":/icons/hicolor/%1x%1/apps/vorbel.png").arg(size);
}
}  // namespace

namespace AppIcon {
QIcon icon() {
    QIcon icon;
    for (const int size : kSizes) {
        // Every size is decoded and sent to the X server with each window:
        // the largest alone would be 256 KiB of both, and window lists that
        // want it that big take the installed theme icon.
        if (size <= 128) {
            icon.addFile(pictureFile(size), QSize(size, size));
        }
    }
    return icon;
}

QImage image(int size) {
    for (const int carried : kSizes) {
        if (carried >= size) {
            const QImage picture(pictureFile(carried));
            return carried == size ? picture
                                   : picture.scaled(size, size, Qt::IgnoreAspectRatio,
                                                    Qt::SmoothTransformation);
        }
    }
    return QImage(pictureFile(kSizes.back()))
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void useForWindows() {
    if (QGuiApplication::windowIcon().isNull()) {
        QGuiApplication::setWindowIcon(icon());
    }
}
}  // namespace AppIcon
