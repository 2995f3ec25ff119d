// The column of wind barbs or arrows beside a thermodynamic diagram: one
// symbol per level on the box's right edge, at the row the diagram gives
// the level's pressure, coloured by the level's height band.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace nimbo {

// The pixel row of a pressure on the diagram; false where it has none.
using PressureRow = std::function<bool(float pressure, int32_t& row)>;

// Sets the barb size factor (and the arrow size with `size_arrows`) to 10,
// 15 or 20 by the box's top row and leaves it set; then draws the levels
// with a wind: a level whose pressure, direction or speed is missing
// (-9999 or above 1E25), whose speed is negative or whose direction lies
// outside 0..360 only selects its band colour. From the bottom up, a level
// less than the spacing (the size factor in pixels, or two fifths of the
// symbol's length when that is more) above the last one drawn is left out.
// The wind symbol colour is put back at the end.
// How far (pixels) the column's symbols reach left of the box's right edge
// for these speeds: a barb's staff with its longest feather, or the
// longest arrow.
float wind_column_reach(std::span<const float> SPD, int32_t n);

void draw_wind_column(std::span<const float> P, std::span<const float> Z,
                      std::span<const float> DIR, std::span<const float> SPD, int32_t n,
                      const PressureRow& row_of, bool size_arrows);

} // namespace nimbo
