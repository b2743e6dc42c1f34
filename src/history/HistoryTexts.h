#pragma once

#include <QString>

// What the program says about its history file, on the console and in the
// statistics window.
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
}  // namespace HistoryTexts
