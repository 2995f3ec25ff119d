// The earth's radii, one for each sphere the program reckons on (earth.h
// brings them with its conversions).
#pragma once

namespace nimbo {

// The sphere the grids are navigated on, in metres (6371.2 km): the
// projections, the map fields, the distance between two points of a grid
// (W3CALCGRTCIRCL) and the converters' grid lengths all reckon on it.
inline constexpr double kEarthRadius = 6371200.0;

// The sphere of the great-circle routines of maps/navaids.h (GCIRCLE,
// GCDISTHEAD, CLY2LL), in metres: 6371 km, not the grids' 6371.2. The great
// circles drawn on a map and the custom grid's corners are laid out on it;
// the two radii stay apart because each was made with its own (0.2 km in
// 6371, far below a pixel), and changing either would move their points.
inline constexpr double kNavaidEarthRadius = 6371000.0;

// The sphere of GRIB2's earth shape 6, in metres: the made test messages
// of a wave model's Mercator field are laid on it, as such models' are.
inline constexpr double kGribShape6EarthRadius = 6371229.0;

} // namespace nimbo
