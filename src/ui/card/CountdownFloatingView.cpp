#include "ui/card/CountdownFloatingView.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include "timer/TimerManager.h"
#include "ui/card/X11WindowPainter.h"
#include "ui/controls/Colors.h"

namespace {

constexpr int kSpacing = 4;
// Room each side of a digit's glyph for its antialiased edge.
constexpr int kGlyphMargin = 2;

QFont textFont(int pixelSize, QFont::Weight weight) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont digitsFont() {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(28);
    font.setWeight(QFont::Black);
    return font;
}

// Line heights of the three rows, top to bottom, and the stack's height.
struct Rows {
    int label = QFontMetrics(textFont(10, QFont::Medium)).height();
    int digits = QFontMetrics(digitsFont()).height();
    int length = QFontMetrics(textFont(9, QFont::Normal)).height();
    int total() const { return label + digits + length + 2 * kSpacing; }
};

const Rows& rows() {
    static const Rows measured;
    return measured;
}

// An image of the window's size in device pixels, transparent, that a painter
// draws on in the window's own coordinates.
QImage windowImage(QImage::Format format, qreal ratio) {
    QImage image(QSize(qRound(CountdownFloatingView::kWindowWidth * ratio),
                       qRound(CountdownFloatingView::kWindowHeight * ratio)),
                 format);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The part of the window's device pixels that `region` covers.
QRect devicePixels(const QRegion& region, qreal ratio) {
    return QTransform::fromScale(ratio, ratio).mapRect(QRectF(region.boundingRect())).toAlignedRect();
}

// A soft shadow under the card: the rounded rectangle in black, blurred by
// three box passes each way (close to a Gaussian of radius 8).
QImage blurredCardShadow(const QRectF& card, qreal ratio) {
    QImage alpha = windowImage(QImage::Format_Alpha8, ratio);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(CardColors::shadow);
        painter.drawRoundedRect(card.translated(0, 4), CountdownFloatingView::kCornerRadius,
                                CountdownFloatingView::kCornerRadius);
    }
    const int w = alpha.width();
    const int h = alpha.height();
    std::vector<int> line(std::max(w, h));
    // Three passes of 7 pixels ≈ a blur of radius 8, in device pixels.
    const int kRadius = std::max(1, qRound(3 * ratio));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            uchar* row = alpha.scanLine(y);
            for (int x = 0; x < w; ++x) {
                line[x] = row[x];
            }
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int k = -kRadius; k <= kRadius; ++k) {
                    sum += line[std::clamp(x + k, 0, w - 1)];
                }
                row[x] = uchar(sum / (2 * kRadius + 1));
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                line[y] = alpha.scanLine(y)[x];
            }
            for (int y = 0; y < h; ++y) {
                int sum = 0;
                for (int k = -kRadius; k <= kRadius; ++k) {
                    sum += line[std::clamp(y + k, 0, h - 1)];
                }
                alpha.scanLine(y)[x] = uchar(sum / (2 * kRadius + 1));
            }
        }
    }
    QImage shadow(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(ratio);
    for (int y = 0; y < h; ++y) {
        const uchar* from = alpha.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x) {
            to[x] = qRgba(0, 0, 0, from[x]);
        }
    }
    return shadow;
}

}  // namespace

CountdownFloatingView::CountdownFloatingView(TimerManager& timerManager, QWindow* parent)
    : QWindow(parent),
      timerManager_(timerManager) {
    setSurfaceType(QSurface::RasterSurface);
    setTitle(tr("沃贝倒计时"));
    // A tool window has no taskbar or pager entry; it never takes the focus
    // from the application the user is typing in.
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
             Qt::WindowDoesNotAcceptFocus);
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);
    setFormat(format);
    resize(kWindowWidth, kWindowHeight);
    setMinimumSize(size());
    setMaximumSize(size());

    shownDigits_ = digits();
    connect(&timerManager_, &TimerManager::remainingSecondsChanged, this, [this] {
        const QString now = digits();
        if (now != shownDigits_) {
            paintNow(changedDigitsRect(shownDigits_, now));
            shownDigits_ = now;
        }
    });
    for (auto signal : {&TimerManager::isRestPhaseChanged, &TimerManager::intervalMinutesChanged,
                        &TimerManager::restMinutesChanged}) {
        connect(&timerManager_, signal, this, [this] {
            background_ = QImage();
            paintNow(QRect(0, 0, kWindowWidth, kWindowHeight));
        });
    }
}

