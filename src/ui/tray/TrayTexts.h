/*
 * Gathers the tray's user-visible wording as static functions, each passed through tr() so that a
 * loaded translation replaces the Chinese source text. Texts that carry a number or another string
 * translate first and fill %1 with arg() afterwards, so the catalogue matches the placeholder form
 * and a translator may move it.
 */
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What the tray's menu, tooltip and About box say.
class TrayTexts {
    // Gives the class a static tr() whose translation context is TrayTexts, without needing a
    // QObject base.
    Q_DECLARE_TR_FUNCTIONS(TrayTexts)

public:
    // tr() runs before arg(), so the lookup uses the text with %1; "12:30" gives "距下次提醒: 12:30".
    static QString countdownLine(const QString& remaining) {
        return tr("距下次提醒: %1").arg(remaining);
    }
    static QString dndTitle() { return tr("🔕 免打扰"); }
    static QString pause() { return tr("⏸ 暂停提醒"); }
    static QString resume() { return tr("▶ 恢复提醒"); }
    static QString reset() { return tr("🔄 立即重置"); }
    static QString hideCard() { return tr("🖥️ 隐藏悬浮窗"); }
    static QString showCard() { return tr("🖥️ 显示悬浮窗"); }
    static QString dndActive() { return tr("🔕 免打扰中…"); }
    static QString dndSettings() { return tr("🔕 免打扰设置"); }
    static QString statistics() { return tr("📊 久坐统计"); }
    static QString pair() { return tr("🔗 连接小程序…"); }
    static QString paired() { return tr("🔗 已连接小程序"); }
    static QString pairedPending(qint64 count) { return tr("🔗 已连接 · 待同步 %1").arg(count); }
    static QString intervals() { return tr("⏰ 提醒间隔"); }
    // The interval menu's choices, in minutes.
    static QString intervalChoice(qint64 minutes) {
        // Only 60, 90, 120 and 180 have hour wording (90 reads "1.5 小时"); any other value, 45 for
        // example, falls to the default and reads "45 分钟".
        switch (minutes) {
            case 60:
                return tr("1 小时");
            case 90:
                return tr("1.5 小时");
            case 120:
                return tr("2 小时");
            case 180:
                return tr("3 小时");
            default:
                return tr("%1 分钟").arg(minutes);
        }
    }
    static QString panel() { return tr("▣ 显示小窗"); }
    static QString awayAsBreak() { return tr("离开时自动计为休息"); }
    static QString awayUndetectable() { return tr("（此桌面无法检测离开）"); }
    static QString postponeWhenBusy() { return tr("全屏或勿扰时推迟提醒"); }
    static QString atLogin() { return tr("登录时自动启动"); }
    static QString language() { return tr("🌐 语言"); }
    // The first of the language menu's choices.
    static QString sessionLanguage() { return tr("跟随系统"); }
    static QString about() { return tr("ℹ️ 关于软件"); }
    static QString quit() { return tr("退出"); }
    static QString noTray() {
        return tr(
            "未找到系统托盘：沃贝仍在后台计时，再次运行 vorbel "
            "可打开面板；托盘出现后图标会自动显示");
    }

    static QString aboutTitle() { return tr("沃贝"); }
    static QString aboutButton() { return tr("好的"); }
    static QString version(const QString& version) { return tr("版本 %1").arg(version); }
    // The About box's lines after the version's.
    static QStringList aboutLines() {
        // Each empty QString stands for a blank line between groups, and each other line is
        // translated on its own, so one line's translation can change without the rest.
        return {
            tr("一个小巧的 Linux 桌面托盘沃贝工具"),
            QString(),
            tr("功能："),
            tr("• 菜单栏实时显示倒计时"),
            tr("• 沃贝间隔（1–180 分钟）与休息间隔（1–30 分钟）"),
            tr("• 支持暂停/恢复/立即提醒"),
            tr("• 悬浮倒计时窗口（可拖动）"),
            QString(),
            tr("微信小程序（配套）："),
            tr("• 「今日」久坐打卡；今日页可开「客户端运行情况」看 Mac 计时与在线状态"),
            tr("• 「统计」按日久坐与起身，支持单日明细"),
            tr("• 「我的」配对本 Mac；重算统计、清缓存与云端数据"),
        };
    }
};
