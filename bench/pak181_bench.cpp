// Packing one 800 x 600 field as the converter packs it: the differences,
// then the words into a buffer of the caller's, with the precision of a
// GRIB source (points per second). Arg 0: a smooth height field on the
// source's 1 m lattice; arg 1: a rough field (noise of a few kelvin about
// a ridge), where the step is the packing's own.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pgdwriter/pak181.h"

namespace {

std::vector<float> field800x600(bool rough, int32_t nx, int32_t ny) {
    std::vector<float> v(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    uint32_t seed = 12345;
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            const float x = static_cast<float>(i), y = static_cast<float>(j);
            float f;
            if (rough) {
                seed = seed * 1664525u + 1013904223u;
                f = 280.0f + 10.0f * std::sin(0.02f * x) +
                    3.0f * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
            } else {
                f = std::round(5500.0f + 120.0f * std::sin(0.03f * x) * std::cos(0.02f * y) -
                               0.9f * y);
            }
            v[static_cast<std::size_t>(j) * nx + i] = f;
        }
    return v;
}

void BM_Pak181Pack800x600(benchmark::State& state) {
    constexpr int32_t nx = 800, ny = 600;
    const bool rough = state.range(0) == 1;
    const std::vector<float> values = field800x600(rough, nx, ny);
    const float precision = rough ? 0.0f : 1.0f;
    std::vector<int16_t> words((values.size() + 1) / 2);
    for (auto _ : state) {
        const nimbo::pgdwriter::Pak181Differences d =
            nimbo::pgdwriter::pak181_differences(values, nx, ny);
        const auto g = nimbo::pgdwriter::pak181_encode_into(values, nx, ny, words, precision, &d);
        benchmark::DoNotOptimize(g.max_error);
        benchmark::DoNotOptimize(words.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_Pak181Pack800x600)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
