/*
 * Turns a map angle into a short label and draws it with strokes from a packed byte font. The
 * label text decides which glyphs are walked. The extent function repeats the drawing's walk
 * without a pen, to tell how much room a label takes, so spacing, scale and minimum size have to
 * stay the same in both walks.
 */
#include "maps/degree_labels.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/format/fortran_format.h"
#include "graphics/strokes.h"
#include "maps/picker_pen.h"

namespace {

// The order must match kFont, as a character's index here is the number of entries to skip there.
constexpr std::string_view kGlyphs = "-+0123456789NSEW";

// Per glyph of kGlyphs a stroke count, then one byte per stroke point: its
// column times 10 plus its row, negative for a move.
constexpr signed char kFont[] = {
    2, -4,  44,                         // -
    4, -4,  44, -22, 26,                // +
    5, -8,  48, 40,  0,  8,             // 0
    2, -20, 28,                         // 1
    6, -8,  48, 44,  4,  0,  40,        // 2
    7, -8,  48, 44,  4,  44, 40, 0,     // 3
    5, -8,  4,  44,  48, 40,            // 4
    6, -48, 8,  4,   44, 40, 0,         // 5
    5, -8,  0,  40,  44, 4,             // 6
    3, -8,  48, 40,                     // 7
    8, -8,  48, 44,  4,  44, 40, 0,  8, // 8
    7, -4,  8,  48,  44, 40, 44, 4,     // 9
    4, -68, 60, 8,   0,                 // N
    6, -68, 8,  4,   64, 60, 0,         // S
    8, -68, 8,  4,   44, 4,  0,  60, 0, // E
    5, -8,  0,  34,  60, 68,            // W
};

// The strokes of one character: the part of kFont after its count.
std::basic_string_view<signed char> glyph(char c) {
    const std::size_t index = kGlyphs.find(c);
    if (index == std::string_view::npos) return {};
    std::size_t at = 0;
    // Entries vary in length, so each is stepped over by its count plus one: for '0', index 2, at
    // goes 0, 3, 8.
    for (std::size_t k = 0; k < index; ++k)
        at += 1 + static_cast<std::size_t>(kFont[at]);
    return {kFont + at + 1, static_cast<std::size_t>(kFont[at])};
}

void pen(float x, float y, int32_t code, int32_t mode) {
    if (mode == 2)
        PLOTMAPSELECT(x, y, code);
    else
        PLOTMP(x, y, code);
}

} // namespace

std::string nimbo::degree_label(float value, bool longitude) {
    // Adding ten turns keeps the remainder from going negative down to -3600: -75 becomes 3525,
    // then 285, and the next step gives -75 again.
    float v = std::fmod(value + 3600.0f, 360.0f);
    if (v > 180) v -= 360;
    const auto n = static_cast<int32_t>(std::lround(std::fabs(v)));
    if (n == 180) return "180";
    if (n < 1 || n > 179) return "0";
    // The factor ten leaves a final zero as the slot for the letter: 75 gives 750, then 75E for a
    // longitude of -75.
    std::string t = fmt_i(10 * n, 9);
    t.back() = longitude ? (v >= 0 ? 'W' : 'E') : (v >= 0 ? 'N' : 'S');
    return t.substr(t.find_first_not_of(' '));
}

nimbo::DegreeExtent nimbo::degree_label_extent(const std::string& text, float size) {
    // The strokes' own reach, walked as PLDGMP draws them: a letter is
    // wider than a digit.
    size = std::max(size, 0.005f);
    const bool lettered = text != "0" && text != "180";
    const float column = 0.15f * size, row = 1.1f * column;
    const float start = -static_cast<float>(text.size()) * 0.5f * size;
    float x0 = start, lo = 0, hi = 0;
    // A top below zero means no point seen yet, so the first one sets lo and hi outright.
    int32_t bottom = 10, top = -1;
    for (std::size_t k = 0; k < text.size(); ++k) {
        for (const signed char s : glyph(text[k])) {
            const int32_t m = s < 0 ? -s : s;
            const float x = x0 + static_cast<float>(m / 10) * column;
            lo = top < 0 ? x : std::min(lo, x);
            hi = top < 0 ? x : std::max(hi, x);
            bottom = std::min(bottom, m % 10);
            top = std::max(top, m % 10);
        }
        x0 += size;
        if (lettered && k + 2 == text.size()) x0 += 0.5f * 0.3f * column;
    }
    if (top < 0) return {};
    // Rows from one below the point given.
    return {-lo, hi, static_cast<float>(1 - bottom) * row, static_cast<float>(top - 1) * row};
}

void PLDGMP(float x, float y, float value, float size, int32_t kind, int32_t mode) {
    size = std::max(size, 0.005f);
    const std::string text = nimbo::degree_label(value, kind == 2);
    const bool lettered = text != "0" && text != "180";
    const float column = 0.15f * size, row = 1.1f * column;
    float x0 = x - static_cast<float>(text.size()) * 0.5f * size;
    // Row 1 of a glyph lands on y and row 0 hangs one row below it.
    const float y0 = y - row;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // A negative byte moves the pen to its point (code 3), the others draw to it (2): -48
        // moves to column 4, row 8.
        for (const signed char s : glyph(text[k])) {
            const int32_t m = s < 0 ? -s : s;
            pen(x0 + static_cast<float>(m / 10) * column, y0 + static_cast<float>(m % 10) * row,
                s < 0 ? 3 : 2, mode);
        }
        x0 += size;
        if (lettered && k + 2 == text.size()) x0 += 0.5f * 0.3f * column;
    }
}
