/*
 * User-facing console texts about telling when the person is away, each passed through tr so
 * translations apply: the names of the sources, the list of sources in use, the notice when there
 * is none, and lines for a source lost and returned.
 */
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What the program says about telling when the person is away.
class PresenceTexts {
    Q_DECLARE_TR_FUNCTIONS(PresenceTexts)

public:
    static QString loginManager() { return tr("登录管理器（锁屏与睡眠）"); }
    static QString gnomeIdle() { return tr("GNOME 空闲监视（键盘与鼠标）"); }
    static QString waylandIdle() { return tr("Wayland 空闲通知（键盘与鼠标）"); }
    static QString x11Idle() { return tr("X11 空闲计时（键盘与鼠标）"); }
    static QString using_(const QStringList& sources) {
        // Names are joined with a separator that is itself translatable, then put in the %1 slot.
        return tr("离开检测：%1").arg(sources.join(tr("、")));
    }
    static QString none() { return tr("离开检测：此桌面无法检测离开，离开时间仍计为久坐"); }
    static QString lost(const QString& source) { return tr("离开检测：%1 已不可用").arg(source); }
    static QString returned(const QString& source) { return tr("离开检测：%1 已恢复").arg(source); }
};
