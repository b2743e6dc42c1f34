/*
 * Draws a short string into a QPainter without Qt's text stack. A FreeType face is loaded once,
 * from the first of three font paths that opens. Each character is measured, then rendered into an
 * 8-bit coverage image. That coverage becomes the alpha of a solid-ink image, which is drawn
 * centred in the box. Any failure along the way (no library, no face, a missing glyph, a bitmap
 * that is not grey) returns false before anything is painted.
 */
#include "ui/DigitGlyphs.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace {

// Owns the FreeType library and at most one face. face() is null when initialisation or every path
// failed, and the destructor releases only what was made.
class Face {
public:
    Face() {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                 "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
                                 "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"}) {
            if (FT_New_Face(library_, path, 0, &face_) == 0) {
                return;
            }
            // Reset after each failed try, so no handle from a failed open reaches the destructor.
            face_ = nullptr;
        }
    }
    ~Face() {
        if (face_) {
            FT_Done_Face(face_);
        }
        if (library_) {
            FT_Done_FreeType(library_);
        }
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    FT_Face face() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

}  // namespace

namespace DigitGlyphs {

bool draw(QPainter& painter, const QString& text, int pixelSize, const QColor& ink,
          const QRectF& box) {
    // The icon is drawn on the main thread only.
    static const Face shared;
    const FT_Face face = shared.face();
    if (!face || text.isEmpty() || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) {
        return false;
    }
    // Size metrics are 26.6 fixed point; shifting by 6 drops the fraction, so 1024 becomes 16
    // pixels.
    const int ascender = int(face->size->metrics.ascender >> 6);
    const int descender = int(face->size->metrics.descender >> 6);  // negative
    int width = 0;
    for (const QChar c : text) {
        const FT_UInt glyph = FT_Get_Char_Index(face, c.unicode());
        if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_LIGHT) != 0) {
            return false;
        }
        width += int(face->glyph->advance.x >> 6);
    }
    // The line spans ascender to descender: an ascender of 15 and a descender of -4 give 19 rows.
    const int height = ascender - descender;
    if (width <= 0 || height <= 0) {
        return false;
    }
    // The coverage of the whole line, then the ink through it.
    QImage coverage(width, height, QImage::Format_Alpha8);
    coverage.fill(0);
    int penX = 0;
    for (const QChar c : text) {
        if (FT_Load_Char(face, c.unicode(), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
            return false;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            return false;
        }
        const int left = penX + face->glyph->bitmap_left;
        // Places the baseline ascender rows down from the top. Rows and columns that fall outside
        // the image are skipped below.
        const int top = ascender - face->glyph->bitmap_top;
        for (int row = 0; row < int(bitmap.rows); ++row) {
            const int y = top + row;
            if (y < 0 || y >= height) {
                continue;
            }
            uchar* out = coverage.scanLine(y);
            const unsigned char* in = bitmap.buffer + row * bitmap.pitch;
            for (int column = 0; column < int(bitmap.width); ++column) {
                const int x = left + column;
                if (x >= 0 && x < width) {
                    // Where glyphs overlap, the stronger coverage is kept rather than the sum, so
                    // no pixel passes 255.
                    out[x] = std::max(out[x], in[column]);
                }
            }
        }
        penX += int(face->glyph->advance.x >> 6);
    }
    QImage line(width, height, QImage::Format_ARGB32_Premultiplied);
    line.fill(ink);
    line.setAlphaChannel(coverage);
    // A line wider than the box gets a negative offset and spills past both sides evenly.
    painter.drawImage(QPoint(qRound(box.x() + (box.width() - width) / 2.0),
                             qRound(box.y() + (box.height() - height) / 2.0)),
                      line);
    return true;
}

}  // namespace DigitGlyphs
