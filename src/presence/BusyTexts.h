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
inline const QString microphone = QStringLiteral("麦克风录音");
inline const QString camera = QStringLiteral("摄像头");
inline QString call(const QStringList& watched) {
    return QStringLiteral("通话（") + watched.join(QStringLiteral("、")) + QStringLiteral("）");
}
inline const QString microphoneLost = QStringLiteral("推迟提醒：声音服务已断开，不再检测麦克风录音");
inline const QString kwinNoAnswer = QStringLiteral("KWin 未回应");
inline QString kwinScriptFailed(const QString& why) {
    return QStringLiteral("推迟提醒：KWin 脚本未能运行（") + why +
           QStringLiteral("），不再检测 KDE Plasma 全屏窗口");
}
inline QString using_(const QStringList& sources) {
    return QStringLiteral("推迟提醒：") + sources.join(QStringLiteral("、"));
}
inline const QString none = QStringLiteral("推迟提醒：此桌面无法检测全屏、勿扰或通话，提醒照常弹出");
}  // namespace BusyTexts
