#include "kit/fonts.h"

#include "kit/runlog.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace nimbo {
namespace {

// The font file, opened once for the run; null when it cannot be read.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int32_t size = 0, stretch = 0; // the size set last

    Face() {
        if (FT_Init_FreeType(&library) != 0 ||
            FT_New_Face(library, kKitFontFile, 0, &face) != 0) {
            face = nullptr;
            // Texts keep their places but cannot be drawn: say so once.
            runlog::line(std::string("THE TEXT FONT ") + kKitFontFile +
                         " CANNOT BE READ: TEXTS ARE NOT DRAWN");
        }
    }

    // Sets the pixel size and stretch unless set already; false without
    // the font.
    bool use(int32_t px, int32_t percent) {
        if (!face) return false;
        if (px == size && percent == stretch) return true;
        if (FT_Set_Char_Size(face, FT_F26Dot6(px) * 64 * percent / 100, FT_F26Dot6(px) * 64, 72,
                             72) != 0)
            return false;
        size = px;
        stretch = percent;
        return true;
    }
};

Face& face() {
    // Read once from the font file: needs no reset.
    static Face f;
    return f;
}

// Whole pixels of a 1/64-pixel measure, rounded.
int32_t whole(FT_Pos v) {
    return static_cast<int32_t>((v + 32) >> 6);
}

// The ascent and the descent at pixel size `px` as designed (1/64 pixel):
// not fitted to whole pixels, each is rounded on its own for the line.
std::pair<int64_t, int64_t> line_metrics(int32_t px, int32_t stretch) {
    Face& f = face();
    if (!f.use(px, stretch)) {
        // Without the font: a font's usual proportions.
        return {int64_t(px) * 64 * 4 / 5, int64_t(px) * 64 / 4};
    }
    const FT_Fixed scale = f.face->size->metrics.y_scale;
    return {FT_MulFix(f.face->ascender, scale), FT_MulFix(-f.face->descender, scale)};
}

int32_t pixel_size_for_cell(int32_t cell) {
    // Measured once from the font file: needs no reset.
    static std::map<int32_t, int32_t> known;
    if (const auto it = known.find(cell); it != known.end()) return it->second;
    const auto height = [](int32_t px) {
        const auto [ascent, descent] = line_metrics(px, 100);
        return whole(ascent) + whole(descent);
    };
    int32_t px = std::max(1, cell * 6 / 7);
    while (height(px + 1) <= cell)
        ++px;
    while (px > 1 && height(px) > cell)
        --px;
    known[cell] = px;
    return px;
}

} // namespace

TextFont& TextFont::for_cell(int32_t cell, double width) {
    const int32_t px = pixel_size_for_cell(std::max(1, cell));
    // The monospaced advance is 0.602 of the pixel size.
    const int32_t stretch =
        width > 0
            ? std::clamp(static_cast<int32_t>(std::lround(100.0 * width / (0.602 * px))), 1, 4000)
            : 100;
    // Made once from the font file for each size: needs no reset.
    static std::map<std::pair<int32_t, int32_t>, std::unique_ptr<TextFont>> sizes;
    auto& slot = sizes[{px, stretch}];
    if (!slot) slot = std::make_unique<TextFont>(px, stretch);
    return *slot;
}

TextFont::TextFont(int32_t size, int32_t stretch) : size_(size), stretch_(stretch) {
    std::tie(ascent_64_, descent_64_) = line_metrics(size, stretch);
    ascent_ = whole(ascent_64_);
    height_ = ascent_ + whole(descent_64_);
}

const TextFont::Glyph& TextFont::glyph(unsigned char c) {
    Glyph& g = glyphs_[c];
    if (g.loaded) return g;
    g.loaded = true;
    Face& f = face();
    if (!f.use(size_, stretch_)) {
        g.advance = static_cast<int32_t>(std::lround(0.6 * 64 * size_ * stretch_ / 100.0));
        return g;
    }
    // Hinted for one-bit pixels: stems and heights land on whole pixels.
    const FT_UInt index = FT_Get_Char_Index(f.face, c);
    if (FT_Load_Glyph(f.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return g;
    const FT_GlyphSlot slot = f.face->glyph;
    const FT_Bitmap& b = slot->bitmap;
    // Characters stand their designed advances apart (the text keeps its
    // width at every size), each at the whole pixel left of its place.
    g.advance = static_cast<int32_t>(slot->linearHoriAdvance >> 10);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int32_t>(b.width);
    g.rows = static_cast<int32_t>(b.rows);
    g.inked.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
    for (int32_t y = 0; y < g.rows; ++y) {
        const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
        for (int32_t x = 0; x < g.width; ++x) {
            const bool ink = b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1
                                                                : row[x] >= 128;
            g.inked[static_cast<std::size_t>(y) * g.width + x] = ink;
        }
    }
    return g;
}

int64_t TextFont::advance_64(std::string_view text) {
    int64_t pen = 0;
    for (const char c : text)
        pen += glyph(static_cast<unsigned char>(c)).advance;
    return pen;
}

int32_t TextFont::advance(std::string_view text) {
    return whole(advance_64(text));
}

void TextFont::ink_rows(std::string_view text, int32_t& first, int32_t& last) {
    first = height_;
    last = -1;
    for (const char c : text) {
        const Glyph& g = glyph(static_cast<unsigned char>(c));
        if (g.rows <= 0) continue;
        first = std::min(first, ascent_ - g.top);
        last = std::max(last, ascent_ - g.top + g.rows - 1);
    }
    if (last < first) {
        first = 0;
        last = height_ - 1;
    }
}

void TextFont::draw(QRgb* pixels, qsizetype stride, const QRect& clip, QPoint top_left,
                    std::string_view text, QRgb rgb) {
    paint(pixels, stride, clip, int64_t(top_left.x()) * 64, top_left.y() + ascent_, text, rgb);
}

void TextFont::draw_centred(QRgb* pixels, qsizetype stride, const QRect& clip, QPointF centre,
                            std::string_view text, QRgb rgb) {
    // The line's middle, between its designed ascent and descent, on the
    // centre.
    const int32_t baseline =
        static_cast<int32_t>(std::lround(centre.y() + double(ascent_64_ - descent_64_) / 128));
    paint(pixels, stride, clip, std::llround(centre.x() * 64) - advance_64(text) / 2, baseline,
          text, rgb);
}

void TextFont::paint(QRgb* pixels, qsizetype stride, const QRect& clip, int64_t x_64,
                     int32_t baseline, std::string_view text, QRgb rgb) {
    for (const char c : text) {
        const Glyph& g = glyph(static_cast<unsigned char>(c));
        const int32_t left = static_cast<int32_t>(x_64 >> 6) + g.left;
        const int32_t top = baseline - g.top;
        x_64 += g.advance;
        const int32_t x0 = std::max(left, clip.left());
        const int32_t x1 = std::min(left + g.width - 1, clip.right());
        const int32_t y0 = std::max(top, clip.top());
        const int32_t y1 = std::min(top + g.rows - 1, clip.bottom());
        for (int32_t y = y0; y <= y1; ++y) {
            const uint8_t* ink = g.inked.data() + static_cast<std::size_t>(y - top) * g.width;
            QRgb* row = pixels + y * stride;
            for (int32_t x = x0; x <= x1; ++x)
                if (ink[x - left]) row[x] = rgb;
        }
    }
}

} // namespace nimbo
