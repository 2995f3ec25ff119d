// Filled polygons in whole device pixels, in the kit's current colour, and
// a label's box cleared to the background.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/statuses.h"
#include "graphics/label_layout.h"

// Fills the closed polygon (ix[i], iy[i]) clipped to the device window.
// Fewer than three vertices fill nothing; so does a polygon that has no
// vertex inside the window and no edge crossing it.
void IFILL(std::span<const int32_t> ix, std::span<const int32_t> iy, nimbo::DrawStatus& status);
// Fills a polygon that lies inside the window (no page record is written).
void HFILL(std::span<const int32_t> ix, std::span<const int32_t> iy);

namespace nimbo {
// Clears a label's box (pixels of the panel, y up) to the picture's
// background, or over a fill to the band under each pixel (a label then
// stands on its field's colours), so that nothing drawn before it (map
// outlines, another field's lines) crosses the label written there. Not
// while a page is recorded: a page holds strokes only, and its replay must
// show what was drawn.
void clear_label_box(const PixelBox& box);
} // namespace nimbo
