// The system motion of a north-south front moving two cells east with a
// circular anomaly moving north-east, three hours apart, 20 km mesh.
// Reported apart: tracing the contours, matching the points along the
// normals and the two Barnes analyses, with the matched points and the
// matching time per point (which must stay flat as the grid, and so the
// lines, grow).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "diagnostics/convective/system_motion_core.h"
#include "kit/runlog.h"

namespace kgds = nimbo::kgds;

namespace {

std::vector<float> field(int32_t nx, int32_t ny, float shift) {
    std::vector<float> f(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    const float x0 = 0.5f * float(nx) + shift, cx = 0.3f * float(nx) + shift,
                cy = 0.4f * float(ny) + shift, r = 0.08f * float(nx);
    for (int32_t j = 1; j <= ny; ++j)
        for (int32_t i = 1; i <= nx; ++i) {
            const float d2 =
                ((float(i) - cx) * (float(i) - cx) + (float(j) - cy) * (float(j) - cy)) / (r * r);
            f[static_cast<std::size_t>((j - 1) * nx + i - 1)] =
                100.0f * std::tanh((float(i) - x0) / 10.0f) + 60.0f * std::exp(-d2);
        }
    return f;
}

void BM_SystemMotion(benchmark::State& state) {
    const auto nx = static_cast<int32_t>(state.range(0)), ny = static_cast<int32_t>(state.range(1));
    nimbo::KGDBLK.KGDS[kgds::kProjection] = 5;
    const std::vector<float> a0 = field(nx, ny, 0.0f), b0 = field(nx, ny, 2.0f);
    nimbo::SystemMotionTimes times;
    for (auto _ : state) {
        std::vector<float> a = a0, b = b0;
        benchmark::DoNotOptimize(nimbo::system_motion(a, b, nx, ny, 20.0f, 10800.0f, &times));
        nimbo::runlog::clear_captured();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["contours_ms"] = 1000.0 * times.contours / n;
    state.counters["matching_ms"] = 1000.0 * times.matching / n;
    state.counters["barnes_ms"] = 1000.0 * times.barnes / n;
    state.counters["points"] = static_cast<double>(times.points);
    state.counters["us_per_point"] =
        times.points > 0 ? 1e6 * times.matching / n / static_cast<double>(times.points) : 0.0;
}
BENCHMARK(BM_SystemMotion)->Args({200, 150})->Args({400, 300})->Unit(benchmark::kMillisecond);

} // namespace
