// The raster levels of the line layer: clipping, dashing and drawing runs
// of whole pixels (counted from the lower left corner of the graphics area)
// within VIEWPT's device window, whose edges belong to it; and the kit calls
// with the page records of a saved page.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/statuses.h"
#include "graphics/records.h"

namespace nimbo {

// Where a pixel lies against the device window (after the direction signs):
// left or right, below or above; 0 inside.
enum PixelRegion : int32_t { kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8 };
inline int32_t pixel_region(int32_t x, int32_t y) {
    const ViewPt& v = VIEWPT;
    const int64_t sx = v.xdir, sy = v.ydir;
    int32_t code = 0;
    if (x * sx < v.left * sx)
        code |= kLeft;
    else if (x * sx > v.right * sx)
        code |= kRight;
    if (y * sy < v.bottom * sy)
        code |= kBelow;
    else if (y * sy > v.top * sy)
        code |= kAbove;
    return code;
}

} // namespace nimbo

// Draws a line of whole pixels: cut into the runs that lie inside the device
// window, each dashed by the line type in force.
void ILINE(std::span<const int32_t> ix, std::span<const int32_t> iy, nimbo::DrawStatus& status);
// Clips a segment to the device window; visible when some part lies inside.
// The clipped ends are rounded to whole pixels.
void ICLIP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& cx1, int32_t& cy1, int32_t& cx2,
           int32_t& cy2, bool& visible);
// Dashes a run that lies inside the window. Every run starts the pattern
// afresh; a solid type (or the kit's line types) draws the run whole.
void IDASH(std::span<const int32_t> ix, std::span<const int32_t> iy, nimbo::DrawStatus& status);
// Draws a solid run and, with the software width flag, its width: parallel
// strokes with rounded joins, or a disc for a run of two equal points.
void IDRAW(std::span<const int32_t> ix, std::span<const int32_t> iy);
// The kit in world units: pen 0 moves to the first point, any other pen
// draws through all points; each recorded in an open page file.
void HLINE(std::span<const float> x, std::span<const float> y, int32_t pen);

namespace nimbo {

// Cuts a line of whole pixels into the runs that lie inside the device
// window, each ending exactly on the window's edge where the line leaves or
// enters it, and hands every run to draw_run(x, y) (a segment with both
// ends outside that crosses the window is a run of its own).
template <class DrawRun>
void cut_runs(std::span<const int32_t> ix, std::span<const int32_t> iy, DrawRun&& draw_run) {
    const std::size_t n = std::min(ix.size(), iy.size());
    if (n == 0) return;
    // A line wholly inside is one run.
    std::size_t inside = 0;
    while (inside < n && pixel_region(ix[inside], iy[inside]) == 0)
        ++inside;
    if (inside == n) {
        draw_run(ix.first(n), iy.first(n));
        return;
    }
    std::vector<int32_t> rx, ry;
    rx.reserve(n);
    ry.reserve(n);
    bool previous_outside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t x = ix[i], y = iy[i];
        const bool inside = pixel_region(x, y) == 0;
        int32_t cx1, cy1, cx2, cy2;
        bool visible = false;
        if (inside) {
            if (i > 0 && previous_outside) {
                ICLIP(ix[i - 1], iy[i - 1], x, y, cx1, cy1, cx2, cy2, visible);
                rx.assign({cx1, x});
                ry.assign({cy1, y});
                previous_outside = false;
            } else {
                rx.push_back(x);
                ry.push_back(y);
            }
        } else if (i == 0) {
            previous_outside = true;
        } else if (!previous_outside) {
            ICLIP(ix[i - 1], iy[i - 1], x, y, cx1, cy1, cx2, cy2, visible);
            rx.push_back(cx2);
            ry.push_back(cy2);
            draw_run(std::span<const int32_t>(rx), std::span<const int32_t>(ry));
            rx.clear();
            ry.clear();
            previous_outside = true;
        } else {
            ICLIP(ix[i - 1], iy[i - 1], x, y, cx1, cy1, cx2, cy2, visible);
            if (visible) {
                const int32_t px[2] = {cx1, cx2}, py[2] = {cy1, cy2};
                draw_run(std::span<const int32_t>(px), std::span<const int32_t>(py));
            }
        }
    }
    if (!rx.empty()) draw_run(std::span<const int32_t>(rx), std::span<const int32_t>(ry));
}

} // namespace nimbo
