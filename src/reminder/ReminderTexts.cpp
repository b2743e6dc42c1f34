/*
 * Supplies the translated reminder texts and picks one at random, or a fixed fallback text when
 * the given list is empty.
 */
#include "reminder/ReminderTexts.h"

#include <QRandomGenerator>

QStringList ReminderTexts::messages() {
    return {
        tr("站起来走走，活动一下颈椎"), tr("喝杯水，休息一下眼睛"), tr("起身伸展，久坐伤身"),
        tr("走两步，放松一下"),         tr("深呼吸，活动肩颈"),
    };
}

QString ReminderTexts::fallback() {
    return tr("该起来活动一下了！");
}

QString ReminderTexts::pick(const QStringList& texts) {
    if (texts.isEmpty()) {
        return fallback();
    }
    // bounded(n) yields 0 to n-1, so five texts give an index from 0 to 4 and at() stays in range.
    return texts.at(int(QRandomGenerator::global()->bounded(qsizetype(texts.size()))));
}
