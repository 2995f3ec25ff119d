// Parcel lifting through the sounding block: the surface parcel defined and
// lifted (CAPE, CIN, LCL, LFC, EL, partial CAPEs, bulk Richardson number) on
// 40-level profiles, the five test soundings thinned (may4 keeps its 30
// levels), one after the other
// the way the convective grids visit their columns. Goal: 200,000 profiles
// a second on one core.
#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

#include "sounding/params/define.h"
#include "sounding/params/energy_batch.h"
#include "sounding/params/parcel.h"
#include "sounding/params/thermo.h"
#include "sounding/records.h"
#include "sounding_profiles.h"

namespace {

void BM_SurfaceParcel(benchmark::State& state) {
    nimbo::bench::over_profiles(state, [] {
        DEFINE_PARCEL(1, 0.0f);
        nimbo::LplVals& l = nimbo::SNDBLK.lplvals;
        float bottom = -1, top = -1;
        benchmark::DoNotOptimize(PARCEL(bottom, top, l.pres, l.temp, l.dwpt, nimbo::SNDBLK.pclrec));
    });
}
BENCHMARK(BM_SurfaceParcel);

// Surface-based CAPE and CIN alone: the lift without its level searches,
// as the grid words CPOS and CNEG take it, over batches of 64 profiles (the
// test profiles in turn): each profile put into SNDBLK and its surface
// parcel added, then the batch's saturated ascents run side by side. Counts
// profiles a second.
void BM_SurfaceCape(benchmark::State& state) {
    const auto& all = nimbo::bench::sounding_profiles();
    if (all.empty()) {
        state.SkipWithError("the test soundings are absent");
        return;
    }
    constexpr std::size_t kBatch = 64;
    nimbo::SNDBLK = {};
    nimbo::snd::EnergyBatch batch;
    std::size_t k = 0;
    for (auto _ : state) {
        batch.clear();
        for (std::size_t b = 0; b < kBatch; ++b) {
            const auto& p = all[k];
            std::copy(p.begin(), p.end(), nimbo::SNDBLK.levels.begin());
            nimbo::SNDBLK.count = static_cast<int32_t>(p.size());
            DEFINE_PARCEL(1, 0.0f);
            const nimbo::LplVals& l = nimbo::SNDBLK.lplvals;
            batch.add(l.pres, l.temp, l.dwpt, std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity());
            k = k + 1 == all.size() ? 0 : k + 1;
        }
        batch.run();
        benchmark::DoNotOptimize(batch.cape(0));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBatch));
}
BENCHMARK(BM_SurfaceCape);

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
