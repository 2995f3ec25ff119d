// Smoothing and objective analysis on a 1000x1000 grid: one pass of the
// nine-point smoother, the Gaussian filter for a few wavelengths (its
// weights are made once per wavelength; the filter runs as a row and a
// column pass), and the analysis of 10,000 scattered observations.
//
// Release build, one core of the 8-core development machine (2026-12):
//   SMOOTH1 (weight 0.25)               0.6 ms
//   GWFS wavelength 6 / 30 / 200        5 / 14 / 28 ms
//   BARNES 10,000 observations, 20 km   430 ms
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/grid/barnes.h"
#include "core/grid/smoothing.h"
#include "core/grid/statuses.h"
#include "core/nav/kgds_words.h"
#include "gridfile/records.h"

namespace kgds = nimbo::kgds;

namespace {

constexpr int32_t kSide = 1000;
constexpr int32_t kPoints = kSide * kSide;

std::vector<float> random_grid() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> r(200.0f, 300.0f);
    std::vector<float> g(kPoints);
    for (float& v : g)
        v = r(rng);
    return g;
}

void BM_Smooth1(benchmark::State& state) {
    std::vector<float> g = random_grid();
    for (auto _ : state) {
        SMOOTH1(g.data(), kSide, kSide, 0.25f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Smooth1)->Unit(benchmark::kMillisecond);

void BM_Gwfs(benchmark::State& state) {
    std::vector<float> g = random_grid();
    const auto wavelength = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        GWFS(g.data(), wavelength, kSide, kSide);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Gwfs)->Arg(6)->Arg(30)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_Barnes(benchmark::State& state) {
    nimbo::KGDBLK.KGDS[kgds::kProjection] = 3; // the grid length comes from the argument
    const auto nobs = static_cast<std::size_t>(state.range(0));
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(1.0f, static_cast<float>(kSide));
    std::uniform_real_distribution<float> val(-20.0f, 30.0f);
    std::vector<float> x(nobs), y(nobs), v(nobs);
    for (std::size_t k = 0; k < nobs; ++k)
        x[k] = pos(rng), y[k] = pos(rng), v[k] = val(rng);
    std::vector<float> grid(kPoints);
    for (auto _ : state) {
        nimbo::BarnesStatus status;
        BARNES(x, y, v, kSide, kSide, grid.data(), 20.0f, status);
        benchmark::DoNotOptimize(status);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Barnes)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
