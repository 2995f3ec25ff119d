/*
 * Turns text into pixel polylines taken from two stroke fonts. DTEXT does most of the work: it
 * expands escapes, adds the decoration, splits the result into lines, has ITXBOX lay down the box
 * and then passes the lines to ITEXT1 or ITEXT2. Both of those run walk_line, and dtext_line_ink
 * runs the same walk to measure instead of draw, so a change there affects both. Font, size, box
 * code and justification are not passed as arguments but read from the shared DRWBLK, which ITXSY
 * changes for the length of one DTEXT call and then restores.
 */
#include "graphics/stroke_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/state/run_flags.h"
#include "core/text/strings.h"
#include "graphics/colours.h"
#include "graphics/fill.h"
#include "graphics/raster.h"
#include "graphics/records.h"
#include "graphics/stroke_font.h"
#include "gridfile/records.h"
#include "kit/surface.h"
#include "kit/trace.h"

namespace {

using nimbo::DRWBLK;
using nimbo::VIEWPT;

constexpr std::size_t kExpanded = 400;
constexpr char kReturn = 13, kLineFeed = 10;

int32_t nearest(double v) {
    return nimbo::round_pixel(v);
}

// Toward zero, held within the pixel range the kit converts.
int32_t truncated(double v) {
    // NaN passes through clamp unchanged, so it is replaced first. The limits of 1.0e9 fit in 32
    // bits, which keeps the cast defined for infinite and huge values too.
    return static_cast<int32_t>(std::trunc(std::clamp(std::isnan(v) ? -1.0e9 : v, -1.0e9, 1.0e9)));
}

void rotation_of(float degrees, double& c, double& s) {
    const double a = degrees * std::numbers::pi / 180;
    c = std::cos(a);
    s = std::sin(a);
}

// The colour of a text class; -1 when the class selects none.
int32_t class_colour(int32_t colour_class) {
    using namespace nimbo;
    if (colour_class <= 0) return overlay_rgb(OVLCNT);
    switch (colour_class) {
    case 4:
        return DRWBLK.SPCCLR[1];
    case 5:
        return DRWBLK.SPCCLR[5];
    case 8:
        return DRWBLK.SPCCLR[3];
    case 9:
        return LYRCLR.hodograph_text_rgb;
    default:
        return -1;
    }
}

void select(int32_t rgb) {
    // A negative colour leaves the one in force untouched, which is how class_colour's -1 takes
    // effect.
    if (rgb >= 0) IGrColourN(rgb);
}

// Backslash escapes: "\\" gives one backslash, a backslash and three
// characters that read as a number n give the character of n's digits read
// in octal; every other character is copied.
std::string expand(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each pass adds exactly one character, so testing the size before the pass caps the result at
    // kExpanded.
    for (std::size_t i = 0; i < text.size() && out.size() < kExpanded; ++i) {
        const char ch = text[i];
        if (ch == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
            continue;
        }
        // An escape needs three characters after the backslash. With fewer, or when they do not
        // read as a number, the backslash is copied as it stands and the characters after it are
        // handled in turn.
        if (ch == '\\' && i + 3 < text.size()) {
            int32_t n = 0;
            nimbo::TextStatus st;
            ST_NUMB(text.substr(i + 1, 3), n, st);
            if (st == nimbo::kNoFailure) {
                // The decimal digits of n are weighed as octal places: "\101" reads as 101 and
                // gives 1 * 64 + 0 * 8 + 1 = 65, the letter A. The mask keeps larger results
                // within one byte, so "\777" gives 511 and then 255.
                const int32_t code = (n / 100) * 64 + ((n % 100) / 10) * 8 + n % 10;
                out += static_cast<char>(code & 0xFF);
                i += 3;
                continue;
            }
        }
        out += ch;
    }
    return out;
}

// The stroke walk of both fonts: points collected into a stroke until the
// next stroke starts, each stroke handed to stroke(px, py) in pixels.
template <class Stroke>
void walk_line(int32_t font, double stretch, int32_t x, int32_t y, std::string_view text,
               int32_t x_offset, int32_t y_offset, float rotation, float size, Stroke stroke) {
    double c, s;
    rotation_of(rotation, c, s);
    const int64_t xu = nimbo::offset_units_x(x_offset);
    const int64_t yu = nimbo::offset_units_y(y_offset);
    const int32_t sx = VIEWPT.xdir, sy = VIEWPT.ydir;
    // The test is exact. A rotation of 0 passes it, while 360 leaves a tiny sine and takes the
    // general branch.
    const bool upright = c == 1 && s == 0;
    std::array<int32_t, 24> px, py;
    int32_t column = 1;
    const int32_t row = 1;
    for (const char ch : text) {
        const int32_t code = static_cast<unsigned char>(ch);
        // A backspace moves back one cell of 7 units, so the next character is drawn over the
        // previous one.
        if (code == 8) {
            column -= 7;
            continue;
        }
        if (nimbo::has_glyph(code)) {
            const nimbo::StrokeGlyph& g = nimbo::stroke_glyph(font, code);
            std::size_t held = 0;
            for (int32_t k = 0; k < g.count; ++k) {
                const int32_t pc = g.codes[static_cast<std::size_t>(k)];
                // A negative code starts a new stroke, so the points held so far are handed over
                // first. The sign has no other meaning; the position comes from the magnitude.
                if (pc < 0 && held > 0) {
                    stroke(std::span<const int32_t>(px.data(), held),
                           std::span<const int32_t>(py.data(), held));
                    held = 0;
                }
                const int32_t a = std::abs(pc);
                // The tens of a code count across and its units count down the cell. For the first
                // character without offsets, code 34 gives u = 1 + 3 - 4 = 0 and v = 1 + 4 - 5 =
                // 0, the reference point itself.
                const double u = double(column + xu + a / 10 - 4) * size;
                const double v = double(row - yu + a % 10 - 5) * size;
                // Points past the 24th of a stroke are dropped, which keeps the writes inside px
                // and py.
                if (held == px.size()) continue;
                if (upright) {
                    px[held] = x + sx * nearest(u * stretch);
                    py[held] = y + sy * nearest(-v);
                } else {
                    // The stretch is applied after the rotation, so it acts along the device's x
                    // axis whatever the angle of the text.
                    px[held] = x + sx * nearest((c * u + s * v) * stretch);
                    py[held] = y + sy * nearest(s * u - c * v);
                }
                ++held;
            }
            // The last stroke has no following negative code to end it. A glyph without codes
            // arrives here with nothing held, so the callback has to accept empty spans.
            stroke(std::span<const int32_t>(px.data(), held),
                   std::span<const int32_t>(py.data(), held));
        }
        // A character without a glyph still takes up its cell, which keeps the rest of the line in
        // its columns.
        column += 7;
    }
}

void draw_line(int32_t font, double stretch, int32_t x, int32_t y, std::string_view text,
               int32_t x_offset, int32_t y_offset, float rotation, float size) {
    nimbo::DrawStatus st;
    walk_line(font, stretch, x, y, text, x_offset, y_offset, rotation, size,
              [&](std::span<const int32_t> px, std::span<const int32_t> py) { ILINE(px, py, st); });
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
}

// The size of DTEXT's font unit: contour labels are written a quarter
// larger than other text.
float dtext_size() {
    return nimbo::MSCBLK.contour_labels ? 1.25f : 1.0f;
}

} // namespace

