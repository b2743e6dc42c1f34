/*
 * Builds reminder alerts through InfoAlert, with a fixed title plus the alert's heading, text,
 * button, symbol and description. The shown box is kept in a QPointer, so a visible alert is
 * raised instead of a second one opening.
 */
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
    // Someone back from a break answers one alert, not one per interval.
    if (current_ && current_->isVisible()) {
        current_->raise();
        current_->activateWindow();
        return;
    }
    current_ = InfoAlert::show(contentOf(alert));
}

void ReminderAlertDialog::bringToFront() {
    ReminderWindowController::bringToFront();
}
