// The order of a GRIB message's points and the rows and columns of its
// regular grids (latitude/longitude, Gaussian, Mercator) where ecCodes'
// iterator places them, worked out from the message's keys.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gribkeys.h"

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
bool regular_rows(const GribKeys& h, const std::string& type, const PointOrder& o, RegularRows& r);

// A Mercator grid on a sphere: how far its last point lies from its first
// on the projection, in metres, the scanning mode's way (positive where the
// words agree with it), along its rows (x, the longitudes' gap less than a
// turn) and its columns (y); and its increments Di and Dj (metres). False
// where the earth is no sphere of a known radius, or the words cannot be
// read.
struct MercatorSpan {
    double x = 0, y = 0, di = 0, dj = 0;
};
bool mercator_span(const GribKeys& h, const PointOrder& o, MercatorSpan& s);

// Degrees as the converter's notes write them, to three decimals.
std::string degrees(double v);

// The finest Gaussian grid of any centre: N 8000 (its latitudes take
// ecCodes a second and a half, and the cost grows as N squared).
constexpr long kFinestGaussian = 8000;

// A Gaussian grid's latitudes from ecCodes' own (those of its number N):
// the rows from the one at the first latitude `lat1`, each the next towards
// the last. False where no row lies there or the grid runs past the last
// (`why`, where given, then says which).
bool gaussian_rows(const GribKeys& h, const PointOrder& o, double lat1, RegularRows& r,
                   std::string* why = nullptr);

} // namespace nimbo::converters
