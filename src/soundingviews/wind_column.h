// The column of wind barbs or arrows beside a thermodynamic diagram: one
// symbol per level along the box's right edge, inside the box, at the row
// the diagram gives the level's pressure, coloured by the level's height
// band.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace nimbo {

// The pixel row of a pressure on the diagram; false where it has none.
using PressureRow = std::function<bool(float pressure, int32_t& row)>;

// How far (pixels) the column's symbols keep inside the box's right edge:
// their feet clear of its frame's thick line (3 pixels at the top and
// bottom).
constexpr float kWindColumnInset = 5;

// How far (pixels) a barb (or, unless the wind display setting starts with
// "BARB", an arrow) of the speed and direction reaches from its foot to the
// left, the right, down and up: a bound of its staff and feathers.
struct WindReach {
    float left = 0, right = 0, down = 0, up = 0;
};
WindReach wind_symbol_reach(float speed, float direction);
// How far (pixels) the column's symbols reach left of the box's right edge
// for these winds (levels with an unusable wind left out).
float wind_column_reach(std::span<const float> DIR, std::span<const float> SPD, int32_t n);

// Sets the barb size factor (and the arrow size with `size_arrows`) to 10,
// 15 or 20 by the box's top row and leaves it set; then draws the levels
// with a wind: a level whose pressure, direction or speed is missing
// (-9999 or above 1E25), whose speed is negative or whose direction lies
// outside 0..360 only selects its band colour. Each symbol lies whole in
// SKWBLK's box, clear of its frame: its foot a few pixels inside the right
// edge, moved left by what an easterly wind reaches to the right; a level
// whose symbol would cross the box's top or bottom is left out. From the
// bottom up, a level less than the spacing (the size factor in pixels, or
// two fifths of the symbol's length when that is more) above the last one
// drawn is left out, and so is one whose bounds would meet those of a
// symbol drawn before it; each symbol drawn goes on the picture's label
// board. The wind symbol colour is put back at the end.
void draw_wind_column(std::span<const float> P, std::span<const float> Z,
                      std::span<const float> DIR, std::span<const float> SPD, int32_t n,
                      const PressureRow& row_of, bool size_arrows);

} // namespace nimbo
