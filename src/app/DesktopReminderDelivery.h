#pragma once

#include "timer/TimerCollaborators.h"

// Reminders as the user sees them: the reminder popup and the desktop
// notification (or its alert fallback).
class DesktopReminderDelivery final : public ReminderDelivery {
public:
    QStringList messages() const override;
    void showReminderPopup(const QString& message) override;
    void sendReminder() override;
};
