// The two stroke fonts of the drawing stack's text: block letters and
// digits on a cell of columns 1 to 5 (from the left) and rows 1 to 8 (from
// the top; capitals on rows 1-7, descenders on row 8). A glyph is a list of
// point codes 10 x column + row; a negative code starts a new stroke.
#pragma once

#include <array>
#include <cstdint>

namespace nimbo {

struct StrokeGlyph {
    int32_t count = 0;               // points, 0 to 17
    std::array<int32_t, 17> codes{}; // the first `count` are used
};

// The glyphs of the characters 33 to 126 converted at build time from the
// Hershey simplex font (generated source).
extern const std::array<StrokeGlyph, 94> kConvertedGlyphs;

// Each font's table covers the codes 33 to 176; only 33-126 and the degree
// sign 176 hold glyphs.
inline constexpr int32_t kFirstGlyphCode = 33, kLastGlyphCode = 176;
inline constexpr int32_t kDegreeSign = 176;

// True when font 1 or 2 has a glyph for the character code.
inline bool has_glyph(int32_t code) {
    return (code >= kFirstGlyphCode && code <= 126) || code == kDegreeSign;
}
// The glyph of a character in font 1 (upper and lower case) or font 2
// (lower case drawn as capitals); an empty glyph where there is none.
const StrokeGlyph& stroke_glyph(int32_t font, int32_t code);

} // namespace nimbo
