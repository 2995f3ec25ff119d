// The vector plan-view driver: draws a component pair as arrows, barbs or
// streamlines, over the map or inside a cross section.
#pragma once

#include <cstdint>
#include <span>

// Draws the pair `u`, `v` (nx by ny each, changed in place by the mask; the
// lowest bit of each valid v carries the hemisphere flag). `scratch` holds
// nx * ny values and 200 more, of which only the 200 are used (two point
// lists of one glyph). `mask` as for DOQCON; `view` "M" or "X". The status
// goes to the configuration-file readers.
void VECTOR(float* u, float* v, float* scratch, std::span<const int32_t> mask, int32_t nx,
            int32_t ny, float unused, char view, int32_t& status);
