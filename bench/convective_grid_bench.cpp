// The convective grids over a display grid of 40-level columns (the test
// soundings in turn): CAPE (code 1, the analysis up to the areas) and the
// full analysis (31 with the library's parcel, 110 with the profile
// analysis), surface parcel, reported as profiles a second. Goals: 200,000
// a second on one core for code 1, 20,000 for the full analysis.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "diagnostics/convective/convective_grid.h"
#include "kit/runlog.h"
#include "panel.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/records.h"
#include "sounding_profiles.h"

namespace {

// Columns of nx by ny points as the collector lays them out.
std::vector<float> column_block(int32_t nx, int32_t ny) {
    const auto& profiles = nimbo::bench::sounding_profiles();
    const std::size_t np = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    const int nlev = nimbo::bench::kProfileLevels;
    std::vector<float> block(np * nimbo::kColumnSlots * nlev, 9.9E31f);
    if (profiles.empty()) return block;
    const auto grid = [](float v) { return v < -998.0f ? 9.9E31f : v; };
    for (std::size_t p = 0; p < np; ++p) {
        const auto& prof = profiles[p % profiles.size()];
        for (std::size_t k = 0; k < prof.size(); ++k) {
            const auto& l = prof[k];
            const auto at = [&](int slot) -> float& {
                return block[(k * nimbo::kColumnSlots + static_cast<std::size_t>(slot - 1)) * np +
                             p];
            };
            at(nimbo::kColPres) = l[0];
            at(nimbo::kColHght) = grid(l[1]);
            at(nimbo::kColTemp) = grid(l[2]);
            at(nimbo::kColDwpt) = grid(l[3]);
            if (l[4] < -998.0f || l[5] < 0.0f) continue;
            const float spd = l[5] / 1.9425f, d = l[4] * 0.017453293f;
            at(nimbo::kColUgrd) = -spd * std::sin(d);
            at(nimbo::kColVgrd) = -spd * std::cos(d);
        }
    }
    return block;
}

void BM_ConvectiveGrid(benchmark::State& state) {
    const auto code = static_cast<int16_t>(state.range(0));
    const auto nx = static_cast<int32_t>(state.range(1)), ny = static_cast<int32_t>(state.range(2));
    if (nimbo::bench::sounding_profiles().empty()) {
        state.SkipWithError("the test soundings are absent");
        return;
    }
    nimbo::bench::use_panel(800, 600); // the progress line goes to a text row
    const std::vector<float> block = column_block(nx, ny);
    std::vector<float> grid(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    nimbo::PCLBLK.parcel = 1;
    int32_t ierr = 0;
    for (auto _ : state) {
        CALCCAPE(grid.data(), block, nimbo::bench::kProfileLevels, {}, nx, ny, nimbo::C4(" 500"), 0,
                 code, ierr);
        benchmark::DoNotOptimize(grid.data());
        nimbo::runlog::clear_captured();
    }
    state.SetItemsProcessed(state.iterations() * nx * ny);
}
BENCHMARK(BM_ConvectiveGrid)
    ->Args({1, 200, 150})
    ->Args({1, 500, 400})
    ->Args({31, 200, 150})
    ->Args({31, 500, 400})
    ->Args({110, 200, 150})
    ->Args({110, 500, 400})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
