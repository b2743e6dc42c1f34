#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What the program says about its history: the file, on the console and in
// the statistics window; the exported CSV's header and its words for the
// stored kinds and endings.
class HistoryTexts {
    Q_DECLARE_TR_FUNCTIONS(HistoryTexts)

public:
    static QString setAside(const QString& aside) {
        return tr("久坐历史文件已损坏，无法读取：已另存为 %1，并重新开始记录").arg(aside);
    }
    static QString cannotWrite(const QString& error) {
        return tr("久坐历史暂时无法写入（%1），稍后重试；计时不受影响").arg(error);
    }
    static QString newerFile(const QString& path) {
        return tr("久坐历史文件 %1 来自更新版本的沃贝：此版本不改动它，也不再记录历史").arg(path);
    }

    static QStringList csvHeader() {
        return {tr("类型"), tr("开始"), tr("结束"), tr("时长（秒）"), tr("结束方式")};
    }
    // A word this program does not know (a newer one wrote it) is shown as stored.
    static QString kindLabel(const QString& stored) {
        if (stored == u"sitting") {
            return tr("久坐");
        }
        if (stored == u"rest") {
            return tr("休息");
        }
        if (stored == u"pause") {
            return tr("暂停");
        }
        if (stored == u"dnd") {
            return tr("免打扰");
        }
        return stored;
    }
    static QString endingLabel(const QString& stored) {
        static const char* const labels[][2] = {
            {"reminder", QT_TR_NOOP("提醒休息")},
            {"natural-break", QT_TR_NOOP("离开休息")},
            {"pause", QT_TR_NOOP("暂停")},
            {"do-not-disturb", QT_TR_NOOP("进入免打扰")},
            {"reset", QT_TR_NOOP("重置")},
            {"interval-change", QT_TR_NOOP("更改间隔")},
            {"ran-out", QT_TR_NOOP("休息完成")},
            {"resumed", QT_TR_NOOP("恢复计时")},
            {"postponed", QT_TR_NOOP("5 分钟后再提醒")},
            {"quit", QT_TR_NOOP("退出")},
            {"unclean-exit", QT_TR_NOOP("异常退出")},
        };
        for (const auto& label : labels) {
            if (stored == QLatin1String(label[0])) {
                return tr(label[1]);
            }
        }
        return stored;
    }
};
