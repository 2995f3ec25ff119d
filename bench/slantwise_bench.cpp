// Slantwise CAPE on 100 by 80 points and 30 levels every 25 hPa from
// 1000 hPa: a conditionally unstable column saturated from 900 to 700 hPa
// over the southern two thirds, westerlies growing upward with waves across
// the grid, rising motion, 20 km mesh. Reports parcels per second and the
// trajectory steps per parcel, on one thread and on the command's threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/nav/records.h"
#include "diagnostics/convective/slantwise_cape.h"

namespace {

// Builds the input level by level. Temperature depends on the level alone, the dew point also on
// the row, and the winds and vertical motion also on the waves, so each run gets the same columns.
nimbo::SlantwiseInput columns(int32_t nx, int32_t ny, int32_t nlev) {
    nimbo::SlantwiseInput in;
    in.nx = nx;
    in.ny = ny;
    in.nlev = nlev;
    const std::size_t np = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    // The seven fields hold a value per point and level; those assigned below hold one per point.
    for (auto* f : {&in.p, &in.u, &in.v, &in.w, &in.angle, &in.t, &in.td})
        f->resize(np * static_cast<std::size_t>(nlev));
    in.psfc.assign(np, 1010.0f);
    in.cape.assign(np, 20.0f);
    in.alat.assign(np, 45.0f);
    in.alon.assign(np, -100.0f);
    const double two_pi = 2.0 * std::numbers::pi;
    for (int32_t k = 0; k < nlev; ++k) {
        const float p = 1000.0f - 25.0f * float(k);
        // 25 at 1000 hPa, 3.4 at 700 hPa and -27.2 at 275 hPa, the last of 30 levels.
        const float tc = 25.0f - 0.072f * (1000.0f - p);
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i) {
                // Levels vary slowest and i fastest: on the 100 by 80 grid, k = 1, j = 2, i = 3
                // gives 8000 + 200 + 3 = 8203.
                const std::size_t q = static_cast<std::size_t>(k) * np +
                                      static_cast<std::size_t>(j) * nx +
                                      static_cast<std::size_t>(i);
                const double wx = std::sin(two_pi * i / nx), wy = std::sin(two_pi * j / ny);
                in.p[q] = p;
                in.u[q] = static_cast<float>(10.0 + 0.04 * (1000.0 - p) + 3.0 * wy);
                in.v[q] = static_cast<float>(2.0 * wx);
                // The product of the sines stays within 1 of zero, so w lies between -1.5 and -0.5
                // and never changes sign.
                in.w[q] = static_cast<float>(-1.0 - 0.5 * wx * wy);
                in.angle[q] = nimbo::geostrophic_angle(10.0f, static_cast<float>(4.0 * wx));
                in.t[q] = tc;
                // With 80 rows the integer division gives 53, so rows 0 to 52 are moist, at the
                // nine levels k = 4 to 12.
                const bool wet = p <= 900.0f && p >= 700.0f && j < 2 * ny / 3;
                in.td[q] = tc - (wet ? 1.0f : 15.0f);
            }
    }
    return in;
}

void BM_SlantwiseCape(benchmark::State& state) {
    nimbo::NAVBLK.GMESHL = 20.0f;
    nimbo::NAVBLK.IPJTYP = nimbo::C4("NPST");
    nimbo::SUBWIN.ISBSKP = 1;
    // Built once, outside the timed loop.
    const nimbo::SlantwiseInput in = columns(100, 80, 30);
    const auto threads =
        state.range(0) > 0 ? static_cast<int32_t>(state.range(0)) : nimbo::slantwise_threads();
    nimbo::SlantwiseCounts counts;
    for (auto _ : state)
        benchmark::DoNotOptimize(nimbo::slantwise_cape(in, threads, &counts));
    const double parcels = static_cast<double>(counts.parcels);
    state.counters["threads"] = threads;
    state.counters["parcels"] = parcels;
    // The counts are taken as one call's, hence the product with the iterations.
    state.counters["parcels_per_s"] = benchmark::Counter(
        parcels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["steps_per_parcel"] =
        parcels > 0 ? static_cast<double>(counts.steps) / parcels : 0.0;
}
// Argument 0 selects the count from slantwise_threads(). Real time is needed because CPU time
// would by default cover the main thread only.
BENCHMARK(BM_SlantwiseCape)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