bool CountdownFloatingView::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The phase lines are drawn into the background.
        setTitle(tr("沃贝倒计时"));
        background_ = QImage();
        if (isExposed()) {
            paintNow(QRect(0, 0, kWindowWidth, kWindowHeight));
        }
    }
    return QWindow::event(event);
}

QString CountdownFloatingView::phaseLabel() const {
    return timerManager_.isRestPhase() ? tr("🌿 休息中") : tr("⏳ 久坐");
}

QString CountdownFloatingView::digits() const {
    return timerManager_.remainingText();
}

QString CountdownFloatingView::phaseLength() const {
    return timerManager_.isRestPhase()
               ? tr("休息 %1 分钟").arg(timerManager_.restMinutes())
               : tr("提醒 %1 分钟").arg(timerManager_.intervalMinutes());
}

void CountdownFloatingView::setComposited(bool composited) {
    if (composited_ != composited) {
        composited_ = composited;
        background_ = QImage();
        paintNow(QRect(0, 0, kWindowWidth, kWindowHeight));
    }
}

QRectF CountdownFloatingView::cardRect() {
    return {(kWindowWidth - kCardWidth) / 2.0, (kWindowHeight - kCardHeight) / 2.0, kCardWidth,
            kCardHeight};
}

QRect CountdownFloatingView::digitsRect() const {
    const QRectF card = cardRect();
    const int top = int(card.center().y() - rows().total() / 2.0) + rows().label + kSpacing;
    // One pixel more below for the digits' shadow.
    return QRect(int(card.left()) + 1, top, kCardWidth - 2, rows().digits + 2);
}

QRect CountdownFloatingView::changedDigitsRect(const QString& before, const QString& after) const {
    const QRect row = digitsRect();
    if (before.size() != after.size()) {
        return row;
    }
    qsizetype first = 0;
    while (first < after.size() && before[first] == after[first]) {
        ++first;
    }
    // The digits are monospaced and centred: the characters from the first
    // changed one to the end lie in a known strip (a pixel to spare each
    // side for antialiasing and the shadow).
    const int advance = glyphs().advance;
    const int textWidth = int(after.size()) * advance;
    const int left = row.center().x() - textWidth / 2 + int(first) * advance - 2;
    const int right = row.center().x() + (textWidth + 1) / 2 + 2;
    return QRect(QPoint(left, row.top()), QPoint(right, row.bottom())).intersected(row);
}

const QImage& CountdownFloatingView::background() {
    // At the screen's scale: one drawn at 1× and enlarged would be blurred
    // beside the digits, which are drawn at the scale every time.
    if (background_.isNull() || background_.devicePixelRatio() != devicePixelRatio()) {
        background_ = windowImage(QImage::Format_ARGB32_Premultiplied, devicePixelRatio());
        QPainter painter(&background_);
        paintBackground(painter);
    }
    return background_;
}

void CountdownFloatingView::exposeEvent(QExposeEvent*) {
    paintNow(QRect(0, 0, kWindowWidth, kWindowHeight));
}

CountdownFloatingView::~CountdownFloatingView() = default;

void CountdownFloatingView::resizeEvent(QResizeEvent*) {
    if (backingStore_) {
        backingStore_->resize(size());
    }
}

void CountdownFloatingView::paintNow(const QRegion& region) {
    if (!isExposed()) {
        return;  // painted in full when it is shown again
    }
    lastPainted_ = region;
    if (x11_ && x11_->window() != quintptr(winId())) {
        x11_.reset();  // the platform window was made anew
        x11Tried_ = false;
    }
    if (!x11Tried_) {
        x11Tried_ = true;
        x11_ = X11WindowPainter::forWindow(*this);
    }
    if (x11_) {
        if (frame_.isNull() || frame_.devicePixelRatio() != devicePixelRatio()) {
            frame_ = windowImage(QImage::Format_ARGB32_Premultiplied, devicePixelRatio());
        }
        {
            QPainter painter(&frame_);
            painter.setClipRegion(region);
            paintCard(painter);
        }
        x11_->put(frame_, devicePixels(region, devicePixelRatio()));
        return;
    }
    if (!backingStore_) {
        backingStore_ = std::make_unique<QBackingStore>(this);
    }
    if (backingStore_->size() != size()) {
        backingStore_->resize(size());
    }
    backingStore_->beginPaint(region);
    {
        QPainter painter(backingStore_->paintDevice());
        painter.setClipRegion(region);
        paintCard(painter);
    }
    backingStore_->endPaint();
    backingStore_->flush(region);
}

