// The strokes of one wind glyph of the vector plan view, as a point list
// in grid units (one polyline: a move to the first point, draws to the
// others), with the point itself at `at`.
#pragma once

#include <cstdint>
#include <span>

namespace nimbo {

struct GridPoint {
    float x = 0, y = 0;
};

// Where the glyphs of a field go and how large they are, from the size of
// a grid cell in pixels: on every step_x-th column and step_y-th row from
// (first_x, first_y), so that no two lie closer than kGlyphSpacing pixels
// (kBarbSpacing for barbs) whatever the grid's resolution or the panel's
// size, the lattice centred in the grid. `unit` is the glyph's design cell
// in grid cells along x and y: the same length in pixels both ways,
// kBarbCell pixels at least for a barb (a staff of 30 pixels, feathers 5
// pixels apart and 11 long), the lattice's spacing for an arrow (the
// strongest one spacing long).
constexpr float kGlyphSpacing = 30, kBarbSpacing = 45, kBarbCell = 50;
struct GlyphLattice {
    int32_t step_x = 1, step_y = 1, first_x = 0, first_y = 0;
    GridPoint unit{1, 1};
    bool holds(int32_t i, int32_t j) const {
        return i >= first_x && j >= first_y && (i - first_x) % step_x == 0 &&
               (j - first_y) % step_y == 0;
    }
};
GlyphLattice glyph_lattice(float cell_x, float cell_y, int32_t nx, int32_t ny, bool barbs);

// A barb pointing up-wind: staff, flags of 50, feathers of 10 and a half
// feather of 5 speed units (speed rounded to the nearest 5), feathers on
// the clockwise side of the staff's direction (the other side when
// `mirrored`). Returns the number of points written, at most x.size().
// The glyph's design cell is `unit` grid cells (one cell by default): the
// glyph keeps its shape on the picture, along the wind as it lies there.
int32_t barb_points(float u, float v, bool mirrored, GridPoint at, std::span<float> x,
                    std::span<float> y, GridPoint unit = {1, 1});
// An arrow centred on the point, `largest` (the field's strongest speed)
// one cell long, with one head stroke on the clockwise side of the shaft
// (the other side when `mirrored`). Returns 3.
int32_t arrow_points(float u, float v, float largest, bool mirrored, GridPoint at,
                     std::span<float> x, std::span<float> y, GridPoint unit = {1, 1});

// The hemisphere flag that the executor keeps in the lowest bit of a V
// value.
bool hemisphere_bit(float v);

} // namespace nimbo
