// Profiles for the sounding parameter library's tests: levels written
// straight into SNDBLK, a profile built from temperature, dew point and wind
// functions with hydrostatic heights, and the test soundings read whole.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

#include "sounding/records.h"
#include "soundings/sounding_file.h"
#include "support/fixtures.h"

namespace nimbo::testing {

// PRES HGHT TEMP DWPT DRCT SPED, bottom first.
using Row = std::array<float, 6>;

inline void set_levels(std::initializer_list<Row> rows) {
    int n = 0;
    for (const Row& r : rows) {
        for (std::size_t c = 0; c < 6; ++c)
            SNDBLK.levels[static_cast<std::size_t>(n)][c] = r[c];
        ++n;
    }
    SNDBLK.count = n;
}

// Levels every `dp` hPa from psfc up to ptop: temperature and dew point (C)
// of the pressure, heights from the hypsometric equation from `zsfc`, a
// wind (direction, speed) of the pressure.
inline void set_profile(
    float psfc, float ptop, float dp, const std::function<float(float)>& temp,
    const std::function<float(float)>& dwpt, float zsfc = 300.0f,
    const std::function<std::array<float, 2>(float)>& wind = [](float) {
        return std::array<float, 2>{250.0f, 20.0f};
    }) {
    int n = 0;
    double z = zsfc;
    for (float p = psfc; p >= ptop - 1E-3f; p -= dp, ++n) {
        if (n > 0) {
            const double tk = 273.15 + 0.5 * (temp(p) + temp(p + dp));
            z += 287.04 / 9.80665 * tk * std::log((p + dp) / static_cast<double>(p));
        }
        const auto w = wind(p);
        SNDBLK.levels[static_cast<std::size_t>(n)] = {
            p, static_cast<float>(z), temp(p), dwpt(p), w[0], w[1], 0, 0};
    }
    SNDBLK.count = n;
}

// A test sounding read whole into SNDBLK; false when the data is absent.
inline bool load_test_sounding(const std::string& name) {
    const auto dir = shared_data("soundings");
    return !dir.empty() && tools::load_sounding(dir / name) > 0;
}

} // namespace nimbo::testing
