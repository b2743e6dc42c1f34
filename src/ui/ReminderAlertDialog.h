#pragma once

#include "reminder/NotificationManager.h"

class QMessageBox;

// The reminder alert as a Qt message box: application-modal, but shown
// without a nested event loop, so the countdown and the quit path carry on
// while it is up.
class ReminderAlertDialog final : public ReminderAlertPresenter {
public:
    void presentAlert(const ReminderAlert& alert) override;
    // Raises the reminder popup, when one is up.
    void bringToFront() override;

    // The message box built for an alert; exposed for tests.
    static QMessageBox* build(const ReminderAlert& alert);
};
