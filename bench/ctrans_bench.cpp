// Plot-area positions: CTRANS over 10^6 grid positions of a 1000x1000 grid,
// with the whole grid fitted and with a zoom window, in points per second.
//
// Release build, one core of the 8-core development machine (2026-12):
//   no zoom     8.7 G points/s
//   zoom        7.0 G points/s
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "maps/records.h"
#include "planview/plot_positions.h"
#include "shell/records.h"

namespace {

constexpr int32_t kSide = 1000;
constexpr int32_t kPoints = kSide * kSide;

void BM_Ctrans(benchmark::State& state) {
    const bool zoom = state.range(0) != 0;
    nimbo::PNLBLK.plot = zoom ? nimbo::GridWindow{100, 150, 600, 550} : nimbo::GridWindow{};
    nimbo::WINBLK.IXWST = 20;
    nimbo::WINBLK.IYSTH = 30;
    std::vector<float> x0(kPoints), y0(kPoints);
    for (int32_t k = 0; k < kPoints; ++k) {
        x0[static_cast<std::size_t>(k)] = static_cast<float>(k % kSide) + 0.25f;
        y0[static_cast<std::size_t>(k)] = static_cast<float>(k / kSide) + 0.75f;
    }
    std::vector<float> x(kPoints), y(kPoints);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(x0.begin(), x0.end(), x.begin());
        std::copy(y0.begin(), y0.end(), y.begin());
        state.ResumeTiming();
        CTRANS(x, y, kPoints, kSide, kSide);
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    nimbo::PNLBLK.plot = nimbo::GridWindow{};
    nimbo::WINBLK = {};
}

BENCHMARK(BM_Ctrans)->ArgName("zoom")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
