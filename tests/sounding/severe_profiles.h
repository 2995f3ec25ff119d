// Profiles and conversions for the tests of the layer winds, storm motions
// and composites.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "sounding/library/saturated.h"
#include "sounding_block.h"

namespace nimbo::testing {

// The library's components (UCOMP, VCOMP) are the negatives of the
// eastward and northward ones.
struct EastNorth {
    float east, north;
};

// Direction (degrees, blowing from) and speed of an eastward and northward
// wind, in its own unit.
inline void direction_speed_of(EastNorth w, float& dir, float& spd) {
    spd = std::hypot(w.east, w.north);
    dir = static_cast<float>(std::atan2(-w.east, -w.north) * 180.0 / std::numbers::pi);
    if (dir <= 0.0f) dir += 360.0f;
}

// Levels at heights z (m above sea level) with ln p linear in height (an
// isothermal 0 C atmosphere) and winds given in m/s as eastward and
// northward components, stored as direction and knots.
inline void set_height_winds(const std::vector<float>& z, const std::vector<EastNorth>& wind) {
    for (std::size_t i = 0; i < z.size(); ++i) {
        float dir, spd;
        direction_speed_of({wind[i].east / 0.51479f, wind[i].north / 0.51479f}, dir, spd);
        SNDBLK.levels[i] = {
            static_cast<float>(1000.0 * std::exp(-z[i] / 8000.0)), z[i], 0, -10, dir, spd, 0, 0};
    }
    SNDBLK.count = static_cast<int32_t>(z.size());
}

// A storm fed from above a cold surface layer: a dry inversion up to 850
// hPa, saturated there, and 3 K cooler than the saturated adiabat of 850
// hPa, 16 C above it, up to a warming stratosphere from 300 hPa; the wind
// veers and strengthens with height.
inline void set_elevated_profile() {
    set_profile(
        1000, 150, 25,
        [](float p) {
            if (p > 850) return 5.0f + (1000 - p) / 150 * 10;
            if (p < 300) return WETLIFT(850, 16, 300) - 3 + (300 - p) / 5;
            return p == 850 ? 16.0f : WETLIFT(850, 16, p) - 3;
        },
        [](float p) {
            if (p > 850) return -5.0f;
            return p == 850 ? 16.0f : WETLIFT(850, 16, p) - 13;
        },
        300,
        [](float p) {
            return std::array<float, 2>{130 + (1000 - p) / 6, 10 + (1000 - p) / 15};
        });
}

} // namespace nimbo::testing
