// Wind components of the grid on display turned to the earth at a point.
// A polar-stereographic grid stores them along its own axes, which stand
// turned against the earth's by the point's longitude east of the
// orientation meridian; the other projections' components are used as
// they are.
#pragma once

#include "core/nav/records.h"

namespace nimbo {

// `lon` in degrees, positive west, as NAVBLK's orientation longitude.
void turn_wind_to_earth(const NavBlk& nav, float lon, float& u, float& v);

} // namespace nimbo
