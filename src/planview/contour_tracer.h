// The system's own contouring of one grid, and the contour-interval prompt.
#pragma once

#include <cstdint>
#include <span>

#include "planview/statuses.h"

// Contours the nx by ny grid (rows from the south) with the current colour
// and line pattern: levels from the grid's statistics and the requested
// interval (0: none; set to 0 or enlarged when it cannot be used), each
// line followed across the grid, smoothed and labelled. The one-plot words
// (single contour, label scaling, label style) are cleared on return.
void CTOUR(std::span<const float> grid, int32_t nx, int32_t ny, float& interval);

// Asks on text row 0 for a new contour interval until a number or a blank
// reply comes (a blank keeps the interval); status kNoFailure.
void SETQCV(nimbo::ContourIntervalStatus& status);
