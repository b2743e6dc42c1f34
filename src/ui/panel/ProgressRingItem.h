#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The panel's progress ring: a track circle and an arc from twelve o'clock
// clockwise in a gradient. The QML side animates `progress`; the picture is
// drawn again only when the arc's end moves by half a pixel or more, so a
// gliding ring repaints a few times a second, not at every frame.
class ProgressRingItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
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
    void styleChanged();
    void redrawn();

private:
    void restyle();

    qreal progress_ = 0;
    qreal drawnProgress_ = -1;  // what the picture shows
    QColor trackColor_;
    QColor arcStart_;
    QColor arcEnd_;
    qreal lineWidth_ = 2;
    int redraws_ = 0;
};
