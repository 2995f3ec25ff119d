// A box of the earth's latitudes and longitudes, and the range of grid
// positions its points take: a projection's bound on a part of the map
// without converting each of its points.
#pragma once

namespace nimbo::nav {

// Latitudes lat0..lat1, longitudes lon0..lon1 (degrees, west positive; any
// that are the same modulo 360 as its points').
struct EarthBox {
    float lat0 = 0, lat1 = 0, lon0 = 0, lon1 = 0;
};

// The least and greatest columns and rows of points.
struct GridRange {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

} // namespace nimbo::nav
