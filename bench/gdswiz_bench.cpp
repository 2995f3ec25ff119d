// Navigation speed: GDSWIZ over a whole 1000x1000 grid, grid to earth
// (listing every point) and earth to grid, in points per second.
//
// Release build, one core of the 8-core development machine (2026-12):
//   projection 0 latitude/longitude     125 M points/s
//   projection 1 Mercator                46 M points/s
//   projection 3 Lambert conformal       29 M points/s
//   projection 4 Gaussian                63 M points/s
//   projection 5 polar stereographic     48 M points/s
#include <benchmark/benchmark.h>

#include <vector>

#include "core/grid/missing.h"
#include "core/nav/gdswiz.h"

namespace {

constexpr int32_t kSide = 1000;
constexpr int32_t kPoints = kSide * kSide;
constexpr float kFill = nimbo::GMISS;

nimbo::Kgds description(int32_t projection) {
    nimbo::Kgds k{};
    switch (projection) {
    case 0: // 0.1-degree latitude/longitude
        k = {0, kSide, kSide, 59900, 200000, 128, -40000, 299900, 100, 100, 64};
        break;
    case 1: // Mercator
        k = {1, kSide, kSide, -60000, 0, 128, 0, 359640, 22500, 0, 64, 0, 40000};
        break;
    case 3: // Lambert conformal, 12 km
        k = {3, kSide, kSide, 12190, 226541, 8, 265000, 12000, 0, 0, 64, 25000, 25000};
        break;
    case 4: // Gaussian, 1000 latitudes
        k = {4, kSide, kSide, 89863, 0, 128, -89863, 359640, 360, 500, 0};
        break;
    case 5: // polar stereographic, 10 km
        k = {5, kSide, kSide, 20000, 225000, 8, 255000, 10000, 10000, 0, 64};
        break;
    }
    return k;
}

void BM_GdswizBothWays(benchmark::State& state) {
    const nimbo::Kgds kgds = description(static_cast<int32_t>(state.range(0)));
    std::vector<float> x(kPoints), y(kPoints), lon(kPoints), lat(kPoints);
    int32_t nret = 0;
    for (auto _ : state) {
        nimbo::Kgds k = kgds;
        GDSWIZ(k, 0, kPoints, kFill, x, y, lon, lat, nret);
        k = kgds;
        GDSWIZ(k, -1, kPoints, kFill, x, y, lon, lat, nret);
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(nret);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kPoints);
}

BENCHMARK(BM_GdswizBothWays)
    ->ArgName("projection")
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
