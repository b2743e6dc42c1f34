/*
 * Opens the statistics window as a QML dialog through QuickSetup, or stops at raiseOrRetire when
 * that returns true. Each new window gets its own StatisticsModel, built from the history path and
 * parented to the view, so every opening reads the history again and the model goes away with its
 * view.
 */
#include "ui/statistics/StatisticsWindowController.h"

#include <QQuickView>

#include "ui/controls/QuickSetup.h"
#include "ui/statistics/StatisticsModel.h"
#include "ui/statistics/StatisticsTexts.h"

namespace {
constexpr QSize kWindowSize(460, 660);
}  // namespace

StatisticsWindowController::StatisticsWindowController(QString historyPath, const Clock& clock,
                                                       QObject* parent)
    : QObject(parent), historyPath_(std::move(historyPath)), clock_(clock) {}

StatisticsWindowController::~StatisticsWindowController() {
    // window_ is a QPointer, so a window that was already destroyed leaves it null, and this
    // delete does nothing.
    delete window_;
}

void StatisticsWindowController::show(const QString& notice) {
    if (QuickSetup::raiseOrRetire(window_)) {
        return;
    }
    window_ = QuickSetup::openDialog(
        {StatisticsTexts::title(), kWindowSize, QStringLiteral("StatisticsView.qml"),
         StatisticsTexts::windowName(), [this, notice](QQuickView* view) {
             return QVariantMap{
                 {QStringLiteral("model"),
                  QVariant::fromValue(new StatisticsModel(historyPath_, clock_, notice, view))}};
         }});
}
