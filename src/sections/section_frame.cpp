/*
 * Works out the pixel box of a section array and draws its outline as one closed line. The drawing
 * takes its edges from section_frame_box and rounds them to whole pixels.
 */
#include "sections/section_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "command/executor.h"
#include "command/section_columns.h"
#include "core/state/panels.h"
#include "graphics/colours.h"
#include "graphics/pen.h"
#include "kit/surface.h"
#include "planview/plot_positions.h"

namespace nimbo {

PixelBox section_frame_box(int32_t nx, int32_t ny) {
    if (nx < 1 || ny < 1) return {};
    const SectionColumns c = section_point_columns(EXCBLK.section_sizes, nx);
    std::vector<float> x{static_cast<float>(c.first), static_cast<float>(c.last)};
    // With ny 5 the rows run from 1 to 4; with ny 1 both ends are row 0.
    std::vector<float> y{static_cast<float>(std::min(1, ny - 1)), static_cast<float>(ny - 1)};
    CTRANS(x, y, 2, nx, ny);
    const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    // The corners come out ordered whichever way CTRANS runs the axes.
    return {std::min(x[0], x[1]) * W, std::min(y[0], y[1]) * H, std::max(x[0], x[1]) * W,
            std::max(y[0], y[1]) * H};
}

void draw_section_frame(int32_t nx, int32_t ny) {
    const PixelBox b = section_frame_box(nx, ny);
    // Written as negated tests so that NaN edges are turned away too.
    if (!(b.x1 > b.x0) || !(b.y1 > b.y0)) return;
    // In the colour the section's own lines are first drawn in, as the
    // frame of a contoured section is.
    const float x0 = std::round(b.x0), x1 = std::round(b.x1);
    const float y0 = std::round(b.y0), y1 = std::round(b.y1);
    const std::array<PixelPoint, 5> corners{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}};
    IGrColourN(overlay_rgb(0));
    IGrLineType(0);
    IGrPenAttributes(1);
    for (std::size_t k = 0; k < corners.size(); ++k)
        PLOTPX(corners[k].x, corners[k].y, k == 0 ? 3 : 2);
    LABEL_BOARD.add_line(corners);
    // Only the width is set back; colour and line type stay as set above.
    IGrPenAttributes(PNLBLK.line_width);
}

} // namespace nimbo
