#pragma once

#include <QString>
#include <QStringList>

// What the program says on the console about telling when not to interrupt.
namespace BusyTexts {
inline const QString x11FullScreen = QStringLiteral("X11 全屏窗口");
inline const QString kwinFullScreen = QStringLiteral("KDE Plasma 全屏窗口（KWin 脚本）");
inline const QString waylandFullScreen = QStringLiteral("Wayland 全屏窗口（wlroots）");
inline const QString notificationServerDnd = QStringLiteral("通知服务的勿扰开关（dunst、KDE Plasma）");
inline const QString xfceDnd = QStringLiteral("Xfce 通知的勿扰模式");
inline const QString gnomeDnd = QStringLiteral("GNOME 勿扰模式");
inline QString using_(const QStringList& sources) {
    return QStringLiteral("推迟提醒：") + sources.join(QStringLiteral("、"));
}
inline const QString none = QStringLiteral("推迟提醒：此桌面无法检测全屏或勿扰，提醒照常弹出");
}  // namespace BusyTexts
