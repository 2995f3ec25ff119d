// Grid operators and statistics on a 1000 by 1000 grid, as points per second, beside a
// plain copy of the same grid: the memory bound the point-wise operators can
// approach; the derivatives beside a plain centred-difference loop over the
// same grid, the bound they can approach, on that grid and on one that
// stays in the cache.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/grid/derivs.h"
#include "core/grid/gridops.h"
#include "core/grid/gridstats.h"
#include "core/grid/missing.h"
#include "core/grid/statuses.h"
#include "core/grid/wide_lanes.h"

namespace {

constexpr int kN = 1000;
constexpr std::size_t kPoints = static_cast<std::size_t>(kN) * kN;

std::vector<float> field(float scale, std::size_t shift = 0) {
    std::vector<float> g(kPoints);
    for (std::size_t k = 0; k < kPoints; ++k)
        g[k] = scale * static_cast<float>(((k + shift) * 7919) % 1000) + 1.0f;
    return g;
}

// Runs op(first, second, out) over fresh grids and reports points per second.
template <class Op> void grid_bench(benchmark::State& state, Op op) {
    const auto a = field(1), b = field(2);
    std::vector<float> out(a);
    op(a.data(), b.data(), out.data()); // the operator's own one-time set-up, untimed
    for (auto _ : state) {
        op(a.data(), b.data(), out.data());
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(out.data());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPoints);
}

using G = const float*;

void memory_copy(G a, G, float* out) {
    std::memcpy(out, a, kPoints * sizeof(float));
}
void gmultc(G a, G, float* out) {
    GMULTC(a, out, 1.5f, kN, kN, 1, kN, 1, kN);
}
void gaddc(G a, G, float* out) {
    GADDC(a, out, 273.15f, kN, kN, 1, kN, 1, kN);
}
void gsumdf(G a, G b, float* out) {
    GSUMDF(a, b, out, -1, kN, kN, 1, kN, 1, kN);
}
void gmltdv_divide(G a, G b, float* out) {
    GMLTDV(a, b, out, -1, kN, kN, 1, kN, 1, kN);
}
void gmgntd(G a, G b, float* out) {
    GMGNTD(a, b, out, kN, kN, 1, kN, 1, kN);
}
// The grid's statistics, as the contour levels and the value plotter take
// them (its sums in the order of the points).
void gdstat(G a, G, float* out) {
    int32_t nmiss = 0;
    nimbo::GridStatsStatus iret;
    GDSTAT(a, kN, kN, nimbo::GMISS, nmiss, out[0], out[1], out[2], out[3], iret);
    nimbo::ignore_status(iret); // the statistics are what is timed
}
void grplac(G, G, float* out) {
    GRPLAC(out, kN, kN, 1, kN, 1, kN, 500.0f, 1);
}
void gmath_sqrt(G a, G, float* out) {
    GMATH(a, out, "SQRT    ", kN, kN, 1, kN, 1, kN);
}
void gpower(G a, G, float* out) {
    GPOWER(a, out, 2.0f, kN, kN, 1, kN, 1, kN);
}

// The derivatives beside the bound they can approach, a plain centred
// difference over the same grid built for the same instructions as their
// own loops: on an n x n grid without missing values (every difference
// takes the derivatives' plain loop), 250 x 250 (the grids in the cache)
// and 1000 x 1000 (out of it).
using Derivative = void (*)(const float* a, const float* d, float* out, int n);
void derivative_bench(benchmark::State& state, Derivative op) {
    const int n = static_cast<int>(state.range(0));
    const std::size_t points = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    std::vector<float> a(points), d(points, 20000.0f), out(points);
    for (std::size_t k = 0; k < points; ++k)
        a[k] = static_cast<float>((k * 7919) % 1000) + 1.0f;
    op(a.data(), d.data(), out.data(), n);
    for (auto _ : state) {
        op(a.data(), d.data(), out.data(), n);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(out.data());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(points));
}

// (a(i+1) - a(i-1)) / (2 dx) at the interior points of every row.
NIMBO_LANES_COPIES(void, centred_difference, (const float* a, const float* dx, float* out, int n),
                   (a, dx, out, n)) {
    for (std::size_t r = 0; r < static_cast<std::size_t>(n) * n; r += n) {
        const float *ar = a + r, *dr = dx + r;
        float* br = out + r;
        for (int i = 1; i < n - 1; ++i)
            br[i] = (ar[i + 1] - ar[i - 1]) / (2.0f * dr[i]);
    }
}

// The same along the columns: (a(j+1) - a(j-1)) / (2 dy) on the interior rows.
NIMBO_LANES_COPIES(void, centred_difference_y, (const float* a, const float* dy, float* out, int n),
                   (a, dy, out, n)) {
    for (std::size_t r = n; r + n < static_cast<std::size_t>(n) * n; r += n) {
        const float *up = a + r + n, *down = a + r - n, *dr = dy + r;
        float* br = out + r;
        for (int i = 0; i < n; ++i)
            br[i] = (up[i] - down[i]) / (2.0f * dr[i]);
    }
}

void ddx(const float* a, const float* dx, float* out, int n) {
    DDX(a, out, dx, n, n, 1, static_cast<int16_t>(n), 1, static_cast<int16_t>(n));
}
void ddy(const float* a, const float* dy, float* out, int n) {
    DDY(a, out, dy, n, n, 1, static_cast<int16_t>(n), 1, static_cast<int16_t>(n));
}

// What any routine that reads five grids and writes one can approach: the
// sum of five grids (VORTI with a map's factors reads U, V, M, MU and MV).
void sum_of_five(G a, G b, float* out) {
    static const std::vector<float> c = field(3, 1), d = field(4, 2), e = field(5, 3);
    for (std::size_t k = 0; k < kPoints; ++k)
        out[k] = a[k] + b[k] + c[k] + d[k] + e[k];
}

// VORTI of a staggered wind with unit map factors, as the streamfunction
// solver passes them, and with a map's factors (1 to 1.1, each of M, MU and
// MV its own grid, differing at every point): the factors formed once, as a
// caller keeps them with its grid, and from the factor grids at each call.
void vorti(G u, G v, float* out) {
    static const auto factors = nimbo::VorticityFactors::unit(kN, kN);
    float avg = 0;
    VORTI(u, v, out, avg, factors, 20000.0f, 20000.0f);
    benchmark::DoNotOptimize(avg);
}
struct MapFactors {
    std::vector<float> m = field(1.0E-4f), mu = field(1.0E-4f, 3), mv = field(1.0E-4f, 5);
};
const MapFactors& map_factors() {
    static const MapFactors f;
    return f;
}
void vorti_map_factors(G u, G v, float* out) {
    static const auto factors = [] {
        nimbo::VorticityFactors f;
        f.form(map_factors().m.data(), map_factors().mu.data(), map_factors().mv.data(), kN, kN);
        return f;
    }();
    float avg = 0;
    VORTI(u, v, out, avg, factors, 20000.0f, 20000.0f);
    benchmark::DoNotOptimize(avg);
}
void vorti_grids(G u, G v, float* out, const float* m, const float* mu, const float* mv) {
    float avg = 0;
    VORTI(u, v, out, avg, m, mu, mv, 20000.0f, 20000.0f, kN, kN);
    benchmark::DoNotOptimize(avg);
}
void vorti_unit_grids(G u, G v, float* out) {
    static const std::vector<float> m(kPoints, 1.0f);
    vorti_grids(u, v, out, m.data(), m.data(), m.data());
}
void vorti_map_factor_grids(G u, G v, float* out) {
    const MapFactors& f = map_factors();
    vorti_grids(u, v, out, f.m.data(), f.mu.data(), f.mv.data());
}

} // namespace

