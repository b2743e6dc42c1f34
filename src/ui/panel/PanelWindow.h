#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickView>
#include <QRect>

class TimerManager;

// The panel's window: frameless next to the tray icon, closed when it loses
// focus, taking keyboard focus when it opens. Without a tray it can also be
// shown as an ordinary window.
class PanelWindow : public QQuickView {
    Q_OBJECT
public:
    explicit PanelWindow(TimerManager& timerManager);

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
    // Where a tray icon most likely is when nothing says: the right end of
    // the bar that takes space off the screen (the top one if none does).
    static QRect trayCorner(const QRect& screen, const QRect& available);

signals:
    void remindNowRequested();
    // The "⋯" button of the window form, at this point on the screen.
    void menuRequested(const QPoint& globalPosition);

private:
    void setShown(bool shown);

    bool asWindow_ = false;
    bool wasActive_ = false;
    QElapsedTimer closedAt_;
};
