#include "ui/ReminderWindowController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

#include "platform/Console.h"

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
    if (!controller->window()) {
        delete controller;
        return;
    }
    sharedController = controller;
    QQuickView* window = controller->window();
    window->show();
    window->raise();
    window->requestActivate();
}

void ReminderWindowController::bringToFront() {
    if (sharedController && sharedController->window()) {
        QQuickView* window = sharedController->window();
        window->show();
        window->raise();
        window->requestActivate();
    }
}

ReminderWindowController::ReminderWindowController(const QString& message) : message_(message) {
    auto* view = new QQuickView();
    view->setTitle(QStringLiteral("沃贝"));
    view->setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setMinimumSize(kPopupSize);
    view->setMaximumSize(kPopupSize);
    view->setInitialProperties({{QStringLiteral("message"), message}});
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vorbel/ReminderPopupView.qml")));
    if (view->status() != QQuickView::Ready || !view->rootObject()) {
        for (const QQmlError& error : view->errors()) {
            consoleLine(QStringLiteral("提醒弹窗无法加载：") + error.toString());
        }
        delete view;
        return;
    }
    connect(view->rootObject(), SIGNAL(dismissed()), this, SLOT(dismiss()));
    view->resize(kPopupSize);
    if (QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        view->setPosition(area.center() - QPoint(kPopupSize.width() / 2, kPopupSize.height() / 2));
    }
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
