#pragma once

#include "timer/TimerCollaborators.h"

class NotificationManager;
class ReminderWindowController;

// Reminders as the user sees them: the reminder popup and the desktop
// notification (or its alert fallback).
class DesktopReminderDelivery final : public ReminderDelivery {
public:
    DesktopReminderDelivery(NotificationManager& notifications, ReminderWindowController& popup)
        : notifications_(notifications), popup_(popup) {}

    QStringList messages() const override;
    void showReminderPopup(const QString& message) override;
    void sendReminder() override;
    bool reminderShowing() const override;
    void withdrawReminder() override;

private:
    NotificationManager& notifications_;
    ReminderWindowController& popup_;
};
