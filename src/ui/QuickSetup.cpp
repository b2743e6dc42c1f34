/*
 * Helpers shared by every QML window: one QML engine for the whole program, made on first use;
 * views created on it; fixed dialog flags; loading from the program's resource prefix; and the
 * show, raise and retire steps. Each view's destruction restarts one two-second single-shot timer.
 * When it fires, cached QML is freed and heap memory returned, so a burst of closed windows leads
 * to a single cleanup.
 */
#include "ui/QuickSetup.h"

#include <malloc.h>

#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlError>
#include <QTimer>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScreen>

#include "platform/Console.h"
#include "ui/SymbolImageProvider.h"
#include "ui/AppIcon.h"

namespace QuickSetup {

void useSoftwareRendering() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

QQmlEngine* engine() {
    // The QPointer notices a deleted engine, and the next call builds a new one. Parented to the
    // application object.
    static QPointer<QQmlEngine> shared;
    if (!shared) {
        AppIcon::useForWindows();
        shared = new QQmlEngine(qApp);
        shared->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    }
    return shared;
}

QQuickView* newView() {
    auto* view = new QQuickView(engine(), nullptr);
    QObject::connect(view, &QObject::destroyed, [] { releaseSoon(); });
    return view;
}

void releaseSoon() {
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        timer->setInterval(2000);
        // Runs after two quiet seconds: garbage collection, then dropping unused components, then
        // malloc_trim(0) to hand freed heap pages back.
        QObject::connect(timer, &QTimer::timeout, [] {
            engine()->collectGarbage();
            engine()->trimComponentCache();
            malloc_trim(0);
        });
    }
    timer->start();
}

void makeFixedDialog(QQuickView* view, const QString& title, QSize size) {
    view->setTitle(title);
    // The dialog type: window managers then draw no minimise or maximise
    // buttons for a window that cannot be resized.
    view->setFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setMinimumSize(size);
    view->setMaximumSize(size);
    view->resize(size);
}

bool load(QQuickView* view, const QString& qmlFile, const QString& what) {
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vorbel/") + qmlFile));
    // Success needs both Ready and a root object; otherwise each QML error is printed, naming
    // `what`.
    if (view->status() == QQuickView::Ready && view->rootObject()) {
        return true;
    }
    for (const QQmlError& error : view->errors()) {
        consoleLine(what + QStringLiteral("无法加载：") + error.toString());
    }
    return false;
}

void present(QQuickView* view) {
    view->show();
    view->raise();
    view->requestActivate();
}

void deleteOnClose(QQuickView* view) {
    // Deletion follows hiding, not a close event, so any way the window leaves the screen frees
    // it.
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
    // The view is deleted later, so the caller must not keep using its pointer.
    view->deleteLater();
    return false;
}

void centreOnScreen(QQuickView* view) {
    if (QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        view->setPosition(area.center() - QPoint(view->width() / 2, view->height() / 2));
    }
}

}  // namespace QuickSetup
