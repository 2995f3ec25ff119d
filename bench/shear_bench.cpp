// The shear grids on the written 200 x 150 file of 40 pressure levels:
//   RMSU (the supercell motion of the lowest 6000 m), points per second with
//   the column collection (the stored-field reads, timed alone too: shortest
//   runs), and the per-point work alone on columns collected once (each
//   point's sounding through the sounding library);
//   UAVG over the isentropic layer 300-350 K: 11 surfaces, each one walk of
//   the column for its pressure and wind and one for its height (the
//   counters give the time of each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "column_file.h"
#include "command/records.h"
#include "core/format/fixed_text.h"
#include "diagnostics/convective/convective_grid.h"
#include "diagnostics/convective/shear.h"
#include "diagnostics/convective/shear_motion.h"
#include "diagnostics/convective/shear_profile.h"
#include "diagnostics/dynamic/isentropic.h"
#include "kit/runlog.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/params/reuse.h"
#include "sounding/records.h"
#include "sounding/statuses.h"

namespace {

using namespace nimbo;
using bench::kNx;
using bench::kNy;
constexpr std::size_t kPoints = static_cast<std::size_t>(kNx) * kNy;

double elapsed_ms(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// GETSHEAR's word over the layer; the shortest time of a call (ms).
double run_word(benchmark::State& state, const char* word, const char* btm, const char* top) {
    if (!bench::open_column_file()) {
        state.SkipWithError("the data file did not open");
        return 0;
    }
    SPCBLK.LVL = C4(" 500");
    std::vector<float> grid(2 * kPoints);
    double best = 1E30;
    for (auto _ : state) {
        SHRBLK = {};
        DiagnosticStatus status;
        const auto start = std::chrono::steady_clock::now();
        GETSHEAR(C10(word), grid.data(), 1, C4(btm), C4(top), kNx, kNy, status);
        best = std::min(best, elapsed_ms(start));
        if (status != kNoFailure || grid[kPoints / 2] > 1.0E25f)
            state.SkipWithError("the word failed");
        benchmark::DoNotOptimize(grid.data());
        runlog::clear_captured();
    }
    state.counters["points_per_s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    return best;
}

void BM_ShearRightMover(benchmark::State& state) {
    const double total = run_word(state, "RMSU", " 850", " 500");
    // The collection alone (into new arrays, as each call makes them), to
    // tell the per-point work from it.
    int32_t n = 0;
    ColumnStatus ierr;
    double collect = 1E30;
    for (int r = 0; r < 5; ++r) {
        ColumnStore column;
        std::vector<float> zsfc;
        LevelColumn codes{};
        const auto start = std::chrono::steady_clock::now();
        GETPARCEL(column, n, codes, zsfc, kNx, kNy, 1, ierr);
        collect = std::min(collect, elapsed_ms(start));
    }
    ignore_status(ierr); // the collection is timed; the words check the result
    runlog::clear_captured();
    state.counters["levels"] = n;
    state.counters["collect_ms"] = collect;
    state.counters["collect_share"] = collect / total;
}
BENCHMARK(BM_ShearRightMover)->Unit(benchmark::kMillisecond)->Iterations(5);

// The per-point work of the storm motion alone, on columns collected once:
// each point's sounding from the ground up, held for the sounding library,
// and its supercell motions.
void BM_ShearStormMotionPoints(benchmark::State& state) {
    if (!bench::open_column_file()) return state.SkipWithError("the data file did not open");
    ColumnStore column;
    std::vector<float> zsfc;
    int32_t n = 0;
    ColumnStatus ierr;
    LevelColumn codes{};
    GETPARCEL(column, n, codes, zsfc, kNx, kNy, 1, ierr);
    runlog::clear_captured();
    if (ierr != kNoFailure) return state.SkipWithError("the columns were not collected");
    ColumnSounding sounding;
    for (auto _ : state) {
        for (std::size_t q = 0; q < kPoints; ++q) {
            column_sounding(column, n, kPoints, q, PCLBLK.column_levels, SPCBLK.LVL, sounding);
            shear_sounding(sounding.prof);
            store_sounding(sounding.prof);
            const snd::SoundingReuse reuse;
            benchmark::DoNotOptimize(sounding_supercell_motion());
        }
    }
    state.counters["points_per_s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShearStormMotionPoints)->Unit(benchmark::kMillisecond);

void BM_ShearIsentropicMean(benchmark::State& state) {
    run_word(state, "UAVG", "I300", "I350");
    // A surface's two calls: pressure and wind from one walk, and the height.
    std::vector<float> scratch(3 * kPoints);
    float* p = scratch.data();
    auto start = std::chrono::steady_clock::now();
    if (isentropic_winds(C3("320"), 0, kNx, kNy, p, p + kPoints, p + 2 * kPoints) != kNoFailure)
        return state.SkipWithError("the surface was not walked");
    state.counters["walk_ms"] = elapsed_ms(start);
    IsentropicStatus err;
    start = std::chrono::steady_clock::now();
    MAKTHT(C10("HGHT"), p, 1, C3("320"), 0, kNx, kNy, err);
    ignore_status(err); // only its time is measured
    state.counters["height_ms"] = elapsed_ms(start);
    state.counters["surfaces"] = (350 - 300) / 5 + 1;
    runlog::clear_captured();
}
BENCHMARK(BM_ShearIsentropicMean)->Unit(benchmark::kMillisecond);

} // namespace
