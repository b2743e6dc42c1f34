#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Every text of the statistics window.
namespace StatisticsTexts {
inline const QString title = QStringLiteral("久坐统计");
inline const QString windowName = QStringLiteral("久坐统计窗口");
inline const QString today = QStringLiteral("今天");
inline const QString yesterday = QStringLiteral("昨天");
inline const QString previousDay = QStringLiteral("前一天");
inline const QString nextDay = QStringLiteral("后一天");
inline const QString sitting = QStringLiteral("久坐时间");
inline const QString periods = QStringLiteral("久坐次数");
inline const QString longest = QStringLiteral("最长一次");
inline const QString breaks = QStringLiteral("起身休息");
inline const QString reminders = QStringLiteral("推迟的提醒");
inline const QString timeline = QStringLiteral("全天时间线");
inline const QString legendSitting = QStringLiteral("久坐");
inline const QString legendRest = QStringLiteral("休息");
inline const QString legendPause = QStringLiteral("暂停");
inline const QString legendDnd = QStringLiteral("免打扰");
inline const QString week = QStringLiteral("近 7 天");
inline const QString month = QStringLiteral("近 30 天");
inline const QString exportCsv = QStringLiteral("导出 CSV…");
inline const QString clear = QStringLiteral("清除历史…");
inline const QString clearQuestion = QStringLiteral("清除全部久坐历史？此操作无法撤销。");
inline const QString clearConfirm = QStringLiteral("清除");
inline const QString cancel = QStringLiteral("取消");
inline const QString cleared = QStringLiteral("久坐历史已清除");
inline const QString exportTitle = QStringLiteral("导出久坐历史");
inline const QString exportFilterName = QStringLiteral("CSV 文件");
inline const QString exportPattern = QStringLiteral("*.csv");
// Qt's file dialog takes the name and the pattern as one.
inline const QString exportFilter = exportFilterName + QStringLiteral(" (") + exportPattern + u')';
inline const QString exportName = QStringLiteral("久坐历史.csv");
inline QString exported(const QString& file) {
    return QStringLiteral("已导出到 %1").arg(file);
}
inline QString exportFailed(const QString& file) {
    return QStringLiteral("无法写入 %1，未导出").arg(file);
}
inline const QString clearFailed = QStringLiteral("历史文件正忙，未能清除，请稍后再试");
inline const QString noHistory = QStringLiteral("还没有记录：沃贝运行时会自动记下每段久坐与休息");

// "2 小时 5 分", "45 分", "不到 1 分"
inline QString duration(qint64 ms) {
    const qint64 minutes = ms / 60000;
    if (minutes < 1) {
        return ms > 0 ? QStringLiteral("不到 1 分") : QStringLiteral("0 分");
    }
    if (minutes < 60) {
        return QStringLiteral("%1 分").arg(minutes);
    }
    return minutes % 60 == 0 ? QStringLiteral("%1 小时").arg(minutes / 60)
                             : QStringLiteral("%1 小时 %2 分").arg(minutes / 60).arg(minutes % 60);
}
inline QString times(int count) {
    return QStringLiteral("%1 次").arg(count);
}
inline QString breaksLine(int afterReminder, int natural) {
    return QStringLiteral("提醒后 %1 次 · 自然 %2 次").arg(afterReminder).arg(natural);
}
inline QString remindersLine(int held, int postponed) {
    return QStringLiteral("等待 %1 次 · 稍后 %2 次").arg(held).arg(postponed);
}
inline QString dayTitle(const QDate& day) {
    static const QStringList weekdays{QStringLiteral("星期一"), QStringLiteral("星期二"),
                                      QStringLiteral("星期三"), QStringLiteral("星期四"),
                                      QStringLiteral("星期五"), QStringLiteral("星期六"),
                                      QStringLiteral("星期日")};
    return QStringLiteral("%1月%2日 %3")
        .arg(day.month())
        .arg(day.day())
        .arg(weekdays.at(day.dayOfWeek() - 1));
}
inline QString barLabel(const QDate& day) {
    return QStringLiteral("%1/%2").arg(day.month()).arg(day.day());
}
inline QString barName(const QDate& day, qint64 sittingMs, qint64 longestMs) {
    return QStringLiteral("%1：久坐 %2，最长一次 %3")
        .arg(dayTitle(day), duration(sittingMs), duration(longestMs));
}
inline QString average(int days, int recorded, qint64 sittingMs, qint64 longestMs) {
    return QStringLiteral("近 %1 天中有记录的 %2 天：平均每天久坐 %3，最长一次平均 %4")
        .arg(days)
        .arg(recorded)
        .arg(duration(sittingMs), duration(longestMs));
}
inline QString spanName(const QString& kind, const QString& from, const QString& to) {
    return QStringLiteral("%1 %2–%3").arg(kind, from, to);
}
}  // namespace StatisticsTexts
