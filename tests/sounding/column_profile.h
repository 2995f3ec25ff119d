// Profiles for the profile analysis' tests: the test soundings read into
// SNDPROF, small profiles from rows, and the wind profile the analysis
// builds from the profile's winds.
#pragma once

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "sounding/analysis/sndprof.h"
#include "sounding_block.h"
#include "soundings/sounding_file.h"

namespace nimbo::testing {

// A test sounding as the analysis takes it; n = 0 when the data is absent.
inline SndProf test_profile(const std::string& name) {
    SNDBLK = {};
    if (!load_test_sounding(name)) return {};
    return tools::sounding_profile();
}

// PRES HGHT TEMP DWPT DRCT SPED rows, bottom first (each with a temperature).
inline SndProf profile_of(std::initializer_list<Row> rows) {
    set_levels(rows);
    return tools::sounding_profile();
}

// The levels with a wind: pressure, height, u and v (m/s).
struct WindProfile {
    std::vector<float> p, z, u, v;
    int32_t n = 0;
};

inline WindProfile wind_profile(const SndProf& s) {
    WindProfile w;
    for (int32_t i = 0; i < s.n; ++i) {
        if (is_snd_missing(s.drct[i]) || is_snd_missing(s.sped[i])) continue;
        const float spd = s.sped[i] * 0.5144f, d = s.drct[i] * 0.0174533f;
        const bool ok = s.drct[i] >= 0 && s.drct[i] <= 360 && spd >= 0 && spd <= 250;
        w.p.push_back(s.pres[i]);
        w.z.push_back(s.hght[i]);
        w.u.push_back(ok ? -spd * std::sin(d) : -9999.0f);
        w.v.push_back(ok ? -spd * std::cos(d) : -9999.0f);
    }
    w.n = static_cast<int32_t>(w.p.size());
    return w;
}

// The five soundings with published parcel and index values.
inline const std::array<std::string, 5> kSoundings = {
    "sharppy/14061619.OAX", "metpy/may22_sounding.table.txt", "metpy/may4_sounding.table.txt",
    "metpy/20110522_OUN_12Z.table.txt", "metpy/jan20_sounding.table.txt"};

} // namespace nimbo::testing
