#include "reminder/ReminderTexts.h"

#include <QRandomGenerator>

namespace ReminderTexts {

const QStringList& messages() {
    static const QStringList texts{
        QStringLiteral("站起来走走，活动一下颈椎"), QStringLiteral("喝杯水，休息一下眼睛"),
        QStringLiteral("起身伸展，久坐伤身"),       QStringLiteral("走两步，放松一下"),
        QStringLiteral("深呼吸，活动肩颈"),
    };
    return texts;
}

QString fallback() {
    return QStringLiteral("该起来活动一下了！");
}

QString pick(const QStringList& texts) {
    if (texts.isEmpty()) {
        return fallback();
    }
    return texts.at(int(QRandomGenerator::global()->bounded(qsizetype(texts.size()))));
}

}  // namespace ReminderTexts
