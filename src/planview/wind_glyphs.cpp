/*
 * Turns wind components into polylines in grid coordinates and picks the grid points that get one.
 * glyph_lattice supplies the spacing and the unit; barb_points and arrow_points build a glyph in
 * design cells around its point, and Points scales each vertex by that unit while storing it. No
 * state is kept between calls, so the lattice's unit has to be passed in for each glyph.
 */
#include "planview/wind_glyphs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace nimbo {
namespace {

// Appends to the point lists up to their capacity, a glyph point p of
// design cells around `at` as at + (p - at) * unit.
struct Points {
    std::span<float> x, y;
    GridPoint at, unit;
    int32_t n = 0;
    void add(GridPoint p) {
        // Points past the shorter list are dropped and n stays, so the returned count covers
        // written points only.
        if (static_cast<std::size_t>(n) >= x.size() || static_cast<std::size_t>(n) >= y.size())
            return;
        x[static_cast<std::size_t>(n)] = at.x + (p.x - at.x) * unit.x;
        y[static_cast<std::size_t>(n)] = at.y + (p.y - at.y) * unit.y;
        ++n;
    }
};

GridPoint operator+(GridPoint a, GridPoint b) {
    return {a.x + b.x, a.y + b.y};
}
GridPoint operator-(GridPoint a, GridPoint b) {
    return {a.x - b.x, a.y - b.y};
}
GridPoint operator*(float k, GridPoint a) {
    return {k * a.x, k * a.y};
}

} // namespace

GlyphLattice glyph_lattice(float cell_x, float cell_y, int32_t nx, int32_t ny, bool barbs) {
    GlyphLattice g;
    if (!(cell_x > 0) || !(cell_y > 0) || !std::isfinite(cell_x) || !std::isfinite(cell_y))
        return g;
    const float apart = barbs ? kBarbSpacing : kGlyphSpacing;
    const auto step = [apart](float cell) {
        // The small slack keeps rounding just above a whole ratio from adding a step; barbs on
        // 10-pixel cells give 4.5, so 5.
        return static_cast<int32_t>(std::clamp(std::ceil(apart / cell - 1.0e-3f), 1.0f, 1.0e6f));
    };
    g.step_x = step(cell_x);
    g.step_y = step(cell_y);
    // Halves the columns left over: nx 14 with step 5 leaves 3, so glyphs start at column 1.
    g.first_x = std::max(0, (nx - 1) % g.step_x / 2);
    g.first_y = std::max(0, (ny - 1) % g.step_y / 2);
    const float spacing =
        std::min(static_cast<float>(g.step_x) * cell_x, static_cast<float>(g.step_y) * cell_y);
    const float size = barbs ? std::max(kBarbCell, std::min(cell_x, cell_y)) : spacing;
    g.unit = {size / cell_x, size / cell_y};
    return g;
}

// Reads the raw bits, so v must arrive as stored: arithmetic on it could change the flag.
bool hemisphere_bit(float v) {
    return (std::bit_cast<uint32_t>(v) & 1u) != 0;
}

int32_t barb_points(float u, float v, bool mirrored, GridPoint at, std::span<float> x,
                    std::span<float> y, GridPoint unit) {
    Points out{x, y, at, unit};
    // The small term keeps the speed above zero in a calm; the one in L prevents a division by
    // zero.
    const float S = std::sqrt(u * u + v * v + 1.0e-6f);
    // Towards where the wind comes from, as the wind lies on the picture
    // (the design cell is the same length both ways there).
    const GridPoint on{u / unit.x, v / unit.y};
    const float L = std::sqrt(on.x * on.x + on.y * on.y + 1.0e-6f);
    const GridPoint e{-on.x / L, -on.y / L};
    const GridPoint s = 0.1f * e;
    GridPoint f{0.2f * e.y, -0.2f * e.x};
    if (mirrored) f = -1.0f * f;

    const auto fifties = std::trunc(S / 50.0f);
    GridPoint P = at + (0.6f + 0.1f * fifties) * e;
    out.add(at);
    out.add(P);
    // Adding 2.5 makes the truncating steps below round to the nearest 5: 65 becomes 67.5, giving
    // one flag, one feather and a half feather.
    float R = S + 2.5f;
    // Steps down from the tip first, so a lone half feather does not sit at the staff's end.
    if (R < 10.0f) {
        P = P - s;
        out.add(P);
    } else {
        bool flag = false;
        while (R >= 50.0f) {
            out.add(P + f);
            P = P - s;
            out.add(P);
            R -= 50.0f;
            flag = true;
        }
        // Leaves a gap after the flags, but not for 47.5 to 50, where rounding gave a flag and the
        // staff was not lengthened.
        if (flag && S >= 50.0f) {
            P = P - s;
            out.add(P);
        }
        while (R >= 10.0f) {
            // The pen goes out and back along the feather, as the glyph is one unbroken polyline.
            out.add(P + s + f);
            out.add(P);
            P = P - s;
            out.add(P);
            R -= 10.0f;
        }
    }
    if (R >= 5.0f && R < 10.0f) {
        out.add(P + 0.5f * s + 0.5f * f);
        out.add(P);
        P = P - 0.5f * s;
        out.add(P);
    }
    return out.n;
}

int32_t arrow_points(float u, float v, float largest, bool mirrored, GridPoint at,
                     std::span<float> x, std::span<float> y, GridPoint unit) {
    Points out{x, y, at, unit};
    const float s2 = u * u + v * v;
    // Half the arrow, w / M design cells long, as the wind lies on the
    // picture.
    const GridPoint on{u / unit.x, v / unit.y};
    // Restores the length to the true speed after the change of direction; the floor avoids
    // dividing by zero in a calm.
    const float k = std::sqrt(s2 / std::max(on.x * on.x + on.y * on.y, 1.0e-30f));
    const GridPoint d{k * on.x / (2.0f * largest), k * on.y / (2.0f * largest)};
    // The head's share of the shaft falls from nearly 1/3 for weak winds to 2/9 at `largest`,
    // which must not be zero.
    const float h = (1.0f - s2 / (3.0f * largest * largest)) / 3.0f;
    GridPoint side{d.y, -d.x};
    if (mirrored) side = -1.0f * side;
    out.add(at - d);
    out.add(at + d);
    out.add(at + d - 2.0f * h * d + h * side);
    return out.n;
}

} // namespace nimbo
