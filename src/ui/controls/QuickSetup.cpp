/*
 * Keeps one QML engine for all the program's windows and frees it once they are gone. newView and
 * adopt count live views and tie each view's destruction to releaseSoon. releaseSoon restarts a
 * single-shot timer, so a burst of closings leads to one releaseNow two seconds after the last.
 * releaseNow trims the engine while views remain and deletes it when none do. engine() then builds
 * a new one on the next demand, with the symbol image provider registered again. openDialog chains
 * the helpers in this order: size, properties, load, centre, show.
 */
#include "ui/controls/QuickSetup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScreen>
#include <QTimer>

#include "platform/Console.h"
#include "platform/ResidentMemory.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/SymbolImageProvider.h"

namespace QuickSetup {

void useSoftwareRendering() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

namespace {
// A QPointer reads null once the engine is deleted, either by releaseNow or by its parent, the
// application, and engine() then makes a new one.
QPointer<QQmlEngine> sharedEngine;
// The views made through newView or adopt that are not yet destroyed; only those two paths and the
// destroyed handler change it.
int liveViews = 0;
}  // namespace

QQmlEngine* engine() {
    if (!sharedEngine) {
        AppIcon::useForWindows();
        sharedEngine = new QQmlEngine(qApp);
        sharedEngine->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    }
    return sharedEngine;
}

void retranslate() {
    if (sharedEngine) {
        sharedEngine->retranslate();
    }
}

void adopt(QQuickView* view) {
    ++liveViews;
    QObject::connect(view, &QObject::destroyed, [] {
        --liveViews;
        releaseSoon();
    });
}

QQuickView* newView() {
    auto* view = new QQuickView(engine(), nullptr);
    adopt(view);
    return view;
}

void releaseSoon() {
    // There is one timer for the process, parented to the application. Calling start() again
    // restarts it, so closing three windows a second apart releases once, 2 s after the third.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        timer->setInterval(2000);
        QObject::connect(timer, &QTimer::timeout, [] { releaseNow(); });
    }
    timer->start();
}

void releaseNow() {
    // The count is checked when the timer fires, not when it was started: a window opened during
    // the two seconds keeps the engine alive.
    if (liveViews > 0) {
        if (sharedEngine) {
            sharedEngine->collectGarbage();
            sharedEngine->trimComponentCache();
        }
        ResidentMemory::returnFreeHeap();
        return;
    }
    // With no window left the engine holds only caches: compiled components,
    // type data and the JavaScript heap, together several MiB. A fresh one
    // for the next window costs a few milliseconds.
    delete sharedEngine;
    ResidentMemory::returnFreeHeap();
}

void makeFixedDialog(QQuickView* view, const QString& title, QSize size) {
    view->setTitle(title);
    // The dialog type: window managers then draw no minimise or maximise
    // buttons for a window that cannot be resized.
    view->setFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    // Equal minimum and maximum sizes pin the window at `size`.
    view->setMinimumSize(size);
    view->setMaximumSize(size);
    view->resize(size);
}

bool load(QQuickView* view, const QString& qmlFile, const QString& what) {
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vorbel/") + qmlFile));
    // Only a Ready status with a root object counts as success; anything else prints the view's
    // errors.
    if (view->status() == QQuickView::Ready && view->rootObject()) {
        return true;
    }
    for (const QQmlError& error : view->errors()) {
        consoleLine(QCoreApplication::translate("QuickSetup", "%1无法加载：%2").arg(what, error.toString()));
    }
    return false;
}

QQuickView* openDialog(const Dialog& dialog) {
    auto* view = newView();
    makeFixedDialog(view, dialog.title, dialog.size);
    if (dialog.properties) {
        // The properties are set before load, so they are in place when the root object is
        // created.
        view->setInitialProperties(dialog.properties(view));
    }
    if (!load(view, dialog.qmlFile, dialog.what)) {
        // Destroying the view fires the handler installed by adopt, which lowers the count and
        // schedules a release.
        delete view;
        return nullptr;
    }
    QObject* root = view->rootObject();
    // The string-based connection is made only when the root declares the signal, since not every
    // view has it.
    if (root->metaObject()->indexOfSignal("closeRequested()") >= 0) {
        QObject::connect(root, SIGNAL(closeRequested()), view, SLOT(close()));
    }
    // Centring uses the size fixed above, so it must come after makeFixedDialog.
    centreOnScreen(view);
    if (dialog.deleteOnClose) {
        deleteOnClose(view);
    }
    present(view);
    return view;
}

void present(QQuickView* view) {
    view->show();
    view->raise();
    view->requestActivate();
}

void deleteOnClose(QQuickView* view) {
    // Closing a QQuickView only hides it, so the loss of visibility marks the close. deleteLater
    // defers the deletion until control is back in the event loop.
    QObject::connect(view, &QWindow::visibleChanged, view, [view](bool visible) {
        if (!visible) {
            view->deleteLater();
        }
    });
}

bool raiseOrRetire(QQuickView* view) {
    if (!view) {
        return false;
    }
    if (view->isVisible()) {
        present(view);
        return true;
    }
    // A hidden view is never shown again; the caller builds a fresh one with fresh state.
    view->deleteLater();
    return false;
}

void centreOnScreen(QQuickView* view) {
    // A view not yet placed may have no screen, so the primary screen is used. With no screen at
    // all, the view stays where it is.
    if (QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // For an area at the origin 1920×1040, center() is (959, 519), so a 400×300 view is placed
        // at (759, 369).
        view->setPosition(area.center() - QPoint(view->width() / 2, view->height() / 2));
    }
}

}  // namespace QuickSetup
