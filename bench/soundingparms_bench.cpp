// The profile analysis of one column for the sounding views (code 31, the
// full analysis) and for the convective grids (one code per column: 100,
// 110, 119), on the 40-level test profiles with the surface parcel's column
// analysis done beforehand. Goal: 20,000 profiles a second on one core for
// code 31. Code 31 on the whole test soundings as well.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "sounding/analysis/sounding_parms.h"
#include "sounding/records.h"
#include "sounding_profiles.h"
#include "soundings/column_chain.h"

namespace {

struct Column {
    nimbo::SndProf prof;
    nimbo::SndSlots parcel{};
};

// The profiles as the analysis takes them, with their parcel slots.
const std::vector<Column>& columns() {
    static const std::vector<Column> all = [] {
        std::vector<Column> v;
        nimbo::PCLBLK.parcel = 1;
        for (const auto& p : nimbo::bench::sounding_profiles()) {
            std::copy(p.begin(), p.end(), nimbo::SNDBLK.levels.begin());
            nimbo::SNDBLK.count = static_cast<int32_t>(p.size());
            Column c;
            c.prof = nimbo::tools::sounding_profile();
            nimbo::tools::fill_parcel_slots(nimbo::tools::run_column(c.prof), c.parcel);
            v.push_back(c);
        }
        return v;
    }();
    return all;
}

void BM_SoundingParms(benchmark::State& state) {
    const auto code = static_cast<int16_t>(state.range(0));
    const auto& all = columns();
    std::array<float, 200> bounds{};
    nimbo::bench::over_profiles(state, [&](std::size_t k) {
        const Column& c = all[k];
        nimbo::SndSlots s = c.parcel;
        SOUNDINGPARMS(code, c.prof.pres, c.prof.temp, c.prof.dwpt, c.prof.drct, c.prof.sped,
                      c.prof.hght, c.prof.n, s, bounds);
        benchmark::DoNotOptimize(s);
    });
}
BENCHMARK(BM_SoundingParms)->Arg(31)->Arg(100)->Arg(110)->Arg(119);

// Code 31 on one test sounding whole, as observed (hundreds of levels, values
// missing aloft, levels that share a pressure), an argument per sounding.
void BM_SoundingParmsWhole(benchmark::State& state) {
    static const char* const names[] = {
        "sharppy/14061619.OAX",           "metpy/may22_sounding.table.txt",
        "metpy/may4_sounding.table.txt",  "metpy/20110522_OUN_12Z.table.txt",
        "metpy/jan20_sounding.table.txt", "metpy/dec9_sounding.table.txt"};
    const char* name = names[state.range(0)];
    nimbo::SNDBLK = {};
    if (nimbo::tools::load_sounding(std::filesystem::path(NIMBO_SHARED_DATA) / "soundings" /
                                    name) <= 0) {
        state.SkipWithError("the test sounding is absent");
        return;
    }
    state.SetLabel(name);
    const std::vector<nimbo::SndLevel> levels(nimbo::SNDBLK.levels.begin(),
                                              nimbo::SNDBLK.levels.begin() + nimbo::SNDBLK.count);
    nimbo::PCLBLK.parcel = 1;
    Column c;
    c.prof = nimbo::tools::sounding_profile();
    nimbo::tools::fill_parcel_slots(nimbo::tools::run_column(c.prof), c.parcel);
    std::array<float, 200> bounds{};
    for (auto _ : state) {
        std::copy(levels.begin(), levels.end(), nimbo::SNDBLK.levels.begin());
        nimbo::SNDBLK.count = static_cast<int32_t>(levels.size());
        nimbo::SndSlots s = c.parcel;
        SOUNDINGPARMS(31, c.prof.pres, c.prof.temp, c.prof.dwpt, c.prof.drct, c.prof.sped,
                      c.prof.hght, c.prof.n, s, bounds);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SoundingParmsWhole)->DenseRange(0, 5);

} // namespace
