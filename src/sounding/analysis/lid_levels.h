// A sounding column read by the lid analysis: levels numbered from 1,
// bottom first, with each level's humidity and potential temperatures and
// the temperature interpolated between levels; and the wet-bulb potential
// temperature the analysis takes them with.
#pragma once

#include <cmath>
#include <span>

#include "core/grid/missing.h"
#include "sounding/library/humidity.h"
#include "sounding/library/potential.h"

// Saturated or wet-bulb potential temperature (C) of (P, T, Td) and the
// condensation pressure (hPa); the fourth argument is not read.
void SNDTWB(float P, float T, float Td, float unused, float& thetaw, float& plcl);

namespace nimbo {

// The lid analysis' result not found.
inline constexpr float kLidNone = GMISS;

// A profile read with the levels numbered from 1, bottom first.
struct LidLevels {
    std::span<const float> p, t, td;
    int n;
    float P(int i) const { return p[static_cast<std::size_t>(i - 1)]; }
    float T(int i) const { return t[static_cast<std::size_t>(i - 1)]; }
    float Td(int i) const { return td[static_cast<std::size_t>(i - 1)]; }
    float rh(int i) const {
        float a = T(i), b = Td(i);
        return HUM(a, b);
    }
    float theta(int i) const { return THETAK(T(i), P(i)); }
    // Saturated wet-bulb potential temperature of level i.
    float thetasw(int i) const { return sat_thetaw(P(i), T(i)); }
    static float sat_thetaw(float p, float t) {
        float tw, pl;
        SNDTWB(p, t, t, 0.0f, tw, pl);
        return tw;
    }
    // The temperature at p: a level's own, else linear in ln p between the
    // levels around it; the nearest end outside the profile.
    float temp_at(float pr) const {
        for (int i = 1; i <= n; ++i) {
            if (P(i) == pr) return T(i);
            if (P(i) < pr) {
                if (i == 1) return T(1);
                const double f = std::log(P(i - 1) / static_cast<double>(pr)) /
                                 std::log(P(i - 1) / static_cast<double>(P(i)));
                return static_cast<float>(T(i - 1) + f * (T(i) - T(i - 1)));
            }
        }
        return T(n);
    }
    // From b upward, the last level of non-decreasing saturated wet-bulb
    // potential temperature while the level below the candidate lies at or
    // below `limit` hPa; b itself when the limit stops the climb first.
    int stable_top(int b, float limit) const {
        for (int m = b + 1; m <= n && P(m - 1) >= limit; ++m)
            if (thetasw(m) < thetasw(m - 1)) return m - 1;
        return b;
    }
};

} // namespace nimbo
