// Thermodynamic fields and the grid column collector on a written 200 x 150
// latitude/longitude data file: relative humidity from the dew point and the
// virtual potential temperature, the equivalent potential temperature
// ("THTE") and the Corfidi vectors ("CFDV") (points per second, the reads
// included), and the column collection over 40 pressure levels (columns per
// second, with the share of the stored-field reads apart).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "column_file.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "diagnostics/convective/stability.h"
#include "diagnostics/dynamic/corfidi.h"
#include "fields/records.h"
#include "fields/routes.h"
#include "gridfile/records.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/library/grid_fields.h"
#include "sounding/library/moisture_grid.h"
#include "sounding/statuses.h"

namespace {

using namespace nimbo;

using bench::kLevels;
using bench::kNx;
using bench::kNy;
using bench::open_column_file;
// Points of one grid layer: 200 x 150 gives 30,000. The cast comes first so that the product is
// formed in size_t. The work blocks below are sized in multiples of it, and it is also the number
// of columns collected in one pass.
constexpr std::size_t kPoints = static_cast<std::size_t>(kNx) * kNy;

// The grid's points per second of the benchmark.
void count_points(benchmark::State& state) {
    // kIsRate has the library divide the total by the measured time, which is CPU time as no
    // benchmark here asks for real time: 100 passes of 30,000 points in 2 s read 1.5 million. Call
    // this after the loop, when iterations() holds the full number of passes.
    state.counters["points_per_s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_RelativeHumidityFromDewPoint(benchmark::State& state) {
    if (!open_column_file()) return state.SkipWithError("the data file did not open");
    // Room for six grid layers. MIXR receives a bare pointer and no length, so the caller has to
    // provide enough; allocating before the loop keeps that cost out of the timing.
    std::vector<float> block(6 * kPoints);
    for (auto _ : state) {
        nimbo::FieldStatus status;
        MIXR(block.data(), kNx, kNy, C4(" 500"), 0, C10("RELH"), status);
        // SkipWithError only marks the run as failed, so the return is needed to leave the loop
        // body.
        if (status != nimbo::kNoFailure) return state.SkipWithError("no relative humidity");
        benchmark::DoNotOptimize(block.data());
    }
    count_points(state);
}
BENCHMARK(BM_RelativeHumidityFromDewPoint)->Unit(benchmark::kMillisecond);

void BM_VirtualPotentialTemperature(benchmark::State& state) {
    if (!open_column_file()) return state.SkipWithError("the data file did not open");
    std::vector<float> block(8 * kPoints);
    for (auto _ : state) {
        nimbo::FieldStatus status;
        THETA(block.data(), 1, kNx, kNy, C4(" 500"), 0, nimbo::kThetaVirtual, status);
        if (status != nimbo::kNoFailure)
            return state.SkipWithError("no virtual potential temperature");
        benchmark::DoNotOptimize(block.data());
    }
    count_points(state);
}
BENCHMARK(BM_VirtualPotentialTemperature)->Unit(benchmark::kMillisecond);

// Equivalent potential temperature at 500 hPa from the stored temperature
// and dew point ("THTE"), the fetches included.
void BM_EquivalentPotentialTemperature(benchmark::State& state) {
    if (!open_column_file()) return state.SkipWithError("the data file did not open");
    std::vector<float> block(10 * kPoints);
    // The call below carries no level, so 500 hPa is handed over in this shared record. It stays
    // set after the benchmark ends.
    SPCBLK.LVL = C4(" 500");
    for (auto _ : state) {
        DiagnosticStatus err;
        THETAE(block.data(), kNx, kNy, 1, 1, err);
        if (err != kNoFailure) return state.SkipWithError("no equivalent potential temperature");
        benchmark::DoNotOptimize(block.data());
    }
    count_points(state);
}
BENCHMARK(BM_EquivalentPotentialTemperature)->Unit(benchmark::kMillisecond);

// Corfidi vectors ("CFDV") from the winds at 850, 700, 500 and 300 hPa.
void BM_Corfidi(benchmark::State& state) {
    if (!open_column_file()) return state.SkipWithError("the data file did not open");
    GRDSTK.allocate(kNx, kNy);
    for (auto _ : state) {
        // Put back before each call, so that every pass starts from the same count whatever the
        // previous one left there.
        GRDSTK.count = 1;
        DiagnosticStatus ierr;
        CALCCORFIDI(GRDSTK, 1, ierr);
        if (ierr != kNoFailure) return state.SkipWithError("no Corfidi vector");
        benchmark::DoNotOptimize(GRDSTK.grids.data());
    }
    count_points(state);
}
BENCHMARK(BM_Corfidi)->Unit(benchmark::kMillisecond);

// The stored-field reads are timed through the reader's route.
void BM_ColumnCollector(benchmark::State& state) {
    if (!open_column_file()) return state.SkipWithError("the data file did not open");
    auto& routes = field_routes();
    // A copy of the whole table, taken before the route is replaced, so that it can be put back at
    // the end.
    const FieldRoutes saved = routes;
    double read_seconds = 0;
    // The wrapper keeps its own copy of the former route; calling through the table instead would
    // make it call itself. It holds read_seconds by reference, so it must not stay installed once
    // this function returns.
    routes.getit = [&read_seconds, read = saved.getit](const C8& name, float* g, int32_t nx,
                                                       int32_t ny, C4& lv, int16_t h,
                                                       nimbo::FieldStatus& st) {
        const auto t0 = std::chrono::steady_clock::now();
        read(name, g, nx, ny, lv, h, st);
        read_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    ColumnStore column;
    std::vector<float> zsfc;
    LevelColumn codes{};
    double total_seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        int32_t n = 0;
        nimbo::ColumnStatus ierr;
        GETPARCEL(column, n, codes, zsfc, kNx, kNy, 2, ierr);
        total_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // A pass counts only when all kLevels levels were collected. This leaves by break, not by
        // return as the other benchmarks do, so that the routes are restored below on failure too.
        if (ierr != nimbo::kNoFailure || n != kLevels) {
            state.SkipWithError("the columns were not collected");
            break;
        }
        benchmark::DoNotOptimize(column.data());
    }
    routes = saved;
    const double columns = static_cast<double>(kPoints) * static_cast<double>(state.iterations());
    state.counters["columns_per_s"] = benchmark::Counter(columns, benchmark::Counter::kIsRate);
    // Both sums come from the same steady clock, and the reads lie inside the timed call: 1.5 s of
    // reads in a total of 2 s give 0.75.
    state.counters["read_share"] = total_seconds > 0 ? read_seconds / total_seconds : 0;
    // Already a rate, so it is stored without kIsRate: 3,000,000 columns in 2 s with 1.5 s of
    // reads give 6,000,000. It rests on elapsed time, unlike columns_per_s, and is 0 when no time
    // remains beside the reads.
    state.counters["columns_per_s_without_reads"] =
        total_seconds > read_seconds ? columns / (total_seconds - read_seconds) : 0;
}
BENCHMARK(BM_ColumnCollector)->Unit(benchmark::kMillisecond);

} // namespace
