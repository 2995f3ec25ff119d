// The grid of a GRIB message as the processed grid data file stores it:
// the description in the navigation's layout (core/gdswiz.h), values in
// rows from south to north, each from west to east, where each stored
// point lies among the message's values, and ecCodes' positions of the
// points where the navigation is judged (of every point where needed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <eccodes.h>

#include "gridfile/records.h"
#include "kit/allocator.h"

namespace nimbo::converters {

// Where the stored points of a grid (rows from the south, each from the
// west) lie among its message's values, from the message's scanning mode,
// without a list of every point; or, for a part of such a grid (a WAFS
// octant), listed point by point.
struct PointOrder {
    std::size_t ni = 0, nj = 0; // of the message's grid
    bool ineg = false, jpos = false, jcons = false;
    // Rows in alternate directions: every row of odd index in the message,
    // counted from 0, runs the other way (columns, where the points of a
    // column come one after another).
    bool alternate = false;
    // A part: stored point k (rows of `nx` points) is message value listed[k].
    std::vector<std::size_t> listed;
    std::size_t nx = 0;
    // The message value of stored column i and row j (from 0).
    std::size_t at(std::size_t i, std::size_t j) const;
};

// The latitudes of a latitude/longitude, Gaussian or Mercator grid's rows
// and the longitudes of its columns, in the message's order, worked out
// from its keys (`type` its gridType) to the last bit as ecCodes' iterator
// works them out, without the iterator's decoding of every value: the
// columns evenly from the first longitude to the last (once round the
// globe where the last is not past the first), the last put at the
// header's last longitude; a latitude/longitude grid's rows stepped from
// the first latitude by the increment, the last put at the header's last
// latitude; a Gaussian grid's rows ecCodes' latitudes of its number N from
// the first; a Mercator grid on a sphere, whose latitude goes with the row
// alone and longitude with the column, stepped from its first point by Di
// and Dj, the scanning mode's way (where ecCodes steps north and east
// whatever the mode says, mirroring a grid scanned from the north or the
// east about its first point). False where the iterator goes another way
// or refuses the grid (an increment missing, points listed column by
// column or rows in alternate directions, latitudes against the scanning
// order, a first latitude that is no Gaussian one, a count of values that
// is not the grid's; a Mercator grid on no sphere of a known radius): the
// iterator's positions are taken then.
struct RegularRows {
    std::vector<double> lat, lon;
};
bool regular_rows(codes_handle* h, const std::string& type, const PointOrder& o,
                  RegularRows& r);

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
    // The header contradicts itself (its sizes, N or increments): the
    // message is damaged, and `error` names the words that disagree.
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

// The lattice of a grid whose every position is there already (lat and
// lon: a part of a grid), and the positions at its points.
void sample_lattice(GribGrid& g);

// Whether the navigation of a grid's description places every point where
// ecCodes puts it, within a thousandth of the grid length there (beyond
// the resolution of single-precision positions), judged at the points of
// its lattice: the readers then compute the map fields, and the file need
// not carry them; else the file keeps ecCodes' positions.
bool navigation_places(const GribGrid& g);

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
GribGrid describe_grid(codes_handle* h);

// Every point's position (lat and lon) of a grid described from message
// `h`, where they are not there yet: for the map fields where the
// navigation does not place the grid, or to cut it into parts. False where
// ecCodes cannot give them.
bool grid_points(codes_handle* h, GribGrid& g);

// Folds the first longitude of each row to (-180, 180] and lets the others
// continue it without a jump (a row across the date line keeps the small
// steps that the packing needs): unwrap_rows of core/nav/map_fields.h.
void unwrap_longitudes(GribGrid& g);

// Why the program would refuse a data file of grid `g` described by `kgds`
// (the description as the file keeps it), as its opener checks: a
// description that contradicts itself, or, where the file keeps every
// point's position (g.lat and g.lon), the corners or the middle lying
// farther from where the description's navigation places them than the
// opener allows. Empty where it opens the file.
std::string placement_fault(const GribGrid& g, const Kgds& kgds);

// Same grid: equal descriptions and sizes.
bool same_grid(const GribGrid& a, const GribGrid& b);

} // namespace nimbo::converters
