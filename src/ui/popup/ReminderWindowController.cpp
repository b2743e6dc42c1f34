#include "ui/popup/ReminderWindowController.h"

#include <algorithm>

#include <QQuickItem>
#include <QQuickView>

#include "platform/MainThread.h"
#include "ui/controls/QuickSetup.h"

namespace {
constexpr QSize kPopupSize(280, 180);
}  // namespace

ReminderWindowController::ReminderWindowController(QObject* parent) : QObject(parent) {}

ReminderWindowController::~ReminderWindowController() {
    delete window_;
}

void ReminderWindowController::show(const QString& message) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    if (window_) {
        // Already up: bring it forward as it is; the new text is dropped.
        window_->show();
        window_->raise();
        return;
    }
    // Its title-bar close only hides it: the next reminder brings it back.
    QQuickView* view = QuickSetup::openDialog(
        {tr("沃贝"), kPopupSize, QStringLiteral("ReminderPopupView.qml"),
         tr("提醒弹窗"),
         [&message](QQuickView*) { return QVariantMap{{QStringLiteral("message"), message}}; },
         false});
    if (!view) {
        return;
    }
    connect(view->rootObject(), SIGNAL(dismissed()), this, SLOT(dismiss()));
    message_ = message;
    window_ = view;
}

void ReminderWindowController::bringToFront() {
    if (window_) {
        QuickSetup::present(window_);
    }
}

bool ReminderWindowController::shownNow() const {
    return window_ && window_->isVisible();
}

QRect ReminderWindowController::popupRect(const QRect& area) const {
    if (shownNow()) {
        return window_->frameGeometry();
    }
    return QRect(area.center() - QPoint(kPopupSize.width() / 2, kPopupSize.height() / 2),
                 kPopupSize);
}

int ReminderWindowController::popupTitleBarHeight() const {
    if (shownNow()) {
        return std::max(0, window_->geometry().top() - window_->frameGeometry().top());
    }
    return 24;
}

void ReminderWindowController::dismiss() {
    if (!window_) {
        return;
    }
    window_->close();
    // Called from the window's own signal: freed once that has returned.
    window_->deleteLater();
    window_ = nullptr;
}
