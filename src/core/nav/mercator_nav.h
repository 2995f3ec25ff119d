// Settings of a Mercator description and its two conversions, shared by the
// many-point and the single-point Mercator navigation. The arithmetic runs
// in double: a longitude beside the circles added to it keeps its digits,
// so that neighbouring columns of a fine grid lie evenly apart.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "core/nav/earth_radius.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/navmath.h"
#include "core/nav/records.h"

namespace nimbo::nav {

struct MercatorNav {
    double rlat1 = 0, rlon1 = 0; // first point (degrees, east)
    double hi = 1;               // -1 when i runs west
    double dlon = 0;             // degrees of longitude per column
    double dlat = 0;             // natural-log latitude units per row
    double ye = 0;               // row of the equator
    int32_t im = 0, jm = 0;
    float xmax = 0, ymax = 0; // accepted range 0..xmax, 0..ymax
};

inline constexpr double kMercatorRadian = std::numbers::pi / 180;

// Degrees of a word in thousandths, or of its word in millionths where that
// rounds to it.
template <class Thousandths>
double fine_degrees(const Kgds& kgds, Thousandths thousandths,
                    kgds::WordOf<kgds::mercator> millionths) {
    const auto m = kgds::view<kgds::mercator>(kgds);
    const int64_t fine = m[millionths], coarse = m[thousandths];
    return std::llabs(fine - 1000 * coarse) <= 500 ? static_cast<double>(fine) / 1.0e6
                                                   : static_cast<double>(coarse) / 1000.0;
}

// The radius of the grid's sphere: its own where the description gives an
// earth's, else the navigation's.
inline double mercator_radius(const Kgds& kgds) {
    const int32_t r = kgds::view<kgds::mercator>(kgds)[kgds::mercator::kRadius];
    return r >= 6300000 && r <= 6400000 ? static_cast<double>(r) : kEarthRadius;
}

inline MercatorNav mercator_nav(const Kgds& kgds) {
    MercatorNav m;
    m.im = kgds[kgds::kNx];
    m.jm = kgds[kgds::kNy];
    m.rlat1 = fine_degrees(kgds, kgds::kLat1, kgds::mercator::kFineLat1);
    m.rlon1 = fine_degrees(kgds, kgds::kLon1, kgds::mercator::kFineLon1);
    const double rlon2 = fine_degrees(kgds, kgds::mercator::kLon2, kgds::mercator::kFineLon2);
    const double rlati = kgds::view<kgds::mercator>(kgds)[kgds::mercator::kTrueLat] / 1000.0;
    const double dy = grid_length_metres(kgds, kgds::mercator::kDy);
    m.hi = sign_pow(bit(kgds[kgds::kScanMode], 128));
    const double hj = sign_pow(1 - bit(kgds[kgds::kScanMode], 64));
    m.dlon = m.hi * (std::fmod(m.hi * (rlon2 - m.rlon1) - 1 + 3600, 360.0) + 1) /
             static_cast<double>(m.im - 1);
    m.dlat = hj * dy / (mercator_radius(kgds) * std::cos(rlati * kMercatorRadian));
    m.ye = 1 - std::log(std::tan((m.rlat1 + 90) / 2 * kMercatorRadian)) / m.dlat;
    m.xmax = static_cast<float>(m.im + 1);
    if (m.im == nint(static_cast<float>(360.0 / std::fabs(m.dlon))))
        m.xmax = static_cast<float>(m.im + 2);
    m.ymax = static_cast<float>(m.jm + 1);
    return m;
}

// Grid to earth: the longitude east in [0, 360).
inline void mercator_to_earth(const MercatorNav& m, float gx, float gy, float& lat, float& lon) {
    lon = static_cast<float>(std::fmod(m.rlon1 + 3600 + m.dlon * (gx - 1.0), 360.0));
    lat = static_cast<float>(2 * std::atan(std::exp(m.dlat * (gy - m.ye))) / kMercatorRadian - 90);
}

// Earth to grid, from a longitude east. A longitude a hair west of the
// first column (within a thousandth of a column: the first point's own
// longitude in single precision) stays beside it rather than a circle east.
inline void mercator_to_grid(const MercatorNav& m, float lat, float lon, float& gx, float& gy) {
    double east = std::fmod(m.hi * (lon - m.rlon1) + 3600, 360.0);
    if (east > 360 - 1.0e-3 * std::fabs(m.dlon)) east -= 360;
    gx = static_cast<float>(1 + m.hi * east / m.dlon);
    gy = static_cast<float>(m.ye + std::log(std::tan((lat + 90.0) / 2 * kMercatorRadian)) / m.dlat);
}

} // namespace nimbo::nav
