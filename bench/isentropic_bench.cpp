// Fields on isentropic and potential-vorticity surfaces on a 200 x 150
// grid of 20 km with 20 pressure levels (1000 to 50 hPa), served from
// memory by a double of the stored-field reader: potential temperature
// linear in p^kappa (250 K at 1000 hPa, 350 K at 100 hPa) with a wave of
// 2 K across the grid, wind and heights with the same wave, 60 % relative
// humidity.
//   PRES and PSYM on I300, HGHT on PV20; the counters give the process's
//   peak resident memory (MB) after the runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/format/fixed_text.h"
#include "diagnostics/dynamic/isentropic.h"
#include "display_column.h"
#include "fields/routes.h"
#include "gridfile/records.h"

namespace {

using namespace nimbo;

constexpr int32_t kNx = 200, kNy = 150, kLevels = 20;
constexpr std::size_t kPoints = static_cast<std::size_t>(kNx) * kNy;
constexpr double kKappa = 0.2857143;

double peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

double wave(int i, int j) {
    return std::sin(2 * std::numbers::pi * (i - 1) / (kNx - 1)) *
           std::sin(2 * std::numbers::pi * (j - 1) / (kNy - 1));
}

// A named field of the memory atmosphere at a level (hPa; 0 the surface).
float value(const std::string& name, int p, int i, int j) {
    const double pi = std::pow(p, kKappa), w = wave(i, j);
    const double theta = 250 +
                         100 * (std::pow(1000.0, kKappa) - pi) /
                             (std::pow(1000.0, kKappa) - std::pow(100.0, kKappa)) +
                         2 * w;
    if (name == "DMAP") return 20000.0f;
    if (name == "FFFF") return 1.0E-4f;
    if (name == "PRES") return static_cast<float>(1000 + 5 * w);
    if (name == "TEMP") return static_cast<float>(theta * std::pow(p / 1000.0, kKappa));
    if (name == "HGHT") return static_cast<float>(7318 * std::log(1013.25 / p) + 30 * w);
    if (name == "UGRD") return static_cast<float>(10 + 5 * pi + 10 * w);
    if (name == "VGRD") return static_cast<float>(5 * w);
    if (name == "RELH") return 60.0f;
    return 0.005f; // MIXR
}

void set_up() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    bench::open_display_column("isentropic", kNx, kNy, kLevels);
    // The level list stays the column's: no file's list replaces it.
    FILBLK.open_count = 0;
    field_routes().getit = [](const C8& name, float* g, int32_t, int32_t, C4& level, int16_t,
                              FieldStatus& st) {
        const std::string n = name.trimmed();
        const bool known = n == "DMAP" || n == "FFFF" || n == "PRES" || n == "TEMP" ||
                           n == "HGHT" || n == "UGRD" || n == "VGRD" || n == "RELH" || n == "MIXR";
        if (!known || (n == "PRES" && !(level == " SFC"))) {
            st = kFieldNotFound;
            return;
        }
        const int p = bench::level_of(level);
        bench::fill_cached(g, n + "@" + std::to_string(p), kNx, kNy,
                           [&](int i, int j) { return value(n, p, i, j); });
        st = kNoFailure;
    };
    SPCBLK.LVL = C4(" 500");
    SPCBLK.IFHR = 0;
}

template <class Field> void run(benchmark::State& state, Field field) {
    set_up();
    std::vector<float> out(3 * kPoints);
    IsentropicStatus warm;
    field(out.data(), warm); // the memory atmosphere made before the clock runs
    for (auto _ : state) {
        IsentropicStatus err;
        ignore_status(warm); // the warm-up run is not measured
        field(out.data(), err);
        if (err != kNoFailure || out[kPoints / 2] > 1.0E25f)
            state.SkipWithError("the field failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPoints));
    state.counters["peak_rss_MB"] = peak_rss_mb();
}

void BM_IsentropicPressure(benchmark::State& state) {
    run(state, [](float* out, IsentropicStatus& err) {
        MAKTHT(C10("PRES"), out, 1, C3("300"), 0, kNx, kNy, err);
    });
}
BENCHMARK(BM_IsentropicPressure)->Unit(benchmark::kMillisecond);

void BM_IsentropicMontgomery(benchmark::State& state) {
    run(state, [](float* out, IsentropicStatus& err) {
        MAKTHT(C10("PSYM"), out, 1, C3("300"), 0, kNx, kNy, err);
    });
}
BENCHMARK(BM_IsentropicMontgomery)->Unit(benchmark::kMillisecond);

void BM_Pv20Height(benchmark::State& state) {
    run(state, [](float* out, IsentropicStatus& err) {
        MAKEPV(C10("HGHT"), out, 1, C4("PV20"), 1, -1, 0, kNx, kNy, err);
    });
}
BENCHMARK(BM_Pv20Height)->Unit(benchmark::kMillisecond);

} // namespace
