/*
 * Holds the statistics window's texts as static tr() functions under the StatisticsTexts context,
 * so each one comes out in the loaded translation. It also builds the composed texts: durations
 * from milliseconds, count lines, day titles and bar labels through Translations::locale(), and
 * the names of bars and spans. Some build on others: barName and average format through duration
 * and dayTitle, and exportFilter joins exportFilterName and exportPattern.
 */
#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QString>

#include "platform/Translations.h"

// Every text of the statistics window.
class StatisticsTexts {
    Q_DECLARE_TR_FUNCTIONS(StatisticsTexts)

public:
    static QString title() { return tr("久坐统计"); }
    // This is the name handed to WindowProcess and to openDialog, kept apart from the visible
    // title.
    static QString windowName() { return tr("久坐统计窗口"); }
    // Before the day's title: "今天 12月14日 星期一".
    static QString today(const QString& dayTitle) { return tr("今天 %1").arg(dayTitle); }
    static QString yesterday(const QString& dayTitle) { return tr("昨天 %1").arg(dayTitle); }
    static QString previousDay() { return tr("前一天"); }
    static QString nextDay() { return tr("后一天"); }
    static QString sitting() { return tr("久坐时间"); }
    static QString periods() { return tr("久坐次数"); }
    static QString longest() { return tr("最长一次"); }
    static QString breaks() { return tr("起身休息"); }
    static QString reminders() { return tr("推迟的提醒"); }
    static QString timeline() { return tr("全天时间线"); }
    static QString legendSitting() { return tr("久坐"); }
    static QString legendRest() { return tr("休息"); }
    static QString legendPause() { return tr("暂停"); }
    static QString legendDnd() { return tr("免打扰"); }
    static QString week() { return tr("近 7 天"); }
    static QString month() { return tr("近 30 天"); }
    static QString exportCsv() { return tr("导出 CSV…"); }
    static QString clear() { return tr("清除历史…"); }
    static QString clearQuestion() { return tr("清除全部久坐历史？此操作无法撤销。"); }
    static QString clearConfirm() { return tr("清除"); }
    static QString cancel() { return tr("取消"); }
    static QString cleared() { return tr("久坐历史已清除"); }
    static QString exportTitle() { return tr("导出久坐历史"); }
    static QString exportFilterName() { return tr("CSV 文件"); }
    // Not passed through tr, so the pattern stays *.csv in every language.
    static QString exportPattern() { return QStringLiteral("*.csv"); }
    // Qt's file dialog takes the name and the pattern as one.
    static QString exportFilter() {
        // For the source texts this gives "CSV 文件 (*.csv)".
        return exportFilterName() + QStringLiteral(" (") + exportPattern() + u')';
    }
    static QString exportName() { return tr("久坐历史.csv"); }
    static QString exported(const QString& file) { return tr("已导出到 %1").arg(file); }
    static QString exportFailed(const QString& file) { return tr("无法写入 %1，未导出").arg(file); }
    static QString clearFailed() { return tr("历史文件正忙，未能清除，请稍后再试"); }
    static QString noHistory() { return tr("还没有记录：沃贝运行时会自动记下每段久坐与休息"); }

    // "2 小时 5 分", "45 分", "不到 1 分"
    static QString duration(qint64 ms) {
        // Integer division drops the seconds, so 119999 ms counts as 1 minute and is shown as "1
        // 分".
        const qint64 minutes = ms / 60000;
        if (minutes < 1) {
            // Below a minute, any positive time reads "不到 1 分", so a short span is not shown as
            // nothing. Zero or negative ms reads "0 分".
            return ms > 0 ? tr("不到 1 分") : tr("0 分");
        }
        if (minutes < 60) {
            return tr("%1 分").arg(minutes);
        }
        // For example, 125 minutes gives "2 小时 5 分", while 120 minutes gives just "2 小时".
        return minutes % 60 == 0 ? tr("%1 小时").arg(minutes / 60)
                                 : tr("%1 小时 %2 分").arg(minutes / 60).arg(minutes % 60);
    }
    static QString times(int count) { return tr("%1 次").arg(count); }
    static QString breaksLine(int afterReminder, int natural) {
        return tr("提醒后 %1 次 · 自然 %2 次").arg(afterReminder).arg(natural);
    }
    static QString remindersLine(int held, int postponed) {
        return tr("等待 %1 次 · 稍后 %2 次").arg(held).arg(postponed);
    }
    // The day's heading, "12月14日 星期一": the pattern is QLocale's date
    // format, the month and weekday names the language's.
    static QString dayTitle(const QDate& day) {
        // The pattern itself is translated, so each language can order the month, the day and the
        // full weekday name (dddd) its own way.
        return Translations::locale().toString(day, tr("M月d日 dddd"));
    }
    // Under a day's bar in the week and month charts, "12/14".
    static QString barLabel(const QDate& day) {
        return Translations::locale().toString(day, tr("M/d"));
    }
    static QString barName(const QDate& day, qint64 sittingMs, qint64 longestMs) {
        // The multi-string arg fills all three markers in one pass, so a % sequence inside a
        // filled text is not taken for a later marker.
        return tr("%1：久坐 %2，最长一次 %3")
            .arg(dayTitle(day), duration(sittingMs), duration(longestMs));
    }
    static QString average(int days, int recorded, qint64 sittingMs, qint64 longestMs) {
        // The two counts go in through separate int arg calls, each filling the lowest marker
        // left. The multi-string overload, which takes only strings, then fills %3 and %4
        // together.
        return tr("近 %1 天中有记录的 %2 天：平均每天久坐 %3，最长一次平均 %4")
            .arg(days)
            .arg(recorded)
            .arg(duration(sittingMs), duration(longestMs));
    }
    static QString spanName(const QString& kind, const QString& from, const QString& to) {
        return tr("%1 %2–%3").arg(kind, from, to);
    }
};
