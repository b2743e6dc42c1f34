#pragma once

#include "reminder/NotificationManager.h"

#include <QMessageBox>
#include <QPointer>

// The reminder alert as a Qt message box, kept above other windows but
// blocking nothing: the countdown, the tray and the quit path carry on while
// it is up. One at a time: a newer reminder raises the alert already up.
class ReminderAlertDialog final : public ReminderAlertPresenter {
public:
    void presentAlert(const ReminderAlert& alert) override;
    // Raises the reminder popup, when one is up.
    void bringToFront() override;

    // The message box built for an alert; exposed for tests.
    static QMessageBox* build(const ReminderAlert& alert);

    // Where an alert goes so that the reminder popup stays visible.
    static void placeBelowThePopup(QWidget* box);
    static constexpr int kGap = 16;

private:
    QPointer<QMessageBox> current_;
};
