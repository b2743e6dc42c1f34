/*
 * Flattens a timer snapshot into one text signature: every field in a fixed order, joined by '|',
 * so two snapshots give the same text whenever all their fields match.
 */
#include "timer/TimerSnapshot.h"

#include <QStringList>

namespace {
// Booleans appear as the words true and false, not as 1 and 0.
QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
}  // namespace

QString TimerSnapshot::signature() const {
    return QStringList{boolText(isRunning),
                       boolText(isRestPhase),
                       boolText(isPaused),
                       boolText(pausedByDND),
                       QString::number(phaseStartedAt),
                       QString::number(phaseTotalSec),
                       QString::number(remainingSec),
                       QString::number(intervalMinutes),
                       QString::number(restMinutes),
                       deviceLabel,
                       boolText(wentOffline)}
        .join(QLatin1Char('|'));
}
