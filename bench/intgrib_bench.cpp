// Grid-to-grid interpolation speed: a 0.25-degree global field (1440 x 721)
// to a 1000 x 700 Lambert grid of 5 km, scalar and wind pair, the first call
// of a pair of grids (navigation and weights computed) and later calls
// (weights cached).
//
// Release build, one core of the 8-core development machine under load
// (2026-12):
//   first call, scalar       157 ms
//   first call, wind pair    355 ms
//   cached call, scalar      3.5 ms
//   cached call, wind pair   6.0 ms
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/nav/intgrib.h"

namespace {

constexpr int32_t kInNx = 1440, kInNy = 721;
constexpr int32_t kOutNx = 1000, kOutNy = 700;
constexpr int32_t kIn = kInNx * kInNy, kOut = kOutNx * kOutNy;

nimbo::Kgds global_quarter_degree() {
    return {0, kInNx, kInNy, 90000, 0, 128, -90000, 359750, 250, 250, 0};
}

nimbo::Kgds lambert_5km() {
    return {3, kOutNx, kOutNy, 20000, -125000, 8, -97000, 5000, 0, 0, 64, 35000, 35000};
}

struct Fields {
    std::vector<float> u = std::vector<float>(kIn), v = std::vector<float>(kIn);
    std::vector<uint8_t> li = std::vector<uint8_t>(kIn, 1);
    std::vector<float> uo = std::vector<float>(kOut), vo = std::vector<float>(kOut);
    std::vector<uint8_t> lo = std::vector<uint8_t>(kOut);
    Fields() {
        for (int32_t k = 0; k < kIn; ++k) {
            u[static_cast<std::size_t>(k)] = 10.0f + std::sin(0.001f * static_cast<float>(k));
            v[static_cast<std::size_t>(k)] = std::cos(0.002f * static_cast<float>(k));
        }
    }
    void run(int32_t iv) {
        const int32_t options[20] = {};
        int32_t no = 0, ibo = 0;
        nimbo::InterpolationStatus iret;
        INTGRIB(iv, 0, options, global_quarter_degree(), kIn, 1, li, u, v, lambert_5km(), kOut, no,
                ibo, lo, uo, vo, iret);
        nimbo::ignore_status(iret); // the interpolation is what is timed
        benchmark::DoNotOptimize(uo.data());
    }
};

void BM_IntgribFirstCall(benchmark::State& state) {
    Fields f;
    const auto iv = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        nimbo::intgrib_clear_cache();
        f.run(iv);
    }
    state.SetItemsProcessed(state.iterations() * kOut);
}

void BM_IntgribCached(benchmark::State& state) {
    Fields f;
    const auto iv = static_cast<int32_t>(state.range(0));
    nimbo::intgrib_clear_cache();
    f.run(iv);
    for (auto _ : state)
        f.run(iv);
    state.SetItemsProcessed(state.iterations() * kOut);
}

} // namespace

BENCHMARK(BM_IntgribFirstCall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntgribCached)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
