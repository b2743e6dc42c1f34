#pragma once

#include "timer/TimerCollaborators.h"

// Stand-ins for reminder delivery and companion sync until the real ones are
// wired: each call becomes one console line, so a run shows what the timer
// engine asked for and when.
class ConsoleReminderDelivery final : public ReminderDelivery {
public:
    QStringList messages() const override;
    void showReminderPopup(const QString& message) override;
    void sendReminder() override;
};

class ConsoleSyncReporter final : public SyncReporter {
public:
    void reportSedentary(const QDateTime& start, const QDateTime& end) override;
    void reportManual(const QDateTime& start, const QDateTime& end) override;
    void reportMacState(const MacTimerState& state, bool force) override;
    bool reportMacStateSync(const MacTimerState& state, double timeoutSeconds) override;
    QString deviceLabel() const override;
};
