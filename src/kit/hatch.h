// The kit's hatch: which device pixels a hatched fill inks, by its density
// (1 dense to 5 sparse; anything else is taken as the nearest) and angle
// (1 horizontal, 2 rising, 3 vertical, 4 falling). Filled polygons and the
// pattern-filled bands of the presentation graphics share it.
#pragma once

#include <cstdint>

namespace nimbo {

// Fill styles of IGrFillPattern, and the hatch it takes by default.
inline constexpr int32_t kFillHollow = 0, kFillSolid = 4;
inline constexpr int32_t kDefaultHatchDensity = 3, kDefaultHatchAngle = 1;

bool hatch_inked(int32_t density, int32_t angle, int32_t col, int32_t row);

} // namespace nimbo