BENCHMARK_CAPTURE(grid_bench, MemoryCopy, memory_copy);
BENCHMARK_CAPTURE(grid_bench, GMULTC, gmultc);
BENCHMARK_CAPTURE(grid_bench, GADDC, gaddc);
BENCHMARK_CAPTURE(grid_bench, GSUMDF, gsumdf);
BENCHMARK_CAPTURE(grid_bench, GMLTDV_Divide, gmltdv_divide);
BENCHMARK_CAPTURE(grid_bench, GMGNTD, gmgntd);
BENCHMARK_CAPTURE(grid_bench, GRPLAC, grplac);
BENCHMARK_CAPTURE(grid_bench, GDSTAT, gdstat);
BENCHMARK_CAPTURE(grid_bench, GMATH_Sqrt, gmath_sqrt);
BENCHMARK_CAPTURE(grid_bench, GPOWER, gpower);
BENCHMARK_CAPTURE(derivative_bench, CentredDifference, centred_difference)->Arg(250)->Arg(1000);
BENCHMARK_CAPTURE(derivative_bench, DDX, ddx)->Arg(250)->Arg(1000);
BENCHMARK_CAPTURE(derivative_bench, CentredDifferenceY, centred_difference_y)->Arg(250)->Arg(1000);
BENCHMARK_CAPTURE(derivative_bench, DDY, ddy)->Arg(250)->Arg(1000);
BENCHMARK_CAPTURE(grid_bench, SumOfFiveGrids, sum_of_five);
BENCHMARK_CAPTURE(grid_bench, VORTI, vorti);
BENCHMARK_CAPTURE(grid_bench, VORTI_MapFactors, vorti_map_factors);
BENCHMARK_CAPTURE(grid_bench, VORTI_UnitFactorGrids, vorti_unit_grids);
BENCHMARK_CAPTURE(grid_bench, VORTI_MapFactorGrids, vorti_map_factor_grids);
