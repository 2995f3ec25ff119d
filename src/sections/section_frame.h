// The frame of a section array on the picture: the box its point columns
// span with its levels, which a section's fill, barbs and frame line keep
// to.
#pragma once

#include <cstdint>

#include "graphics/label_layout.h"

namespace nimbo {

// The frame of the nx by ny section array in picture pixels (rows counted
// upward): from its first to its last point column, from its lowest level
// (row 1; row 0 holds the positions under it) to its top one.
PixelBox section_frame_box(int32_t nx, int32_t ny);

// The frame drawn whole over what a fill laid on the section, in the
// colour of the section's own lines.
void draw_section_frame(int32_t nx, int32_t ny);

} // namespace nimbo
