#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The panel's progress ring as a picture made pixel by pixel (see
// RingRaster), redrawn only when the arc's end moves by a visible amount.
// A change of `progress` glides over a second, in 15 steps a second, when
// the move is big enough to see; smaller ones are taken at once. (A QML
// animation or Timer would run the animation driver, which wakes the
// program at the display's 60 Hz however few frames change.)
class ProgressRingItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool animate MEMBER animate_ NOTIFY animateChanged)
    Q_PROPERTY(QColor trackColor MEMBER trackColor_ WRITE setTrackColor NOTIFY styleChanged)
    Q_PROPERTY(QColor arcStart MEMBER arcStart_ WRITE setArcStart NOTIFY styleChanged)
    Q_PROPERTY(QColor arcEnd MEMBER arcEnd_ WRITE setArcEnd NOTIFY styleChanged)
    Q_PROPERTY(qreal lineWidth MEMBER lineWidth_ WRITE setLineWidth NOTIFY styleChanged)
    // How many times a move of the arc asked for a new picture, for tests.
    Q_PROPERTY(int redraws READ redraws NOTIFY redrawn)

public:
    explicit ProgressRingItem(QQuickItem* parent = nullptr);

    qreal progress() const { return progress_; }
    void setProgress(qreal progress);
    void setTrackColor(const QColor& color);
    void setArcStart(const QColor& color);
    void setArcEnd(const QColor& color);
    void setLineWidth(qreal width);
    int redraws() const { return redraws_; }

    void paint(QPainter* painter) override;

signals:
    void progressChanged();
    void animateChanged();
    void styleChanged();
    void redrawn();

private:
    void restyle();
    void show(qreal progress);
    void glideStep();

    qreal progress_ = 0;        // where the ring is going
    qreal shownProgress_ = -1;  // what it shows now
    bool animate_ = true;
    qreal glideFrom_ = 0;
    QTimer glideTimer_;
    QElapsedTimer glideClock_;
    qreal drawnProgress_ = -1;  // as last asked for
    QColor trackColor_;
    QColor arcStart_;
    QColor arcEnd_;
    qreal lineWidth_ = 2;
    QImage picture_;
    int redraws_ = 0;
};
