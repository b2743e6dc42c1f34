#include "ui/popup/ReminderAlertDialog.h"

#include <algorithm>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "ui/controls/InfoAlert.h"
#include "ui/popup/ReminderWindowController.h"

namespace {
InfoAlert::Content contentOf(const ReminderAlert& alert) {
    return {QCoreApplication::translate("ReminderAlertDialog", "沃贝"), alert.heading, alert.text,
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
    QMessageBox* box = InfoAlert::build(contentOf(alert));
    placeBelowThePopup(box);
    box->show();
    box->raise();
    box->activateWindow();
    current_ = box;
}

void ReminderAlertDialog::placeBelowThePopup(QWidget* box) const {
    // The popup sits in the middle of the screen; the alert goes just below
    // it (above it when there is no room), so both stay readable.
    QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    box->adjustSize();
    const QRect area = screen->availableGeometry();
    const QRect popup = popup_.popupRect(area);
    // Positions are the client area's; the title bar above it is not known
    // before the window manager frames the box, so take the popup's.
    const int titleBar = popup_.popupTitleBarHeight();
    const QSize size = box->size();
    int y = popup.bottom() + 1 + kGap + titleBar;
    if (y + size.height() > area.bottom() + 1) {
        y = std::max(area.top() + titleBar, popup.top() - kGap - size.height());
    }
    box->move(area.center().x() - size.width() / 2, y);
}

void ReminderAlertDialog::bringToFront() {
    popup_.bringToFront();
}
