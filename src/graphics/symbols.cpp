/*
 * Draws weather and station marks as lines, arcs and filled polygons in device pixels. A table
 * symbol goes from its code through table_symbol to ISYMB, which has walk decode the stroke list
 * once, or twice when a background halo goes under it; sky cover and pressure tendency are built
 * directly from arcs and legs. The D level rounds code and position and works out the size, and
 * the G level selects a colour and loops over points. The routines share DRWBLK and the current
 * colour, so line width, fill and text scale are saved before they are borrowed and put back
 * afterwards.
 */
#include "graphics/symbols.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/text/strings.h"
#include "graphics/attributes.h"
#include "graphics/fill.h"
#include "graphics/polyline.h"
#include "graphics/primitives.h"
#include "graphics/raster.h"
#include "graphics/records.h"
#include "graphics/stroke_text.h"
#include "graphics/symbol_tables.h"
#include "kit/surface.h"

namespace {

using nimbo::DRWBLK;
using nimbo::VIEWPT;

// A text class that selects no colour: the tendency text keeps the colour
// its G level chose.
constexpr int32_t kKeepColour = 1;

int32_t nearest(double v) {
    return nimbo::round_pixel(v);
}

void set_width(int32_t width) {
    int32_t a, b, c, d;
    nimbo::DrawStatus st;
    DSLINE(0, 0, width, 0, a, b, c, d, st);
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
}

// The spans view the argument lists themselves, which live until the call to draw ends, so the
// points must not be kept beyond it.
void draw(std::initializer_list<int32_t> x, std::initializer_list<int32_t> y) {
    nimbo::DrawStatus st;
    ILINE({x.begin(), x.size()}, {y.begin(), y.size()}, st);
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
}

// The reference point of a symbol: the position moved by the offsets.
void reference(int32_t x, int32_t y, int32_t x_offset, int32_t y_offset, int32_t& rx, int32_t& ry) {
    // Offsets grow with the text scale in force at the call. DPTND depends on this when it
    // converts offsets between two scales.
    const double base = double(DRWBLK.TXTBAS) * DRWBLK.TXTSCL;
    // The distance is rounded before the axis direction is applied, so a mirrored axis gives the
    // same number of pixels the other way.
    rx = x + VIEWPT.xdir * nearest(double(nimbo::offset_units_x(x_offset)) * base);
    ry = y + VIEWPT.ydir * nearest(double(nimbo::offset_units_y(y_offset)) * base);
}

// Fills a polygon solid, the fill attributes in force put back after.
void fill_solid(std::span<const int32_t> x, std::span<const int32_t> y) {
    // Both attributes have to be read before DSFILL replaces them with the solid pattern.
    const float size = DRWBLK.FILSIZ;
    const int32_t type = DRWBLK.FILTYP;
    float s;
    int32_t t;
    nimbo::DrawStatus st;
    DSFILL(1.0f, 1, s, t, st);
    IFILL(x, y, st);
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
    DRWBLK.FILSIZ = size;
    DRWBLK.FILTYP = type;
}

// One trip of walk over an entry. ISYMB makes a single pass for a plain width and two for a halo
// width.
struct Pass {
    int32_t colour;
    int32_t enlarge; // pixels added to every width digit
    int32_t width;   // width requested after a stroke with a width digit (0: the
                     // width the symbol began with)
    bool fills;      // fill markers fill (else the polygon is outlined)
};

// Gathers the points of one stroke in hx and hy and looks one code ahead to see how it ends: a
// negative code draws it as a line, a 0 makes it a polygon, and the end of the entry leaves it to
// the last flush. The sign of the very first code therefore makes no difference. A line is drawn
// in one call after its codes are read, so a width digit met on the way governs the whole stroke.
void walk(std::span<const int32_t> entry, int32_t rx, int32_t ry, float size, double scale,
          const Pass& p) {
    IGrColourN(p.colour);
    std::vector<int32_t> hx, hy;
    bool last_heavy = false;
    nimbo::DrawStatus st;
    // Read before a width digit changes LINWID, so that a requested width of 0 means the width in
    // force when the pass began.
    const int32_t after_heavy = p.width > 0 ? p.width : DRWBLK.LINWID;
    const auto flush = [&] {
        ILINE(hx, hy, st);
        if (last_heavy) set_width(after_heavy);
        hx.clear();
        hy.clear();
    };
    const std::size_t n = entry.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t code = entry[i];
        // A 0 adds no point: the point before it has already seen the marker through next and
        // dealt with the polygon.
        if (code == 0) continue;
        const int32_t a = std::abs(code);
        const int32_t w = a / 10000;
        // Digit 4 at scale 0.5 asks for 2 pixels, and for 4 when the pass enlarges by 2.
        if (w != 0) set_width(nearest(w * scale + p.enlarge));
        last_heavy = w != 0;
        // Code -20912 has width digit 2, column 9 and row 12, so at size 2 it lies (9 - 6) * 2 = 6
        // pixels across and (12 - 6) * 2 = 12 pixels up from the reference point, before the axis
        // directions are applied.
        hx.push_back(rx + VIEWPT.xdir * nearest(((a % 10000) / 100 - 6) * double(size)));
        hy.push_back(ry + VIEWPT.ydir * nearest((a % 100 - 6) * double(size)));
        // Past the end a positive code is assumed, which leaves the last stroke open for the flush
        // after the loop. An entry ending in 0 has emptied the lists by then, and that flush is
        // skipped.
        const int32_t next = i + 1 < n ? entry[i + 1] : 1;
        if (next < 0) {
            flush();
        } else if (next == 0) {
            if (p.fills)
                fill_solid(hx, hy);
            else
                ILINE(hx, hy, st);
            hx.clear();
            hy.clear();
        }
    }
    if (!hx.empty()) flush();
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
}

