#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// What the program says about its history: the file, on the console and in
// the statistics window; the exported CSV's header and its words for the
// stored kinds and endings.
namespace HistoryTexts {
inline QString setAside(const QString& aside) {
    return QStringLiteral("久坐历史文件已损坏，无法读取：已另存为 %1，并重新开始记录").arg(aside);
}
inline QString cannotWrite(const QString& error) {
    return QStringLiteral("久坐历史暂时无法写入（%1），稍后重试；计时不受影响").arg(error);
}
inline QString newerFile(const QString& path) {
    return QStringLiteral("久坐历史文件 %1 来自更新版本的沃贝：此版本不改动它，也不再记录历史")
        .arg(path);
}

inline const QStringList csvHeader{QStringLiteral("类型"), QStringLiteral("开始"),
                                   QStringLiteral("结束"), QStringLiteral("时长（秒）"),
                                   QStringLiteral("结束方式")};
// A word this program does not know (a newer one wrote it) is shown as stored.
inline QString kindLabel(const QString& stored) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("sitting"), QStringLiteral("久坐")},
        {QStringLiteral("rest"), QStringLiteral("休息")},
        {QStringLiteral("pause"), QStringLiteral("暂停")},
        {QStringLiteral("dnd"), QStringLiteral("免打扰")},
    };
    return labels.value(stored, stored);
}
inline QString endingLabel(const QString& stored) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("reminder"), QStringLiteral("提醒休息")},
        {QStringLiteral("natural-break"), QStringLiteral("离开休息")},
        {QStringLiteral("pause"), QStringLiteral("暂停")},
        {QStringLiteral("do-not-disturb"), QStringLiteral("进入免打扰")},
        {QStringLiteral("reset"), QStringLiteral("重置")},
        {QStringLiteral("interval-change"), QStringLiteral("更改间隔")},
        {QStringLiteral("ran-out"), QStringLiteral("休息完成")},
        {QStringLiteral("resumed"), QStringLiteral("恢复计时")},
        {QStringLiteral("postponed"), QStringLiteral("5 分钟后再提醒")},
        {QStringLiteral("quit"), QStringLiteral("退出")},
        {QStringLiteral("unclean-exit"), QStringLiteral("异常退出")},
    };
    return labels.value(stored, stored);
}
}  // namespace HistoryTexts
