// The test soundings as 40-level profiles for the sounding benchmarks: each
// from its surface (the first level with a temperature) to its top, thinned
// evenly by index (may4 keeps its 30 levels), and a loop that puts them
// into SNDBLK one after the other, the way the convective grids visit their
// columns.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <type_traits>
#include <vector>

#include "sounding/records.h"
#include "soundings/sounding_file.h"

namespace nimbo::bench {

using SoundingProfile = std::vector<nimbo::SndLevel>;
inline constexpr int kProfileLevels = 40;

inline const std::vector<SoundingProfile>& sounding_profiles() {
    static const std::vector<SoundingProfile> all = [] {
        std::vector<SoundingProfile> v;
        const std::filesystem::path dir = std::filesystem::path(NIMBO_SHARED_DATA) / "soundings";
        for (const char* f : {"sharppy/14061619.OAX", "metpy/may22_sounding.table.txt",
                              "metpy/may4_sounding.table.txt", "metpy/20110522_OUN_12Z.table.txt",
                              "metpy/jan20_sounding.table.txt"}) {
            nimbo::SNDBLK = {};
            const int n = nimbo::tools::load_sounding(dir / f);
            if (n <= 0) continue;
            int s = 0;
            while (s < n && nimbo::SNDBLK.levels[static_cast<std::size_t>(s)][2] < -998.0f)
                ++s;
            const int m = std::min(kProfileLevels, n - s);
            SoundingProfile p;
            for (int k = 0; k < m; ++k)
                p.push_back(
                    nimbo::SNDBLK.levels[static_cast<std::size_t>(s + (n - 1 - s) * k / (m - 1))]);
            v.push_back(p);
        }
        return v;
    }();
    return all;
}

// Runs `body` once per iteration on the next profile, counting profiles;
// a body that takes an index gets the profile's.
template <class Body> void over_profiles(benchmark::State& state, Body body) {
    const auto& all = sounding_profiles();
    if (all.empty()) {
        state.SkipWithError("the test soundings are absent");
        return;
    }
    nimbo::SNDBLK = {};
    std::size_t k = 0;
    for (auto _ : state) {
        const SoundingProfile& p = all[k];
        std::copy(p.begin(), p.end(), nimbo::SNDBLK.levels.begin());
        nimbo::SNDBLK.count = static_cast<int32_t>(p.size());
        if constexpr (std::is_invocable_v<Body, std::size_t>)
            body(k);
        else
            body();
        k = k + 1 == all.size() ? 0 : k + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace nimbo::bench