bool outside(int32_t x, int32_t y) {
    return nimbo::pixel_region(x, y) != 0;
}

// The table symbol kinds: entry, colour and width.
void table_symbol(std::span<const int32_t> entry, int32_t colour, int32_t& width, int32_t x,
                  int32_t y, int32_t x_offset, int32_t y_offset, float size) {
    // A code without a symbol has an empty entry; leaving here keeps the current colour and the
    // line width untouched.
    if (entry.empty()) return;
    nimbo::DrawStatus st;
    ISYMB(x, y, x_offset, y_offset, size, width, entry, colour, st);
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
}

} // namespace

void ISYMB(int32_t x, int32_t y, int32_t x_offset, int32_t y_offset, float size, int32_t& width,
           std::span<const int32_t> entry, int32_t colour, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    int32_t rx, ry;
    reference(x, y, x_offset, y_offset, rx, ry);
    // Pixels per width digit. With SYMBAS 12, SYMWFC 2 and size 8.8 it is 2 / 12 * 8.8 = 1.47, so
    // digit 3 asks for 4 pixels. A SYMBAS of 0 gives scale 0 instead of a division by zero.
    const double scale = DRWBLK.SYMBAS != 0 ? double(DRWBLK.SYMWFC) / DRWBLK.SYMBAS * size : 0;
    const int32_t given = width, in_force = DRWBLK.LINWID;
    if (width < 100) {
        walk(entry, rx, ry, size, scale, {colour, 0, width, true});
    } else {
        // Width 305 splits into a halo of 3 and an own width of 5: after a heavy stroke the
        // background pass goes back to 8 and the colour pass to 5. For 300 the own width is raised
        // from 0 to 1, because walk takes 0 as the width in force.
        const int32_t halo = width / 100, own = std::max(1, width % 100);
        walk(entry, rx, ry, size, scale, {CLRSTA.background_rgb, halo, halo + own, false});
        walk(entry, rx, ry, size, scale, {colour, 0, own, true});
    }
    // table_symbol passes a DRWBLK field by reference, so the caller's setting is written back
    // whatever the drawing calls did to it.
    width = given;
    // A width digit holds for its own stroke: the strokes after it, and
    // whatever is drawn after the symbol, keep their width.
    DRWBLK.LINWID = in_force;
}

void IWTHR(int32_t code, int32_t x, int32_t y, int32_t x_offset, int32_t y_offset, float size,
           nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    // SPCCLR counts from zero: index 2 is special colour 3.
    table_symbol(nimbo::present_weather_symbol(code), DRWBLK.SPCCLR[2], DRWBLK.WTHWID, x, y,
                 x_offset, y_offset, size);
}

void ISPCL(int32_t code, int32_t x, int32_t y, int32_t x_offset, int32_t y_offset, float size,
           nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    const int32_t colour = code >= 11 && code <= 13 ? DRWBLK.GCOLOR : DRWBLK.SPCCLR[2];
    table_symbol(nimbo::special_symbol(code), colour, DRWBLK.SPCWID, x, y, x_offset, y_offset,
                 size);
}

void IPWTH(int32_t code, int32_t x, int32_t y, int32_t x_offset, int32_t y_offset, float size,
           nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    table_symbol(nimbo::past_weather_symbol(code), DRWBLK.SPCCLR[6], DRWBLK.PWTWID, x, y, x_offset,
                 y_offset, size);
}

