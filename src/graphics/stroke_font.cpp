/*
 * Builds the two glyph tables on the first request and hands out references into them, which stay
 * valid until the program ends. Font 1 is the converted set with some glyphs replaced by hand, and
 * font 2 is derived from it.
 */
#include "graphics/stroke_font.h"

#include <initializer_list>

namespace nimbo {

namespace {

using Table = std::array<StrokeGlyph, kLastGlyphCode - kFirstGlyphCode + 1>;

// Takes at most 17 codes, the room in a glyph; the count is not checked.
StrokeGlyph glyph(std::initializer_list<int32_t> codes) {
    StrokeGlyph g;
    for (int32_t c : codes)
        g.codes[static_cast<std::size_t>(g.count++)] = c;
    return g;
}

StrokeGlyph& at(Table& t, int32_t code) {
    return t[static_cast<std::size_t>(code - kFirstGlyphCode)];
}

// Codes 127 to 175 keep empty glyphs with a count of 0.
Table make_font1() {
    Table t{};
    for (int32_t c = kFirstGlyphCode; c <= 126; ++c)
        at(t, c) = kConvertedGlyphs[static_cast<std::size_t>(c - kFirstGlyphCode)];
    // Drawn by hand for the cell.
    at(t, '!') = glyph({-21, 25, 35, 31, 21, -26, 27, 37, 36, 26});
    at(t, '0') = glyph({-21, 12, 16, 27, 47, 56, 52, 41, 21});
    // The bar is a second stroke: -54 lifts to column 5, row 4, and 14 draws to column 1.
    at(t, 'A') = glyph({-17, 12, 21, 41, 52, 57, -54, 14});
    at(t, 'a') = glyph({-13, 33, 37, -35, 15, 17, 47});
    at(t, kDegreeSign) = glyph({-31, 22, 33, 42, 31});
    return t;
}

Table make_font2(const Table& font1) {
    Table t = font1;
    for (int32_t c = 'a'; c <= 'z'; ++c)
        at(t, c) = at(t, c - 'a' + 'A');
    return t;
}

} // namespace

const StrokeGlyph& stroke_glyph(int32_t font, int32_t code) {
    static const Table font1 = make_font1();
    // Must follow font1, which it copies.
    static const Table font2 = make_font2(font1);
    static const StrokeGlyph none;
    if (code < kFirstGlyphCode || code > kLastGlyphCode) return none;
    // Any font number other than 2 gets font 1.
    return (font == 2 ? font2 : font1)[static_cast<std::size_t>(code - kFirstGlyphCode)];
}

} // namespace nimbo
