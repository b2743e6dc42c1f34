/*
 * Keeps the one reminder popup in a file-level pointer. show() queues the work to the application
 * object, where an existing popup is brought forward unchanged, or a new controller builds and
 * loads the popup's window. The popup's dismissed signal reaches dismiss(), which closes the
 * window, clears the shared pointer and deletes the controller; the controller's destructor then
 * defers the window's deletion. The geometry helpers read the live window while it is visible, and
 * otherwise use the default size and a fixed estimate.
 */
#include "ui/ReminderWindowController.h"

#include <algorithm>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickView>

#include "ui/QuickSetup.h"

namespace {
ReminderWindowController* sharedController = nullptr;
constexpr QSize kPopupSize(280, 180);
}  // namespace

void ReminderWindowController::show(const QString& message) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [message] { showOnMainThread(message); },
        Qt::QueuedConnection);
}

ReminderWindowController* ReminderWindowController::shared() {
    return sharedController;
}

void ReminderWindowController::showOnMainThread(const QString& message) {
    if (sharedController) {
        // Already up: bring it forward as it is; the new text is dropped.
        if (QQuickView* window = sharedController->window()) {
            window->show();
            window->raise();
        }
        return;
    }
    auto* controller = new ReminderWindowController(message);
    // A failed load leaves window_ null. The controller is deleted and sharedController stays
    // null, so the next reminder tries again.
    if (!controller->window()) {
        delete controller;
        return;
    }
    sharedController = controller;
    QuickSetup::present(controller->window());
}

void ReminderWindowController::bringToFront() {
    if (sharedController && sharedController->window()) {
        QuickSetup::present(sharedController->window());
    }
}

QRect ReminderWindowController::popupRect(const QRect& area) {
    if (sharedController && sharedController->window() && sharedController->window()->isVisible()) {
        return sharedController->window()->frameGeometry();
    }
    // The default size centred on the area: on a 1920 by 1040 area from the origin, QRect's centre
    // is (959, 519), which puts the top-left at (819, 429).
    return QRect(area.center() - QPoint(kPopupSize.width() / 2, kPopupSize.height() / 2),
                 kPopupSize);
}

int ReminderWindowController::popupTitleBarHeight() {
    if (sharedController && sharedController->window() && sharedController->window()->isVisible()) {
        const QQuickView* window = sharedController->window();
        // The frame's top lies above the client area by the title bar's height; clamped so an
        // unframed window gives 0, not a negative.
        return std::max(0, window->geometry().top() - window->frameGeometry().top());
    }
    return 24;
}

ReminderWindowController::ReminderWindowController(const QString& message) : message_(message) {
    auto* view = QuickSetup::newView();
    QuickSetup::makeFixedDialog(view, QStringLiteral("沃贝"), kPopupSize);
    view->setInitialProperties({{QStringLiteral("message"), message}});
    if (!QuickSetup::load(view, QStringLiteral("ReminderPopupView.qml"),
                          QStringLiteral("提醒弹窗"))) {
        delete view;
        return;
    }
    connect(view->rootObject(), SIGNAL(dismissed()), this, SLOT(dismiss()));
    QuickSetup::centreOnScreen(view);
    window_ = view;
}

ReminderWindowController::~ReminderWindowController() {
    if (window_) {
        window_->deleteLater();
    }
}

void ReminderWindowController::dismiss() {
    if (window_) {
        window_->close();
    }
    if (sharedController == this) {
        sharedController = nullptr;
    }
    // Called from the window's own signal: free both once it has returned.
    deleteLater();
}
