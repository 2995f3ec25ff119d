// The grid loops below are selects between values computed at every point;
// nothing here reads the floating-point exception flags, so the compiler
// may evaluate both sides and vectorise the loops.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-trapping-math")
#endif

#include "core/grid/derivs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/grid_window.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "kit/trace.h"

using nimbo::grid_at;

// The row loops of the staggered vorticity run in wider lanes where the
// processor has them: a copy of each for AVX2 beside the base one, chosen
// when the program loads.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define NIMBO_WIDE_LANES __attribute__((target_clones("avx2", "default")))
#else
#define NIMBO_WIDE_LANES
#endif

namespace {

constexpr float kAbsent = 1.0E29f; // DDX and DDY: a neighbour above this is absent

// The fixed grid interval of the current grid, or 0 when the interval grids
// apply.
float fixed_interval() {
    const float f = nimbo::NAVBLK.fixed_interval;
    return f >= 1.0E-20f ? f : 0.0f;
}

// The row spacing as a multiple of the interval grid (the column spacing)
// where no fixed interval applies.
float row_ratio() {
    const float r = nimbo::NAVBLK.row_ratio;
    return r > 0.0f && std::isfinite(r) ? r : 1.0f;
}

// One run of n points with the same neighbour layout: b := (hi - lo) / h with
// h = factor * interval, or 0 where the difference cannot be formed.
template <bool Fixed>
void difference_run(const float* hi, const float* lo, const float* d, float fixed, float factor,
                    std::ptrdiff_t n, float* b) {
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        const float dd = Fixed ? fixed : d[k];
        const float h = factor * dd;
        const float xh = hi[k], xl = lo[k];
        const bool ok = xh <= kAbsent && xl <= kAbsent && dd >= 1.0f && h > 1.0E-10f;
        b[k] = ok ? (xh - xl) / h : 0.0f;
    }
}

void difference(const float* hi, const float* lo, const float* d, float fixed, float factor,
                std::ptrdiff_t n, float* b) {
    if (fixed > 0.0f)
        difference_run<true>(hi, lo, d, fixed, factor, n, b);
    else
        difference_run<false>(hi, lo, d, fixed, factor, n, b);
}

} // namespace

void DDX(const float* a, float* b, const float* dx, int32_t nx, int32_t ny, int16_t i1, int16_t i2,
         int16_t j1, int16_t j2) {
    nimbo::trace("ddx start");
    if (i1 <= i2 && j1 <= j2) {
        const int32_t c1 = i1 - 1, c2 = i2 - 1;
        for (int32_t j = j1; j <= j2; ++j) {
            const std::ptrdiff_t r = grid_at(nx, 1, j);
            const float *ar = a + r, *dr = dx + r;
            float* br = b + r;
            if (c1 == c2) {
                difference(ar + c1, ar + c1, dr + c1, 0.0f, 1.0f, 1, br + c1);
            } else {
                // One-sided at the window's edge columns, centred between.
                difference(ar + c1 + 1, ar + c1, dr + c1, 0.0f, 1.0f, 1, br + c1);
                difference(ar + c1 + 2, ar + c1, dr + c1 + 1, 0.0f, 2.0f, c2 - c1 - 1, br + c1 + 1);
                difference(ar + c2, ar + c2 - 1, dr + c2, 0.0f, 1.0f, 1, br + c2);
            }
        }
    }
    nimbo::trace("ddx end");
}

void DDY(const float* a, float* b, const float* dy, int32_t nx, int32_t ny, int16_t i1, int16_t i2,
         int16_t j1, int16_t j2) {
    nimbo::trace("ddy start");
    if (i1 <= i2 && j1 <= j2) {
        const float fixed = fixed_interval();
        const float ratio = fixed > 0.0f ? 1.0f : row_ratio();
        const int32_t c1 = i1 - 1, c2 = i2 - 1;
        for (int32_t j = j1; j <= j2; ++j) {
            const int32_t jm = j == j1 ? j : j - 1;
            const int32_t jp = j == j2 ? j : j + 1;
            const float factor = ((j == j1 || j == j2) ? 1.0f : 2.0f) * ratio;
            const std::ptrdiff_t r = grid_at(nx, 1, j);
            difference(a + grid_at(nx, 1, jp) + c1, a + grid_at(nx, 1, jm) + c1, dy + r + c1, fixed,
                       factor, c2 - c1 + 1, b + r + c1);
        }
    }
    nimbo::trace("ddy end");
}

