// Streamlines of a vector pair: lines along the direction of the vectors,
// started from grid boxes no earlier line came near, traced forward and
// backward, stopped at the grid's edge, at missing data, near another line
// or where they stall, with arrow heads spread over the picture. The tuning
// values come from the settings (start spacing, arrow spacing, crossing
// distance, stall distance, step length, head size).
#pragma once

#include <cstdint>
#include <span>

#include "planview/statuses.h"

// Draws the streamlines of the nx by ny pair; U and V hold the vectors
// scaled to one step's length afterwards (missing points as they were).
void STRMLN(float* U, float* V, int32_t nx, int32_t ny);
// The line has entered cell (i, j): stops it outside the grid or at a
// missing corner, draws an arrow head where the arrow mask allows, and
// checks the line against the recent points (GSTLST).
void GSTCHK(const float* U, const float* V, int32_t i, int32_t j, std::span<uint8_t> start_mask,
            std::span<uint8_t> arrow_mask, int32_t nx, int32_t ny, bool& stop,
            nimbo::DrawStatus& status);
// Stops the line at the current point when a recent point of another line
// (or of this line outside its own window) lies nearer than the crossing
// distance; otherwise appends the point and marks its cell as passed.
void GSTLST(std::span<uint8_t> start_mask, int32_t nx, int32_t ny, bool& stop,
            nimbo::DrawStatus& status);
// One arrow head at (x, y) of cell (i, j), pointing along the cell's
// vector; nothing for a zero vector (u, v) at the point. The offsets turn
// positions counted from 1 into the plot transform's.
void GSTARR(int32_t i, int32_t j, float x, float y, float u, float v, std::span<uint8_t> arrow_mask,
            const float* U, const float* V, int32_t nx, int32_t ny, float xoff, float yoff,
            nimbo::DrawStatus& status);

namespace nimbo {
// Pixels of the picture a streamline's lattice interval takes at most (a
// little more is let be).
inline constexpr float kStreamlineCell = 12.0f;
// The streamlines of the nx by ny pair as the picture asks for them: where
// a grid interval takes more than a streamline cell of the picture (a
// coarse grid zoomed in), STRMLN traces them on a lattice of about one cell
// an interval over the same area, the pair interpolated bilinearly between
// its points, so that their spacing, steps and heads are those of the
// picture and the lines keep the flow's turns within a grid interval; the
// speed fill under them is the grid's. U and V as STRMLN leaves them.
void picture_streamlines(float* U, float* V, int32_t nx, int32_t ny);
// The lines the last STRMLN drew (a start that took a step or more).
int32_t streamlines_drawn();
// The crossing and start tests through the index of recent points (on at
// start) or by scanning the whole list; both stop the same lines.
void streamline_index(bool on);
} // namespace nimbo
