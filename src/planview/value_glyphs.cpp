#include "planview/value_glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "graphics/colours.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "graphics/strokes.h"
#include "kit/trace.h"

namespace {

using Codes = std::span<const int>;

// Pen points of a glyph: code 10 column + row, negative a move.
struct Glyph {
    char c;
    int n;
    std::array<int, 8> codes;
};

constexpr Glyph kDigits[] = {
    {'-', 2, {-4, 44}},
    {'+', 4, {-4, 44, -22, 26}},
    {'0', 5, {-8, 48, 40, 0, 8}},
    {'1', 2, {-20, 28}},
    {'2', 6, {-8, 48, 44, 4, 0, 40}},
    {'3', 7, {-8, 48, 44, 4, 44, 40, 0}},
    {'4', 5, {-8, 4, 44, 48, 40}},
    {'5', 6, {-48, 8, 4, 44, 40, 0}},
    {'6', 5, {-8, 0, 40, 44, 4}},
    {'7', 3, {-8, 48, 40}},
    {'8', 8, {-8, 48, 44, 4, 44, 40, 0, 8}},
    {'9', 5, {-40, 48, 8, 4, 44}},
};

// The mark letters, in a grid 8 by 8.
constexpr Glyph kMarks[] = {
    {'L', 3, {-8, 0, 80}},
    {'H', 6, {-88, 80, 84, 4, 8, 0}},
    {'X', 4, {-88, 0, -8, 80}},
    {'N', 4, {-88, 80, 8, 0}},
};

template <std::size_t N> Codes glyph(const Glyph (&table)[N], char c) {
    for (const Glyph& g : table)
        if (g.c == c) return Codes(g.codes.data(), static_cast<std::size_t>(g.n));
    return {};
}

int32_t nearest(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// A position and size the pixel arithmetic can hold (far beyond any panel).
bool placeable(float x, float y, float size) {
    return std::fabs(x) < 1.0e4f && std::fabs(y) < 1.0e4f && size < 1.0e4f;
}

// Draws a glyph with its grid units scaled by (ux / d, uy / d) pixels, in
// whole pixels from (x0, y0); also into the stroke file while one records.
void stroke_glyph(Codes codes, int32_t x0, int32_t y0, int32_t ux, int32_t uy, int32_t d,
                  bool record) {
    using namespace nimbo;
    for (int code : codes) {
        const int32_t pen = code < 0 ? 3 : 2;
        const int32_t a = std::abs(code);
        const int32_t px = x0 + (a / 10) * ux / d, py = y0 + (a % 10) * uy / d;
        PLOTPX(static_cast<float>(px), static_cast<float>(py), pen);
        if (record)
            PLOTMP(static_cast<float>(px) * PNLBLK.sx, static_cast<float>(py) * PNLBLK.sy, pen);
    }
}

// Draws solid: a colour number above 16, or a line pattern, is drawn with
// the pattern forced solid and put back afterwards. The colour number is
// the pending one, else the one last selected.
template <class Draw> void solid(Draw draw) {
    using namespace nimbo;
    ClrSta& c = CLRSTA;
    const int32_t number = c.pending > 0 ? c.pending : c.colour;
    if (number <= 16 && c.pattern <= 0) {
        draw();
        return;
    }
    const int32_t pattern = c.pattern, pending = c.pending;
    c.pattern = -1;
    SETCOLR(static_cast<int16_t>(number));
    draw();
    c.pattern = pattern;
    c.pending = 0;
    SETCOLR(static_cast<int16_t>(number));
    c.pending = pending;
}

} // namespace

void PLTDIG(float x, float y, float value, float size, int32_t sign_mode) {
    solid([&] { PLOTDG(x, y, value, size, sign_mode); });
}

namespace {

// The characters PLOTDG writes for a value.
std::string digits_text(float value, int32_t sign_mode) {
    const double magnitude = std::trunc(std::fabs(static_cast<double>(value)) + 0.5);
    std::string digits =
        nimbo::fmt_i(magnitude < 1.0e10 ? static_cast<long long>(magnitude) : -1, 9);
    if (magnitude >= 1.0e10) digits = std::string(9, '*');
    digits.erase(0, digits.find_first_not_of(' '));
    // A value that rounds to 0 has no sign ("0", never "-0").
    if (value < 0 && magnitude > 0 && sign_mode != 1) digits.insert(0, 1, '-');
    if (value > 0 && magnitude > 0 && sign_mode != 0 && sign_mode != 1) digits.insert(0, 1, '+');
    return digits;
}

// The pixel cell of a digit of a size: the advance and the glyph grid's
// units (a quarter of each is one column or row).
struct DigitCell {
    int32_t advance = 0, gx = 6, gy = 5;
};
DigitCell digit_cell(float size) {
    using namespace nimbo;
    const float W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    const float s = std::max(size, 0.002f);
    DigitCell c;
    c.advance = nearest(s * W);
    if (c.advance <= 10) {
        c.gx = nearest(0.6f * s * W);
        c.gy = nearest(1.1f * 0.6f * s * H);
    }
    return c;
}

} // namespace

nimbo::DigitsExtent nimbo::digits_extent(float value, float size, int32_t sign_mode) {
    const std::string digits = digits_text(value, sign_mode);
    const DigitCell c = digit_cell(size);
    const auto n = static_cast<float>(digits.size());
    return {n > 0 ? (n - 1) * static_cast<float>(c.advance) + static_cast<float>(c.gx) : 0,
            2.0f * static_cast<float>(c.gy), static_cast<float>(c.advance)};
}

void PLOTDG(float x, float y, float value, float size, int32_t sign_mode) {
    using namespace nimbo;
    if (!std::isfinite(value) || !placeable(x, y, size)) return;
    const std::string digits = digits_text(value, sign_mode);
    PLOTPX(0, 0, 19);
    const DigitCell c = digit_cell(size);
    const float W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    int32_t x0 = nearest(x * W);
    const int32_t y0 = nearest(y * H);
    const bool record = MODBLK.recording_state > 3;
    for (char ch : digits) {
        stroke_glyph(glyph(kDigits, ch), x0, y0, c.gx, c.gy, 4, record);
        x0 += c.advance;
    }
    PLOTPX(0, 1, 19);
}

void PLTMXN(float x, float y, float size, char letter, int32_t mode) {
    nimbo::trace("pltmxn start");
    solid([&] { PLOTXN(x, y, size, letter, mode); });
    nimbo::trace("pltmxn end");
}

void PLOTXN(float x, float y, float size, char letter, int32_t) {
    using namespace nimbo;
    if (!placeable(x, y, size)) return;
    trace("plotxn start");
    PLOTPX(0, 0, 19);
    const float W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    const float s = std::max(size, 0.002f);
    stroke_glyph(glyph(kMarks, letter), nearest(x * W), nearest(y * H), nearest(s * W),
                 nearest(1.1f * s * H), 2, false);
    PLOTPX(0, 1, 19);
    trace("plotxn end");
}

void PLTBOX(float x, float y, float size) {
    static constexpr int kBox[] = {-13, 11, 31, 33, 13, 31, -11, 33, -23, 21, -32, 12};
    nimbo::trace("pltbox start");
    const float hw = 0.333f * size, hh = std::max(0.001f, 0.5f * size);
    for (int code : kBox) {
        const int a = std::abs(code);
        PLOT(x + static_cast<float>(a / 10 - 2) * hw, y + static_cast<float>(a % 10 - 2) * hh,
             code < 0 ? 3 : 2);
    }
    nimbo::trace("pltbox end");
}
