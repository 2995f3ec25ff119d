// Potential vorticity on a 200 x 150 grid of 20 km with 20 pressure levels
// (1000 to 50 hPa): an isothermal 250 K column with a streamfunction wave
// (up to 21 m/s), a northward fall of potential temperature and its
// thermal wind.
//   ERPV at 500 hPa (no relaxation) and at 1000 hPa (the layer
//   streamfunction of the lowest layer), pruned and computing every half
//   level and relaxation;
//   IPVU of 300-310 K with a double of the isentropic interpolation that
//   returns the column's pressures and the wind;
//   PVETC over the whole stack.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "diagnostics/dynamic/ertel.h"
#include "diagnostics/dynamic/isentropic_pv.h"
#include "diagnostics/dynamic/pv_column.h"
#include "fields/routes.h"
#include "gridfile/records.h"

namespace {

// Times three potential vorticity routines on fields computed from formulas, so no file is read.
// The wave functions feed both the ERPV column and the replaced routes of IPVU, while PVETC gets a
// simpler stack of its own. Grids are stored level after level and row after row, with i running
// fastest. Inputs are built before the timed loops, and the IPVU benchmark changes shared records
// and routes that it must put back.
constexpr int32_t kNx = 200, kNy = 150, kLevels = 20;
constexpr std::size_t kPoints = static_cast<std::size_t>(kNx) * kNy;
constexpr double kSpacing = 20000.0, kKappa = 0.2857143;

// The wind is minus the y derivative of the streamfunction 1e7 sin(kx) sin(ly), and wave_v is its
// x derivative, so the two must change together to stay free of divergence. One wave spans the 149
// row intervals: l = 2 pi / 2,980,000 m, or 2.11e-6, which gives the 21 m/s peak.
double wave_u(int i, int j) {
    const double k = 2 * std::numbers::pi / ((kNx - 1) * kSpacing);
    const double l = 2 * std::numbers::pi / ((kNy - 1) * kSpacing);
    return -1e7 * l * std::sin(k * i * kSpacing) * std::cos(l * j * kSpacing);
}
double wave_v(int i, int j) {
    const double k = 2 * std::numbers::pi / ((kNx - 1) * kSpacing);
    const double l = 2 * std::numbers::pi / ((kNy - 1) * kSpacing);
    return 1e7 * k * std::cos(k * i * kSpacing) * std::sin(l * j * kSpacing);
}
// Includes the specific heat, so the result is in J/(kg K): 1004.5 at 1000 hPa and about 824 at
// 500 hPa.
double exner(double p) {
    return 1004.5 * std::pow(p / 1000.0, kKappa);
}

const nimbo::ErtelColumn& ertel_column() {
    static const nimbo::ErtelColumn c = [] {
        nimbo::ErtelColumn r;
        r.allocate(kNx, kNy, kLevels);
        for (int k = 0; k < kLevels; ++k) {
            const double p = 1000.0 - 50.0 * k;
            r.pressure[static_cast<std::size_t>(k)] = static_cast<float>(p);
            const double theta = 250.0 * std::pow(1000.0 / p, kKappa);
            // Thermal wind balance: the northward theta gradient over the Coriolis parameter,
            // times the Exner difference from 500 hPa. It gives about -18 m/s at 1000 hPa and zero
            // at 500 hPa. Both constants recur below, in theta and in the Coriolis fill, and must
            // match them.
            const double shear = -1.0E-5 / 1.0E-4 * (exner(p) - exner(500.0));
            for (int j = 0; j < kNy; ++j)
                for (int i = 0; i < kNx; ++i) {
                    const std::size_t q = static_cast<std::size_t>(k) * kPoints +
                                          static_cast<std::size_t>(j * kNx + i);
                    r.u[q] = static_cast<float>(wave_u(i, j) + shear);
                    r.v[q] = static_cast<float>(wave_v(i, j));
                    // Theta falls 0.2 K per row about row 75, from +15 K at row 0 to -14.8 K at
                    // row 149.
                    r.theta[q] = static_cast<float>(theta - 1.0E-5 * (j - kNy / 2) * kSpacing);
                }
        }
        std::fill(r.dmap.begin(), r.dmap.end(), static_cast<float>(kSpacing));
        std::fill(r.coriolis.begin(), r.coriolis.end(), 1.0E-4f);
        return r;
    }();
    return c;
}

// Arguments: the level (1-based), 1 pruned / 0 full.
void BM_Erpv(benchmark::State& state) {
    // A working copy, made outside the timed loop; the shared column is const and serves all four
    // argument pairs.
    nimbo::ErtelColumn c = ertel_column();
    const auto k = static_cast<int32_t>(state.range(0));
    const bool prune = state.range(1) != 0;
    std::vector<float> out(kPoints);
    nimbo::ErtelResult r;
    for (auto _ : state) {
        r = nimbo::ertel_potential_vorticity(c, k, out, prune);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(std::string(prune ? "pruned" : "full") + " level " + std::to_string(k));
    // The counters hold the last iteration's result, not a sum over the iterations.
    state.counters["relaxations"] = r.relaxations;
    state.counters["sweeps"] = r.sweeps;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPoints));
}
// Level 11 is k = 10 in the column, hence 1000 - 50 * 10 = 500 hPa; level 1 is the 1000 hPa
// bottom.
BENCHMARK(BM_Erpv)->Args({11, 1})->Args({11, 0})->Args({1, 1})->Args({1, 0})->Unit(
    benchmark::kMillisecond);

