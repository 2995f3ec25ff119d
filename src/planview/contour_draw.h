// Drawing one traced contour line: plot positions, the running-mean
// smoothing, the gaps with their labels and the pen output.
#pragma once

#include <cstdint>

#include "planview/contour_levels.h"
#include "planview/contour_walk.h"

namespace nimbo {

// How the lines of one plot are drawn.
struct ContourStyle {
    int32_t sm = 2;                // smoothing: running means of 2 sm + 1 path points
    float label_size = 0.01f;      // 0: no labels (and no gaps)
    float second_distance = 0.15f; // a second label only this far from the first
    int32_t pattern = 0;           // line pattern: above 1 dashed through the line layer
    int32_t dash_type = 1;         // line type of the dashed lines
    bool small_grid = false;       // the grid has at most 100 points
};

// Draws the line (grid positions of an nx by ny grid) of the level.
void draw_contour_line(const ContourLine& line, int32_t nx, int32_t ny, const ContourLevel& level,
                       const ContourStyle& style);

// The line type of the line layer for a line pattern.
int32_t contour_dash_type(int32_t pattern);

} // namespace nimbo
