/*
 * Splits the timer's reminder calls between two places. Messages and sending go to the
 * notification manager, the popup shows text and reports whether it is visible, and withdrawing
 * clears the popup first, then the notification.
 */
#include "app/DesktopReminderDelivery.h"

#include "reminder/NotificationManager.h"
#include "ui/popup/ReminderWindowController.h"

QStringList DesktopReminderDelivery::messages() const {
    return notifications_.messages();
}

void DesktopReminderDelivery::showReminderPopup(const QString& message) {
    popup_.show(message);
}

void DesktopReminderDelivery::sendReminder() {
    notifications_.sendReminder();
}

bool DesktopReminderDelivery::reminderShowing() const {
    return popup_.shownNow();
}

void DesktopReminderDelivery::withdrawReminder() {
    popup_.dismiss();
    notifications_.withdrawReminder();
}
