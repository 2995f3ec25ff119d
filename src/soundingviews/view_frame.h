// The frame of the sounding views: the square diagram box inside the
// drawing area, the window cleared to the background and the box outlined,
// and the whole drawing area back for the panel.
#pragma once

#include <cstdint>
#include <optional>

namespace nimbo {

// Pixels of the box (rows upward, in the pixels of the current graphics
// area, the same the diagram routines draw in).
struct ViewBox {
    int32_t left = 0, bottom = 0, right = 0, top = 0;
};

// The box of the current graphics area: margins of 10 pixels when the
// area's top row is 530 or less, else 50 (or the margin given), at the
// left, the bottom and the top, the top one at least down to under the
// first text row; the right edge is the box's height counted from column 0.
ViewBox view_box(std::optional<int32_t> margin = std::nullopt);
// The thermodynamic diagrams' frame: the drawing area filled with the
// sounding background, the box (as view_box) made SKWBLK's, the window
// cleared and the box outlined in the border colour.
ViewBox open_diagram_frame(std::optional<int32_t> margin = std::nullopt);
// Clears the window to `background` and outlines the box in `frame`, solid;
// the picture holds no labels then, nor the text rows written before, and
// a later line's messages keep to the first row, above the box.
void clear_and_frame(const ViewBox& box, int32_t background, int32_t frame);
// Clears what was drawn outside the box to `background` and outlines the
// box again: the diagram's lines end at its frame (the kit draws beyond
// the graphics area).
void clear_outside(const ViewBox& box, int32_t background, int32_t frame);
// The whole drawing area as the graphics area again: world units 0 to 1
// up to the plot pixel extent of the panel.
void whole_drawing_area();

} // namespace nimbo
