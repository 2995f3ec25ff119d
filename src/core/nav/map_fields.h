// The map fields of a grid from the positions of its points: "ALAT" the
// latitude, "ALON" the longitude (degrees, positive west), "DMAP" the
// distance of one grid step along the row (m) and "FFFF" the Coriolis
// parameter (1/s). The GRIB converters compute them from ecCodes'
// positions; where a grid's description navigates to those positions the
// converters store none, and the readers compute them from the description
// (grid_positions), so that both give the same values.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"

namespace nimbo {

// Word 98 of the description of a file our converters write
// (kgds::kMapFields) = 1: its map fields "ALAT" and "ALON" hold the
// positions of the stored points as they are, so the reader corrects none
// of them (older converters stored some global grids' longitudes a column
// off).
// Word 98 = 2: the file holds no map fields; they follow from the grid
// description, whose navigation places the points where the converter's
// source put them (the readers compute them, below).
inline constexpr int32_t kExactMapFields = 1;
inline constexpr int32_t kNavigatedMapFields = 2;
// A description whose map fields hold the positions as they are (stored or
// navigated): the readers correct none of them.
inline bool map_fields_exact(const Kgds& k) {
    return k[kgds::kMapFields] == kExactMapFields || k[kgds::kMapFields] == kNavigatedMapFields;
}

// The Coriolis parameter of "FFFF" at a latitude (degrees), in 1/s, kept
// away from 0 within about 10 degrees of the equator.
float coriolis_parameter(float lat);

// The great-circle distance in metres between two points (degrees) on the
// navigation's sphere of 6371.2 km, exact for short arcs too: the map
// scale "DMAP" is measured with it.
double great_circle_metres(double lat1, double lon1, double lat2, double lon2);

// Folds the first longitude (degrees east) of each row of nx points to
// (-180, 180] and lets the others continue it without a jump (a row across
// the date line keeps small steps).
void unwrap_rows(std::span<float> lon, int32_t nx);

// The positions of columns i1..i2 and rows j1..j2 (from 1, rows from the
// south, i fastest) of a grid described in the navigation's layout with
// word 11 = 64 (stored from the south-west, rows west to east), as the
// converters describe their grids: latitudes, and longitudes east
// unwrapped by rows. False for a projection the navigation does not carry
// or a point it cannot place. The navigation's switches are held at the
// plain grid-to-earth conversion for the call and given back. A
// latitude/longitude or Mercator grid converts one row and one column
// only, whose positions hold every point's.
bool grid_positions(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
                    std::vector<float>& lat, std::vector<float>& lon);

// Whether grid_positions would place every point of the window, found
// without keeping the positions: on a latitude/longitude or Mercator grid,
// whose latitudes go with the row alone and longitudes with the column
// alone, from one row and one column; on any other a band of rows at a
// time.
bool grid_placed(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2);

// The rotation of the grid's axes against the earth's at columns i1..i2
// and rows j1..j2 taken every `stride`-th (from the first), whatever the
// description says of its winds: the earth's wind (u, v) lies along the
// grid's axes as (crot u - srot v, srot u + crot v). (1, 0) on the grids
// whose axes are the earth's. False where grid_positions is.
bool grid_axes_turns(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
                     int32_t stride, std::vector<float>& crot, std::vector<float>& srot);

// The turn of grid north from true north (degrees, clockwise) at the
// points of grid_positions: "EDIR", which turns a direction along the
// grid's axes into one on the earth. The program holds every wind along
// the grid's axes (a file's winds stored towards true north are turned
// onto them as they are read, core/nav/earth_wind.h), so the turn is the
// grid's own whatever its description says of its winds; 0 on the grids
// whose axes are the earth's. False where grid_positions is.
bool grid_north_turns(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
                      std::vector<float>& turn);

enum class MapField { Lat, Lon, Step, Coriolis };
// "ALAT", "ALON", "DMAP" or "FFFF"; nothing for another name.
bool map_field_of(const C8& name, MapField& field);

// The distance of one grid step along the row (m) at a latitude (degrees)
// of a Mercator, Lambert conformal or spherical polar stereographic grid:
// its grid length over the projection's own map factor there, in closed
// form. False for any other grid.
bool projected_step(const Kgds& kgds, double lat, double& metres);

// A map field of nx x ny points (i fastest) from their latitudes and their
// longitudes east unwrapped by rows. "DMAP" of a grid described by
// `projection` where projected_step knows it, else measured between the
// points: half the way between a point's two neighbours in the row, or
// the way to its one neighbour at the ends of a row.
void map_field_values(MapField field, std::span<const float> lat, std::span<const float> lon,
                      int32_t nx, int32_t ny, std::vector<float>& out,
                      const Kgds* projection = nullptr);

} // namespace nimbo
