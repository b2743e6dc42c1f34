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
}  // namespace ReminderTexts
