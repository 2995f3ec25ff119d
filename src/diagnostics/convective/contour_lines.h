// Contour lines of one value traced through a grid as point lists, for the
// feature tracking of the system motion.
//
// A crossing lies on the edge between two neighbouring points whose values
// (neither missing: not below 9.9E31) enclose the contour value. Rows are
// the grid's own (row 1 south); the flags keep, per point, bit 1 for the
// edge to its east neighbour and bit 2 for the edge to its neighbour in the
// row to the south.
//
// Lines that enter through the border come first, the borders taken north
// (top row, west to east), east (last column, top to bottom), south
// (bottom row, west to east) and west (first column, top to bottom); then
// the closed lines, each started at the first crossing left when scanning
// the rows from the top. A line entering a cell leaves it by the first
// other edge with a crossing, in this order per entry edge: north: east,
// south, west; east: north, west, south; south: west, north, east; west:
// south, east, north. Every crossing is cleared as a line passes it, and
// no line is started once two crossings or fewer are left.
#pragma once

#include <cstdint>
#include <vector>

namespace nimbo {

// Points of the traced lines in grid coordinates (column and row from 1,
// with fractions); line k holds the points start[k] .. start[k+1]-1.
struct ContourLines {
    std::vector<float> x, y;
    std::vector<int32_t> start{0};

    int32_t lines() const { return static_cast<int32_t>(start.size()) - 1; }
    void clear() {
        x.clear();
        y.clear();
        start.assign(1, 0);
    }
};

// Sets the crossing flags of the value C in A (NX by NY); their count.
int32_t flag_crossings(const float* a, int32_t nx, int32_t ny, float c,
                       std::vector<uint8_t>& flags);

// Traces the lines of C through A into `out` (appended), clearing the
// flags it passes; `count` is the count of flag_crossings. A point lies on
// the edge of its crossing at the fraction (C - f1) / (f2 - f1) from the
// first point (the western or northern one), or at fraction 1 when the
// two values differ by no more than `tolerance`.
void trace_contour_lines(const float* a, int32_t nx, int32_t ny, float c, float tolerance,
                         std::vector<uint8_t>& flags, int32_t count, ContourLines& out);

} // namespace nimbo
