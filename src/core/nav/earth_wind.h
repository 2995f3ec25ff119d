// Wind components of the grid on display turned to the earth at a point.
// A Lambert conformal or polar-stereographic grid whose description says
// its winds are grid-relative (resolution flag 8) stores them along its
// own axes, which the navigation turns against the earth's by the cone
// constant times the point's longitude east of the orientation meridian
// (counter-clockwise on a grid about the south pole); the other grids'
// components are used as they are. A file of our converters whose Lambert
// or polar grid stores its winds towards true north has them turned onto
// the grid's axes as they are read (fields/getit.h), so that every wind
// the program holds lies along the grid's axes: its winds are then turned
// back as those of a grid-relative one.
#pragma once

#include "core/nav/records.h"

namespace nimbo {

// Whether the file's reader turns the winds of a grid so described onto
// its axes: a Lambert conformal or polar-stereographic grid whose winds
// are stored towards true north, in a file of our converters (whose
// description navigates to its points, word 98 1 or 2).
bool winds_turned_as_read(const Kgds& kgds);

// The grid's axes at longitude `lon` (degrees, positive west) as the
// navigation gives them: the earth's wind (u, v) lies along them as
// (crot u - srot v, srot u + crot v). (1, 0) where the winds as read are
// earth-relative.
void grid_wind_axes(const Kgds& kgds, float lon, float& crot, float& srot);

// (u, v) along the grid's axes into (u, v) along the earth's.
void turn_wind_to_earth(const Kgds& kgds, float lon, float& u, float& v);

} // namespace nimbo
