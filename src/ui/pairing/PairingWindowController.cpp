#include "ui/pairing/PairingWindowController.h"

#include <QQuickView>

#include "sync/SyncService.h"
#include "ui/controls/QuickSetup.h"
#include "ui/pairing/PairingWindowModel.h"

PairingWindowController::PairingWindowController(SyncService& sync, QObject* parent)
    : QObject(parent), sync_(sync) {
    connect(&sync_, &SyncService::isPairedChanged, this, &PairingWindowController::fitHeight);
}

PairingWindowController::~PairingWindowController() {
    delete window_;
}

void PairingWindowController::fitHeight() {
    if (!window_) {
        return;
    }
    const QSize size(PairingWindowModel::kWindowWidth,
                     PairingWindowModel::windowContentHeight(sync_.isPaired()));
    window_->setMinimumSize(size);
    window_->setMaximumSize(size);
    window_->resize(size);
}

void PairingWindowController::show() {
    fitHeight();
    // A closed window is not reused (the field starts empty): it was deleted
    // when it closed, or is now.
    if (QuickSetup::raiseOrRetire(window_)) {
        return;
    }
    window_ = QuickSetup::openDialog(
        {QStringLiteral("连接小程序"),
         QSize(PairingWindowModel::kWindowWidth,
               PairingWindowModel::windowContentHeight(sync_.isPaired())),
         QStringLiteral("PairingView.qml"), QStringLiteral("连接窗口"), [this](QQuickView* view) {
             // The layouts change height: the view follows the window, not
             // the reverse.
             view->setResizeMode(QQuickView::SizeRootObjectToView);
             return QVariantMap{{QStringLiteral("model"),
                                 QVariant::fromValue(new PairingWindowModel(sync_, view))}};
         }});
}
