// Gridded values, boxes and extreme marks of a scalar plot.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Plots the nx by ny grid (rows from the south) at its points, within the
// contour limits: its values to four significant figures with a value word
// beginning "DAT", a box of the size -size / 0.01 (plus one) digit sizes
// with "BOX" (a negative size), and the marks of the extremes word ("HILO",
// "MXMN", or beginning "MAX", "MIN", "HII", "LOW") at the local extremes.
// Offsets are in cell widths and heights; size is the digit size (at most a
// fifth of a cell, at least 0.004). The label-scaling word is cleared. The
// interval is not used.
void PRTVAL(std::span<const float> grid, int32_t nx, int32_t ny, float interval, float size,
            float x_offset, float y_offset, std::string_view value_word,
            std::string_view extremes_word);
