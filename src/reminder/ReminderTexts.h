#pragma once

#include <QString>
#include <QStringList>

namespace ReminderTexts {
// The reminder texts every reminder draws from, in their fixed order.
const QStringList& messages();
// Said when there is no text to draw from.
QString fallback();
// A uniformly random text of the list, or the fallback when it is empty.
QString pick(const QStringList& texts);
// The notification's button that puts the reminder off for a while.
inline const QString postponeAction = QStringLiteral("5 分钟后再提醒");
}  // namespace ReminderTexts
