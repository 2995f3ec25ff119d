// Text of the drawing stack, drawn as strokes of the two stroke fonts in
// device pixels: the G-level entry, the D level (colour, escapes,
// decorations, lines and box), the two font routines, the boxed-text entry
// and the box.
//
// Offsets are counted in half characters of the font's cell, 7 units wide
// and 9 high: an even offset 2m is 7m units across (9m up), an odd one
// 7m + 4 (9m + 5). One font unit is one pixel at size 1.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "graphics/statuses.h"
#include "graphics/label_layout.h"

namespace nimbo {

// Half-character offsets in font units.
inline int64_t offset_units_x(int32_t offset) {
    const int64_t m = offset;
    return m % 2 == 0 ? 7 * (m / 2) : 7 * ((m - 1) / 2) + 4;
}
inline int64_t offset_units_y(int32_t offset) {
    const int64_t m = offset;
    return m % 2 == 0 ? 9 * (m / 2) : 9 * ((m - 1) / 2) + 5;
}

// The outline that ITXSY's boxed types draw around one line of n
// characters at (x, y) with the offsets, left-justified, unrotated, at the
// text size in force: pixels, as x and y are given.
PixelBox boxed_text_box(float x, float y, int32_t x_offset, int32_t y_offset, int32_t n);

// The pixels DTEXT inks writing one line of text unrotated at a point, in
// the font and size in force: a box from that point, each pixel's square
// whole (x0 > x1 where it writes nothing).
PixelBox dtext_line_ink(std::string_view text);

} // namespace nimbo

// Measures the text (without trailing blanks) and hands it to DTEXT; the two
// reals after x and y are not used.
void GTEXT(int32_t colour_class, float x, float y, float, float, std::span<char> text,
           float rotation, int32_t x_offset, int32_t y_offset, nimbo::DrawStatus& status);
// Draws the first `length` characters of the text at (x, y) in device
// pixels: the colour of the class (0 or less the overlay colour, 4, 5 and 8
// special colours 2, 6 and 4, 9 the hodograph text colour; any other class
// keeps the colour in force), backslash escapes ("\\" one backslash, "\ddd"
// the octal character), the decoration and box of DRWBLK's box code, one
// line per carriage return or line feed, the block centred on y. The
// expanded text is written back over the caller's text.
void DTEXT(int32_t colour_class, float x, float y, std::span<char> text, int32_t length,
           float rotation, int32_t x_offset, int32_t y_offset, nimbo::DrawStatus& status);
// One line in font 1 (stretched across by DEVASP) or font 2 (lower case as
// capitals), its first character centred on (x, y); size multiplies the
// font unit.
void ITEXT1(int32_t x, int32_t y, std::string_view text, int32_t x_offset, int32_t y_offset,
            float rotation, float size, nimbo::DrawStatus& status);
void ITEXT2(int32_t x, int32_t y, std::string_view text, int32_t x_offset, int32_t y_offset,
            float rotation, float size, nimbo::DrawStatus& status);
// Boxed and decorated text by type (1 low pennant, 2 high pennant, 3
// outlined box, 4 filled box, 5 blank box, 6 freezing-level label, 7 text
// and "/", 10, 11 underlined, 13, 14 overlined); other types draw nothing.
// The text begins at the reference point. The second and third arguments
// are not used.
void ITXSY(int32_t type, int32_t, int32_t, int32_t x_offset, int32_t y_offset, float rotation,
           float x, float y, std::string_view text, int32_t length, nimbo::DrawStatus& status);
// The box of DRWBLK's box code around a block of `lines` lines of at most
// `columns` characters: blank fill (tens digit 2) and outline (hundreds
// digit 2). For the low and high pennants the colour becomes special colour
// 2. A colour below 0 selects none.
void ITXBOX(float x, float y, int32_t x_offset, int32_t y_offset, int32_t columns, int32_t lines,
            int32_t& colour, float rotation, nimbo::DrawStatus& status);
