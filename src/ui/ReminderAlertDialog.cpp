#include "ui/ReminderAlertDialog.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "ui/ReminderWindowController.h"
#include "ui/SymbolIcons.h"

QMessageBox* ReminderAlertDialog::build(const ReminderAlert& alert) {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("沃贝"), alert.heading);
    box->setInformativeText(alert.text);
    box->addButton(alert.button, QMessageBox::AcceptRole);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    const QPixmap icon =
        SymbolIcons::pixmap(alert.symbol, 64, QColor(0x0A, 0x84, 0xFF), box->devicePixelRatioF());
    // Without the icon the box keeps its standard information icon.
    if (!icon.isNull()) {
        box->setIconPixmap(icon);
    }
    if (auto* heading = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
    }
    if (auto* iconLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
        iconLabel->setAccessibleDescription(alert.accessibleDescription);
    }
    return box;
}

void ReminderAlertDialog::presentAlert(const ReminderAlert& alert) {
    QMessageBox* box = build(alert);
    box->show();
    box->raise();
    box->activateWindow();
}

void ReminderAlertDialog::bringToFront() {
    ReminderWindowController::bringToFront();
}