void BM_Ipvu(benchmark::State& state) {
    using namespace nimbo;
    auto& routes = field_routes();
    // The routes are shared by the whole process, so the originals are kept here and put back
    // after the loop; otherwise later benchmarks would call these lambdas.
    const FieldRoutes kept = routes;
    GRDHDR.nx = kNx;
    GRDHDR.ny = kNy;
    SUBWIN = {1, kNx, 1, kNy, 1};
    routes.getit = [](const C8& name, float* g, int32_t nx, int32_t ny, C4&, int16_t,
                      FieldStatus& st) {
        // Any name other than DMAP gets the constant Coriolis parameter.
        std::fill_n(g, static_cast<std::size_t>(nx) * ny,
                    name == "DMAP" ? static_cast<float>(kSpacing) : 1.0E-4f);
        st = kNoFailure;
    };
    routes.maktht = [](const C10& name, float* g, int32_t slot, const C3& theta, int16_t,
                       int32_t nx, int32_t ny, IsentropicStatus& err) {
        err = kNoFailure;
        const double th = std::stoi(theta.str());
        // Slots count from 1, so slot 1 starts at g and slot 8 is the last that fits in the stack
        // allocated below.
        float* out = g + static_cast<std::size_t>(slot - 1) * kPoints;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                // Inverts the theta formula of the 250 K column: 300 K lies at about 528 hPa and
                // 310 K at about 471 hPa.
                const double p = 1000.0 * std::pow(250.0 / th, 1.0 / kKappa);
                out[j * nx + i] = static_cast<float>(name == "PRES"   ? p
                                                     : name == "UGRD" ? wave_u(i, j)
                                                                      : wave_v(i, j));
            }
    };
    std::vector<float> stack(8 * kPoints);
    for (auto _ : state) {
        DiagnosticStatus status;
        CALCIPV(stack.data(), kNx, kNy, 1, C4("I300"), C4("I310"), C8("IPVU"), status);
        ignore_status(status); // only its time is measured
        benchmark::DoNotOptimize(stack.data());
    }
    routes = kept;
    GRDHDR = {};
    SUBWIN = {};
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPoints));
}
BENCHMARK(BM_Ipvu)->Unit(benchmark::kMillisecond);

void BM_Pvetc(benchmark::State& state) {
    const std::size_t n = kPoints * kLevels;
    // The one zero array is passed to PVETC in four places, so a write through one of them would
    // show in the other three.
    std::vector<float> p(n), zero(n, 0.0f), t(n, 250.0f), ty(n), z(n), u(n), za(n, 1.0E-4f);
    for (int k = 0; k < kLevels; ++k)
        for (std::size_t q = 0; q < kPoints; ++q) {
            const std::size_t at = static_cast<std::size_t>(k) * kPoints + q;
            const double pk = 1000.0 - 50.0 * k;
            p[at] = static_cast<float>(pk);
            // Hypsometric height of an isothermal column above 1000 hPa, with a scale height near
            // 7315 m: 0 m at the bottom, about 5070 m at 500 hPa.
            z[at] = static_cast<float>(287.05 * 250.0 / 9.81 * std::log(1000.0 / pk));
            u[at] = static_cast<float>(5 + k);
            ty[at] = -1.0E-5f;
        }
    std::vector<float> s(n), q(n), pv(n);
    for (auto _ : state) {
        PVETC(kLevels, p.data(), zero.data(), zero.data(), t.data(), zero.data(), ty.data(),
              z.data(), u.data(), zero.data(), za.data(), s.data(), q.data(), pv.data(), kNx, kNy);
        benchmark::DoNotOptimize(pv.data());
    }
    // Counts points on all levels, 600,000 per iteration, against the 30,000 of a single grid in
    // the other two benchmarks, so the rates are not directly comparable.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_Pvetc)->Unit(benchmark::kMillisecond);

} // namespace
