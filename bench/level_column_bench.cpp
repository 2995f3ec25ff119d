// The level diagnostics of the column on a 200 x 150 grid with 40 pressure
// levels (1000 to 25 hPa every 25 hPa), all fields served from memory by
// doubles of the field routes: the 0-6 km mean u ("MWNDHU 0-6"), the lid
// pressure ("LIDS") and the wet-bulb-zero height ("HWBZ"). Counted: points
// per second and the fields fetched per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "command/records.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"
#include "diagnostics/convective/layer_profile.h"
#include "diagnostics/convective/lids.h"
#include "diagnostics/convective/stability.h"
#include "display_column.h"
#include "fields/routes.h"
#include "gridfile/records.h"

namespace {

using namespace nimbo;

constexpr int32_t kNx = 200, kNy = 150, kLevels = 40;
constexpr std::size_t kPoints = static_cast<std::size_t>(kNx) * kNy;
int64_t g_fetches = 0;

double wave(int i, int j) {
    return std::sin(0.05 * i) * std::cos(0.04 * j);
}
double height(int p) {
    return 44330.8 * (1.0 - std::pow(p / 1013.25, 0.1903));
}

// A named field of the memory atmosphere at a level's pressure (0 the
// surface): heights, kelvin temperatures, a moist column with its 0 C near
// 2.5 km, a wind growing with height and theta-w with a lid near 700 hPa.
float value(const std::string& name, int p, int i, int j) {
    const double z = p > 0 ? height(p) + 20.0 * wave(i, j) : 300.0 + 200.0 * wave(i, j);
    const double t = 288.0 - 6.5 * z / 1000.0 + 2.0 * wave(j, i);
    if (name == "HGHT") return static_cast<float>(z);
    if (name == "PRES") return static_cast<float>(p > 0 ? p : 980.0);
    if (name == "TEMP") return static_cast<float>(t);
    if (name == "DWPT") return static_cast<float>(t - 2.0);
    if (name == "UGRD") return static_cast<float>(5.0 + 0.003 * z + wave(i, j));
    if (name == "VGRD") return static_cast<float>(2.0 - wave(j, i));
    // THTW (Celsius)
    const double lid = p == 700 ? 6.0 : 0.0;
    return static_cast<float>(22.0 - 0.004 * (1000 - p) + lid + wave(i, j));
}

void fill(float* out, const std::string& name, int p) {
    ++g_fetches;
    bench::fill_cached(out, name + "@" + std::to_string(p), kNx, kNy,
                       [&](int i, int j) { return value(name, p, i, j); });
}

void set_up() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    bench::open_display_column("levelcolumn", kNx, kNy, kLevels, 25);
    auto& r = field_routes();
    r.getit = [](const C8& name, float* g, int32_t, int32_t, C4& level, int16_t, FieldStatus& st) {
        fill(g, name.trimmed(), bench::level_of(level));
        st = kNoFailure;
    };
    r.thetae = [](float* g, int32_t, int32_t, int16_t slot, int16_t, FieldStatus& st) {
        fill(g + (slot - 1) * kPoints, "THTW", bench::level_of(SPCBLK.LVL));
        st = kNoFailure;
    };
    SPCBLK.LVL = C4(" 500");
    SPCBLK.IFHR = 0;
}

// A word on a fresh stack of one grid, with the level list as written
// (no file counted as open, so it is not rewritten).
template <class Word> void level_word(benchmark::State& state, Word word) {
    set_up();
    GRDSTK.allocate(kNx, kNy);
    const int16_t open = FILBLK.open_count;
    FILBLK.open_count = 0;
    {
        // The memory atmosphere's planes are made on first use.
        GRDSTK.count = 1;
        DiagnosticStatus ierr;
        word(ierr);
        ignore_status(ierr); // the warm-up run is not measured
    }
    g_fetches = 0;
    for (auto _ : state) {
        GRDSTK.count = 1;
        DiagnosticStatus ierr;
        word(ierr);
        if (ierr != kNoFailure) state.SkipWithError("the word failed");
        benchmark::DoNotOptimize(GRDSTK.grids.data());
    }
    FILBLK.open_count = open;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPoints));
    state.counters["fetches"] = static_cast<double>(g_fetches) /
                                static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_MeanWindHeightLayer(benchmark::State& state) {
    level_word(state, [](DiagnosticStatus& ierr) {
        int16_t slot = GRDSTK.count;
        CALCMNWND(GRDSTK, slot, "MWNDHU", "0-6", ierr);
    });
}
BENCHMARK(BM_MeanWindHeightLayer)->Unit(benchmark::kMillisecond);

void BM_LidPressure(benchmark::State& state) {
    level_word(state, [](DiagnosticStatus& ierr) { CALCLIDS(GRDSTK, GRDSTK.count, "LIDS", ierr); });
}
BENCHMARK(BM_LidPressure)->Unit(benchmark::kMillisecond);

void BM_WetBulbZeroHeight(benchmark::State& state) {
    level_word(state, [](DiagnosticStatus& ierr) {
        CALCWBZ(GRDSTK.grids.data(), GRDSTK.count, kNx, kNy, SPCBLK.LVL, 0, 3, ierr);
    });
}
BENCHMARK(BM_WetBulbZeroHeight)->Unit(benchmark::kMillisecond);

} // namespace
