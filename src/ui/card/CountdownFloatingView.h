#pragma once

#include <memory>

#include <QBackingStore>
#include <QHash>
#include <QImage>
#include <QWindow>
#include <QString>

class TimerManager;
class X11WindowPainter;

// The floating countdown card: 180 × 90 inside a 200 × 120 window, the rest
// transparent for the shadow. Drawn with QPainter rather than Qt Quick: it is
// on screen all day, and a once-a-second repaint of the digits alone is far
// cheaper than a scene graph frame (and keeps Qt Quick unloaded until a
// panel opens). Redrawn from the timer's values only; a press anywhere on
// the card starts a window-manager move.
class CountdownFloatingView final : public QWindow {
    Q_OBJECT
public:
    static constexpr int kWindowWidth = 200;
    static constexpr int kWindowHeight = 120;
    static constexpr int kCardWidth = 180;
    static constexpr int kCardHeight = 90;
    static constexpr qreal kCornerRadius = 12;

    explicit CountdownFloatingView(TimerManager& timerManager, QWindow* parent = nullptr);
    ~CountdownFloatingView() override;

    QString phaseLabel() const;
    QString digits() const;
    QString phaseLength() const;

    // Whether translucency works (a compositing manager runs); without it the
    // shadow is left out, since the window is shaped to the card.
    bool composited() const { return composited_; }
    void setComposited(bool composited);

    // The whole window as it is drawn, in device pixels (its device pixel
    // ratio set), for looking at.
    QImage snapshot();

    // What the last paint covered, in window coordinates (one second's
    // change repaints only the digits).
    QRegion lastPaintedRegion() const { return lastPainted_; }

    static QRectF cardRect();

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintNow(const QRegion& region);
    void paintCard(QPainter& painter);
    void paintBackground(QPainter& painter);
    QRect digitsRect() const;
    QRect changedDigitsRect(const QString& before, const QString& after) const;
    const QImage& background();
    // The characters the digits are made of, each drawn once with its shadow
    // at the window's scale: a second's change then copies a few small
    // images, where laying out and rasterising the text each time was most
    // of the program's idle CPU with the card shown.
    struct Glyphs {
        qreal ratio = 0;
        int advance = 0;  // every character's: the font is monospaced
        QHash<QChar, QImage> images;
    };
    const Glyphs& glyphs() const;

    TimerManager& timerManager_;
    bool composited_ = true;
    QString shownDigits_;
    // Everything but the digits, drawn again only when the phase, a length
    // or the compositor changes: the rounded, gradient-filled card is the
    // costly part to draw, the digits over it are cheap.
    QImage background_;
    mutable Glyphs glyphs_;
    QRegion lastPainted_;
    // On X11 the card puts its own picture into the window (see
    // X11WindowPainter); elsewhere a backing store, made on first paint.
    // Both go before the window in destruction: they live on the platform
    // window.
    QImage frame_;
    std::unique_ptr<X11WindowPainter> x11_;
    bool x11Tried_ = false;
    std::unique_ptr<QBackingStore> backingStore_;
};
