// The wind partition on a 200 x 150 grid of 20 km: a streamfunction wave
// (1E7 m^2/s, one wave across each direction, up to 21 m/s) on a uniform
// (10, -4) m/s wind. STRMFNC needs one solve, USUMSF and USUMVP three each
// (between them all four); the counters give each solve's sweeps and its
// last largest |R| (m^2/s). RELAX1 alone runs a fixed 200 sweeps, reported
// as sweeps per second.
//
// Release build, one core of the 8-core development machine (2026-12, the
// machine shared and loaded):
//   STRMFNC   21 ms   1.46 M points/s  PSI 480 sweeps (last |R| 299.2)
//   USUMSF  1470 ms   0.02 M points/s  PSI 480, CHI 1 (2.3), PSIH 33,897 (299.9)
//   USUMVP    90 ms   0.34 M points/s  PSI 480, CHI 1, CHIH 1,635 (300.0)
//   RELAX1  23,800 sweeps/s (fixed frame), 23,300 (normal-derivative frame)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "core/grid/gridstack.h"
#include "diagnostics/dynamic/helmholtz_products.h"
#include "diagnostics/dynamic/relax.h"
#include "kit/runlog.h"

namespace {

constexpr int32_t kNx = 200, kNy = 150;
constexpr float kSpacing = 20000.0f;

struct Wind {
    std::vector<float> u, v;
};

const Wind& wind() {
    static const Wind w = [] {
        Wind r{std::vector<float>(kNx * kNy), std::vector<float>(kNx * kNy)};
        const double d = kSpacing, pi2 = 2.0 * std::numbers::pi;
        const double k = pi2 / ((kNx - 1) * d), l = pi2 / ((kNy - 1) * d), a = 1e7;
        for (int j = 0; j < kNy; ++j)
            for (int i = 0; i < kNx; ++i) {
                const double x = i * d, y = j * d;
                r.u[static_cast<std::size_t>(j * kNx + i)] =
                    static_cast<float>(10.0 - a * l * std::sin(k * x) * std::cos(l * y));
                r.v[static_cast<std::size_t>(j * kNx + i)] =
                    static_cast<float>(-4.0 + a * k * std::cos(k * x) * std::sin(l * y));
            }
        return r;
    }();
    return w;
}

void count(benchmark::State& state, const std::string& name, const nimbo::RelaxReport& r) {
    if (r.sweeps == 0) return; // not needed by this product
    state.counters[name + "_sweeps"] = r.sweeps;
    state.counters[name + "_R"] = r.largest;
}

void BM_Partition(benchmark::State& state) {
    const auto flag = static_cast<int16_t>(state.range(0));
    nimbo::GrdStk stack;
    stack.allocate(kNx, kNy);
    nimbo::HelmholtzPartition last;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(wind().u.begin(), wind().u.end(), stack.slot(1));
        std::copy(wind().v.begin(), wind().v.end(), stack.slot(2));
        stack.count = 2;
        state.ResumeTiming();
        last = nimbo::helmholtz_on_stack(stack, flag, {kSpacing, kSpacing});
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(nimbo::kHelmholtzWords[static_cast<std::size_t>(flag - 1)]));
    state.SetItemsProcessed(state.iterations() * kNx * kNy);
    count(state, "psi", last.psi_solve);
    count(state, "chi", last.chi_solve);
    count(state, "chih", last.chih_solve);
    count(state, "psih", last.psih_solve);
}
BENCHMARK(BM_Partition)->Arg(2)->Arg(15)->Arg(13)->Unit(benchmark::kMillisecond);

// Mode 0 (fixed frame) and mode 1 (normal-derivative frame, held centre).
void BM_Relax1(benchmark::State& state) {
    constexpr int32_t kSweeps = 200;
    const auto mode = static_cast<int32_t>(state.range(0));
    // Every solve stops at its cap and says so in the run log.
    if (!nimbo::runlog::is_open())
        nimbo::runlog::open(std::filesystem::temp_directory_path() / "nimbo-bench-relax.log");
    const std::size_t n = static_cast<std::size_t>(kNx) * kNy;
    std::vector<float> a(n, 0.0f), f((kNx - 2) * (kNy - 2)), b(n, 0.0f), g(n, 1.0f);
    for (std::size_t k = 0; k < f.size(); ++k)
        f[k] = 1e-5f * std::sin(0.001f * static_cast<float>(k));
    for (auto _ : state) {
        const nimbo::RelaxReport r = RELAX1(a.data(), f.data(), kSpacing, kSpacing, kNx, kNy, 0.0f,
                                            mode, b.data(), g.data(), kSweeps);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSweeps);
    state.SetLabel("items = sweeps of 200 x 150");
}
BENCHMARK(BM_Relax1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
