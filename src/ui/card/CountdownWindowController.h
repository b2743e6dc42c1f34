#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include "ui/card/CountdownFloatingView.h"

class SelectionWatch;
class TimerManager;

// The floating countdown card: made the first time the timer's
// showFloatingWindow is on, hidden (never destroyed) when it goes off, and
// shown again where the user left it. The card stays above other windows, on
// every virtual desktop, never takes the keyboard focus, and is dragged by
// its body.
class CountdownWindowController : public QObject {
    Q_OBJECT
public:
    // Follows the setting from now on; its current value arrives a moment
    // later, through the event loop.
    explicit CountdownWindowController(TimerManager& timerManager, QObject* parent = nullptr);
    ~CountdownWindowController() override;

    // Shows the card, making it on first use (nothing while the setting is
    // off or the card stands aside).
    void createWindow();
    // Out of the way of a full-screen window (a presentation, a shared
    // screen): hidden without touching the setting, and back where it was
    // afterwards.
    void setSteppedAside(bool aside);
    bool steppedAside() const { return steppedAside_; }
    CountdownFloatingView* window() const { return window_; }

    // Where the window first goes: 100 from the left and 800 up from the
    // bottom of the free screen area, kept whole on the screen.
    static QPoint initialPosition(const QRect& screenArea);
    // A position moved just enough for the window to lie within the area.
    static QPoint keptOnScreen(const QPoint& position, const QRect& screenArea);

    // Whether a compositing manager runs (translucency works); without one
    // the window is shaped to the card.
    static bool compositorRunning();

private:
    void apply(bool show);
    bool wanted() const;
    void followCompositor();
    void markAccessory();
    void settleWithWindowManager();

    TimerManager& timerManager_;
    QPointer<CountdownFloatingView> window_;
    SelectionWatch* compositorWatch_ = nullptr;
    SelectionWatch* windowManagerWatch_ = nullptr;
    bool steppedAside_ = false;
};