void CALGRIDINT(const float* g, float* dx, float* dy, int32_t nx, int32_t ny) {
    nimbo::trace("clagridint start ");
    const std::ptrdiff_t n = nimbo::grid_points(nx, ny);
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        const float t = g[k];
        dx[k] = 2.0f * t;
        dy[k] = 2.0f * t;
    }
    nimbo::trace("clagridint end");
}

void VDDELS(const float* s, const float* u, const float* v, float* out, const float* dxg,
            int32_t nx, int32_t ny, int16_t i1, int16_t i2, int16_t j1, int16_t j2) {
    if (nimbo::TRCFLG)
        nimbo::trace((nimbo::ListLine("vddels start ") << i1 << i2 << j1 << j2).str());
    const bool fixed = fixed_interval() > 0.0f;
    const float spacing = nimbo::NAVBLK.file.GMESHL * 1000.0f;
    const float ratio = row_ratio();
    if (i1 <= i2 && j1 <= j2) {
        for (int32_t j = j1; j <= j2; ++j) {
            // Neighbours clamped at the grid's edges (one-sided there).
            const int32_t jm = std::max(j - 1, 1), jp = std::min(j + 1, ny);
            const float fy = static_cast<float>(std::max(jp - jm, 1));
            const std::ptrdiff_t r = grid_at(nx, 1, j);
            const float* sm = s + grid_at(nx, 1, jm);
            const float* sp = s + grid_at(nx, 1, jp);
            // Columns ilo..ihi with x neighbours at offsets dm, dp.
            const auto run = [&](int32_t ilo, int32_t ihi, int32_t dm, int32_t dp) {
                const float fx = static_cast<float>(std::max(dp - dm, 1));
                for (int32_t c = ilo - 1; c <= ihi - 1; ++c) {
                    const std::ptrdiff_t k = r + c;
                    const float xm = s[k + dm], xp = s[k + dp], ym = sm[c], yp = sp[c];
                    const float e = dxg[k];
                    const float d = fixed ? spacing : e * ratio;
                    const bool bad = nimbo::is_missing(xm) | nimbo::is_missing(xp) |
                                     nimbo::is_missing(ym) | nimbo::is_missing(yp) | (d == 0.0f) |
                                     (e == 0.0f);
                    const float val = (yp - ym) * v[k] / (fy * d) + (xp - xm) * u[k] / (e * fx);
                    out[k] = bad ? nimbo::GMISS : val;
                }
            };
            const int32_t lo = std::max<int32_t>(i1, 2), hi = std::min<int32_t>(i2, nx - 1);
            if (i1 <= 1 && i2 >= 1) run(1, 1, 0, nx > 1 ? 1 : 0);
            if (lo <= hi) run(lo, hi, -1, 1);
            if (i1 <= nx && i2 >= nx && nx > 1) run(nx, nx, -1, 0);
        }
    }
    // Row 1 takes row 2's values over the window's columns.
    if (i1 <= i2 && ny >= 2)
        std::copy(out + grid_at(nx, i1, 2), out + grid_at(nx, i2, 2) + 1, out + grid_at(nx, i1, 1));
    nimbo::trace("vddels end");
}

namespace {

// Adds the area-weighted values of one row: weight dx*dy/m^2 per point.
void accumulate_row(const float* values, const float* factors, std::ptrdiff_t n, double area,
                    double& sum, double& weight) {
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        const double w = area / (static_cast<double>(factors[k]) * factors[k]);
        sum += values[k] * w;
        weight += w;
    }
}

float area_mean(double sum, double weight) {
    return weight != 0.0 ? static_cast<float>(sum / weight)
                         : std::numeric_limits<float>::quiet_NaN();
}

// q := a / f over n points.
void ratio(const float* a, const float* f, std::ptrdiff_t n, float* q) {
    for (std::ptrdiff_t k = 0; k < n; ++k)
        q[k] = a[k] / f[k];
}

constexpr int kLanes = 8; // lanes of the single-precision row sums

