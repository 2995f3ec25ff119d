// Wind components of the grid on display turned to the earth at a point.
// A Lambert conformal or polar-stereographic grid whose description says
// its winds are grid-relative (resolution flag 8) stores them along its
// own axes, which the navigation turns against the earth's by the cone
// constant times the point's longitude east of the orientation meridian
// (and round by half a turn on a grid about the south pole); the other
// grids' components are used as they are.
#pragma once

#include "core/nav/records.h"

namespace nimbo {

// The grid's axes at longitude `lon` (degrees, positive west) as the
// navigation gives them: the earth's wind (u, v) lies along them as
// (crot u - srot v, srot u + crot v). (1, 0) where the winds are
// earth-relative.
void grid_wind_axes(const Kgds& kgds, float lon, float& crot, float& srot);

// (u, v) along the grid's axes into (u, v) along the earth's.
void turn_wind_to_earth(const Kgds& kgds, float lon, float& u, float& v);

} // namespace nimbo
