// The vector streamfunction of the vertical motion, the turbulence index,
// the Montgomery streamfunction and the vector forcing on a 200 x 150 grid
// of 20 km with 20 pressure levels (1000 to 50 hPa), served from memory by
// doubles of the field routes.
//   VCHI: omega is the discrete Laplacian of a manufactured potential
//   (one wave across each direction, omega up to 1E-3 hPa/s); the counters
//   give the solve's sweeps, its last largest |R| and the largest error of
//   the potential against the manufactured one, relative to its largest
//   value. PSIXDX runs the same solve and its derivatives.
//   TURBT at 500 hPa, PSYM at 500 hPa, VFORCE of a wave pair at 500 hPa.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"
#include "diagnostics/dynamic/montgomery.h"
#include "diagnostics/dynamic/turbulence.h"
#include "diagnostics/dynamic/vector_forcing.h"
#include "diagnostics/dynamic/vector_streamfunction.h"
#include "display_column.h"
#include "fields/routes.h"
#include "gridfile/records.h"
#include "kit/paths.h"

namespace {

using namespace nimbo;

constexpr int32_t kNx = 200, kNy = 150, kLevels = 20;
constexpr std::size_t kPoints = static_cast<std::size_t>(kNx) * kNy;
constexpr double kSpacing = 20000.0;

double wave(int i, int j) {
    const double k = 2 * std::numbers::pi / (kNx - 1);
    const double l = 2 * std::numbers::pi / (kNy - 1);
    return std::sin(k * (i - 1)) * std::sin(l * (j - 1));
}
// The manufactured potential (m^2 s^-1 hPa, as the solve carries it) and
// its omega (hPa/s).
double potential(int i, int j) {
    return 1.45E8 * wave(i, j);
}
double omega(int i, int j) {
    const double lap = potential(i + 1, j) + potential(i - 1, j) + potential(i, j + 1) +
                       potential(i, j - 1) - 4.0 * potential(i, j);
    return -lap / (kSpacing * kSpacing);
}

// A named field of the memory atmosphere at a level (hPa).
float value(const std::string& name, int p, int i, int j) {
    if (name == "DMAP") return static_cast<float>(kSpacing);
    if (name == "OMEG") return static_cast<float>(100.0 * omega(i, j)); // Pa/s
    if (name == "UGRD") return static_cast<float>(20.0 - 15.0 * wave(i, j) + 0.02 * (1000 - p));
    if (name == "VGRD") return static_cast<float>(10.0 * wave(j, i));
    if (name == "HGHT")
        return static_cast<float>(7290.0 * std::log(1000.0 / p) + 50.0 * wave(i, j));
    if (name == "TEMP") return static_cast<float>(288.0 - 0.05 * (1000 - p) + 3.0 * wave(i, j));
    return static_cast<float>(270.0 - 0.06 * (1000 - p) + 3.0 * wave(j, i)); // DWPT
}

void fill(float* out, const std::string& name, int p) {
    bench::fill_cached(out, name + "@" + std::to_string(p), kNx, kNy,
                       [&](int i, int j) { return value(name, p, i, j); });
}

// The program folder with the sample open, the display grid 200 x 150, the
// column's level list and the stored-field double.
void set_up() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    bench::open_display_column("overturning", kNx, kNy, kLevels);
    field_routes().getit = [](const C8& name, float* g, int32_t, int32_t, C4& level, int16_t,
                              FieldStatus& st) {
        const std::string n = name.trimmed();
        if (n == "ALAT" || n == "ALON") {
            st = kFieldNotFound; // the spacings come from "DMAP"
            return;
        }
        fill(g, n, bench::level_of(level));
        st = kNoFailure;
    };
    SPCBLK.LVL = C4(" 500");
    SPCBLK.IFHR = 0;
}

// Arguments: the flag (1 VCHI, 7 PSIXDX).
void BM_Vchi(benchmark::State& state) {
    set_up();
    const auto flag = static_cast<int16_t>(state.range(0));
    GRDSTK.allocate(kNx, kNy);
    for (auto _ : state) {
        GRDSTK.count = 1;
        DiagnosticStatus status;
        CALCSTRMFUNCVECTOR(GRDSTK.slot(1), GRDSTK.slot(2), flag, GRDSTK.count, kNx, kNy, status);
        if (status != kNoFailure) state.SkipWithError("the word failed");
        benchmark::DoNotOptimize(GRDSTK.grids.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPoints));
    state.SetLabel(flag == 1 ? "VCHI" : "PSIXDX");

    // The solve itself, and how far it ends from the manufactured potential.
    std::vector<float> om(kPoints), dmap(kPoints, static_cast<float>(kSpacing)), a(kPoints),
        unused(kPoints);
    for (int j = 1; j <= kNy; ++j)
        for (int i = 1; i <= kNx; ++i)
            om[static_cast<std::size_t>((j - 1) * kNx + i - 1)] = static_cast<float>(omega(i, j));
    const RelaxReport rep = vector_streamfunction(
        om.data(), dmap.data(), {static_cast<float>(kSpacing), static_cast<float>(kSpacing)}, kNx,
        kNy, 1, a.data(), unused.data());
    double worst = 0, largest = 0;
    for (int j = 2; j < kNy; ++j)
        for (int i = 2; i < kNx; ++i) {
            const double e = 1.0E-6 * potential(i, j);
            largest = std::max(largest, std::fabs(e));
            worst =
                std::max(worst, std::fabs(a[static_cast<std::size_t>((j - 1) * kNx + i - 1)] - e));
        }
    state.counters["sweeps"] = rep.sweeps;
    state.counters["largest_R"] = rep.largest;
    state.counters["rel_error"] = worst / largest;
}
BENCHMARK(BM_Vchi)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

// A word on the wind or vector pair at 500 hPa into the place of u.
template <class Word> void on_pair(benchmark::State& state, Word word) {
    set_up();
    std::vector<float> u(kPoints), v(kPoints), out(kPoints);
    fill(u.data(), "UGRD", 500);
    fill(v.data(), "VGRD", 500);
    for (auto _ : state) {
        DiagnosticStatus ierr;
        word(u.data(), v.data(), out.data(), ierr);
        if (ierr != kNoFailure) state.SkipWithError("the word failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPoints));
}

void BM_Turbt(benchmark::State& state) {
    on_pair(state, [](const float* u, const float* v, float* out, DiagnosticStatus& ierr) {
        CALCTURB(u, v, out, kNx, kNy, 3, ierr);
    });
}
BENCHMARK(BM_Turbt)->Unit(benchmark::kMillisecond);

void BM_Vforce(benchmark::State& state) {
    on_pair(state, [](const float* u, const float* v, float* out, DiagnosticStatus& ierr) {
        CALCVFORCE(u, v, out, kNx, kNy, ierr);
    });
}
BENCHMARK(BM_Vforce)->Unit(benchmark::kMillisecond);

void BM_Psym(benchmark::State& state) {
    set_up();
    std::vector<float> out(kPoints);
    for (auto _ : state) {
        DiagnosticStatus ierr;
        CALCPSYM(out.data(), kNx, kNy, ierr);
        if (ierr != kNoFailure) state.SkipWithError("the word failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPoints));
}
BENCHMARK(BM_Psym)->Unit(benchmark::kMillisecond);

} // namespace
