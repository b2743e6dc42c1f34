#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class ReminderTexts {
    Q_DECLARE_TR_FUNCTIONS(ReminderTexts)

public:
    // The reminder texts every reminder draws from, in their fixed order.
    static QStringList messages();
    // Said when there is no text to draw from.
    static QString fallback();
    // A uniformly random text of the list, or the fallback when it is empty.
    static QString pick(const QStringList& texts);
    // The notification's button that puts the reminder off for a while.
    static QString postponeAction() { return tr("5 分钟后再提醒"); }
};
