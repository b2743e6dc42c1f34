#include "ui/card/CountdownWindowController.h"

#include <xcb/xcb.h>

#include <algorithm>

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>

#include "timer/TimerManager.h"
#include "platform/SelectionWatch.h"
#include "platform/X11Atom.h"
#include "platform/X11Connection.h"
#include "platform/X11WindowState.h"
#include "ui/card/CountdownFloatingView.h"

namespace {

constexpr int kWindowWidth = CountdownFloatingView::kWindowWidth;
constexpr int kWindowHeight = CountdownFloatingView::kWindowHeight;
// How long a window manager that has just taken the screen gets to map the
// windows that were there before the card is shown again.
constexpr int kWindowManagerSettleMs = 500;

QRect primaryArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

CountdownWindowController::CountdownWindowController(TimerManager& timerManager, QObject* parent)
    : QObject(parent), timerManager_(timerManager) {
    connect(&timerManager_, &TimerManager::showFloatingWindowChanged, this,
            [this] { apply(wanted()); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this] { apply(wanted()); }, Qt::QueuedConnection);
    // Started without a screen: the card comes once there is one.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this] {
        if (!window_) {
            apply(wanted());
        }
    });
    // A screen that goes away may take the card with it: bring it back.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (window_) {
                window_->setPosition(keptOnScreen(window_->position(), primaryArea()));
            }
        });
    });
}

CountdownWindowController::~CountdownWindowController() {
    delete window_;
}

bool CountdownWindowController::wanted() const {
    return timerManager_.showFloatingWindow() && !steppedAside_;
}

void CountdownWindowController::setSteppedAside(bool aside) {
    if (steppedAside_ != aside) {
        steppedAside_ = aside;
        apply(wanted());
    }
}

void CountdownWindowController::apply(bool show) {
    if (show) {
        createWindow();
    } else if (window_) {
        window_->hide();
    }
}

QPoint CountdownWindowController::initialPosition(const QRect& area) {
    const QPoint place(area.left() + 100, area.bottom() + 1 - 800 - kWindowHeight);
    return keptOnScreen(place, area);
}

QPoint CountdownWindowController::keptOnScreen(const QPoint& position, const QRect& area) {
    if (area.isEmpty()) {
        return position;
    }
    const int x =
        std::clamp(position.x(), area.left(), std::max(area.left(), area.right() + 1 - kWindowWidth));
    const int y =
        std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() + 1 - kWindowHeight));
    return {x, y};
}

bool CountdownWindowController::compositorRunning() {
    xcb_connection_t* connection = qtX11Connection();
    if (!connection) {
        return true;  // Wayland compositors always composite
    }
    const xcb_atom_t selection = internAtom(connection, "_NET_WM_CM_S0");
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    free(reply);
    return owned;
}

void CountdownWindowController::createWindow() {
    if (!wanted()) {
        return;
    }
    if (window_) {
        // Back where the user left it; showing it does not take the focus.
        window_->show();
        window_->raise();
        markAccessory();
        followCompositor();
        return;
    }
    if (!QGuiApplication::primaryScreen()) {
        return;  // no screen yet: one being added tries again
    }
    auto* view = new CountdownFloatingView(timerManager_);
    view->setPosition(initialPosition(primaryArea()));
    window_ = view;
    followCompositor();
    markAccessory();  // before mapping: the window manager reads it as it takes the window
    view->show();

    // Told, not polled, when a compositor starts or stops: the card switches
    // between translucency and its shape at once. (Queued: the answer to who
    // owns the selection is not asked for inside Qt's event handling.)
    if (compositorWatch_) {
        return;
    }
    compositorWatch_ = new SelectionWatch(QByteArrayLiteral("_NET_WM_CM_S0"), this);
    connect(compositorWatch_, &SelectionWatch::changed, this,
            &CountdownWindowController::followCompositor, Qt::QueuedConnection);
    // A window manager that was still starting when the card was shown (the
    // program starts at login with the desktop) may have taken the request
    // to map it and dropped it: once one owns the screen, an unmapped card
    // is shown again.
    windowManagerWatch_ = new SelectionWatch(QByteArrayLiteral("WM_S0"), this);
    connect(windowManagerWatch_, &SelectionWatch::changed, this,
            &CountdownWindowController::settleWithWindowManager, Qt::QueuedConnection);
    // One may have taken the screen just before the watch began.
    settleWithWindowManager();
}

void CountdownWindowController::settleWithWindowManager() {
    // The window manager may take a moment to manage the windows already
    // there; a card it did map is exposed by then.
    QTimer::singleShot(kWindowManagerSettleMs, this, [this] {
        if (!window_ || !wanted()) {
            return;
        }
        if (window_->isExposed()) {
            // KWin puts a new window on the current desktop whatever its
            // properties ask; asked again once it is managed, it obeys.
            markAccessory();
            return;
        }
        window_->hide();
        markAccessory();  // before mapping again, as at first
        window_->show();
    });
}

void CountdownWindowController::followCompositor() {
    if (!window_) {
        return;
    }
    const bool composited = compositorRunning();
    window_->setComposited(composited);
    if (composited) {
        window_->setMask(QRegion());
        return;
    }
    // Without a compositor transparent pixels are black: shape the window
    // to the card's rounded rectangle instead.
    QPainterPath card;
    card.addRoundedRect(CountdownFloatingView::cardRect(), CountdownFloatingView::kCornerRadius,
                        CountdownFloatingView::kCornerRadius);
    window_->setMask(QRegion(card.toFillPolygon().toPolygon()));
}

void CountdownWindowController::markAccessory() {
    if (window_) {
        X11WindowState::markTrayAccessory(*window_, true);
    }
}
