#pragma once

#include <QColor>
#include <QImage>

// A progress ring drawn pixel by pixel: an optional filled disc, a track
// circle and an arc from twelve o'clock clockwise, antialiased with 4 × 4
// samples where a pixel touches an edge. QPainter could draw the same, but
// its raster engine hands curved fills to a pool of helper threads it
// starts and lets expire: a hundred or more thread wake-ups per small
// picture, for pictures redrawn every few seconds all day.
struct RingStyle {
    double radius = 0;      // of the band's centre line, from the image centre
    double width = 1;       // of the band
    double sweep = 0;       // of the arc, in turns (0...1)
    bool roundCaps = false;
    double discRadius = 0;  // 0: no disc
    QColor disc = Qt::transparent;
    QColor track = Qt::transparent;
    // The arc runs from arcStart at twelve o'clock to arcEnd a full turn on.
    QColor arcStart = Qt::transparent;
    QColor arcEnd = Qt::transparent;
};

// Draws over `image` (premultiplied ARGB32), centred in it.
void paintRing(QImage& image, const RingStyle& style);