QImage CountdownFloatingView::snapshot() {
    QImage image = windowImage(QImage::Format_ARGB32_Premultiplied, devicePixelRatio());
    QPainter painter(&image);
    paintCard(painter);
    return image;
}

void CountdownFloatingView::paintCard(QPainter& painter) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, background());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect digitsRow = digitsRect().adjusted(-1, 0, 1, -2);
    const QString text = digits();
    const Glyphs& drawn = glyphs();
    const bool allDrawn = std::all_of(text.cbegin(), text.cend(),
                                      [&drawn](QChar c) { return drawn.images.contains(c); });
    if (allDrawn) {
        const int left = digitsRow.center().x() - int(text.size()) * drawn.advance / 2;
        for (qsizetype i = 0; i < text.size(); ++i) {
            painter.drawImage(QPoint(left + int(i) * drawn.advance - kGlyphMargin, digitsRow.top()),
                              drawn.images.value(text[i]));
        }
        return;
    }
    painter.setFont(digitsFont());
    painter.setPen(CardColors::digitsShadow);
    painter.drawText(digitsRow.translated(0, 1), Qt::AlignCenter, text);
    painter.setPen(CardColors::digits);
    painter.drawText(digitsRow, Qt::AlignCenter, text);
}

const CountdownFloatingView::Glyphs& CountdownFloatingView::glyphs() const {
    const qreal ratio = devicePixelRatio();
    if (glyphs_.ratio == ratio) {
        return glyphs_;
    }
    glyphs_ = Glyphs{ratio, 0, {}};
    const QFont font = digitsFont();
    const QFontMetrics metrics(font);
    glyphs_.advance = metrics.horizontalAdvance(QLatin1Char('0'));
    const QSize size(glyphs_.advance + 2 * kGlyphMargin, rows().digits + 1);
    for (const QChar c : QStringLiteral("0123456789:")) {
        // A character whose width differs would break the monospaced layout:
        // the text is then drawn whole.
        if (metrics.horizontalAdvance(c) != glyphs_.advance) {
            continue;
        }
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(CardColors::digitsShadow);
        painter.drawText(QPointF(kGlyphMargin, metrics.ascent() + 1), QString(c));
        painter.setPen(CardColors::digits);
        painter.drawText(QPointF(kGlyphMargin, metrics.ascent()), QString(c));
        painter.end();
        glyphs_.images.insert(c, image);
    }
    return glyphs_;
}

void CountdownFloatingView::paintBackground(QPainter& painter) {
    if (composited_) {
        painter.drawImage(0, 0, blurredCardShadow(cardRect(), devicePixelRatio()));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card = cardRect();
    QLinearGradient gradient(card.topLeft(), card.bottomRight());
    gradient.setColorAt(0, CardColors::top);
    gradient.setColorAt(1, CardColors::bottom);
    if (!composited_) {
        // Without a compositor the window is cut to the card's shape and a
        // pixel's alpha means nothing: the rounded edge's antialiasing would
        // show as a dark, jagged fringe. The whole card rectangle gets the
        // card's colour instead, and the shape does the rounding.
        painter.fillRect(card, gradient);
    }
    painter.setPen(QPen(CardColors::edge, 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);

    const Rows& r = rows();
    const int top = int(card.center().y() - r.total() / 2.0);
    painter.setFont(textFont(10, QFont::Medium));
    painter.setPen(CardColors::phase);
    painter.drawText(QRectF(card.left(), top, card.width(), r.label), Qt::AlignCenter, phaseLabel());
    painter.setFont(textFont(9, QFont::Normal));
    painter.setPen(CardColors::length);
    painter.drawText(QRectF(card.left(), top + r.label + r.digits + 2 * kSpacing, card.width(), r.length),
                     Qt::AlignCenter, phaseLength());
}

void CountdownFloatingView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && cardRect().contains(event->position())) {
        startSystemMove();
    }
}
