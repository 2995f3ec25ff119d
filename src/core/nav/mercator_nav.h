// Settings of a Mercator description, shared by the many-point and the
// single-point Mercator navigation.
#pragma once

#include <cmath>

#include "core/nav/navmath.h"
#include "core/nav/records.h"

namespace nimbo::nav {

struct MercatorNav {
    float rlat1 = 0, rlon1 = 0; // first point (degrees, east)
    float hi = 1;               // -1 when i runs west
    float dlon = 0;             // degrees of longitude per column
    float dlat = 0;             // natural-log latitude units per row
    float ye = 0;               // row of the equator
    int32_t im = 0, jm = 0;
    float xmax = 0, ymax = 0; // accepted range 0..xmax, 0..ymax
};

inline MercatorNav mercator_nav(const Kgds& kgds) {
    MercatorNav m;
    m.im = kgds[1];
    m.jm = kgds[2];
    m.rlat1 = kgds[3] * 0.001f;
    m.rlon1 = kgds[4] * 0.001f;
    const float rlon2 = kgds[7] * 0.001f;
    const float rlati = kgds[8] * 0.001f;
    const float dy = static_cast<float>(kgds[12]);
    m.hi = sign_pow(bit(kgds[10], 128));
    const float hj = sign_pow(1 - bit(kgds[10], 64));
    m.dlon = m.hi * (mod(m.hi * (rlon2 - m.rlon1) - 1 + 3600, 360.0f) + 1) /
             static_cast<float>(m.im - 1);
    m.dlat = hj * dy / (6371200.0f * std::cos(rlati / kDpr));
    m.ye = 1 - std::log(std::tan((m.rlat1 + 90) / 2 / kDpr)) / m.dlat;
    m.xmax = static_cast<float>(m.im + 1);
    if (m.im == nint(360.0f / std::fabs(m.dlon))) m.xmax = static_cast<float>(m.im + 2);
    m.ymax = static_cast<float>(m.jm + 1);
    return m;
}

} // namespace nimbo::nav
