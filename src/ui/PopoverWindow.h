#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickView>
#include <QRect>
#include <QTimer>

class TimerManager;

// The panel's window: frameless next to the tray icon, closed when it loses
// focus, taking keyboard focus when it opens. Without a tray it can also be
// shown as an ordinary window.
class PopoverWindow : public QQuickView {
    Q_OBJECT
public:
    explicit PopoverWindow(TimerManager& timerManager);

    // Opens against the tray icon's rectangle (empty: against the cursor).
    void openAt(const QRect& anchor);
    // Opens as an ordinary titled window in the middle of the screen.
    void openAsWindow();

public slots:
    void dismiss();

private slots:
    void onMenuRequested(qreal x, qreal y);

public:
    // True for a short while after the panel closed itself on losing focus:
    // the click on the tray icon that took the focus must not reopen it.
    bool justClosed() const;

    // Where a panel of `size` goes for an anchor rectangle on a screen area.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& screenArea);

signals:
    void remindNowRequested();
    // The "⋯" button of the window form, at this point on the screen.
    void menuRequested(const QPoint& globalPosition);

private:
    void setShown(bool shown);

    // The clock of the panel's two slow breathing effects while it is
    // shown: 20 steps a second, moving the countdown's and the status dot's
    // in turn (10 a second each), so each frame redraws one rectangle (two
    // would make Qt clip the text drawing and hand it to helper threads). A
    // QML Timer would run the animation driver, which then wakes the
    // program at the display's 60 Hz.
    QTimer animationClock_;
    int animationSteps_ = 0;
    bool asWindow_ = false;
    bool wasActive_ = false;
    QElapsedTimer closedAt_;
};
