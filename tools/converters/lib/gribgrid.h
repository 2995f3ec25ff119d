// The grid of a GRIB message as the processed grid data file stores it:
// the description in the navigation's layout (core/gdswiz.h), values in
// rows from south to north, each from west to east, and the latitude and
// longitude of every stored point from ecCodes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <eccodes.h>

#include "gridfile/records.h"

namespace nimbo::converters {

struct GribGrid {
    Kgds kgds{};
    int32_t nx = 0, ny = 0;
    char letter = ' ';              // grid-type letter of the model name
    int32_t number = 255;           // grid number for GRIB\GRID.DAT
    std::vector<std::size_t> order; // stored point k (i fastest) = message value order[k]
    // Per stored point, degrees; longitudes east, the first of a row in
    // (-180, 180], the others continuing it without a jump.
    std::vector<float> lat, lon;
    char octant = 0;   // WAFS: the octant the grid covers
    std::string error; // non-empty: the navigation cannot carry this grid
    // The navigation of the description places every point (navigation_places):
    // the file carries no map fields, and the coordinates are not kept.
    bool navigated = false;
};

// A point of a grid: column i and row j, from 1.
struct LatticePoint {
    int32_t i = 0, j = 0;
    auto operator<=>(const LatticePoint&) const = default;
};
// The points where navigation_places checks a grid of nx x ny points
// (2 or more each way): its corners, 65 points along each edge, its centre
// and a lattice of 17 x 17 points over the inside, each once.
std::vector<LatticePoint> navigation_lattice(int32_t nx, int32_t ny);

// Whether the navigation of a grid's description places every point where
// ecCodes puts it (lat, lon), within a thousandth of the grid length there
// (beyond the resolution of single-precision positions), judged at the
// points of navigation_lattice: the readers then compute the map fields,
// and the file need not carry them; else the file keeps ecCodes' positions.
bool navigation_places(const GribGrid& g);

// Describes the grid of a message; `error` says why a grid is skipped.
GribGrid describe_grid(codes_handle* h);

// Folds the first longitude of each row to (-180, 180] and lets the others
// continue it without a jump (a row across the date line keeps the small
// steps that the packing needs): unwrap_rows of core/nav/map_fields.h.
void unwrap_longitudes(GribGrid& g);

// Same grid: equal descriptions and sizes.
bool same_grid(const GribGrid& a, const GribGrid& b);

} // namespace nimbo::converters
