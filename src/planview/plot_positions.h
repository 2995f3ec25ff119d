// The display-mode code of the status line and the file list, and the
// conversion of grid positions to plot-area fractions that every plan-view
// drawing uses.
#pragma once

#include <cstdint>
#include <span>

// The display mode from MODBLK's section size words: 1 plan view ("P"),
// 2 cross section ("X"), 3 time section ("T"). `res` becomes SUBWIN's
// thinning factor as one character: 0 to 9 as a digit, 10 to 15 "*", 16,
// 32, 64, 128 and 256 the letters A to E; any other factor leaves it as it
// was.
void GETDSRS(int16_t& mode, char& letter, char& res);
// Shows the display mode and resolution for three seconds.
void LSTDSRS();

// Replaces the first n grid positions (x[i], y[i]), counted from 0 at the
// drawn grid's first column and row, by fractions 0 to 1 of the plot area.
// Without a zoom window (PNLBLK's plot window) the nx by ny grid is fitted
// with square cells within the area's aspect limits, cell centres half a
// cell in; with one the window is stretched over the whole area, its origin
// taken at WINBLK's west column and south row. n of 0 or less, or nx or ny
// below 1, change nothing; points beyond the shorter array are not touched.
void CTRANS(std::span<float> x, std::span<float> y, int32_t n, int32_t nx, int32_t ny);
