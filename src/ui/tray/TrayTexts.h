#pragma once

#include <QString>
#include <QStringList>

// What the tray's menu, tooltip and About box say.
namespace TrayTexts {
inline QString countdownLine(const QString& remaining) {
    return QStringLiteral("距下次提醒: ") + remaining;
}
inline const QString dndTitle = QStringLiteral("🔕 免打扰");
inline const QString pause = QStringLiteral("⏸ 暂停提醒");
inline const QString resume = QStringLiteral("▶ 恢复提醒");
inline const QString reset = QStringLiteral("🔄 立即重置");
inline const QString hideCard = QStringLiteral("🖥️ 隐藏悬浮窗");
inline const QString showCard = QStringLiteral("🖥️ 显示悬浮窗");
inline const QString dndActive = QStringLiteral("🔕 免打扰中…");
inline const QString dndSettings = QStringLiteral("🔕 免打扰设置");
inline const QString statistics = QStringLiteral("📊 久坐统计");
inline const QString pair = QStringLiteral("🔗 连接小程序…");
inline const QString paired = QStringLiteral("🔗 已连接小程序");
inline QString pairedPending(qint64 count) {
    return QStringLiteral("🔗 已连接 · 待同步 ") + QString::number(count);
}
inline const QString intervals = QStringLiteral("⏰ 提醒间隔");
inline const QString panel = QStringLiteral("▣ 显示小窗");
inline const QString awayAsBreak = QStringLiteral("离开时自动计为休息");
inline const QString awayUndetectable = QStringLiteral("（此桌面无法检测离开）");
inline const QString postponeWhenBusy = QStringLiteral("全屏或勿扰时推迟提醒");
inline const QString atLogin = QStringLiteral("登录时自动启动");
inline const QString about = QStringLiteral("ℹ️ 关于软件");
inline const QString quit = QStringLiteral("退出");
inline const QString noTray = QStringLiteral(
    "未找到系统托盘：沃贝仍在后台计时，再次运行 vorbel 可打开面板；托盘出现后图标会自动显示");

inline const QString aboutTitle = QStringLiteral("沃贝");
inline const QString aboutButton = QStringLiteral("好的");
// The About box's lines after the version's.
inline const QStringList aboutLines{
    QStringLiteral("一个小巧的 Linux 桌面托盘沃贝工具"),
    QString(),
    QStringLiteral("功能："),
    QStringLiteral("• 菜单栏实时显示倒计时"),
    QStringLiteral("• 沃贝间隔（1–180 分钟）与休息间隔（1–30 分钟）"),
    QStringLiteral("• 支持暂停/恢复/立即提醒"),
    QStringLiteral("• 悬浮倒计时窗口（可拖动）"),
    QString(),
    QStringLiteral("微信小程序（配套）："),
    QStringLiteral("• 「今日」久坐打卡；今日页可开「客户端运行情况」看 Mac 计时与在线状态"),
    QStringLiteral("• 「统计」按日久坐与起身，支持单日明细"),
    QStringLiteral("• 「我的」配对本 Mac；重算统计、清缓存与云端数据"),
};
}  // namespace TrayTexts
