// The steps of laying out a section grid's values: the frame the values
// keep to, the values on their levels' lines inside it, the level labels
// left of it and the position or hour labels under it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sections/section_value_types.h"

namespace nimbo {

// The section grid as the layout reads it: its values and which of them
// are shown (not missing, inside [low, high]).
struct SectionGridView {
    std::span<const float> grid;
    int32_t nx = 0, ny = 0;
    float low = 0, high = 0;
    float at(int32_t i, int32_t j) const;
    bool shown(float v) const;
};

// The frame in plot pixels: its first and last point column, its sides,
// bottom and top lines, the step between two columns, and the gap kept
// clear around a box.
struct SectionFrame {
    int32_t first = 0, last = 0;
    float left = 0, right = 0, bottom = 0, top = 0, column_step = 0, gap = 0;
};

// The frame of `place` over the grid; the clearances of `out` set.
SectionFrame section_frame(const SectionGridView& g, const SectionPlace& place, SectionValues& out);

// Values on their level's line, inside the frame (`inside`: those shown
// there, which pick the decimals or the power of ten left out): a value and
// the box its drawing clears keep off the frame's sides; the frame round
// them (`out`'s) takes in the top and bottom levels' values.
void place_inside_values(const SectionGridView& g, const SectionPlace& place, const SectionFrame& f,
                         float offset, const std::vector<float>& inside, const ClearOfLines& clear,
                         SectionValues& out);

// The level labels left of the frame (`left`: the values shown there).
void place_level_labels(const SectionGridView& g, const SectionPlace& place, const SectionFrame& f,
                        const std::vector<float>& left, SectionQuantity q, SectionValues& out);

// The labels under the frame (`under`: the values of row 0 shown).
void place_position_labels(const SectionGridView& g, const SectionPlace& place,
                           const SectionFrame& f, float offset, const std::vector<float>& under,
                           SectionQuantity q, SectionValues& out);

} // namespace nimbo