void ISKY(int32_t code, int32_t x, int32_t y, int32_t x_offset, int32_t y_offset, float size,
          nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    int32_t X, Y;
    reference(x, y, x_offset, y_offset, X, Y);
    // The test is on the point after the offsets and comes before the first drawing call, so a
    // symbol is either left out whole or started.
    if (outside(X, Y)) return;
    // Adding 0.49 rounds nearly every fraction up: size 2.2 gives 7.7 + 0.49 = 8.19 and radius 8,
    // and 7.1 would give 8 as well.
    const int32_t R = nearest(3.5 * size + 0.49);
    // At least one pixel, so that the uprights of the M and the parts of code 7 stay apart at
    // small sizes.
    const int32_t S = nearest(size) == 0 ? 1 : nearest(size);
    const float r = static_cast<float>(R);
    const int32_t xd = VIEWPT.xdir, yd = VIEWPT.ydir;
    // The sectors start 90 degrees apart and span 100, so neighbours overlap by 10 degrees and
    // leave no seam. The disc takes the current colour, which lets it serve both for blanking and
    // for full cover.
    const auto disc = [&] {
        for (int32_t a : {0, 90, 180, 270})
            IQUAD(X, Y, r, a, a + 100, 0, 0, status);
    };

    // Background disc and rim go first, then the rim in the symbol colour, then the marks for the
    // code. Another order would wipe out what was already drawn.
    IGrColourN(CLRSTA.background_rgb);
    ICIRC(X, Y, r, 60, status);
    disc();
    IGrColourN(DRWBLK.SPCCLR[0]);
    ICIRC(X, Y, r, 60, status);

    // An upright bar reaching half the radius each way: Y 100 and R 8 give rows 104 and 96.
    if (code == 1) draw({X, X}, {(2 * Y + R * yd) / 2, (2 * Y - R * yd) / 2});
    // Codes 2 to 6 build on this quarter: 3 adds a line, 4 to 6 a second sector, 5 a line to the
    // far side and 6 a third sector.
    if (code >= 2 && code <= 6) IQUAD(X, Y, r, 0, 90, 1, 0, status);
    if (code == 3) draw({X + xd, X + xd}, {Y + yd, Y - R * yd});
    if (code >= 4 && code <= 6) {
        // Ending at 390 instead of 360 runs 30 degrees into the first quarter, which closes the
        // joint between them.
        IQUAD(X, Y, r, 270, 390, 1, 0, status);
        draw({X + xd, X + R * xd}, {Y + yd, Y + yd});
    }
    if (code == 5) draw({X + xd, X - R * xd}, {Y, Y});
    if (code == 6) {
        IQUAD(X, Y, r, 180, 300, 0, 2, status);
        draw({X, X}, {Y - 2 * yd, Y - R * yd});
    }
    // The sectors leave 77 to 103 and 257 to 283 degrees open, so a strip of background stays
    // around the vertical. They overlap by 5 degrees at 0 and at 180.
    if (code == 7) {
        IQUAD(X, Y, r, -5, 77, S, 0, status);
        IQUAD(X, Y, r, 283, 360, S, 0, status);
        IQUAD(X, Y, r, 175, 257, S, 0, status);
        IQUAD(X, Y, r, 103, 180, S, 0, status);
    }
    // The current colour is now the symbol's, so the same disc that blanked the circle fills it.
    if (code == 8) disc();
    // 0.7071 is the cosine of 45 degrees: the diagonals of code 9 end about on the circle. R 8
    // gives 6.
    const int32_t d = nearest(0.7071 * R);
    if (code == 9) {
        draw({X - d * xd, X + d * xd}, {Y - d * yd, Y + d * yd});
        draw({X - d * xd, X + d * xd}, {Y + d * yd, Y - d * yd});
    }
    // Two uprights 2 * S apart, joined by strokes from the centre to their tops. Negative codes
    // come here too.
    if (code < 0 || code > 9) {
        draw({X - S * xd, X - S * xd}, {Y - d * yd, Y + d * yd});
        draw({X + S * xd, X + S * xd}, {Y - d * yd, Y + d * yd});
        draw({X, X - S * xd}, {Y, Y + d * yd});
        draw({X, X + S * xd}, {Y, Y + d * yd});
    }
    status = nimbo::kNoFailure;
}

