// The vector plan-view driver: draws a component pair as arrows, barbs or
// streamlines, over the map or inside a cross section.
#pragma once

#include <cstdint>
#include <span>

#include "planview/statuses.h"

// Draws the pair `u`, `v` (nx by ny each; u changed in place by the mask
// and the wind filters, v by the mask; the lowest bit of each valid v
// carries the hemisphere flag). `scratch` is taken and never written (the
// glyph point lists are local). `mask` as for DOQCON; `view` "M" or "X".
// The status goes to the configuration-file readers.
void VECTOR(float* u, float* v, float* scratch, std::span<const int32_t> mask, int32_t nx,
            int32_t ny, float unused, char view, nimbo::ContourConfigStatus& status);
// Draws the nx by ny pair with point lists of 100 values; the strongest
// speed goes to `interval`.
void ARROW(float* u, float* v, float* scratch, int32_t nx, int32_t ny, float& interval,
           nimbo::ContourConfigStatus& status);
// By the vector kind of WINBLK: arrows (0), barbs (1) or streamlines (2),
// in five passes from the strongest vectors down, through the wind filters
// and the contour limits, over the speed fill of the filled contour modes.
// The speed statistics go to WINBLK, the strongest speed to `interval`.
void ARROWX(float* u, float* v, float* scratch, std::span<float> x, std::span<float> y,
            int32_t points, int32_t nx, int32_t ny, float& interval, nimbo::ContourConfigStatus& status);
