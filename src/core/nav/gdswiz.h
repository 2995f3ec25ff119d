// Navigation by grid description: many points at once between grid
// coordinates and latitude/longitude for a grid given by its KGDS.
//
// Every routine takes (description, direction, count, fill, gx, gy, lon,
// lat, converted, rotation switch, rc, rs):
// - direction 0 lists every grid point and converts it to the earth; +1 grid
//   to earth for the given points; -1 earth to grid; other values convert
//   nothing (converted := 0).
// - count is the number of points; a span shorter than count limits it.
// - converted receives the number of points converted; points that cannot be
//   converted get the fill value in both outputs.
// - rotation switch 1 asks for rc, rs (cosine and sine of the angle between
//   the grid axes and local east/north); they are 1 and 0 when the
//   description says vector components are earth-relative. rc and rs may be
//   empty when the switch is not 1.
// Longitudes are degrees positive EAST here (unlike the single-point
// routines of core/earth.h), with two exceptions on the way out (grid to
// earth): Lambert conformal (GDSWIZ03) hands them out west-positive in
// (0, 360], negated while MSCBLK.grib_word is set and negated again while
// LAMBPR is set; the WAFS-style latitude/longitude grids (WAFSFLG 1 and 2)
// hand them out west-positive.
//
// Side effects on the caller's data, kept because callers rely on them:
// GDSWIZ00 zeroes word 11 of the description and may rewrite lon; GDSWIZ03
// rewrites lon (both directions); the spherical GDSWIZ05 turns pole-relative
// gx, gy into absolute ones in the grid-to-earth direction.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/nav/earth_box.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"

namespace nimbo {

// The fill the program gives for the points that cannot be converted.
inline constexpr float kNoPosition = -9999.0f;
// Wrap-around parameters of a description: IM, JM, points in a full circle
// (0: no wrap), reflection bases across the first and last row (0: none),
// NSCAN, staggering flag.
using WrapRecord = std::array<int32_t, 7>;

// The projection routines, which the dispatcher and the single-point
// conversions call directly; the same arguments without defaults.
using NavRoutine = void(Kgds& kgds, int32_t iopt, int32_t npts, float fill, std::span<float> xpts,
                        std::span<float> ypts, std::span<float> rlon, std::span<float> rlat,
                        int32_t& nret, int32_t lrot, std::span<float> crot, std::span<float> srot);
} // namespace nimbo

// The dispatcher: clears KGDBLK's pole-at-origin flag, lists the grid for
// direction 0 (entries IM*JM+1 .. count get the fill value as grid
// coordinates) and hands the points to the routine of word 1. A projection
// it does not handle fills the outputs and leaves `converted` unset.
void GDSWIZ(nimbo::Kgds& kgds, int32_t iopt, int32_t npts, float fill, std::span<float> xpts,
            std::span<float> ypts, std::span<float> rlon, std::span<float> rlat, int32_t& nret,
            int32_t lrot = 0, std::span<float> crot = {}, std::span<float> srot = {});
nimbo::NavRoutine GDSWIZ00; // latitude/longitude (offsets from the first point)
nimbo::NavRoutine GDSWIZ01; // Mercator
nimbo::NavRoutine GDSWIZ03; // Lambert conformal
nimbo::NavRoutine GDSWIZ04; // Gaussian
nimbo::NavRoutine GDSWIZ05; // polar stereographic, sphere or ellipsoid

namespace nimbo {
// The latitude and longitude increments (degrees) by which GDSWIZ00 steps an
// ordinary latitude/longitude description (words 9 and 10): exact from the
// first and last points where those agree with the increments cut to
// thousandths of a degree, else the stored increments.
void latlon_steps(const Kgds& kgds, float& dlat, float& dlon);
// The columns and rows GDSWIZ00 gives every point of `box` (earth to grid;
// the box's longitudes west-positive, as W3FB04 takes them); false where it
// cannot tell: the WAFS-style grids, the small regional grids whose far
// east it takes as west of them, the cross-section's coordinates, the
// navigation's debug log, and a box across the grid's first column.
bool latlon_grid_range(const Kgds& kgds, const nav::EarthBox& box, nav::GridRange& out);
} // namespace nimbo

namespace nimbo {
// The grid length (m) of description word `word` (kgds::conformal::kDx or
// kgds::mercator::kDy): the millimetres of word 97 (kgds::kFineLength, as
// the GRIB converters write it for grids whose length is not whole metres,
// the 2539.703 m of the national digital forecast grids) where they round
// to the word's metres, else the word's metres. Readers that know nothing
// of word 97 keep the whole metres.
double grid_length_metres(const Kgds& kgds, kgds::WordOf<kgds::mercator> word);
double grid_length_metres(const Kgds& kgds, kgds::WordOf<kgds::conformal> word);
} // namespace nimbo

// Wrap-around parameters of a description.
void IJKGDS0(const nimbo::Kgds& kgds, nimbo::WrapRecord& ijkgds);
namespace nimbo {
// The columns of one full circle of longitude of a grid whose rows close
// the circle (IJKGDS0's count), 0 for any other grid.
int32_t circle_columns(const Kgds& kgds);
// The columns of one circle where the open file's stored window is the
// whole of such a grid (no custom display grid): its last column then
// neighbours its first across the seam. Else 0.
int32_t seam_columns();
// The columns of one circle where the open file's stored window holds the
// whole of such a grid, its last column either neighbouring the first or
// repeating its meridian (a grid storing both 0 and 360 degrees); 0 for a
// grid that ends or a custom display grid.
int32_t stored_circle();
// The columns of one circle of the displayed window, in the nx columns of
// a grid of that window, where they close the circle at the window's
// stride: nx where the last column neighbours the first across the seam,
// nx - 1 where it repeats the first's meridian. 0 where they do not: a
// grid that ends, a zoomed area, a custom display grid.
int32_t window_circle(int32_t nx);
} // namespace nimbo
// Field index (1-based) of grid point (i, j), wrapping across the date line
// and the poles; 0 when the point is off the grid.
int32_t IJKGDS1(int32_t i, int32_t j, const nimbo::WrapRecord& ijkgds);

namespace nimbo {
// Fills lon/lat (direction >= 0) and gx/gy (direction <= 0) with the fill
// value: the answer to a description the routine does not handle.
void gdswiz_fill_unhandled(int32_t iopt, int32_t npts, float fill, std::span<float> xpts,
                           std::span<float> ypts, std::span<float> rlon, std::span<float> rlat);
} // namespace nimbo