void IPTND(int32_t characteristic, int32_t x, int32_t y, int32_t x_offset, int32_t y_offset,
           float size, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    // First and second leg angles; 999: no second leg.
    static constexpr int32_t kLegs[9][2] = {{50, -50}, {50, 0},    {50, 999},  {50, 130},  {0, 999},
                                            {130, 50}, {130, 360}, {130, 999}, {130, -130}};
    // Keeps the index into kLegs within its nine rows.
    if (characteristic < 0 || characteristic > 8) return;
    int32_t X, Y;
    reference(x, y, x_offset, y_offset, X, Y);
    if (outside(X, Y)) return;
    const int32_t xd = VIEWPT.xdir, yd = VIEWPT.ydir;
    const double rad = std::numbers::pi / 180;
    const double a1 = kLegs[characteristic][0] * rad;
    const int32_t a2 = kLegs[characteristic][1];
    // The first leg is centred on the point, half its length to each side. For size 20 at 50
    // degrees dx is 6 and dy 8, so it runs from (-6, -8) to (6, 8).
    const int32_t dx = xd * nearest(0.5 * size * std::cos(a1));
    const int32_t dy = yd * nearest(0.5 * size * std::sin(a1));
    const int32_t sx = X - dx, sy = Y - dy, ex = X + dx, ey = Y + dy;
    // Tests for the 999 marker; 360 is a real angle and must pass.
    if (a2 > 360) {
        draw({sx, ex}, {sy, ey});
        return;
    }
    const int32_t lx = xd * nearest(0.4 * size * std::cos(a2 * rad));
    const int32_t ly = yd * nearest(0.4 * size * std::sin(a2 * rad));
    // The sign of the second angle also picks the end it joins: 0 or below continues from the end
    // of the first leg, above 0 it leads into the start. That is why the table holds both 0 and
    // 360 for a level leg. Characteristic 1 at size 20 goes on from (6, 8) to (14, 8);
    // characteristic 6 comes from (14, -8) to (6, -8) and then runs to (-6, 8).
    if (a2 <= 0)
        draw({sx, ex, ex + lx}, {sy, ey, ey + ly});
    else
        draw({sx + lx, sx, ex}, {sy + ly, sy, ey});
}

void DWTHR(int32_t, float code, float x, float y, int32_t x_offset, int32_t y_offset,
           nimbo::DrawStatus& status) {
    // The size is fixed here and recorded in DRWBLK. SYMBAS 12 gives 2.2 * 12 / 3 = 8.8 pixels per
    // grid unit.
    DRWBLK.WTHSIZ = 2.2f;
    IWTHR(nearest(code), nearest(x), nearest(y), x_offset, y_offset, 2.2f * DRWBLK.SYMBAS / 3,
          status);
    status = nimbo::kNoFailure;
}

void DPWTH(int32_t, float code, float x, float y, int32_t x_offset, int32_t y_offset,
           nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    DRWBLK.PWTSIZ = 2.2f;
    const float size = DRWBLK.PWTSIZ * DRWBLK.SYMBAS / 3;
    if (size > 0) IPWTH(nearest(code), nearest(x), nearest(y), x_offset, y_offset, size, status);
    status = nimbo::kNoFailure;
}

void DSKY(int32_t, float code, float x, float y, int32_t x_offset, int32_t y_offset,
          nimbo::DrawStatus& status) {
    // IBARB and IARRW read SKYSIZ to work out the radius of this circle, so that a staff can start
    // at its edge.
    DRWBLK.SKYSIZ = 2.2f;
    ISKY(nearest(code), nearest(x), nearest(y), x_offset, y_offset, 2.2f * DRWBLK.TXTBAS, status);
    status = nimbo::kNoFailure;
}

