#pragma once

#include <QString>

// Console lines about a window that runs in a process of its own; `window`
// is its name, "久坐统计窗口".
namespace WindowTexts {
inline QString processNotStarted(const QString& window, const QString& error) {
    return QStringLiteral("%1无法单独启动（%2），改在本进程中打开").arg(window, error);
}
inline QString processCrashed(const QString& window) {
    return window + QStringLiteral("意外退出");
}
// Started by hand, where the window shows what the running tray holds.
inline QString openFromTray(const QString& window) {
    return window + QStringLiteral("请从托盘菜单打开");
}
}  // namespace WindowTexts
