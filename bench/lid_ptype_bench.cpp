// The lid analysis, the precipitation type and the wet-bulb zero of one
// column, on the 40-level test profiles, in columns a second on one core
// (each runs once per grid column for its grids).
#include <benchmark/benchmark.h>

#include <vector>

#include "sounding/analysis/lid_eml.h"
#include "sounding/analysis/precip_type.h"
#include "sounding_profiles.h"

namespace {

struct Columns {
    std::vector<float> p, z, t, td;
    int32_t n() const { return static_cast<int32_t>(p.size()); }
};

// The profiles' levels with a pressure, height, temperature and dew point.
const std::vector<Columns>& columns() {
    static const std::vector<Columns> all = [] {
        std::vector<Columns> v;
        auto ok = [](float x) { return x > -998.0f && x < 1.0E30f; };
        for (const auto& profile : nimbo::bench::sounding_profiles()) {
            Columns c;
            for (const auto& l : profile) {
                if (!ok(l[0]) || !ok(l[1]) || !ok(l[2]) || !ok(l[3])) continue;
                c.p.push_back(l[0]);
                c.z.push_back(l[1]);
                c.t.push_back(l[2]);
                c.td.push_back(l[3]);
            }
            v.push_back(c);
        }
        return v;
    }();
    return all;
}

template <class Body> void over_columns(benchmark::State& state, Body body) {
    const auto& all = columns();
    if (all.empty()) {
        state.SkipWithError("the test soundings are absent");
        return;
    }
    std::size_t k = 0;
    for (auto _ : state) {
        body(all[k]);
        k = k + 1 == all.size() ? 0 : k + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LidAnalysis(benchmark::State& state) {
    std::vector<float> t, td;
    over_columns(state, [&](const Columns& c) {
        t = c.t; // the strength index rewrites the surface layer
        td = c.td;
        LidResults r;
        CALCLIDEML(c.p, t, td, c.z, c.n(), r);
        benchmark::DoNotOptimize(r);
    });
}
BENCHMARK(BM_LidAnalysis);

void BM_PrecipType(benchmark::State& state) {
    over_columns(state, [](const Columns& c) {
        int32_t code;
        PRECIPTYPE(c.n(), c.p, c.z, c.t, c.td, code);
        benchmark::DoNotOptimize(code);
    });
}
BENCHMARK(BM_PrecipType);

void BM_WetBulbZero(benchmark::State& state) {
    over_columns(state, [](const Columns& c) {
        float p, z, t;
        WBZERO(c.z[0], c.p, c.z, c.t, c.td, c.n(), p, z, t);
        benchmark::DoNotOptimize(p);
    });
}
BENCHMARK(BM_WetBulbZero);

} // namespace
