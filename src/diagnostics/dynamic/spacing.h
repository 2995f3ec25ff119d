// Grid spacings at the centre point of the display grid, for the
// diagnostics that solve or differentiate with one spacing per direction.
//
// The centre is (NX/2, NY/2) (integer halves, 1-based). DX is the distance
// on the earth from the centre to its west neighbour, DY to its south
// neighbour:
//
//   X = R cos(mean latitude) dlon,  Y = R dlat,  distance = sqrt(X^2 + Y^2)
//
// with R = 2 x 3185500 m, latitude and longitude in radians and the
// longitude difference taken in (-180, 180] degrees (so a grid across the
// date line measures right).
#pragma once

#include <cstdint>
#include <vector>

namespace nimbo {

struct CentreSpacing {
    float dx = 0.0f; // metres
    float dy = 0.0f;
};

// Half the earth's radius as the spacing formula carries it (metres).
inline constexpr double kHalfEarthRadius = 3185500.0;

// DX and DY from latitude and longitude grids (degrees, NX by NY, either
// sign convention for the longitude). False, with `out` untouched, when the
// grid has no west or south neighbour of its centre, when one of the three
// points has no position (a value of 988 or more, or not a number), or when
// a spacing comes out zero.
bool centre_spacing(const float* lat, const float* lon, int32_t nx, int32_t ny, CentreSpacing& out);

// Fetches "DMAP", "ALAT" and "ALON" of the display grid (NX by NY) through
// MPFLTN and gives the centre spacings from the latitudes and longitudes;
// where those give none, both spacings are "DMAP" at the centre (the
// distance between neighbouring points there). False when neither gives a
// positive finite spacing. The "DMAP" grid is left in `dmap` when asked
// for (empty when it could not be fetched).
bool map_centre_spacing(int32_t nx, int32_t ny, CentreSpacing& out,
                        std::vector<float>* dmap = nullptr);

// The spacings for a solver whose interval grid G (NX by NY) is not 1: the
// distance to the west neighbour times the mean of G over the centre and
// that neighbour, the distance to the south neighbour likewise (NX and NY
// at least 2).
CentreSpacing interval_weighted(CentreSpacing s, const float* g, int32_t nx, int32_t ny);

} // namespace nimbo
