// Fields on constant-height levels and hybrid-to-pressure fields on a
// 1000 x 1000 grid with 60 levels: time per field and peak memory of the
// process (resident set, MB) after the run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "fields/constlevels.h"
#include "fields/hybrid.h"
#include "fields/routes.h"
#include "kit/paths.h"
#include "sample_folder.h"

namespace {

using namespace nimbo;

constexpr int32_t kNx = 1000, kNy = 1000, kLevels = 60;
constexpr std::size_t kPoints = static_cast<std::size_t>(kNx) * kNy;

// The kernel keeps this figure as a high-water mark for the whole process, and Linux reports it in
// KiB, hence the division by 1024. It never falls, so a benchmark run second in the same process
// also shows the peak of the first.
double peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Level k (0 at the bottom) of a synthetic column: pressure falling from
// 1000 hPa in 15 hPa steps, height and temperature from the pressure,
// varying a little across the grid.
float level_pressure(int32_t k) {
    return 1000.0f - 15.0f * static_cast<float>(k);
}
void fill_level(const std::string& name, float p, std::span<float> plane) {
    const float h = 44330.0f * (1.0f - std::pow(p / 1013.25f, 0.1903f));
    const bool pressure = name == "PRES", height = name == "HGHT";
    const float base = pressure ? 100.0f * p : height ? h : 288.15f - 0.0065f * h;
    const float across = pressure ? 0.0f : height ? 0.05f : 0.0005f;
    // The remainder is the column index because rows are 1000 points long, so each row repeats the
    // same slope: up to 50 m in height or 0.5 K in temperature.
    for (std::size_t i = 0; i < plane.size(); ++i)
        plane[i] = base + across * static_cast<float>(i % 1000);
}

void BM_ConstantHeightField(benchmark::State& state) {
    bench::use_sample_folder("constlevels");
    std::string list;
    for (int32_t k = 0; k < kLevels; ++k) {
        // Codes are right-aligned to four characters and joined without separators, \"1000\" then
        // \" 985\", down to \" 115\" at k = 59.
        const std::string code = std::to_string(static_cast<int>(level_pressure(k)));
        list += std::string(4 - code.size(), ' ') + code;
    }
    // The temporary stream closes at the end of this statement, so the list is fully on disk
    // before the timed calls begin.
    std::ofstream(resolve("CURRLEV.DSP"), std::ios::binary) << list;
    auto& routes = field_routes();
    // The route table is shared by the process, so a copy is kept and put back after the loop.
    const FieldRoutes saved = routes;
    routes.getit = [](const C8& name, float* grid, int32_t nx, int32_t ny, C4& level, int16_t,
                      FieldStatus& status) {
        const std::string n = name.trimmed();
        std::span<float> plane(grid, static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
        // The surface code must be caught first, since std::stof would throw on it; the other
        // codes parse despite their leading blank.
        if (level == C4(" SFC")) {
            std::fill(plane.begin(), plane.end(), 50.0f);
        } else {
            fill_level(n, std::stof(level.str()), plane);
        }
        status = kNoFailure;
    };
    std::vector<float> out(kPoints);
    for (auto _ : state) {
        FieldStatus status;
        GETCONSTHGHT(C8("TEMP"), out.data(), 1, kNx, kNy, C4("H050"), 0, status);
        if (status != kNoFailure) state.SkipWithError("the field was not made");
        benchmark::DoNotOptimize(out.data());
    }
    routes = saved;
    state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_ConstantHeightField)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HybridToPressureField(benchmark::State& state) {
    std::vector<C4> levels;
    for (int32_t k = 1; k <= kLevels; ++k) {
        std::string code = std::to_string(k);
        // Codes count from one, \"Y001\" to \"Y060\"; the reader drops the letter and subtracts
        // one, so \"Y001\" gives 1000 hPa and \"Y060\" 115 hPa.
        levels.emplace_back("Y" + std::string(3 - code.size(), '0') + code);
    }
    const HybridReader read = [](const C8& name, const C4& level, std::span<float> plane) {
        const int32_t k = std::stoi(level.str().substr(1)) - 1;
        fill_level(name.trimmed(), level_pressure(k), plane);
        return kNoFailure;
    };
    std::vector<float> out(kPoints);
    for (auto _ : state) {
        const int32_t missing = hybrid_to_pressure(C8("TEMP"), out, 500.0f, levels, read);
        if (missing != 0) state.SkipWithError("the field was not complete");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_HybridToPressureField)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
