#pragma once

#include <QColor>

// The colours the program paints with QPainter: the tray icon, the floating
// card and the alert's symbol. The QML windows take theirs from Theme.qml,
// which uses the same blue, green, orange and ink.
namespace TrayColors {
inline const QColor disc = QColor(0x1A, 0x2B, 0x4A, 0xE6);
inline const QColor track = QColor(0xFF, 0xFF, 0xFF, 0x40);
inline const QColor work = QColor(0x0A, 0x84, 0xFF);
inline const QColor rest = QColor(0x34, 0xC7, 0x59);
inline const QColor paused = QColor(0xA0, 0xB0, 0xCC);
inline const QColor digits = QColor(Qt::white);
inline const QColor lastMinute = QColor(0xFF, 0x95, 0x00);
inline const QColor dnd = QColor(0xFF, 0x95, 0x00);
}  // namespace TrayColors

namespace CardColors {
inline const QColor shadow = QColor::fromRgbF(0, 0, 0, 0.3f);
inline const QColor top = QColor::fromRgbF(0.04f, 0.12f, 0.28f, 0.92f);
inline const QColor bottom = QColor::fromRgbF(0.07f, 0.2f, 0.42f, 0.92f);
inline const QColor edge = QColor::fromRgbF(1, 1, 1, 0.2f);
inline const QColor phase = QColor::fromRgbF(1, 1, 1, 0.7f);
inline const QColor length = QColor::fromRgbF(1, 1, 1, 0.6f);
inline const QColor digits = QColor(Qt::white);
inline const QColor digitsShadow = QColor::fromRgbF(0, 0, 0, 0.2f);
}  // namespace CardColors

namespace AlertColors {
inline const QColor symbol = QColor(0x0A, 0x84, 0xFF);
}  // namespace AlertColors
