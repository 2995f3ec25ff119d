// The tangent-cone Lambert conformal arithmetic of the single-point
// conversions, split so that a many-point call computes the cone once.
// West-positive longitudes; the parameters and the points in single
// precision, the arithmetic between in double, so that the points of a
// fine grid (2.5 km over a continent) come within a thousandth of a grid
// length of the projection's.
#pragma once

#include "core/nav/earth_box.h"

namespace nimbo::nav {

struct LambertCone {
    double h = 1; // +1 northern cone, -1 southern
    double n = 0, c = 0, k = 0;
    double rho1 = 0, th1 = 0;                  // first point
    // The first point's terms of every conversion: rho1 sin th1 (earth to
    // grid; times h, grid to earth) and 1 + rho1 cos th1.
    double rho1_sin = 0, h_rho1_sin = 0, top = 0;
    double lamv = 0;                           // orientation, east
    double t_num = 0, t_den = 0, r2_power = 0; // grid-to-earth factors
    bool south = false; // negative true latitude: mirrored about the first point
};

// The cone for earth-to-grid (forward) or grid-to-earth conversions; the two
// differ only in the sign they give a true latitude of exactly 0.
LambertCone lambert_cone(bool forward, float lat1, float lon1, float spacing, float orient,
                         float truelat);
// The same cone, kept per direction with the parameters it was made of, so
// that point-by-point conversions on one navigation compute it once.
const LambertCone& cached_lambert_cone(bool forward, float lat1, float lon1, float spacing,
                                       float orient, float truelat);
// Earth to grid; a negative longitude is written back plus 360.
void lambert_to_grid(const LambertCone& s, float alat, float& alon, float& gx, float& gy);
// Grid to earth; the longitude comes back in (0, 360].
void lambert_to_earth(const LambertCone& s, float gx, float gy, float& alat, float& alon);

// The columns and rows lambert_to_grid gives the points of the box, widened
// past its rounding; false when the box reaches the cone's cut (half a
// circle from the orientation), or a position there is not finite (a pole
// at the cone's far end).
bool lambert_grid_range(const LambertCone& s, const EarthBox& box, GridRange& out);

} // namespace nimbo::nav