void DPTND(int32_t, float code, float x, float y, int32_t x_offset, int32_t y_offset,
           nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    DRWBLK.PTNSIZ = 2.2f;
    const float size = 13.2f * DRWBLK.TXTBAS;
    if (!(size > 0)) return;
    const int32_t c = nearest(code);
    // 3012 is characteristic 3 with change 12 and draws "+12"; 5012 draws "-12"; 7999 draws the
    // symbol alone.
    const int32_t characteristic = c / 1000, change = c % 1000;
    // A code whose characteristic the symbol cannot draw (a missing report
    // among them) draws no text either.
    if (c < 0 || characteristic > 8) return;
    int32_t symbol_offset = x_offset;
    if (change != 999) {
        std::string text;
        if (change == 0) {
            text = "0";
        } else {
            std::string digits;
            int32_t len = 0;
            nimbo::TextStatus st;
            ST_INLN(change, digits, len, st);
            // Every integer has its digits.
            nimbo::ignore_status(st);
            text = (characteristic < 5 ? "+" : "-") + digits.substr(0, 3);
        }
        const float old = DRWBLK.TXTSCL;
        // The text is drawn at scale 2.2, so offsets meant for the old scale are converted to
        // cover the same distance: 4 at scale 1.1 becomes 2.
        const int32_t tx = nearest(x_offset * double(old) / 2.2);
        const int32_t ty = nearest(y_offset * double(old) / 2.2);
        DRWBLK.TXTSCL = 2.2f;
        DTEXT(kKeepColour, x, y, text, static_cast<int32_t>(text.size()), 0, tx, ty, status);
        // Must be back before IPTND, whose reference point is scaled by TXTSCL.
        DRWBLK.TXTSCL = old;
        const auto length = static_cast<int32_t>(text.size());
        // Moves past the text, two half characters a letter plus one, and converts back to the old
        // scale. With old 2.2, tx 0, xdir 1 and "+12" this is 7 - 11 = -4. An old scale of 0
        // cannot be divided by, and the symbol then keeps x_offset.
        if (old > 0)
            symbol_offset =
                nearest((tx + (2 * length + 1) * VIEWPT.xdir) * 2.2 / old) - (length == 2 ? 9 : 11);
    }
    IPTND(characteristic, nearest(x), nearest(y), symbol_offset, y_offset, size, status);
    status = nimbo::kNoFailure;
}

void DSPCL(int32_t count, std::span<const float> codes, std::span<const float> x,
           std::span<const float> y, std::span<const int32_t> x_offsets,
           std::span<const int32_t> y_offsets, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge
    // number. The shortest span limits the loop.
    const std::size_t n = std::min({std::size_t(std::max(count, 0)), codes.size(), x.size(),
                                    y.size(), x_offsets.size(), y_offsets.size()});
    nimbo::DrwBlk& d = DRWBLK;
    // The line style is changed and put back only when it differs from the one needed.
    const bool set = !(d.LINTYP == 1 && d.LINWID == d.SPCWID);
    const int32_t type = d.LINTYP, width = d.LINWID;
    int32_t a, b, c, e;
    nimbo::DrawStatus st;
    if (set) DSLINE(1, 0, d.SPCWID, 0, a, b, c, e, st);
    // SPCSIZ is taken as it stands, unlike the sizes the single-symbol routines set for
    // themselves.
    const float size = d.SPCSIZ * d.SYMBAS;
    for (std::size_t i = 0; i < n; ++i)
        ISPCL(nearest(codes[i]), nearest(x[i]), nearest(y[i]), x_offsets[i], y_offsets[i], size,
              st);
    if (set) DSLINE(type, 0, width, 0, a, b, c, e, st);
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
}

namespace {

// Runs a single-symbol routine over the points, as many as count and the shortest span allow.
template <class D>
void each_symbol(int32_t count, int32_t colour, std::span<const float> codes,
                 std::span<const float> x, std::span<const float> y,
                 std::span<const int32_t> x_offsets, std::span<const int32_t> y_offsets, D draw) {
    // Without points the current colour stays as it was.
    if (count <= 0) return;
    const std::size_t n = std::min(
        {std::size_t(count), codes.size(), x.size(), y.size(), x_offsets.size(), y_offsets.size()});
    // DPTND draws its text and legs in the current colour, so this choice is what colours them.
    // DSKY and DPWTH select their own colour again further down.
    IGrColourN(colour);
    nimbo::DrawStatus st;
    for (std::size_t i = 0; i < n; ++i)
        draw(1, codes[i], x[i], y[i], x_offsets[i], y_offsets[i], st);
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
}

} // namespace

void GSKY(int32_t count, std::span<const float> codes, std::span<const float> x,
          std::span<const float> y, std::span<const int32_t> x_offsets,
          std::span<const int32_t> y_offsets, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    each_symbol(count, DRWBLK.SPCCLR[0], codes, x, y, x_offsets, y_offsets, DSKY);
}

void GPWTH(int32_t count, std::span<const float> codes, std::span<const float> x,
           std::span<const float> y, std::span<const int32_t> x_offsets,
           std::span<const int32_t> y_offsets, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    each_symbol(count, DRWBLK.SPCCLR[6], codes, x, y, x_offsets, y_offsets, DPWTH);
}

void GPTND(int32_t count, std::span<const float> codes, std::span<const float> x,
           std::span<const float> y, std::span<const int32_t> x_offsets,
           std::span<const int32_t> y_offsets, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    each_symbol(count, DRWBLK.SPCCLR[4], codes, x, y, x_offsets, y_offsets, DPTND);
}
