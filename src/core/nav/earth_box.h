// A box of the earth's latitudes and longitudes, and the range of grid
// positions its points take: a projection's bound on a part of the map
// without converting each of its points.
#pragma once

#include <algorithm>
#include <cmath>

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

// A range worked out in double precision as `out`, widened past that
// arithmetic's rounding and the single-precision positions'; false where
// a bound is not finite.
inline bool widened_range(double x0, double x1, double y0, double y1, GridRange& out) {
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return false;
    const auto widen = [](double& lo, double& hi) {
        const double m = 1e-3 + 1e-6 * std::max(std::fabs(lo), std::fabs(hi));
        lo -= m;
        hi += m;
    };
    widen(x0, x1);
    widen(y0, y1);
    out = {x0, x1, y0, y1};
    return true;
}

} // namespace nimbo::nav
