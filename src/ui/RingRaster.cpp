/*
 * Rasterises a ring into an image by testing sample points against shapes: an optional filled
 * disc, a track band between the inner and outer radius, and a coloured arc from twelve o'clock
 * clockwise over the sweep, with optional round caps. Pixels beyond the ring's reach are left
 * untouched. Pixels near an edge are sampled on a 4 by 4 grid and averaged; the rest take one
 * centre sample. Layers are composed source-over in premultiplied floats, then laid over what the
 * image already holds.
 */
#include "ui/RingRaster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Premultiplied {
    float r = 0, g = 0, b = 0, a = 0;
    // Source-over of a straight-alpha QColor onto this premultiplied value: half-transparent white
    // over nothing gives 0.5 in all four channels.
    void over(const QColor& c) {
        const float alpha = float(c.alphaF());
        r = float(c.redF()) * alpha + r * (1 - alpha);
        g = float(c.greenF()) * alpha + g * (1 - alpha);
        b = float(c.blueF()) * alpha + b * (1 - alpha);
        a = alpha + a * (1 - alpha);
    }
    void add(const Premultiplied& o) {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
    }
    // Source-over of this premultiplied colour, scaled by `scale`, onto `below`.
    QRgb overPixel(QRgb below, float scale) const {
        // For supersampled pixels the scale is 1/16, turning the sum of 16 samples into their
        // average before it covers `below`.
        const float alpha = a * scale;
        const auto channel = [&](float mine, int theirs) {
            return std::clamp(int(mine * scale * 255.0f + theirs * (1 - alpha) + 0.5f), 0, 255);
        };
        return qRgba(channel(r, qRed(below)), channel(g, qGreen(below)), channel(b, qBlue(below)),
                     std::clamp(int(alpha * 255.0f + qAlpha(below) * (1 - alpha) + 0.5f), 0, 255));
    }
};

// Straight-line blend of every channel, alpha included: t of 0 gives `from`, and 1 gives `to`.
QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

}  // namespace

void paintRing(QImage& image, const RingStyle& style) {
    const int w = image.width();
    const int h = image.height();
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const double inner = style.radius - style.width / 2;
    const double outer = style.radius + style.width / 2;
    const double sweep = std::clamp(style.sweep, 0.0, 1.0);
    const bool hasArc = sweep > 0;
    // The arc's two ends, for round caps.
    const double endAngle = 2 * std::numbers::pi * sweep;
    const double startX = 0, startY = -style.radius;
    // Angles run clockwise from straight up in image coordinates. A sweep of 0.25 puts the end at
    // (radius, 0), right of centre.
    const double endX = style.radius * std::sin(endAngle), endY = -style.radius * std::cos(endAngle);
    const double capRadius2 = style.width * style.width / 4;
    const double reach = std::max(outer, style.discRadius);
    constexpr int kSamples = 4;
    // Just over half a pixel's diagonal (about 0.7071), the farthest a pixel's area reaches from
    // its centre.
    constexpr double kHalfDiagonal = 0.7072;

    const auto sampleAt = [&](double dx, double dy) {
        Premultiplied sample;
        const double distance = std::hypot(dx, dy);
        if (style.discRadius > 0 && distance <= style.discRadius) {
            sample.over(style.disc);
        }
        const bool inBand = distance >= inner && distance <= outer;
        if (inBand) {
            sample.over(style.track);
        }
        if (!hasArc) {
            return sample;
        }
        // atan2(dx, -dy) is zero straight up and grows clockwise; dividing by a full turn and
        // wrapping negatives gives 0 to 1.
        double turn = std::atan2(dx, -dy) / (2 * std::numbers::pi);
        if (turn < 0) {
            turn += 1;
        }
        bool onArc = inBand && turn <= sweep;
        if (!onArc && style.roundCaps) {
            onArc = (dx - startX) * (dx - startX) + (dy - startY) * (dy - startY) <= capRadius2 ||
                    (dx - endX) * (dx - endX) + (dy - endY) * (dy - endY) <= capRadius2;
            if (onArc && turn > sweep) {
                // A cap's far half lies beyond the arc's angle: colour it as
                // the nearer end.
                turn = turn - sweep < 1 - turn ? sweep : 0;
            }
        }
        if (onArc) {
            sample.over(mix(style.arcStart, style.arcEnd, turn));
        }
        return sample;
    };

    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double distance = std::hypot(dx, dy);
            // Even a pixel's farthest corner lies outside the outer radius and the disc, so the
            // image keeps its contents.
            if (distance - kHalfDiagonal > reach) {
                continue;  // nothing of the ring here
            }
            // While there is an arc, the whole band plus one line width is supersampled, because
            // the arc's ends and caps can fall anywhere around it.
            const bool edge = std::abs(distance - inner) < kHalfDiagonal + 0.01 ||
                              std::abs(distance - outer) < kHalfDiagonal + 0.01 ||
                              std::abs(distance - style.discRadius) < kHalfDiagonal + 0.01 ||
                              (hasArc && distance > inner - kHalfDiagonal &&
                               distance < outer + style.width + kHalfDiagonal);
            if (!edge) {
                line[x] = sampleAt(dx, dy).overPixel(line[x], 1.0f);
                continue;
            }
            Premultiplied sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    sum.add(sampleAt(x + (sx + 0.5) / kSamples - cx, y + (sy + 0.5) / kSamples - cy));
                }
            }
            line[x] = sum.overPixel(line[x], 1.0f / (kSamples * kSamples));
        }
    }
}
