// Filled polygons in whole device pixels, in the kit's current colour.
#pragma once

#include <cstdint>
#include <span>

// Fills the closed polygon (ix[i], iy[i]) clipped to the device window.
// Fewer than three vertices fill nothing; so does a polygon that has no
// vertex inside the window and no edge crossing it.
void IFILL(std::span<const int32_t> ix, std::span<const int32_t> iy, int32_t& status);
// Fills a polygon that lies inside the window (no page record is written).
void HFILL(std::span<const int32_t> ix, std::span<const int32_t> iy);
