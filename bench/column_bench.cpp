// The convective analysis the sounding panels run on one column (the
// surface parcel's start, LCL and CCL, and the sounding library's lift
// through the whole profile: LFC, EL, the areas, the partial CAPEs and the
// downdraft CAPE), on 40-level profiles (the five test soundings thinned;
// may4 keeps its 30 levels), one after the other. Goal: 20,000 profiles a
// second on one core, as the full analysis of the convective grids.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "sounding/analysis/sndprof.h"
#include "sounding/records.h"
#include "soundings/column_chain.h"
#include "soundings/sounding_file.h"

namespace {

constexpr int kLevels = 40;

// Each sounding from its surface to its top, thinned to at most 40 levels
// evenly spaced by index.
const std::vector<nimbo::SndProf>& column_profiles() {
    static const std::vector<nimbo::SndProf> all = [] {
        std::vector<nimbo::SndProf> v;
        const std::filesystem::path dir = std::filesystem::path(NIMBO_SHARED_DATA) / "soundings";
        for (const char* f : {"sharppy/14061619.OAX", "metpy/may22_sounding.table.txt",
                              "metpy/may4_sounding.table.txt", "metpy/20110522_OUN_12Z.table.txt",
                              "metpy/jan20_sounding.table.txt"}) {
            nimbo::SNDBLK = {};
            if (nimbo::tools::load_sounding(dir / f) <= 0) continue;
            const nimbo::SndProf s = nimbo::tools::sounding_profile();
            const int m = std::min(kLevels, static_cast<int>(s.n));
            nimbo::SndProf t;
            t.resize(m);
            for (int k = 0; k < m; ++k) {
                const auto i = static_cast<std::size_t>((s.n - 1) * k / (m - 1));
                const auto o = static_cast<std::size_t>(k);
                t.pres[o] = s.pres[i];
                t.hght[o] = s.hght[i];
                t.temp[o] = s.temp[i];
                t.dwpt[o] = s.dwpt[i];
                t.drct[o] = s.drct[i];
                t.sped[o] = s.sped[i];
            }
            v.push_back(t);
        }
        return v;
    }();
    return all;
}

void BM_ConvectiveColumn(benchmark::State& state) {
    const auto& all = column_profiles();
    if (all.empty()) {
        state.SkipWithError("the test soundings are absent");
        return;
    }
    nimbo::PCLBLK.parcel = 1;
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nimbo::tools::run_column(all[k]));
        k = k + 1 == all.size() ? 0 : k + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvectiveColumn);

} // namespace
