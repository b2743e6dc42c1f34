#pragma once

#include <QCoreApplication>
#include <QString>

// Console lines about a window that runs in a process of its own; `window`
// is its name, "久坐统计窗口".
class WindowTexts {
    Q_DECLARE_TR_FUNCTIONS(WindowTexts)

public:
    static QString processNotStarted(const QString& window, const QString& error) {
        return tr("%1无法单独启动（%2），改在本进程中打开").arg(window, error);
    }
    static QString processCrashed(const QString& window) { return tr("%1意外退出").arg(window); }
    // Started by hand, where the window shows what the running tray holds.
    static QString openFromTray(const QString& window) {
        return tr("%1请从托盘菜单打开").arg(window);
    }
};
