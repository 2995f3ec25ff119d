// The profile analysis of one column for the sounding views (code 31, the
// full analysis) and for the convective grids (one code per column: 100,
// 110, 119), on the 40-level test profiles with the surface parcel's column
// analysis done beforehand. Goal: 20,000 profiles a second on one core for
// code 31.
#include <benchmark/benchmark.h>

#include <array>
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

} // namespace
