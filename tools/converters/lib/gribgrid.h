// The grid of a GRIB message as the processed grid data file stores it:
// the description in the navigation's layout (core/gdswiz.h), values in
// rows from south to north, each from west to east, where each stored
// point lies among the message's values, and ecCodes' positions of the
// points where the navigation is judged (of every point where needed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gribkeys.h"
#include "griblattice.h"
#include "gribrows.h"
#include "gridfile/records.h"
#include "kit/allocator.h"

namespace nimbo::converters {

struct GribGrid {
    Kgds kgds{};
    int32_t nx = 0, ny = 0;
    char letter = ' ';    // grid-type letter of the model name
    int32_t number = 255; // grid number for GRIB\GRID.DAT
    PointOrder order;
    // ecCodes' positions at the points of the strided copy of `lattice`
    // (those of the grid itself where regular_rows gives them; rows from
    // the south, longitudes east, each row unwrapped as `lon` is): where
    // navigation_places judges the grid.
    NavigationLattice lattice;
    std::vector<float> lattice_lat, lattice_lon;
    // Per stored point, degrees, where asked for (grid_points); longitudes
    // east, the first of a row in (-180, 180], the others continuing it
    // without a jump. Every point is written where they are filled, so they
    // are sized without a fill.
    nimbo::UnsetVector<float> lat, lon;
    char octant = 0;   // WAFS: the octant the grid covers
    std::string error; // non-empty: the navigation cannot carry this grid
    std::string note;  // what the converter says of the grid's header, once
    // The header contradicts itself (its sizes, N, increments or corners),
    // or its points' positions cannot be had: the message is damaged, and
    // `error` names the words that disagree.
    bool damaged = false;
    // A latitude/longitude grid whose increment is its corners' step cut
    // to the precision of its word: its rows evenly from the first
    // latitude to the last.
    bool even_rows = false;
    // The navigation of the description places every point (navigation_places):
    // the file carries no map fields, and the coordinates are not kept.
    bool navigated = false;
    // The projection's map scale in closed form is the grid's own (a
    // conformal grid on a sphere: a tangent cone, one grid length both
    // ways): its "DMAP" is that, not measured between the positions.
    bool closed_form_step = false;
};

// Why a message's grid cannot be stored, by its kind alone: spherical
// harmonics are no grid of points, a reduced grid's rows hold unequal
// numbers of points, and the navigation carries only regular latitude/
// longitude and Gaussian, Mercator, Lambert conformal and polar
// stereographic grids. Empty for those five.
std::string grid_kind_refusal(codes_handle* h);
// The same of a gridType already read.
std::string grid_kind_refusal(const std::string& type);

// Describes the grid of a message, with ecCodes' positions at the points
// of its navigation lattice: of a latitude/longitude or Gaussian grid
// worked out from its keys (regular_rows), else asked of a strided copy of
// the grid where that is smaller (ecCodes works out the position of every
// point it iterates over, and decodes the message's values for it as
// well); `error` says why a grid is skipped.
GribGrid describe_grid(const GribKeys& h);

// Every point's position (lat and lon) of a grid described from message
// `h`, where they are not there yet: for the map fields where the
// navigation does not place the grid, or to cut it into parts. False where
// ecCodes cannot give them.
bool grid_points(const GribKeys& h, GribGrid& g);

// Folds the first longitude of each row to (-180, 180] and lets the others
// continue it without a jump (a row across the date line keeps the small
// steps that the packing needs): unwrap_rows of core/nav/map_fields.h.
void unwrap_longitudes(GribGrid& g);

// Same grid: equal descriptions and sizes.
bool same_grid(const GribGrid& a, const GribGrid& b);

} // namespace nimbo::converters
