/*
 * Opens and sizes the pairing dialog over a CompanionLink. show first refits any window that
 * exists, then either raises one still open or builds a new QML view whose model wraps the link.
 * The window's fixed size depends on whether the link is paired, and each stateChanged from the
 * link refits it while it is open. The second constructor allocates its own service-backed link
 * and hands it to the controller.
 */
#include "ui/pairing/PairingWindowController.h"

#include <QQuickView>

#include "ui/pairing/CompanionLink.h"
#include "ui/controls/QuickSetup.h"
#include "ui/pairing/PairingWindowModel.h"

PairingWindowController::PairingWindowController(CompanionLink& link, QObject* parent)
    : QObject(parent), link_(link) {
    // fitHeight returns at once while no window exists, so this connection is harmless before the
    // first show.
    connect(&link_, &CompanionLink::stateChanged, this, &PairingWindowController::fitHeight);
}

PairingWindowController::PairingWindowController(SyncService& sync, QObject* parent)
    : PairingWindowController(*new ServiceCompanionLink(sync), parent) {
    // As a QObject child, the link allocated above is deleted together with the controller.
    link_.setParent(this);
}

PairingWindowController::~PairingWindowController() {
    delete window_;
}

void PairingWindowController::fitHeight() {
    if (!window_) {
        return;
    }
    const QSize size(PairingWindowModel::kWindowWidth,
                     PairingWindowModel::windowContentHeight(link_.isPaired()));
    // Equal minimum and maximum pin the size: paired gives 380×392, unpaired 380×452.
    window_->setMinimumSize(size);
    window_->setMaximumSize(size);
    window_->resize(size);
}

void PairingWindowController::show() {
    // Refits a window that is still up before it is raised.
    fitHeight();
    // A closed window is not reused (the field starts empty): it was deleted
    // when it closed, or is now.
    if (QuickSetup::raiseOrRetire(window_)) {
        return;
    }
    window_ = QuickSetup::openDialog(
        {tr("连接小程序"),
         QSize(PairingWindowModel::kWindowWidth,
               PairingWindowModel::windowContentHeight(link_.isPaired())),
         QStringLiteral("PairingView.qml"), windowName(), [this](QQuickView* view) {
             // The layouts change height: the view follows the window, not
             // the reverse.
             view->setResizeMode(QQuickView::SizeRootObjectToView);
             return QVariantMap{{QStringLiteral("model"),
                                 QVariant::fromValue(new PairingWindowModel(link_, view))}};
         }});
}
