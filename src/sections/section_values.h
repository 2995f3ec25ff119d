// The printed values of a section grid (the DAT words in a cross or time
// section): each value on its level's line, inside the frame, in the field's unit where the column has room for it; the level
// labels left of the frame and the position or hour labels under it, the
// latitudes and longitudes with their hemisphere, thinned so that no two
// labels overprint.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "sections/section_value_text.h"
#include "sections/section_value_types.h"

namespace nimbo {

// Lays out the nx by ny grid's values (missing values and those outside
// [low, high] left out). Each value inside the frame is centred on its
// level's line, moved off it by the value word's `offset` in character
// heights (up for more than 0), the same way on every row; under the frame
// the offset picks the label line, the highest offset nearest the frame.
// A value moves sideways (less than half a column, its box still over its
// column's point) to the nearest place where `clear` finds its box, above
// and below its level's line, free of the lines drawn before it, or stays
// on its column where there is none (its box and clearance are cleared
// when it is drawn).
SectionValues lay_out_section_values(std::span<const float> grid, int32_t nx, int32_t ny,
                                     const SectionPlace& place, float offset, float low,
                                     float high, SectionQuantity q,
                                     const ClearOfLines& clear = {});

// Draws the values of a section grid as DOQCON hands them over (the work
// grid, its size, the value word's offset) within the plot's limits, scaled
// by the value-scaling word of WINBLK (which it clears), in the current
// colour, solid, with the stroke font, clear of what the picture already
// holds, and leaves the left-out power of ten for the title.
void draw_section_values(std::span<const float> grid, int32_t nx, int32_t ny, float offset);

} // namespace nimbo
