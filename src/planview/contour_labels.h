// The lines of one contour plot drawn with their labels: the labels laid
// out on the lines, clear of each other and of what the picture already
// holds, and the picture told of this plot's lines and labels.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "graphics/label_layout.h"
#include "planview/contour_draw.h"

namespace nimbo {

// A smoothed line of a plot and the index of its level.
struct TracedLine {
    std::vector<PlotPoint> points;
    std::size_t level = 0;
};

// Draws the lines; unless the style's label size is 0, each long enough
// line gets its level's label in a gap of it.
void draw_labelled_lines(std::span<const TracedLine> lines, std::span<const ContourLevel> levels,
                         const ContourStyle& style);

} // namespace nimbo
