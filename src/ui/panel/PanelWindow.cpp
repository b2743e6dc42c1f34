#include "ui/panel/PanelWindow.h"

#include <algorithm>

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

#include "platform/Console.h"
#include "platform/X11WindowState.h"
#include "timer/TimerManager.h"
#include "ui/controls/QuickSetup.h"

namespace {
constexpr QSize kPanelSize(340, 500);
constexpr int kGap = 6;
}  // namespace

PanelWindow::PanelWindow(TimerManager& timerManager)
    : QQuickView(QuickSetup::engine(), nullptr) {
    QuickSetup::adopt(this);
    setTitle(tr("沃贝"));
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setResizeMode(QQuickView::SizeViewToRootObject);
    setMinimumSize(kPanelSize);
    setMaximumSize(kPanelSize);
    setInitialProperties({{QStringLiteral("timerManager"), QVariant::fromValue(&timerManager)}});
    setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vorbel/PanelView.qml")));
    if (!rootObject()) {
        for (const QQmlError& error : errors()) {
            consoleLine(tr("面板无法加载：%1").arg(error.toString()));
        }
        return;
    }
    connect(rootObject(), SIGNAL(remindNow()), this, SIGNAL(remindNowRequested()));
    connect(rootObject(), SIGNAL(closeRequested()), this, SLOT(dismiss()));
    connect(rootObject(), SIGNAL(menuRequested(qreal, qreal)), this,
            SLOT(onMenuRequested(qreal, qreal)));
    // However it is hidden (Escape, focus loss, the window manager), the
    // animations stop with it.
    connect(this, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            setShown(false);
        }
    });
    connect(this, &QWindow::activeChanged, this, [this] {
        if (isActive()) {
            wasActive_ = true;
        } else if (wasActive_ && !asWindow_ && isVisible()) {
            dismiss();
        }
    });
}

QPoint PanelWindow::placement(const QRect& anchor, const QSize& size, const QRect& area) {
    const QPoint centre = anchor.center();
    // Open away from the screen edge the anchor sits at.
    const bool below = centre.y() < area.center().y();
    int x = centre.x() - size.width() / 2;
    int y = below ? anchor.bottom() + 1 + kGap : anchor.top() - kGap - size.height();
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}

QRect PanelWindow::trayCorner(const QRect& screen, const QRect& available) {
    constexpr int kInset = 24;  // about half an icon from the screen's edge
    if (available.bottom() < screen.bottom() && available.top() == screen.top()) {
        return QRect(screen.right() - kInset, available.bottom() + 1, 1,
                     screen.bottom() - available.bottom());
    }
    return QRect(screen.right() - kInset, screen.top(), 1,
                 std::max(1, available.top() - screen.top()));
}

void PanelWindow::openAt(const QRect& anchor) {
    if (!rootObject()) {
        return;
    }
    if (asWindow_) {
        destroy();  // the platform window is made anew with the panel's flags
        asWindow_ = false;
        setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        rootObject()->setProperty("asWindow", false);
    }
    QRect target = anchor;
    if (!target.isValid() || target.isEmpty()) {
        // An X11 client in a Wayland session (XWayland) learns where the
        // pointer is only while it is over one of its own windows: after a
        // click in the shell's top bar QCursor::pos() is wherever the pointer
        // last left them. There, go by the bar the icon sits in.
        const bool pointerKnown = QGuiApplication::platformName() != QLatin1String("xcb") ||
                                  qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        QScreen* primary = QGuiApplication::primaryScreen();
        target = pointerKnown || !primary
                     ? QRect(QCursor::pos(), QSize(1, 1))
                     : trayCorner(primary->geometry(), primary->availableGeometry());
    }
    QScreen* screen = QGuiApplication::screenAt(target.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen) {
        setScreen(screen);
        setPosition(placement(target, kPanelSize, screen->availableGeometry()));
    }
    wasActive_ = false;
    show();
    raise();
    requestActivate();
    // It belongs to the tray's item: no button of its own in the taskbar.
    // Asked once it is up: some window managers (Openbox) give no focus to
    // a window that comes with it.
    X11WindowState::markTrayAccessory(*this, false);
    setShown(true);
}

void PanelWindow::openAsWindow() {
    if (!rootObject()) {
        return;
    }
    if (!asWindow_) {
        destroy();
        asWindow_ = true;
        setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
        rootObject()->setProperty("asWindow", true);
    }
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        setPosition(area.center() - QPoint(kPanelSize.width() / 2, kPanelSize.height() / 2));
    }
    show();
    raise();
    requestActivate();
    setShown(true);
}

void PanelWindow::onMenuRequested(qreal x, qreal y) {
    emit menuRequested(mapToGlobal(QPointF(x, y)).toPoint());
}

void PanelWindow::dismiss() {
    if (isVisible()) {
        closedAt_.start();
    }
    setShown(false);
    hide();
}

bool PanelWindow::justClosed() const {
    return closedAt_.isValid() && closedAt_.elapsed() < 400;
}

void PanelWindow::setShown(bool shown) {
    if (QQuickItem* root = rootObject()) {
        root->setProperty("shown", shown);
        if (shown) {
            root->forceActiveFocus();
        }
    }
}
