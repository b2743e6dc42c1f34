/*
 * Opens the do-not-disturb settings form as a fixed-size dialog on the shared QML engine, handing
 * the view the timer manager and a period list model. At most one window is kept in window_: a
 * visible one is raised instead of being built again, and a closed one is retired, so the next
 * show starts the form over.
 */
#include "ui/DNDSettingsWindowController.h"

#include <QQuickItem>
#include <QQuickView>

#include "timer/TimerManager.h"
#include "ui/DNDPeriodListModel.h"
#include "ui/QuickSetup.h"

namespace {
constexpr QSize kWindowSize(380, 540);
}  // namespace

DNDSettingsWindowController::DNDSettingsWindowController(QObject* parent) : QObject(parent) {}

DNDSettingsWindowController::~DNDSettingsWindowController() {
    delete window_;
}

void DNDSettingsWindowController::show(TimerManager& timerManager) {
    // A window that was closed is not reused: the form starts over.
    if (QuickSetup::raiseOrRetire(window_)) {
        return;
    }
    auto* view = QuickSetup::newView();
    QuickSetup::makeFixedDialog(view, QStringLiteral("免打扰时段设置"), kWindowSize);
    // Parented to the view, so the model goes when the view is deleted.
    auto* periods = new DNDPeriodListModel(timerManager, view);
    view->setInitialProperties({{QStringLiteral("timerManager"), QVariant::fromValue(&timerManager)},
                                {QStringLiteral("periods"), QVariant::fromValue(periods)}});
    if (!QuickSetup::load(view, QStringLiteral("DNDSettingsView.qml"),
                          QStringLiteral("免打扰设置窗口"))) {
        delete view;
        return;
    }
    // closeRequested only closes the view; deleteOnClose then deletes it once it is hidden.
    connect(view->rootObject(), SIGNAL(closeRequested()), view, SLOT(close()));
    QuickSetup::centreOnScreen(view);
    window_ = view;
    QuickSetup::deleteOnClose(view);
    QuickSetup::present(view);
}
