/*
 * Console texts about telling when not to interrupt. Each goes through tr, so a translation can
 * replace it. Those with %1 take names joined by a separator that is itself translatable.
 */
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What the program says on the console about telling when not to interrupt.
class BusyTexts {
    Q_DECLARE_TR_FUNCTIONS(BusyTexts)

public:
    static QString x11FullScreen() { return tr("X11 全屏窗口"); }
    static QString kwinFullScreen() { return tr("KDE Plasma 全屏窗口（KWin 脚本）"); }
    static QString waylandFullScreen() { return tr("Wayland 全屏窗口（wlroots）"); }
    static QString notificationServerDnd() { return tr("通知服务的勿扰开关（dunst、KDE Plasma）"); }
    static QString xfceDnd() { return tr("Xfce 通知的勿扰模式"); }
    static QString gnomeDnd() { return tr("GNOME 勿扰模式"); }
    static QString microphone() { return tr("麦克风录音"); }
    static QString camera() { return tr("摄像头"); }
    // Lists the microphone and camera names that CallWatch can use; an empty list leaves the
    // brackets empty.
    static QString call(const QStringList& watched) {
        return tr("通话（%1）").arg(watched.join(tr("、")));
    }
    static QString microphoneLost() { return tr("推迟提醒：声音服务已断开，不再检测麦克风录音"); }
    static QString kwinNoAnswer() { return tr("KWin 未回应"); }
    static QString kwinScriptFailed(const QString& why) {
        return tr("推迟提醒：KWin 脚本未能运行（%1），不再检测 KDE Plasma 全屏窗口").arg(why);
    }
    // Takes the names of the sources BusyMonitor::start got running.
    static QString using_(const QStringList& sources) {
        return tr("推迟提醒：%1").arg(sources.join(tr("、")));
    }
    static QString none() { return tr("推迟提醒：此桌面无法检测全屏、勿扰或通话，提醒照常弹出"); }
};
