#include "ui/DNDSettingsWindowController.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

#include "platform/Console.h"
#include "timer/TimerManager.h"
#include "ui/DNDPeriodListModel.h"
#include "ui/SymbolImageProvider.h"

namespace {
constexpr QSize kWindowSize(380, 540);
}  // namespace

DNDSettingsWindowController::DNDSettingsWindowController(QObject* parent) : QObject(parent) {}

DNDSettingsWindowController::~DNDSettingsWindowController() {
    delete window_;
}

void DNDSettingsWindowController::show(TimerManager& timerManager) {
    if (window_ && window_->isVisible()) {
        window_->raise();
        window_->requestActivate();
        return;
    }
    // A window that was closed is not reused: the form starts over.
    if (window_) {
        window_->deleteLater();
    }
    auto* view = new QQuickView();
    view->setTitle(QStringLiteral("免打扰时段设置"));
    view->setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setMinimumSize(kWindowSize);
    view->setMaximumSize(kWindowSize);
    view->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    auto* periods = new DNDPeriodListModel(timerManager, view);
    view->setInitialProperties({{QStringLiteral("timerManager"), QVariant::fromValue(&timerManager)},
                                {QStringLiteral("periods"), QVariant::fromValue(periods)}});
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vorbel/DNDSettingsView.qml")));
    if (!view->rootObject()) {
        for (const QQmlError& error : view->errors()) {
            consoleLine(QStringLiteral("免打扰设置窗口无法加载：") + error.toString());
        }
        delete view;
        return;
    }
    connect(view->rootObject(), SIGNAL(closeRequested()), view, SLOT(close()));
    view->resize(kWindowSize);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        view->setPosition(area.center() -
                          QPoint(kWindowSize.width() / 2, kWindowSize.height() / 2));
    }
    window_ = view;
    view->show();
    view->raise();
    view->requestActivate();
}
