// Whether the program's navigation places a converted grid's points where
// ecCodes puts them, and whether it would open the data file written.
#pragma once

#include <string>

#include "gribgrid.h"

namespace nimbo::converters {

// The lattice of a grid whose every position is there already (lat and
// lon: a part of a grid), and the positions at its points.
void sample_lattice(GribGrid& g);

// Whether the navigation of a grid's description places every point where
// ecCodes puts it, within a thousandth of the grid length there (beyond
// the resolution of single-precision positions), judged at the points of
// its lattice: the readers then compute the map fields, and the file need
// not carry them; else the file keeps ecCodes' positions.
bool navigation_places(const GribGrid& g);

// Why the program would refuse a data file of grid `g` described by `kgds`
// (the description as the file keeps it), as its opener checks: a
// description that contradicts itself, or, where the file keeps every
// point's position (g.lat and g.lon), the corners or the middle lying
// farther from where the description's navigation places them than the
// opener allows. Empty where it opens the file.
std::string placement_fault(const GribGrid& g, const Kgds& kgds);

} // namespace nimbo::converters
