#pragma once

#include "reminder/NotificationManager.h"

#include <QMessageBox>
#include <QPointer>

// The reminder alert as a Qt message box, kept above other windows but
// blocking nothing: the countdown, the tray and the quit path carry on while
// it is up. One at a time: a newer reminder raises the alert already up.
class ReminderWindowController;

class ReminderAlertDialog final : public ReminderAlertPresenter {
public:
    // The popup is placed against and raised; it outlives this object.
    explicit ReminderAlertDialog(ReminderWindowController& popup) : popup_(popup) {}

    void presentAlert(const ReminderAlert& alert) override;
    // Raises the reminder popup, when one is up.
    void bringToFront() override;

    // The message box built for an alert; exposed for tests.
    static QMessageBox* build(const ReminderAlert& alert);

    // Where an alert goes so that the reminder popup stays visible.
    void placeBelowThePopup(QWidget* box) const;
    static constexpr int kGap = 16;

private:
    ReminderWindowController& popup_;
    QPointer<QMessageBox> current_;
};
