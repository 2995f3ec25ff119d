// Drawing one traced contour line: plot positions, the running-mean
// smoothing, the gaps left for labels and the pen output; the labels'
// texts and their sizes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/label_layout.h"
#include "planview/contour_levels.h"
#include "planview/contour_walk.h"

namespace nimbo {

// How the lines of one plot are drawn.
struct ContourStyle {
    int32_t sm = 2;           // smoothing: running means of 2 sm + 1 path points
    float label_size = 0.01f; // digit advance as a fraction of the width; 0: no labels
    int32_t pattern = 0;      // line pattern: above 1 dashed through the line layer
    int32_t dash_type = 1;    // line type of the dashed lines
};

// A point and a box in plot units (fractions 0 to 1 of the plot area).
struct PlotPoint {
    double x = 0, y = 0;
};
struct PlotBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The drawn points of a traced line (grid positions of an nx by ny grid),
// smoothed, in plot units; the first is a move.
std::vector<PlotPoint> smoothed_contour_line(const ContourLine& line, int32_t nx, int32_t ny,
                                             const ContourStyle& style);

// The distance in pixels (a picture of W by H) between the ends of the
// line as smoothed_contour_line draws it, which no drawn length of it falls
// short of: an open line's smoothing keeps its ends; a closed or too short
// one gives 0.
double smoothed_line_span(const ContourLine& line, int32_t nx, int32_t ny, double W, double H);

// Draws the points as one line, leaving out what lies inside the gaps.
void draw_contour_points(std::span<const PlotPoint> points, const ContourStyle& style,
                         std::span<const PlotBox> gaps);

// Draws the line (grid positions of an nx by ny grid) of the level, whole.
void draw_contour_line(const ContourLine& line, int32_t nx, int32_t ny, const ContourLevel& level,
                       const ContourStyle& style);

// What a level's label shows: its stroked digits, or kit text (the level
// value) by the label-style setting and the plot's switches; and its size in
// pixels: the pixels it inks, counted whole, the text at its font's own
// size, which the picture's size does not scale. ink is that box from the
// point the label is written at.
struct LabelText {
    bool stroked = false;
    std::string text;
    float width = 0, height = 0;
    PixelBox ink;
};
LabelText label_text(const ContourLevel& level, const ContourStyle& style);

// Writes the level's label centred on a plot position.
void write_contour_label(double x, double y, const ContourLevel& level, const ContourStyle& style);

// The line type of the line layer for a line pattern.
int32_t contour_dash_type(int32_t pattern);

} // namespace nimbo
