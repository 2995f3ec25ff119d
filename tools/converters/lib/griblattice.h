// The points of a grid at which the converter judges whether the
// navigation of its description places it.
#pragma once

#include <cstdint>
#include <vector>

namespace nimbo::converters {

// A point of a grid: column i and row j, from 1.
struct LatticePoint {
    int32_t i = 0, j = 0;
    auto operator<=>(const LatticePoint&) const = default;
};

// Where navigation_places judges a grid of nx x ny points (2 or more each
// way): points of a strided copy of the grid, every s-th column and t-th
// row from the first (s divides nx - 1 and t ny - 1, so that the last
// column and row are among them, with 65 or more of each where the grid
// has them): its corners, up to 65 points along each edge, its middle
// point and a lattice of up to 17 x 17 points over the inside, each once.
// Where s and t are 1 they are the same points at every size.
struct NavigationLattice {
    int32_t s = 1, t = 1;
    int32_t columns = 0, rows = 0; // of the strided copy
    std::vector<LatticePoint> points;
};
NavigationLattice navigation_lattice(int32_t nx, int32_t ny);

} // namespace nimbo::converters