// One row of VORTI from U/MU of the row below (`below`): U/MU of the row
// above into `above`, the vorticity into `z`, and per point the bracket d
// (Z = M^2 d, so that Z w = d) and the area weight w = 1/M^2 into `d` and
// `w`. The quotients U/MU and V/MV at either end of the V difference and the
// weight come from one division a point, 1/(MU MV MV' M^2).
NIMBO_WIDE_LANES void vorticity_row(const float* __restrict u1, const float* __restrict mu1,
                                    const float* __restrict v0, const float* __restrict mv0,
                                    const float* __restrict mm, const float* __restrict below,
                                    std::ptrdiff_t n, float rdx, float rdy, float* __restrict above,
                                    float* __restrict z, float* __restrict d, float* __restrict w) {
    for (std::ptrdiff_t c = 0; c < n; ++c) {
        const float m2 = mm[c] * mm[c];
        const float ma = mv0[c], mb = mv0[c + 1], mab = ma * mb;
        const float r = 1.0f / (mu1[c] * mab * m2);
        const float uq = u1[c] * mab * m2 * r;
        const float dv = (v0[c + 1] * ma - v0[c] * mb) * mu1[c] * m2 * r;
        above[c] = uq;
        d[c] = dv * rdx - (uq - below[c]) * rdy;
        z[c] = m2 * d[c];
        w[c] = mu1[c] * mab * r;
    }
}

// W points from column c of a row whose map factors are each one value
// along it (the first of the row: mu, mv, m; reciprocals qu, qv; m2 = m^2):
// U/MU into `above`, the vorticity into `z`, each bracket added to its lane
// of `sums`; a lane of `differs` set where a factor differs from the row's
// first (a NaN first one differs too).
struct UniformRow {
    const float* __restrict u1, * __restrict mu1, * __restrict v0, * __restrict mv0, * __restrict mm, * __restrict below;
    float* __restrict above, * __restrict z;
    float mu, mv, m, qu, qv, m2, rdx, rdy;

    template <int W, class Sum>
    [[gnu::always_inline]] void points(std::ptrdiff_t c, Sum (&sums)[W], int (&differs)[W]) const {
        for (int l = 0; l < W; ++l) {
            const std::ptrdiff_t k = c + l;
            differs[l] |= (mu1[k] != mu) | (mv0[k + 1] != mv) | (mm[k] != m);
            const float uq = u1[k] * qu;
            const float dv = (v0[k + 1] - v0[k]) * qv;
            above[k] = uq;
            const float d = dv * rdx - (uq - below[k]) * rdy;
            sums[l] += d;
            z[k] = m2 * d;
        }
    }
};

// The row of vorticity_row where MU, MV and M are each one value along it,
// as the streamfunction solver passes them (all 1): U/MU and V/MV from one
// reciprocal of the row, the brackets summed into `bracket_sum` as they are
// formed (in the lanes and order of row_sum), the weight 1/M^2 of every point
// into `weight`. False where a factor differs along the row: the general row
// must then write the row again (a row whose factors differ in its first
// lanes is left before it is formed).
NIMBO_WIDE_LANES bool vorticity_row_uniform(const float* __restrict u1, const float* __restrict mu1,
                                            const float* __restrict v0, const float* __restrict mv0,
                                            const float* __restrict mm,
                                            const float* __restrict below, std::ptrdiff_t n,
                                            float rdx, float rdy, float* __restrict above,
                                            float* __restrict z, double& bracket_sum,
                                            float& weight) {
    const float mu = mu1[0], mv = mv0[0], m = mm[0];
    int head = 0;
    for (std::ptrdiff_t c = 0; c < std::min<std::ptrdiff_t>(n, 4 * kLanes); ++c)
        head |= (mu1[c] != mu) | (mv0[c + 1] != mv) | (mm[c] != m);
    if (head) return false;
    const UniformRow row{u1, mu1, v0, mv0,       mm,        below, above, z,
                         mu, mv,  m,  1.0f / mu, 1.0f / mv, m * m, rdx,   rdy};
    float s[kLanes] = {};
    int differs[kLanes] = {};
    std::ptrdiff_t c = 0;
    for (; c + kLanes <= n; c += kLanes)
        row.points<kLanes>(c, s, differs);
    double tail[1] = {};
    int differ[1] = {};
    for (; c < n; ++c)
        row.points<1>(c, tail, differ);
    double r = tail[0];
    for (int l = 0; l < kLanes; ++l) {
        r += s[l];
        differ[0] |= differs[l];
    }
    bracket_sum = r;
    weight = 1.0f / row.m2;
    return differ[0] == 0;
}

// The sum of a row in eight lanes of single precision (a row's few thousand
// points stay well within it), which vectorise.
NIMBO_WIDE_LANES double row_sum(const float* __restrict x, std::ptrdiff_t n) {
    float s[kLanes] = {};
    std::ptrdiff_t c = 0;
    for (; c + kLanes <= n; c += kLanes)
        for (int l = 0; l < kLanes; ++l)
            s[l] += x[c + l];
    double r = 0.0;
    for (; c < n; ++c)
        r += x[c];
    for (int l = 0; l < kLanes; ++l)
        r += s[l];
    return r;
}

} // namespace

