/*
 * Shows the pairing window as one fixed-size dialog whose height follows the sync service's paired
 * state. fitHeight resizes the live window whenever isPairedChanged fires, and again before each
 * show. A visible window is raised. A closed one is retired, and a new view is built with a
 * PairingWindowModel parented to it; deleteOnClose frees that view once it hides.
 */
#include "ui/PairingWindowController.h"

#include <QQuickItem>
#include <QQuickView>

#include "sync/SyncService.h"
#include "ui/PairingWindowModel.h"
#include "ui/QuickSetup.h"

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
    // Minimum, maximum and size are set together, so the dialog stays fixed while its height
    // switches between the two layouts.
    window_->setMinimumSize(size);
    window_->setMaximumSize(size);
    window_->resize(size);
}

void PairingWindowController::show() {
    // Runs before raiseOrRetire, so a window that is only raised already has the height of the
    // current state.
    fitHeight();
    // A closed window is not reused (the field starts empty): it was deleted
    // when it closed, or is now.
    if (QuickSetup::raiseOrRetire(window_)) {
        return;
    }
    auto* view = QuickSetup::newView();
    QuickSetup::makeFixedDialog(
        view, QStringLiteral("连接小程序"),
        QSize(PairingWindowModel::kWindowWidth,
              PairingWindowModel::windowContentHeight(sync_.isPaired())));
    // The layouts change height: the view follows the window, not the reverse.
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    auto* model = new PairingWindowModel(sync_, view);
    view->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model)}});
    if (!QuickSetup::load(view, QStringLiteral("PairingView.qml"), QStringLiteral("连接窗口"))) {
        delete view;
        return;
    }
    connect(view->rootObject(), SIGNAL(closeRequested()), view, SLOT(close()));
    QuickSetup::centreOnScreen(view);
    QuickSetup::deleteOnClose(view);
    window_ = view;
    QuickSetup::present(view);
}
