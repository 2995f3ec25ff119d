#include "soundingviews/view_frame.h"

#include <algorithm>

#include "core/state/panels.h"
#include "graphics/grftxt.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/surface.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/sounding_colours.h"

namespace nimbo {

ViewBox view_box(std::optional<int32_t> margin) {
    ViewBox b;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    IGrUnitsToPixels(0, 0, x0, y0);
    IGrUnitsToPixels(1, 1, x1, y1);
    const int32_t m = margin.value_or(y1 <= 530 ? 10 : 50);
    // The box's top edge keeps under the first text row, where a line's
    // message stands, at every window size.
    const int32_t under_first_row = text_row_top(1) + std::max(PNLBLK.row_height, 1) + 2;
    b.left = x0 + m;
    b.bottom = y0 + m;
    b.top = y1 - std::max(m, under_first_row);
    b.right = b.top - b.bottom;
    return b;
}

namespace {

void outline(const ViewBox& box, int32_t frame) {
    IGrColourN(frame);
    IGrLineType(0);
    const auto l = static_cast<float>(box.left), r = static_cast<float>(box.right);
    const auto b = static_cast<float>(box.bottom), t = static_cast<float>(box.top);
    DiagramPath path;
    path.move(l, b);
    path.line(r, b);
    path.line(r, t);
    path.line(l, t);
    path.line(l, b);
}

} // namespace

void clear_and_frame(const ViewBox& box, int32_t background, int32_t frame) {
    WindowClear(background);
    LABEL_BOARD.clear(); // a new diagram: no labels yet
    // The text rows written so far went with the window's last picture:
    // the next line's first row clears none of them over the diagram.
    forget_line_rows();
    int32_t w = 0, h = 0;
    IGrUnitsToPixels(1, 1, w, h);
    keep_rows_off_diagram(h - 1 - box.top);
    outline(box, frame);
}

void clear_outside(const ViewBox& box, int32_t background, int32_t frame) {
    int32_t x0 = 0, y0 = 0, w = 0, h = 0;
    IGrUnitsToPixels(0, 0, x0, y0);
    IGrUnitsToPixels(1, 1, w, h);
    // Bands of window pixels counted from the top left.
    const int32_t top_row = h - 1 - box.top, bottom_row = h - 1 - box.bottom;
    WindowClear(background, 0, 0, w, top_row - 1);
    WindowClear(background, 0, bottom_row + 1, w, h);
    WindowClear(background, 0, 0, box.left - 1, h);
    WindowClear(background, box.right + 1, 0, w, h);
    outline(box, frame);
}

ViewBox open_diagram_frame(std::optional<int32_t> margin) {
    const int32_t background = sounding_rgb(SoundingColour::background);
    IGrColourN(background);
    IGrFillPattern(4);
    const float ax[] = {0, 1, 1, 0}, ay[] = {0, 0, 1, 1};
    IGrPolygon(ax, ay);
    IGrFillPattern(0);
    const ViewBox box = view_box(margin);
    SKWBLK.left = box.left;
    SKWBLK.bottom = box.bottom;
    SKWBLK.top = box.top;
    SKWBLK.right = box.right;
    clear_and_frame(box, background, sounding_rgb(SoundingColour::border));
    return box;
}

void whole_drawing_area() {
    IGrArea(0, 0, 1, 1);
    IGrUnits(0, 0, 1, 1);
    const PnlBlk& p = PNLBLK;
    if (p.width > 0 && p.height > 0) {
        float x = 1, y = 1;
        IGrUnitsFromPixels(static_cast<float>(p.width), static_cast<float>(p.height), x, y);
        IGrArea(0, 0, x, y);
        IGrUnits(0, 0, 1, 1);
    }
}

} // namespace nimbo