void VORTI(const float* u, const float* v, float* z, float& avg, const float* m, const float* mu,
           const float* mv, float dx, float dy, int32_t n1, int32_t n2) {
    nimbo::trace("vorti START ");
    if (n2 - 2 < 1) {
        avg = std::numeric_limits<float>::quiet_NaN();
    } else {
        const int32_t lu = n1 - 2, lv = n1 - 1, lm = n1; // leading dimensions
        const std::ptrdiff_t nc = std::max(n1 - 2, 0);
        // U/MU of two neighbouring rows, each formed once; the row's
        // brackets and weights.
        thread_local std::vector<float> below, above, bracket, weight;
        for (auto* r : {&below, &above, &bracket, &weight})
            r->resize(static_cast<std::size_t>(nc));
        ratio(u + grid_at(lu, 1, 1), mu + grid_at(lu, 1, 1), nc, below.data());
        const float rdx = 1.0f / dx, rdy = 1.0f / dy;
        const double area = static_cast<double>(dx) * dy;
        double sum = 0.0, total = 0.0;
        for (int32_t j = 1; j <= n2 - 2; ++j) {
            // Row j of V, MV and Z; row j+1 of U, MU; the mass factors from
            // column 2 of row j+1.
            const float *u1 = u + grid_at(lu, 1, j + 1), *mu1 = mu + grid_at(lu, 1, j + 1);
            const float *v0 = v + grid_at(lv, 1, j), *mv0 = mv + grid_at(lv, 1, j);
            const float* mm = m + grid_at(lm, 2, j + 1);
            float* zr = z + grid_at(lu, 1, j);
            double bracket_sum = 0.0;
            float w = 0.0f;
            if (nc > 0 && vorticity_row_uniform(u1, mu1, v0, mv0, mm, below.data(), nc, rdx, rdy,
                                                above.data(), zr, bracket_sum, w)) {
                sum += bracket_sum * area;
                total += static_cast<double>(nc) * w * area;
            } else {
                vorticity_row(u1, mu1, v0, mv0, mm, below.data(), nc, rdx, rdy, above.data(), zr,
                              bracket.data(), weight.data());
                sum += row_sum(bracket.data(), nc) * area;
                total += row_sum(weight.data(), nc) * area;
            }
            std::swap(below, above);
        }
        avg = area_mean(sum, total);
    }
    nimbo::trace("vorti END ");
}

void DIVERG(const float* u, const float* v, float* d, float& avg, const float* mu, const float* mv,
            float dx, float dy, int32_t n1, int32_t n2) {
    nimbo::trace("diverg START ");
    if (n2 - 3 < 1) {
        avg = std::numeric_limits<float>::quiet_NaN();
    } else {
        const int32_t lu = n1 - 2, lv = n1 - 1, ld = n1 - 3; // leading dimensions
        std::vector<float> mbar(static_cast<std::size_t>(std::max(n1 - 3, 0)));
        double sum = 0.0, weight = 0.0;
        for (int32_t j = 1; j <= n2 - 3; ++j) {
            const float *u1 = u + grid_at(lu, 1, j + 1), *mu1 = mu + grid_at(lu, 1, j + 1);
            const float *v0 = v + grid_at(lv, 1, j), *mv0 = mv + grid_at(lv, 1, j);
            const float *v1 = v + grid_at(lv, 1, j + 1), *mv1 = mv + grid_at(lv, 1, j + 1);
            float* dr = d + grid_at(ld, 1, j);
            for (int32_t c = 0; c < n1 - 3; ++c) {
                const float mb = (mu1[c + 1] + mu1[c] + mv1[c + 1] + mv0[c + 1]) * 0.25f;
                const float dvdy = (v1[c + 1] / mv1[c + 1] - v0[c + 1] / mv0[c + 1]) / dy;
                const float dudx = (u1[c + 1] / mu1[c + 1] - u1[c] / mu1[c]) / dx;
                dr[c] = mb * mb * (dvdy + dudx);
                mbar[static_cast<std::size_t>(c)] = mb;
            }
            accumulate_row(dr, mbar.data(), n1 - 3, static_cast<double>(dx) * dy, sum, weight);
        }
        avg = area_mean(sum, weight);
    }
    nimbo::trace("diverg END ");
}
