// Parcel lifting through the sounding block: the surface parcel defined and
// lifted (CAPE, CIN, LCL, LFC, EL, partial CAPEs, bulk Richardson number) on
// 40-level profiles, the five test soundings thinned (may4 keeps its 30
// levels), one after the other
// the way the convective grids visit their columns. Goal: 200,000 profiles
// a second on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "sounding/params/define.h"
#include "sounding/params/parcel.h"
#include "sounding/params/thermo.h"
#include "sounding/records.h"
#include "soundings/sounding_file.h"

namespace {

constexpr int kLevels = 40;

using Profile = std::vector<nimbo::SndLevel>;

// Each sounding from its surface (the first level with a temperature) to
// its top, thinned to at most 40 levels evenly spaced by index.
const std::vector<Profile>& profiles() {
    static const std::vector<Profile> all = [] {
        std::vector<Profile> v;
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
            const int m = std::min(kLevels, n - s);
            Profile p;
            for (int k = 0; k < m; ++k)
                p.push_back(
                    nimbo::SNDBLK.levels[static_cast<std::size_t>(s + (n - 1 - s) * k / (m - 1))]);
            v.push_back(p);
        }
        return v;
    }();
    return all;
}

void BM_SurfaceParcel(benchmark::State& state) {
    const auto& all = profiles();
    if (all.empty()) {
        state.SkipWithError("the test soundings are absent");
        return;
    }
    nimbo::SNDBLK = {};
    std::size_t k = 0;
    for (auto _ : state) {
        const Profile& p = all[k];
        k = k + 1 == all.size() ? 0 : k + 1;
        std::copy(p.begin(), p.end(), nimbo::SNDBLK.levels.begin());
        nimbo::SNDBLK.count = static_cast<int32_t>(p.size());
        DEFINE_PARCEL(1, 0.0f);
        nimbo::LplVals& l = nimbo::SNDBLK.lplvals;
        float bottom = -1, top = -1;
        benchmark::DoNotOptimize(PARCEL(bottom, top, l.pres, l.temp, l.dwpt, nimbo::SNDBLK.pclrec));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SurfaceParcel);

} // namespace

namespace {

// The saturated parcel's virtual temperature, the most frequent call of the
// lift: 64 pressures and temperatures of the troposphere.
void BM_ParcelVirtualTemperature(benchmark::State& state) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 64; ++i)
        pts.emplace_back(1000.0f - 12.0f * static_cast<float>(i),
                         30.0f - 1.1f * static_cast<float>(i));
    for (auto _ : state)
        for (const auto& [p, t] : pts)
            benchmark::DoNotOptimize(VIRTEMP(p, t, t));
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_ParcelVirtualTemperature);

} // namespace
