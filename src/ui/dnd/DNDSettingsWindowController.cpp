/*
 * Creates or raises the do-not-disturb settings window and hands its QML view a period store and a
 * row model built over that store.
 */
#include "ui/dnd/DNDSettingsWindowController.h"

#include <QQuickView>

#include "ui/dnd/DNDPeriodStore.h"
#include "ui/controls/QuickSetup.h"
#include "ui/dnd/DNDPeriodListModel.h"

namespace {
constexpr QSize kWindowSize(380, 540);
}  // namespace

DNDSettingsWindowController::DNDSettingsWindowController(QObject* parent) : QObject(parent) {}

DNDSettingsWindowController::~DNDSettingsWindowController() {
    delete window_;
}

void DNDSettingsWindowController::show(TimerManager& timerManager) {
    // The TimerDNDPeriods wrapper is kept while it still wraps the same TimerManager, and is
    // replaced otherwise.
    if (!timerPeriods_ || timerPeriods_->timerManager() != &timerManager) {
        delete timerPeriods_;
        timerPeriods_ = new TimerDNDPeriods(timerManager, this);
    }
    show(*timerPeriods_);
}

void DNDSettingsWindowController::show(DNDPeriodStore& periods) {
    // A window that was closed is not reused: the form starts over.
    if (QuickSetup::raiseOrRetire(window_)) {
        return;
    }
    window_ = QuickSetup::openDialog(
        {tr("免打扰时段设置"), kWindowSize, QStringLiteral("DNDSettingsView.qml"),
         windowName(), [&periods](QQuickView* view) {
             // The row model is parented to the view, so it is destroyed with that window; a
             // reopened window gets a fresh one.
             return QVariantMap{
                 {QStringLiteral("store"), QVariant::fromValue(&periods)},
                 {QStringLiteral("periods"),
                  QVariant::fromValue(new DNDPeriodListModel(periods, view))}};
         }});
}
