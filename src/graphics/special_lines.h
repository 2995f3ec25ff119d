// Special lines: lines drawn with a repeating pattern of pieces from the
// pattern table (DATA\spclpatntbl.dat): line pieces, gaps, circles, half
// circles and other arcs, boxes, crosses, ticks and hooks, and an arrow
// head at the end. Fronts are drawn this way. Also the special symbols at
// latitude/longitude positions with a number beside them.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/statuses.h"

// Special symbol `kind` (12.0 a filled H, 13.0 a filled L, ...) at n points
// given as latitudes and longitudes (positive west), the value truncated to
// a whole number in a box beside the last point ("*****" when it does not
// fit in five places). The third argument is not used.
void GSPCL(std::span<const float> lat, std::span<const float> lon, float, float value, int32_t n,
           float kind, nimbo::DrawStatus& status);
// A special line of SLNTYP through points in device pixels: smoothed as
// DRWBLK asks, drawn SLNWID pixels wide (nothing below 1); types 24 and 25
// are kinked arrows. The smoothing density becomes 1.0 and stays so.
void DSPLN(std::span<const float> x, std::span<const float> y, nimbo::DrawStatus& status);
// The line cut into the runs inside the device window, each drawn by
// IPATLN.
void ISPLN(std::span<const int32_t> ix, std::span<const int32_t> iy, nimbo::DrawStatus& status);
// The pattern of SLNTYP walked along one run inside the window: fitted to a
// whole number of repeats (shrunk when the run is short; a plain line in
// colour 0 when it cannot be fitted), each piece in the colour of its
// table position (25 stationary, 28 warm, 31 cold, 34 occluded fronts; the
// caller's colour elsewhere).
void IPATLN(std::span<const int32_t> ix, std::span<const int32_t> iy, nimbo::DrawStatus& status);
