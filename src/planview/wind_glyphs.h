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

// A barb pointing up-wind: staff, flags of 50, feathers of 10 and a half
// feather of 5 speed units (speed rounded to the nearest 5), feathers on
// the clockwise side of the staff's direction (the other side when
// `mirrored`). Returns the number of points written, at most x.size().
int32_t barb_points(float u, float v, bool mirrored, GridPoint at, std::span<float> x,
                    std::span<float> y);
// An arrow centred on the point, `largest` (the field's strongest speed)
// one cell long, with one head stroke on the clockwise side of the shaft
// (the other side when `mirrored`). Returns 3.
int32_t arrow_points(float u, float v, float largest, bool mirrored, GridPoint at,
                     std::span<float> x, std::span<float> y);

// The hemisphere flag that the executor keeps in the lowest bit of a V
// value.
bool hemisphere_bit(float v);

} // namespace nimbo
