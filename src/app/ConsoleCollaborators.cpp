/*
 * Writes each SyncReporter call as one console line, with times as ISO 8601 including
 * milliseconds. reportMacStateSync logs its timeout and state and returns false at once without
 * waiting. hostName comes from PairingInput.
 */
#include "app/ConsoleCollaborators.h"

#include "platform/Console.h"
#include "sync/PairingInput.h"

namespace {
QString instant(const QDateTime& at) {
    return at.toString(Qt::ISODateWithMs);
}
}  // namespace

void ConsoleSyncReporter::reportSedentary(const QDateTime& start, const QDateTime& end) {
    consoleLine(QStringLiteral("sync reportSedentary %1 .. %2").arg(instant(start), instant(end)));
}

void ConsoleSyncReporter::reportManual(const QDateTime& start, const QDateTime& end) {
    consoleLine(QStringLiteral("sync reportManual %1 .. %2").arg(instant(start), instant(end)));
}

void ConsoleSyncReporter::reportMacState(const MacTimerState& state, bool force) {
    consoleLine(
        QStringLiteral("sync reportMacState force=%1 %2")
            .arg(force ? QStringLiteral("true") : QStringLiteral("false"), state.signature()));
}

bool ConsoleSyncReporter::reportMacStateSync(const MacTimerState& state, double timeoutSeconds) {
    consoleLine(QStringLiteral("sync reportMacStateSync timeout=%1 %2")
                    .arg(timeoutSeconds)
                    .arg(state.signature()));
    // Returns immediately with false, so a caller waiting on this report never blocks.
    return false;
}

QString ConsoleSyncReporter::hostName() const {
    return PairingInput::hostName();
}
