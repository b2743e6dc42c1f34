#include "app/DesktopReminderDelivery.h"

#include "reminder/NotificationManager.h"
#include "ui/ReminderWindowController.h"

QStringList DesktopReminderDelivery::messages() const {
    return NotificationManager::shared().messages();
}

void DesktopReminderDelivery::showReminderPopup(const QString& message) {
    ReminderWindowController::show(message);
}

void DesktopReminderDelivery::sendReminder() {
    NotificationManager::shared().sendReminder();
}
