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

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "diagnostics/convective/stability.h"
#include "diagnostics/dynamic/corfidi.h"
#include "fields/records.h"
#include "fields/routes.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "pgdwriter/writer.h"
#include "sample_folder.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/library/grid_fields.h"
#include "sounding/library/moisture_grid.h"

namespace {

using namespace nimbo;

constexpr int32_t kNx = 200, kNy = 150, kLevels = 40;
constexpr std::size_t kPoints = static_cast<std::size_t>(kNx) * kNy;

// Level k (0 at the bottom) of the column: 1000 hPa down to 25 hPa.
std::string level_code(int32_t k) {
    const std::string v = std::to_string(1000 - 25 * k);
    return std::string(4 - v.size(), ' ') + v;
}

// A moist, varying atmosphere: temperature and dew point (K), height, wind.
float value(const std::string& param, float p, const pgdwriter::Point& pt) {
    const float t = 288.15f * std::pow(p / 1013.25f, 0.1903f) + 0.05f * static_cast<float>(pt.i) -
                    0.04f * static_cast<float>(pt.j);
    if (param == "TEMP") return t;
    if (param == "DWPT") return t - 2.0f - 0.02f * (1000.0f - p) - 0.01f * static_cast<float>(pt.i);
    if (param == "HGHT") return 44330.8f * (1.0f - std::pow(p / 1013.25f, 0.1903f));
    if (param == "UGRD") return 5.0f + 0.03f * (1000.0f - p);
    return 2.0f;
}

// Writes and opens the file once per run: the 40 levels with height,
// temperature, dew point and wind, and the surface height.
bool open_column_file() {
    static bool done = false;
    static bool ok = false;
    bench::use_sample_folder("thermo-fields");
    // Other benchmarks serve their fields from memory through the routes.
    field_routes() = FieldRoutes::standard();
    if (done) return ok;
    done = true;
    pgdwriter::FileSpec s;
    s.kgds[1] = kNx;
    s.kgds[2] = kNy;
    s.kgds[3] = 20000;
    s.kgds[4] = -130000;
    s.kgds[5] = 128;
    s.kgds[6] = 20000 + 250 * (kNy - 1);
    s.kgds[7] = -130000 + 250 * (kNx - 1);
    s.kgds[8] = 250;
    s.kgds[9] = 250;
    s.kgds[10] = 64;
    s.fields.push_back(
        pgdwriter::formula_field("HGHT", " SFC", 0, [](const pgdwriter::Point&) { return 50.0f; }));
    for (int32_t k = 0; k < kLevels; ++k) {
        const float p = static_cast<float>(1000 - 25 * k);
        for (const char* param : {"HGHT", "TEMP", "DWPT", "UGRD", "VGRD"})
            s.fields.push_back(pgdwriter::formula_field(
                param, level_code(k), 0,
                [param = std::string(param), p](const pgdwriter::Point& pt) {
                    return value(param, p, pt);
                }));
    }
    if (!pgdwriter::write_pgd2(resolve("COLUMNS.PGD"), s).ok) return false;
    DIRBUILD = {};
    OPNSTA = {};
    CMDLINE = "OPEN COLUMNS.PGD";
    int32_t nx = 0, ny = 0, status = 999;
    GRDOPN(true, nx, ny, status);
    ok = status == 0 && nx == kNx && ny == kNy;
    SPCBLK.IFHR = 0;
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
    return ok;
}

// The grid's points per second of the benchmark.
void count_points(benchmark::State& state) {
    state.counters["points_per_s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_RelativeHumidityFromDewPoint(benchmark::State& state) {
    if (!open_column_file()) return state.SkipWithError("the data file did not open");
    std::vector<float> block(6 * kPoints);
    for (auto _ : state) {
        int32_t status = 0;
        MIXR(block.data(), kNx, kNy, C4(" 500"), 0, C10("RELH"), status);
        if (status != 0) return state.SkipWithError("no relative humidity");
        benchmark::DoNotOptimize(block.data());
    }
    count_points(state);
}
BENCHMARK(BM_RelativeHumidityFromDewPoint)->Unit(benchmark::kMillisecond);

void BM_VirtualPotentialTemperature(benchmark::State& state) {
    if (!open_column_file()) return state.SkipWithError("the data file did not open");
    std::vector<float> block(8 * kPoints);
    for (auto _ : state) {
        int32_t status = 0;
        DRVOPT = 2;
        THETA(block.data(), 1, kNx, kNy, C4(" 500"), 0, status);
        if (status != 0) return state.SkipWithError("no virtual potential temperature");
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
    SPCBLK.LVL = C4(" 500");
    for (auto _ : state) {
        int16_t err = 0;
        THETAE(block.data(), kNx, kNy, 1, 1, err);
        if (err != 0) return state.SkipWithError("no equivalent potential temperature");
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
        GRDSTK.count = 1;
        int32_t ierr = 0;
        CALCCORFIDI(GRDSTK, 1, ierr);
        if (ierr != 0) return state.SkipWithError("no Corfidi vector");
        benchmark::DoNotOptimize(GRDSTK.grids.data());
    }
    count_points(state);
}
BENCHMARK(BM_Corfidi)->Unit(benchmark::kMillisecond);

// The stored-field reads are timed through the reader's route.
void BM_ColumnCollector(benchmark::State& state) {
    if (!open_column_file()) return state.SkipWithError("the data file did not open");
    auto& routes = field_routes();
    const FieldRoutes saved = routes;
    double read_seconds = 0;
    routes.getit = [&read_seconds, read = saved.getit](const C8& name, float* g, int32_t nx,
                                                       int32_t ny, C4& lv, int16_t h, int32_t& st) {
        const auto t0 = std::chrono::steady_clock::now();
        read(name, g, nx, ny, lv, h, st);
        read_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    std::vector<float> column, zsfc;
    LevelColumn codes{};
    double total_seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        int32_t n = 0, ierr = 0;
        GETPARCEL(column, n, codes, zsfc, kNx, kNy, 2, ierr);
        total_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (ierr != 0 || n != kLevels) {
            state.SkipWithError("the columns were not collected");
            break;
        }
        benchmark::DoNotOptimize(column.data());
    }
    routes = saved;
    const double columns = static_cast<double>(kPoints) * static_cast<double>(state.iterations());
    state.counters["columns_per_s"] = benchmark::Counter(columns, benchmark::Counter::kIsRate);
    state.counters["read_share"] = total_seconds > 0 ? read_seconds / total_seconds : 0;
    state.counters["columns_per_s_without_reads"] =
        total_seconds > read_seconds ? columns / (total_seconds - read_seconds) : 0;
}
BENCHMARK(BM_ColumnCollector)->Unit(benchmark::kMillisecond);

} // namespace
