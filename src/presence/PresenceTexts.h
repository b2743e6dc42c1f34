#pragma once

#include <QString>
#include <QStringList>

// What the program says about telling when the person is away.
namespace PresenceTexts {
inline const QString loginManager = QStringLiteral("登录管理器（锁屏与睡眠）");
inline const QString gnomeIdle = QStringLiteral("GNOME 空闲监视（键盘与鼠标）");
inline const QString waylandIdle = QStringLiteral("Wayland 空闲通知（键盘与鼠标）");
inline const QString x11Idle = QStringLiteral("X11 空闲计时（键盘与鼠标）");
inline QString using_(const QStringList& sources) {
    return QStringLiteral("离开检测：") + sources.join(QStringLiteral("、"));
}
inline const QString none = QStringLiteral("离开检测：此桌面无法检测离开，离开时间仍计为久坐");
inline QString lost(const QString& source) {
    return QStringLiteral("离开检测：") + source + QStringLiteral(" 已不可用");
}
inline QString returned(const QString& source) {
    return QStringLiteral("离开检测：") + source + QStringLiteral(" 已恢复");
}
}  // namespace PresenceTexts
