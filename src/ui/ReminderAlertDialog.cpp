#include "ui/ReminderAlertDialog.h"

#include <QMessageBox>

#include "ui/InfoAlert.h"
#include "ui/ReminderWindowController.h"

namespace {
InfoAlert::Content contentOf(const ReminderAlert& alert) {
    return {QStringLiteral("沃贝"), alert.heading, alert.text,
            alert.button,           alert.symbol,  alert.accessibleDescription};
}
}  // namespace

QMessageBox* ReminderAlertDialog::build(const ReminderAlert& alert) {
    return InfoAlert::build(contentOf(alert));
}

void ReminderAlertDialog::presentAlert(const ReminderAlert& alert) {
    InfoAlert::show(contentOf(alert));
}

void ReminderAlertDialog::bringToFront() {
    ReminderWindowController::bringToFront();
}