void GTEXT(int32_t colour_class, float x, float y, float, float, std::span<char> text,
           float rotation, int32_t x_offset, int32_t y_offset, nimbo::DrawStatus& status) {
    int32_t length = 0;
    nimbo::TextStatus st;
    ST_LSTR({text.data(), text.size()}, length, st);
    // Every text has a length (0 for a blank one, which draws nothing).
    nimbo::ignore_status(st);
    DTEXT(colour_class, x, y, text, length, rotation, x_offset, y_offset, status);
    status = nimbo::kNoFailure;
}

void DTEXT(int32_t colour_class, float x, float y, std::span<char> text, int32_t length,
           float rotation, int32_t x_offset, int32_t y_offset, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    const bool label_mode = MSCBLK.contour_labels;
    int32_t colour = class_colour(colour_class);

    const std::size_t used = std::min<std::size_t>(std::max(length, 0), text.size());
    std::string expanded = length <= 0 ? std::string(" ") : expand({text.data(), used});
    // The write-back comes before the decoration, so the caller never sees the added L, H or
    // degree prefix. It covers the whole span: whatever lies beyond the expanded text, including
    // characters past `length`, becomes blank.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = i < expanded.size() ? expanded[i] : ' ';

    if (!label_mode) select(colour);
    const float base = DRWBLK.TXTBAS * DRWBLK.TXTSCL;
    // Written as a negation so that a NaN size also returns here.
    if (!(base > 0)) return;

    const int32_t box = DRWBLK.TXTBOX;
    // The units digit picks the decoration: 2 puts an L on a line below the text, 3 an H on a line
    // above it, and 4 a prefix on the same line.
    switch (box % 10) {
    case 2:
        expanded += kReturn;
        expanded += 'L';
        break;
    case 3:
        expanded = std::string("H") + kReturn + expanded;
        break;
    case 4:
        expanded = std::string("0") + static_cast<char>(kDegreeSign) + ": " + expanded;
        break;
    default:
        break;
    }
    if (expanded.size() > kExpanded) expanded.resize(kExpanded);

    // Lines of the text without its trailing blanks; an empty line counts.
    const std::string_view all(expanded.data(), len_trim(expanded));
    // These views point into `expanded`, which must not be changed from here on.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The loop runs one step past the end to close the last line, so there is at least one line
    // even for blank text. Every break character counts by itself: a carriage return followed by a
    // line feed leaves an empty line between them.
    for (std::size_t i = 0; i <= all.size(); ++i) {
        if (i == all.size() || all[i] == kReturn || all[i] == kLineFeed) {
            lines.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    }
    std::size_t widest = 0;
    for (std::string_view l : lines)
        widest = std::max(widest, l.size());
    const int32_t n = static_cast<int32_t>(lines.size());

    if (!label_mode) select(colour);
    // The box is drawn before the text so that its blank fill does not cover the strokes. ITXBOX
    // may also change `colour` and select it, and the text then follows in that colour.
    if ((box / 100) % 10 == 2 || (box / 10) % 10 == 2)
        ITXBOX(x, y, x_offset, y_offset, static_cast<int32_t>(widest), n, colour, rotation, status);

    const int32_t font = DRWBLK.TXTFNT % 10;
    if (font != 1 && font != 2) return;
    const int32_t ix = round_pixel(x), iy = round_pixel(y);
    const float size = dtext_size();
    for (int32_t k = 0; k < n; ++k) {
        const std::string_view l = lines[static_cast<std::size_t>(k)];
        if (l.empty()) continue;
        // Offsets are half characters, so lines lie 2 apart and the block stays centred. Two lines
        // get +1 and -1, which offset_units_y turns into 5 and -4, one cell height of 9 apart.
        const int32_t yo = y_offset + n - 1 - 2 * k;
        if (font == 1)
            ITEXT1(ix, iy, l, x_offset, yo, rotation, size, status);
        else
            ITEXT2(ix, iy, l, x_offset, yo, rotation, size, status);
    }
    status = nimbo::kNoFailure;
}

void ITEXT1(int32_t x, int32_t y, std::string_view text, int32_t x_offset, int32_t y_offset,
            float rotation, float size, nimbo::DrawStatus& status) {
    draw_line(1, DRWBLK.DEVASP, x, y, text, x_offset, y_offset, rotation, size);
    status = nimbo::kNoFailure;
}

void ITEXT2(int32_t x, int32_t y, std::string_view text, int32_t x_offset, int32_t y_offset,
            float rotation, float size, nimbo::DrawStatus& status) {
    nimbo::trace("ITEXT2 start");
    draw_line(2, 1.0, x, y, text, x_offset, y_offset, rotation, size);
    nimbo::trace("ITEXT2 end");
    status = nimbo::kNoFailure;
}

void ITXSY(int32_t type, int32_t, int32_t, int32_t x_offset, int32_t y_offset, float rotation,
           float x, float y, std::string_view text, int32_t length, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    // Indexed by type, with 0 for types that draw nothing. The digits are outline, fill and kind:
    // type 5 has 121, a fill without an outline, and type 7 has 111, neither of them.
    static constexpr int32_t kBoxes[16] = {0, 222, 223, 211, 221, 121, 214, 111,
                                           0, 0,   215, 225, 0,   216, 226, 0};
    if (DRWBLK.TXTBAS * DRWBLK.TXTSCL == 0 || type < 1 || type > 15 || kBoxes[type] == 0) return;
    // DTEXT writes into the text it is given, so it gets a copy of at most 160 characters.
    std::string buffer(text.substr(0, std::min<std::size_t>(text.size(), 160)));
    // `length` matters only here: it fixes where the slash is appended. The other types use the
    // text without its trailing blanks.
    if (type == 7 && buffer.find('/') == std::string::npos) {
        buffer.resize(std::clamp<std::size_t>(std::max(length, 0), 0, buffer.size()));
        buffer += '/';
    }
    // The box code and alignment hold for this text only, so that later
    // station values and contour labels are not boxed by it.
    const int32_t box = DRWBLK.TXTBOX, alignment = DRWBLK.TXTJST;
    DRWBLK.TXTBOX = kBoxes[type];
    DRWBLK.TXTJST = 1;
    const float turn = type == 7 ? 0.0f : rotation;
    const int32_t colour_class = LYRCLR.hodograph_text ? 9 : 0;
    const auto trimmed = static_cast<int32_t>(len_trim(buffer));
    DTEXT(colour_class, x, y, buffer, trimmed, turn, x_offset, y_offset, status);
    DRWBLK.TXTBOX = box;
    DRWBLK.TXTJST = alignment;
    status = nimbo::kNoFailure;
}

nimbo::PixelBox nimbo::dtext_line_ink(std::string_view text) {
    PixelBox ink{1, 1, 0, 0};
    const int32_t font = DRWBLK.TXTFNT % 10;
    if (!(DRWBLK.TXTBAS * DRWBLK.TXTSCL > 0) || (font != 1 && font != 2)) return ink;
    const std::string expanded = expand(text);
    const std::string_view line(expanded.data(), len_trim(expanded));
    bool any = false;
    // The font and stretch must match those ITEXT1 and ITEXT2 use, or the measured box would
    // differ from the drawn text.
    walk_line(font, font == 1 ? DRWBLK.DEVASP : 1.0, 0, 0, line, 0, 0, 0, dtext_size(),
              [&](std::span<const int32_t> px, std::span<const int32_t> py) {
                  for (std::size_t k = 0; k < px.size(); ++k) {
                      const auto x = static_cast<float>(px[k]), y = static_cast<float>(py[k]);
                      ink = any ? PixelBox{std::min(ink.x0, x), std::min(ink.y0, y),
                                           std::max(ink.x1, x), std::max(ink.y1, y)}
                                : PixelBox{x, y, x, y};
                      any = true;
                  }
              });
    return any ? ink.grown(0.5f) : ink;
}

nimbo::PixelBox nimbo::boxed_text_box(float x, float y, int32_t x_offset, int32_t y_offset,
                                      int32_t n) {
    // As ITXBOX lays the outline out for left-justified text.
    const double scale = double(DRWBLK.TXTBAS) * DRWBLK.TXTSCL;
    const double xu = double(offset_units_x(x_offset)), yu = double(offset_units_y(y_offset));
    // These are ITXBOX's corners for one line, with its quarter-character margin. At scale 1
    // without offsets, n = 5 runs from -5.25 to 33.25 across and from -6.75 to 6.75 in height.
    const double u0 = (-0.75 * 7 + xu) * scale, u1 = ((n - 0.25) * 7 + xu) * scale;
    const double v0 = (-0.75 * 9 + yu) * scale, v1 = (0.75 * 9 + yu) * scale;
    const double a = x + VIEWPT.xdir * u0, b = x + VIEWPT.xdir * u1;
    const double c = y + VIEWPT.ydir * v0, d = y + VIEWPT.ydir * v1;
    return {static_cast<float>(std::min(a, b)), static_cast<float>(std::min(c, d)),
            static_cast<float>(std::max(a, b)), static_cast<float>(std::max(c, d))};
}

void ITXBOX(float x, float y, int32_t x_offset, int32_t y_offset, int32_t columns, int32_t lines,
            int32_t& colour, float rotation, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    const int32_t box = DRWBLK.TXTBOX;
    const int32_t kind = box % 10;
    double x0, x1;
    // Characters are centred on their positions, so a block starts half a cell before its first
    // one. Four columns span -0.5 to 3.5 left-justified, -3.5 to 0.5 right-justified and -2 to 2
    // centred.
    if (DRWBLK.TXTJST == 1) {
        x0 = -0.5, x1 = columns - 0.5;
    } else if (DRWBLK.TXTJST == 3) {
        x0 = -(columns - 0.5), x1 = 0.5;
    } else {
        x0 = -columns / 2.0, x1 = columns / 2.0;
    }
    const double y0 = -lines / 2.0, y1 = lines / 2.0;
    std::vector<std::pair<double, double>> corners;
    if (kind == 2) {
        // The fifth corner is the pennant's tip, one character height beyond the edge at
        // mid-width. The first corner is repeated at the end to close the outline.
        corners = {{x0 - 0.25, y0 + 0.25}, {x0 - 0.25, y1 + 0.25},     {x1 + 0.25, y1 + 0.25},
                   {x1 + 0.25, y0 + 0.25}, {(x0 + x1) / 2, y0 - 0.75}, {x0 - 0.25, y0 + 0.25}};
    } else if (kind == 3) {
        corners = {{x0 - 0.25, y1 - 0.25}, {x0 - 0.25, y0 - 0.25},     {x1 + 0.25, y0 - 0.25},
                   {x1 + 0.25, y1 - 0.25}, {(x0 + x1) / 2, y1 + 0.75}, {x0 - 0.25, y1 - 0.25}};
    } else {
        corners = {{x0 - 0.25, y0 - 0.25},
                   {x1 + 0.25, y0 - 0.25},
                   {x1 + 0.25, y1 + 0.25},
                   {x0 - 0.25, y1 + 0.25},
                   {x0 - 0.25, y0 - 0.25}};
    }
    if (kind == 2 || kind == 3) colour = DRWBLK.SPCCLR[1];

    double c, s;
    rotation_of(rotation, c, s);
    const double scale = double(DRWBLK.TXTBAS) * DRWBLK.TXTSCL;
    const int64_t xu = offset_units_x(x_offset), yu = offset_units_y(y_offset);
    std::vector<int32_t> px, py;
    for (const auto& [cx, cy] : corners) {
        const double u = (cx * 7 + double(xu)) * scale, v = (cy * 9 + double(yu)) * scale;
        // Here v counts upward, while walk_line counts it downward, hence the opposite signs on
        // the v terms. Only the offset is rounded before the sum is truncated: x = 10.7 with an
        // offset of 5 gives 15.
        px.push_back(truncated(x + VIEWPT.xdir * nearest(c * u - s * v)));
        py.push_back(truncated(y + VIEWPT.ydir * nearest(s * u + c * v)));
    }
    if ((box / 10) % 10 == 2) {
        IGrColourN(CLRSTA.background_rgb);
        IFILL(px, py, status);
    }
    // The fill changed the colour in force, so a colour of 0 or more is selected again for the
    // outline and for the text DTEXT draws next.
    select(colour);
    if ((box / 100) % 10 == 2) {
        std::span<const int32_t> ox = px, oy = py;
        // Kinds 5 and 6 keep a single edge of the box, the first two corners for an underline and
        // the next two for an overline.
        if (kind == 5) {
            ox = ox.subspan(0, 2), oy = oy.subspan(0, 2);
        } else if (kind == 6) {
            ox = ox.subspan(2, 2), oy = oy.subspan(2, 2);
        }
        ILINE(ox, oy, status);
    }
    status = nimbo::kNoFailure;
}
