#include "ui/controls/InfoAlert.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>

#include "ui/controls/AppIcon.h"
#include "ui/controls/Colors.h"
#include "ui/controls/SymbolIcons.h"

namespace InfoAlert {

QMessageBox* build(const Content& content) {
    AppIcon::useForWindows();
    auto* box = new QMessageBox(QMessageBox::Information, content.windowTitle, content.heading);
    box->setInformativeText(content.text);
    box->addButton(content.button, QMessageBox::AcceptRole);
    // Not modal: while it is up, the tray, its menu, the panel and the
    // quit path must keep working (a modal box blocks input to them all).
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    const QPixmap icon =
        SymbolIcons::pixmap(content.symbol, 64, AlertColors::symbol, box->devicePixelRatioF());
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
        iconLabel->setAccessibleDescription(content.accessibleDescription);
    }
    // Qt sizes a message box to its shortest fit, which breaks even a short
    // Chinese line mid-phrase: a row across the grid keeps it wide enough.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        grid->addItem(new QSpacerItem(kMinimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

QMessageBox* show(const Content& content) {
    QMessageBox* box = build(content);
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

}  // namespace InfoAlert
