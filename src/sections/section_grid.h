// Where a section's points lie on the grid: the grid test of the set-ups and
// the positions the sampling reads.
#pragma once

#include "maps/mapgeometry.h"

namespace nimbo {

// The navigation's full-grid position of a point (degrees, longitude
// positive west).
maps::GridPos section_full_grid(float lat, float lon);

// The point lies within the grid's stored window (or between its last
// column and its first, where they are neighbours across the seam).
bool section_on_grid(float lat, float lon);

// x2 moved by whole circles of `circle` columns (none for 0) to within half
// a circle of x1: the short way round between the two.
float shortest_way_round(float x1, float x2, int32_t circle);

// A point in grid coordinates of the displayed window, as the sampling
// reads it: the full-grid position thinned by the picture's stride and
// counted from the window's first column and row (the full grid itself on a
// custom grid).
maps::GridPos window_position(float lat, float lon);

} // namespace nimbo
