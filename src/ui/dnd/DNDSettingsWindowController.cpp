#include "ui/dnd/DNDSettingsWindowController.h"

#include <QQuickView>

#include "timer/TimerManager.h"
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
    // A window that was closed is not reused: the form starts over.
    if (QuickSetup::raiseOrRetire(window_)) {
        return;
    }
    window_ = QuickSetup::openDialog(
        {QStringLiteral("免打扰时段设置"), kWindowSize, QStringLiteral("DNDSettingsView.qml"),
         QStringLiteral("免打扰设置窗口"), [&timerManager](QQuickView* view) {
             return QVariantMap{
                 {QStringLiteral("timerManager"), QVariant::fromValue(&timerManager)},
                 {QStringLiteral("periods"),
                  QVariant::fromValue(new DNDPeriodListModel(timerManager, view))}};
         }});
}
