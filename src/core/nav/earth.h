// Single-point conversions between the earth and the current display grid.
//
// Longitudes exchanged with these routines are degrees positive WEST;
// latitudes degrees positive north; grid coordinates reals. The projection is
// chosen by a four-character word: "NPST" or four blanks (polar
// stereographic), "LTLN" (latitude/longitude), "NLCC" (Lambert conformal),
// "MERC" (Mercator); any other word converts nothing and leaves the outputs
// as they were.
//
// The LTLN branch also navigates Gaussian descriptions (word 1 = 4), in the
// same offsets from the first point.
//
// The NPST and LTLN branches take their navigation from a private copy of the
// grid description (KGDBLK's custom description while CGRFLG is set, else the
// current one) and never alter KGDBLK's descriptions; MERC always uses the
// current description. Spacing (km at the true latitude), orientation, first
// point and true latitude matter only to the Lambert branch.
//
// All arithmetic is single precision with the constants the pictures were
// drawn with (earth radius 6371.2 km, 0.01745329 rad/deg, 57.29583 deg/rad);
// they are not to be "improved".
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"
#include "core/nav/earth_box.h"
#include "core/nav/earth_radius.h"
#include "core/nav/records.h"

// Earth to grid. NPST: sets KGDBLK's pole-at-origin flag around the call, so
// the result is relative to the pole. NLCC: a negative longitude is written
// back into `alon` as alon + 360.
void W3FB04(float alat, float& alon, float spacing, float orient, float lat1, float lon1,
            float truelat, const nimbo::C4& word, float& gx, float& gy);

// Earth to grid for many points: W3FB04 of each (alat[k], alon[k]) into
// (gx[k], gy[k]), the same positions to the bit, navigated a chunk at a time
// by one copy of the description. alon takes what W3FB04 writes back; the
// spans are as long as alat.
void W3FB04N(std::span<const float> alat, std::span<float> alon, float spacing, float orient,
             float lat1, float lon1, float truelat, const nimbo::C4& word, std::span<float> gx,
             std::span<float> gy);

namespace nimbo {
// The columns and rows W3FB04N gives every point of `box`, in the same
// arguments; false where it cannot tell: the Lambert cone's and the
// latitude/longitude grid's bounded (latlon_grid_range says where not),
// other projections not.
bool grid_range_of(const nav::EarthBox& box, float spacing, float orient, float lat1, float lon1,
                   float truelat, const C4& word, nav::GridRange& out);
} // namespace nimbo

// Grid to earth. NPST: sets the pole-at-origin flag and leaves it set; the
// longitude is folded to (-180, 180]. LTLN: the longitude is negated unless
// KGDBLK.WAFSFLG (set by the latitude/longitude navigation) is non-zero.
// NLCC: the longitude comes back in (0, 360] (e.g. 255, never -105); callers
// that need -180..180 fold it themselves.
void W3FB05(float gx, float gy, float spacing, float orient, float lat1, float lon1, float truelat,
            const nimbo::C4& word, float& alat, float& alon);

// The Lambert branches of W3FB04 and W3FB05 as routines of their own
// (west-positive longitudes; W3FBC4 writes lon + 360 back for a negative lon).
void W3FBC4(float alat, float& alon, float lat1, float lon1, float spacing, float orient,
            float truelat, float& gx, float& gy);
void W3FBC5(float gx, float gy, float lat1, float lon1, float spacing, float orient, float truelat,
            float& alat, float& alon);

// One Mercator point for a description whose word 1 is 1: direction 0 or +1
// grid to earth, -1 earth to grid, anything else nothing. Longitude positive
// west both ways; the two directions are each other's inverse. Grid
// coordinates count from the first point as 1 (no origin offset).
void GDSWIZ01VLM(const nimbo::Kgds& kgds, int32_t direction, float& gx, float& gy, float& alat,
                 float& alon);

// Single-branch forms: the NPST and LTLN branches of W3FB04/W3FB05 with the
// shorter argument lists (the extra reals are ignored).
// The program does not call it: its tests do.
void W3FBA4(float alat, float alon, float, float, float, float& gx, float& gy);
// The program does not call it: its tests do.
void W3FBB4(float alat, float alon, float spacing, float orient, float truelat, float& gx,
            float& gy);
// The program does not call it: its tests do.
void W3FBA5(float gx, float gy, float, float, float, float& alat, float& alon);
// The program does not call it: its tests do.
void W3FBB5(float gx, float gy, float spacing, float orient, float truelat, float& alat,
            float& alon);
