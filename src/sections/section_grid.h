// Where a section's points lie on the grid: the grid test of the set-ups and
// the positions the sampling reads.
#pragma once

#include "maps/mapgeometry.h"

namespace nimbo {

// The navigation's full-grid position of a point (degrees, longitude
// positive west).
maps::GridPos section_full_grid(float lat, float lon);

// The point lies within the grid's stored window.
bool section_on_grid(float lat, float lon);

// A point in grid coordinates of the displayed window, as the sampling
// reads it: the full-grid position thinned by the picture's stride and
// counted from the window's first column and row (the full grid itself on a
// custom grid).
maps::GridPos window_position(float lat, float lon);

} // namespace nimbo
