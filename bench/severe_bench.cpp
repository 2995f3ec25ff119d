// The severe-weather routines of the sounding parameter library on the
// 40-level test profiles, one after the other: the right-moving storm
// motion, the effective inflow layer, the downdraft CAPE and the
// fixed-layer tornado composite, each after the surface parcel's
// definition, in profiles a second on one core.
#include <benchmark/benchmark.h>

#include "sounding/params/composites.h"
#include "sounding/params/dcape.h"
#include "sounding/params/define.h"
#include "sounding/params/storm.h"
#include "sounding_profiles.h"

namespace {

void BM_BunkersStormMotion(benchmark::State& state) {
    nimbo::bench::over_profiles(state, [] {
        DEFINE_PARCEL(1, 0.0f);
        float u, v, dir, spd;
        BUNKERS_STORM_MOTION(u, v, dir, spd);
        benchmark::DoNotOptimize(spd);
    });
}
BENCHMARK(BM_BunkersStormMotion);

void BM_EffectiveInflowLayer(benchmark::State& state) {
    nimbo::bench::over_profiles(state, [] {
        DEFINE_PARCEL(1, 0.0f);
        float pb, pt, hb, ht, dp, dh;
        EFFECTIVE_INFLOW_LAYER(100.0f, -250.0f, pb, pt, hb, ht, dp, dh);
        benchmark::DoNotOptimize(dh);
    });
}
BENCHMARK(BM_EffectiveInflowLayer);

void BM_DowndraftCape(benchmark::State& state) {
    nimbo::bench::over_profiles(state, [] {
        float source, t_down;
        benchmark::DoNotOptimize(DCAPE(source, t_down));
    });
}
BENCHMARK(BM_DowndraftCape);

void BM_FixedLayerTornadoComposite(benchmark::State& state) {
    nimbo::bench::over_profiles(state, [] {
        DEFINE_PARCEL(1, 0.0f);
        benchmark::DoNotOptimize(SIGTORN_FIXED(225.0f, 30.0f));
    });
}
BENCHMARK(BM_FixedLayerTornadoComposite);

} // namespace
