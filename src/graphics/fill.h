// Filled polygons in whole device pixels, in the kit's current colour, and
// a label's box cleared to the background.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/label_layout.h"

// Fills the closed polygon (ix[i], iy[i]) clipped to the device window.
// Fewer than three vertices fill nothing; so does a polygon that has no
// vertex inside the window and no edge crossing it.
void IFILL(std::span<const int32_t> ix, std::span<const int32_t> iy, int32_t& status);
// Fills a polygon that lies inside the window (no page record is written).
void HFILL(std::span<const int32_t> ix, std::span<const int32_t> iy);

namespace nimbo {
// Clears a label's box (pixels of the panel, y up) to the picture's
// background, so that nothing drawn before it (map outlines, another
// field's lines or fill) crosses the label written there. Not while a page
// is recorded: a page holds strokes only, and its replay must show what
// was drawn.
void clear_label_box(const PixelBox& box);
} // namespace nimbo
