#include "core/grid/derivs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/grid_window.h"
#include "core/grid/missing.h"
#include "core/grid/wide_lanes.h"
#include "core/nav/gdswiz.h"
#include "core/nav/records.h"
#include "kit/trace.h"

using nimbo::grid_at;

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

// How the plain run divides: by factor times the interval grid, by one
// interval h for every point, or centred along a row (hi two points after
// lo, h twice the interval grid: the neighbour lo is then a point hi was
// two points before, checked there). Across rows (DDY) each row is checked
// as the upper neighbour hi; the lower neighbours are the caller's to
// check.
enum class Step { Intervals, Fixed, Centred };
// What a plain run found: no upper neighbour absent, no interval too small.
constexpr unsigned kHiFine = 1, kIntervalsFine = 2, kAllFine = kHiFine | kIntervalsFine;

// The run as a plain loop: b := (hi - lo) / h, and what it found; a run
// with an absent neighbour or too small an interval is to be redone point
// by point. Three compares a point (two neighbours and the interval) would
// keep the loop from the pace of its division: each value is checked once,
// the checks of a lane's points and-ed into one mask.
template <Step S>
[[gnu::always_inline]] inline unsigned plain_lanes(const float* hi, const float* lo, const float* d,
                                                   float factor, std::ptrdiff_t n, float* b) {
    using nimbo::lanes::Lanes;
    constexpr int kLanes = nimbo::lanes::kLanes;
    const Lanes absent = nimbo::lanes::splat(kAbsent), metre = nimbo::lanes::splat(1.0f);
    nimbo::lanes::IntLanes hi_ok = ~nimbo::lanes::IntLanes{}, d_ok = hi_ok;
    std::ptrdiff_t k = 0;
    for (; k + kLanes <= n; k += kLanes) {
        // The quotients first, the checks after: b may overlap the
        // neighbours as far as the compiler knows, so it keeps the loaded
        // lanes rather than loading them again for each use.
        const Lanes xh = nimbo::lanes::load(hi + k), xl = nimbo::lanes::load(lo + k);
        if constexpr (S == Step::Fixed) {
            nimbo::lanes::store(b + k, (xh - xl) / factor);
        } else {
            const Lanes dd = nimbo::lanes::load(d + k);
            // Twice the interval as d + d, which is 2 d to the last bit.
            nimbo::lanes::store(b + k, (xh - xl) / (S == Step::Centred ? dd + dd : factor * dd));
            d_ok &= dd >= metre;
        }
        hi_ok &= xh <= absent;
    }
    bool hi_fine = true, d_fine = true;
    if (n >= kLanes) {
        for (int l = 0; l < kLanes; ++l) {
            hi_fine &= hi_ok[l] != 0;
            d_fine &= d_ok[l] != 0;
        }
    }
    if constexpr (S == Step::Centred)
        for (std::ptrdiff_t m = 0; m < std::min<std::ptrdiff_t>(n, 2); ++m)
            hi_fine &= lo[m] <= kAbsent;
    for (; k < n; ++k) {
        const float xh = hi[k], xl = lo[k], dd = S == Step::Fixed ? 1.0f : d[k];
        hi_fine &= xh <= kAbsent;
        d_fine &= dd >= 1.0f;
        b[k] = S == Step::Fixed ? (xh - xl) / factor : (xh - xl) / (factor * dd);
    }
    return (hi_fine ? kHiFine : 0u) | (d_fine ? kIntervalsFine : 0u);
}

// DDX row after row in one call: one-sided at the window's edge columns
// c1 and c2 (from 0; a point each, taken point by point), centred between,
// (a(i+1) - a(i-1)) / 2 dx; the rows whose centred run it cannot take
// whole into `redo`.
NIMBO_LANES_COPIES(void, plain_rows_x,
                   (const float* a, const float* dx, float* b, int32_t nx, int32_t j1, int32_t j2,
                    int32_t c1, int32_t c2, std::vector<int32_t>& redo),
                   (a, dx, b, nx, j1, j2, c1, c2, redo)) {
    const std::ptrdiff_t n = c2 - c1 - 1;
    for (int32_t j = j1; j <= j2; ++j) {
        const std::ptrdiff_t r = grid_at(nx, 1, j);
        const float *ar = a + r, *dr = dx + r;
        float* br = b + r;
        if (c1 == c2) {
            difference_run<false>(ar + c1, ar + c1, dr + c1, 0.0f, 1.0f, 1, br + c1);
            continue;
        }
        difference_run<false>(ar + c1 + 1, ar + c1, dr + c1, 0.0f, 1.0f, 1, br + c1);
        if (n > 0 && plain_lanes<Step::Centred>(ar + c1 + 2, ar + c1, dr + c1 + 1, 2.0f, n,
                                                br + c1 + 1) != kAllFine)
            redo.push_back(j);
        difference_run<false>(ar + c2, ar + c2 - 1, dr + c2, 0.0f, 1.0f, 1, br + c2);
    }
}

// The runs of DDY, row after row in one call: row j divides the
// difference of row jp (above it, or itself at the window's top) and row
// jm (below it, or itself at the bottom) over n points from column c (from
// 0); what each run found into found[j - j1], its lower neighbours left to
// the caller.
NIMBO_LANES_COPIES(void, plain_rows_y,
                   (const float* a, const float* d, float* b, int32_t nx, int32_t j1, int32_t j2,
                    int32_t c, std::ptrdiff_t n, float fixed, float ratio, unsigned char* found),
                   (a, d, b, nx, j1, j2, c, n, fixed, ratio, found)) {
    for (int32_t j = j1; j <= j2; ++j) {
        const int32_t jm = j == j1 ? j : j - 1, jp = j == j2 ? j : j + 1;
        const float factor = ((j == j1 || j == j2) ? 1.0f : 2.0f) * ratio;
        const float *hi = a + grid_at(nx, 1, jp) + c, *lo = a + grid_at(nx, 1, jm) + c;
        const std::ptrdiff_t r = grid_at(nx, 1, j) + c;
        unsigned f = 0;
        if (fixed > 0.0f) {
            if (fixed >= 1.0f && factor * fixed > 1.0E-10f)
                f = plain_lanes<Step::Fixed>(hi, lo, nullptr, factor * fixed, n, b + r) |
                    kIntervalsFine;
        } else if (factor > 1.0E-10f) {
            f = plain_lanes<Step::Intervals>(hi, lo, d + r, factor, n, b + r);
        }
        found[j - j1] = static_cast<unsigned char>(f);
    }
}

// Whether no value of a row is absent.
NIMBO_LANES_COPIES(bool, row_present, (const float* a, std::ptrdiff_t n), (a, n)) {
    bool present = true;
    for (std::ptrdiff_t k = 0; k < n; ++k)
        present &= a[k] <= kAbsent;
    return present;
}

} // namespace

void DDX(const float* a, float* b, const float* dx, int32_t nx, int32_t ny, int16_t i1, int16_t i2,
         int16_t j1, int16_t j2) {
    nimbo::trace("ddx start");
    if (i1 <= i2 && j1 <= j2) {
        const int32_t c1 = i1 - 1, c2 = i2 - 1;
        // Work space, filled before it is read: needs no reset.
        thread_local std::vector<int32_t> redo;
        redo.clear();
        plain_rows_x(a, dx, b, nx, j1, j2, c1, c2, redo);
        for (const int32_t j : redo) {
            const std::ptrdiff_t r = grid_at(nx, 1, j) + c1 + 1;
            difference_run<false>(a + r + 1, a + r - 1, dx + r, 0.0f, 2.0f, c2 - c1 - 1, b + r);
        }
        // Where the window's columns close the circle its edge columns are
        // neighbours across the seam: centred there too.
        const int32_t period = i1 == 1 && i2 == nx ? nimbo::window_circle(nx) : 0;
        if (period > 0)
            for (int32_t j = j1; j <= j2; ++j) {
                const float* ar = a + grid_at(nx, 1, j);
                const float* dr = dx + grid_at(nx, 1, j);
                float* br = b + grid_at(nx, 1, j);
                const std::ptrdiff_t last = nx - 1;
                difference_run<false>(ar + 1, ar + period - 1, dr, 0.0f, 2.0f, 1, br);
                difference_run<false>(ar + (period == nx ? 0 : 1), ar + last - 1, dr + last, 0.0f,
                                      2.0f, 1, br + last);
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
        const std::ptrdiff_t n = c2 - c1 + 1;
        const auto rows = static_cast<std::size_t>(j2 - j1 + 1);
        // Work space, filled before it is read: needs no reset.
        thread_local std::vector<unsigned char> found, present;
        found.assign(rows, 0);
        present.assign(rows, 0);
        plain_rows_y(a, dy, b, nx, j1, j2, c1, n, fixed, ratio, found.data());
        // Each row's values were checked as the upper neighbour of the row
        // below it (row j1, which never is, on its own): the lower
        // neighbour of row j was the upper one of row j - 2.
        present[0] = row_present(a + grid_at(nx, 1, j1) + c1, n);
        for (int32_t j = j1; j <= j2; ++j) {
            const int32_t jm = j == j1 ? j : j - 1, jp = j == j2 ? j : j + 1;
            const unsigned f = found[static_cast<std::size_t>(j - j1)];
            present[static_cast<std::size_t>(jp - j1)] = (f & kHiFine) != 0;
            if (f == kAllFine && present[static_cast<std::size_t>(jm - j1)]) continue;
            const float factor = ((j == j1 || j == j2) ? 1.0f : 2.0f) * ratio;
            const float* hi = a + grid_at(nx, 1, jp) + c1;
            const float* lo = a + grid_at(nx, 1, jm) + c1;
            const std::ptrdiff_t r = grid_at(nx, 1, j) + c1;
            if (fixed > 0.0f)
                difference_run<true>(hi, lo, dy + r, fixed, factor, n, b + r);
            else
                difference_run<false>(hi, lo, dy + r, fixed, factor, n, b + r);
        }
    }
    nimbo::trace("ddy end");
}

void nimbo::row_intervals(const float* dx, float* dy, std::ptrdiff_t n) {
    const float fixed = fixed_interval();
    const float ratio = row_ratio();
    for (std::ptrdiff_t k = 0; k < n; ++k)
        dy[k] = fixed > 0.0f ? fixed : dx[k] * ratio;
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
    // A grid whose columns close the circle has no edge columns: the first
    // and last are neighbours across the seam (a repeated meridian's
    // neighbours lie beside its two copies).
    const int32_t period = nimbo::window_circle(nx);
    if (i1 <= i2 && j1 <= j2) {
        for (int32_t j = j1; j <= j2; ++j) {
            // Neighbours clamped at the grid's edges (one-sided there).
            const int32_t jm = std::max(j - 1, 1), jp = std::min(j + 1, ny);
            const float fy = static_cast<float>(std::max(jp - jm, 1));
            const std::ptrdiff_t r = grid_at(nx, 1, j);
            const float* sm = s + grid_at(nx, 1, jm);
            const float* sp = s + grid_at(nx, 1, jp);
            // Columns ilo..ihi with x neighbours at offsets dm, dp, fx
            // intervals apart.
            const auto run = [&](int32_t ilo, int32_t ihi, int32_t dm, int32_t dp, float fx) {
                for (int32_t c = ilo - 1; c <= ihi - 1; ++c) {
                    const std::ptrdiff_t k = r + c;
                    const float xm = s[k + dm], xp = s[k + dp], ym = sm[c], yp = sp[c];
                    const float e = dxg[k];
                    const float d = fixed ? spacing : e * ratio;
                    // A spacing under a metre (a pole row, whose points are
                    // one) has no gradient along it.
                    const bool bad = nimbo::is_missing(xm) | nimbo::is_missing(xp) |
                                     nimbo::is_missing(ym) | nimbo::is_missing(yp) | !(d >= 1.0f) |
                                     !(e >= 1.0f);
                    const float val = (yp - ym) * v[k] / (fy * d) + (xp - xm) * u[k] / (e * fx);
                    out[k] = bad ? nimbo::GMISS : val;
                }
            };
            const int32_t lo = std::max<int32_t>(i1, 2), hi = std::min<int32_t>(i2, nx - 1);
            if (i1 <= 1 && i2 >= 1) {
                if (period > 0)
                    run(1, 1, period - 1, 1, 2.0f);
                else
                    run(1, 1, 0, nx > 1 ? 1 : 0, 1.0f);
            }
            if (lo <= hi) run(lo, hi, -1, 1, 2.0f);
            if (i1 <= nx && i2 >= nx && nx > 1) {
                if (period > 0)
                    run(nx, nx, -1, period == nx ? 1 - nx : 2 - nx, 2.0f);
                else
                    run(nx, nx, -1, 0, 1.0f);
            }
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

// A row's few thousand brackets are summed in eight lanes, lane by lane.
using nimbo::lanes::kLanes;
using nimbo::lanes::Lanes;
using nimbo::lanes::load;
using nimbo::lanes::store;
// Adds the lanes to the single-point remainder `tail`, lane by lane.
[[gnu::always_inline]] inline double lane_total(const Lanes& s, double tail) {
    for (int l = 0; l < kLanes; ++l)
        tail += s[l];
    return tail;
}

// One row of vorticity: U/MU of the row above into `above` (that of the row
// below is `below`), the vorticity into `z`; returns the sum of the row's
// brackets d = Z/M^2. A row of one value of each factor: qu = 1/MU,
// qv = 1/MV, m2 = M^2.
NIMBO_LANES_COPIES(double, vorticity_row,
                   (const float* __restrict u1, const float* __restrict v0,
                    const float* __restrict below, std::ptrdiff_t n, float qu, float qv, float m2,
                    float rdx, float rdy, float* __restrict above, float* __restrict z),
                   (u1, v0, below, n, qu, qv, m2, rdx, rdy, above, z)) {
    Lanes s = {};
    std::ptrdiff_t c = 0;
    for (; c + kLanes <= n; c += kLanes) {
        const Lanes uq = load(u1 + c) * qu;
        const Lanes dv = (load(v0 + c + 1) - load(v0 + c)) * qv;
        store(above + c, uq);
        const Lanes d = dv * rdx - (uq - load(below + c)) * rdy;
        s += d;
        store(z + c, m2 * d);
    }
    double tail = 0.0;
    for (; c < n; ++c) {
        const float uq = u1[c] * qu;
        const float dv = (v0[c + 1] - v0[c]) * qv;
        above[c] = uq;
        const float d = dv * rdx - (uq - below[c]) * rdy;
        tail += d;
        z[c] = m2 * d;
    }
    return lane_total(s, tail);
}

// The row with its factors at every point: ru = 1/MU, rv = 1/MV (one more
// point), m2 = M^2.
NIMBO_LANES_COPIES(double, vorticity_row,
                   (const float* __restrict u1, const float* __restrict v0,
                    const float* __restrict below, std::ptrdiff_t n, const float* __restrict ru,
                    const float* __restrict rv, const float* __restrict m2, float rdx, float rdy,
                    float* __restrict above, float* __restrict z),
                   (u1, v0, below, n, ru, rv, m2, rdx, rdy, above, z)) {
    Lanes s = {};
    std::ptrdiff_t c = 0;
    for (; c + kLanes <= n; c += kLanes) {
        const Lanes uq = load(u1 + c) * load(ru + c);
        const Lanes dv = load(v0 + c + 1) * load(rv + c + 1) - load(v0 + c) * load(rv + c);
        store(above + c, uq);
        const Lanes d = dv * rdx - (uq - load(below + c)) * rdy;
        s += d;
        store(z + c, load(m2 + c) * d);
    }
    double tail = 0.0;
    for (; c < n; ++c) {
        const float uq = u1[c] * ru[c];
        const float dv = v0[c + 1] * rv[c + 1] - v0[c] * rv[c];
        above[c] = uq;
        const float d = dv * rdx - (uq - below[c]) * rdy;
        tail += d;
        z[c] = m2[c] * d;
    }
    return lane_total(s, tail);
}
// True where MU and M are each one value along a row of n points and MV
// along its n+1 (a NaN never equals the row's value).
NIMBO_LANES_COPIES(bool, one_value_each,
                   (const float* __restrict mu1, const float* __restrict mv0,
                    const float* __restrict mm, std::ptrdiff_t n),
                   (mu1, mv0, mm, n)) {
    const float mu = mu1[0], mv = mv0[0], m = mm[0];
    int differ = mv0[n] != mv;
    for (std::ptrdiff_t c = 0; c < n; ++c)
        differ |= (mu1[c] != mu) | (mv0[c] != mv) | (mm[c] != m);
    return differ == 0;
}

// The factors of a row at every point: ru = 1/MU, rv = 1/MV (n+1 points),
// m2 = M^2; returns the sum of 1/M^2. The three reciprocals of a point come
// from one division, 1/(MU MV M^2).
NIMBO_LANES_COPIES(double, point_factors,
                   (const float* __restrict mu1, const float* __restrict mv0,
                    const float* __restrict mm, std::ptrdiff_t n, float* __restrict ru,
                    float* __restrict rv, float* __restrict m2),
                   (mu1, mv0, mm, n, ru, rv, m2)) {
    // Lanes or one point: the reciprocals of MU and MV, M^2, and 1/M^2 added
    // to the weight.
    const auto point = [](const auto& mu, const auto& mv, const auto& m, auto& qu, auto& qv,
                          auto& q, auto& weight) {
        q = m * m;
        const auto p = mu * mv;
        const auto r = 1.0f / (p * q);
        qu = mv * q * r;
        qv = mu * q * r;
        weight += p * r;
    };
    Lanes s = {};
    std::ptrdiff_t c = 0;
    for (; c + kLanes <= n; c += kLanes) {
        Lanes qu, qv, q;
        point(load(mu1 + c), load(mv0 + c), load(mm + c), qu, qv, q, s);
        store(ru + c, qu);
        store(rv + c, qv);
        store(m2 + c, q);
    }
    double tail = 0.0;
    for (; c < n; ++c) {
        float w = 0.0f;
        point(mu1[c], mv0[c], mm[c], ru[c], rv[c], m2[c], w);
        tail += w;
    }
    rv[n] = 1.0f / mv0[n];
    return lane_total(s, tail);
}

using Factors = nimbo::VorticityFactors;

// The factors of row j of vorticity into `row`; where they differ along the
// row, its points into `points` (3(n1-2)+1 values: 1/MU, 1/MV, M^2), and
// `row.at` is left for the caller to set.
bool form_row(const float* m, const float* mu, const float* mv, int32_t n1, int32_t j,
              Factors::Row& row, float* points) {
    const std::ptrdiff_t nc = std::max(n1 - 2, 0);
    // Row j of MV; row j+1 of MU; the mass factors from column 2 of row j+1.
    const float* mu1 = mu + grid_at(n1 - 2, 1, j + 1);
    const float* mv0 = mv + grid_at(n1 - 1, 1, j);
    const float* mm = m + grid_at(n1, 2, j + 1);
    row = Factors::Row{};
    if (nc == 0) return false;
    if (one_value_each(mu1, mv0, mm, nc)) {
        row.qu = 1.0f / mu1[0];
        row.qv = 1.0f / mv0[0];
        row.m2 = mm[0] * mm[0];
        row.weight = static_cast<double>(nc) * (1.0f / row.m2);
        return false;
    }
    row.weight = point_factors(mu1, mv0, mm, nc, points, points + nc, points + 2 * nc + 1);
    return true;
}

// The vorticity of the wind on the grid whose first row of MU is `first_mu`;
// factors(j) gives the factors of row j and its points (or null).
template <class RowFactors>
void vorticity(const float* u, const float* v, float* z, float& avg, const float* first_mu,
               float dx, float dy, int32_t n1, int32_t n2, RowFactors factors) {
    if (n2 - 2 < 1) {
        avg = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    const int32_t lu = n1 - 2, lv = n1 - 1; // leading dimensions
    const std::ptrdiff_t nc = std::max(n1 - 2, 0);
    // U/MU of two neighbouring rows, each formed once.
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<float> below, above;
    for (auto* r : {&below, &above})
        r->resize(static_cast<std::size_t>(nc));
    ratio(u + grid_at(lu, 1, 1), first_mu, nc, below.data());
    const float rdx = 1.0f / dx, rdy = 1.0f / dy;
    const double area = static_cast<double>(dx) * dy;
    double sum = 0.0, total = 0.0;
    for (int32_t j = 1; j <= n2 - 2; ++j) {
        // Row j of V and Z; row j+1 of U.
        const float* u1 = u + grid_at(lu, 1, j + 1);
        const float* v0 = v + grid_at(lv, 1, j);
        float* zr = z + grid_at(lu, 1, j);
        const auto [row, ru] = factors(j);
        const double brackets = ru ? vorticity_row(u1, v0, below.data(), nc, ru, ru + nc,
                                                   ru + 2 * nc + 1, rdx, rdy, above.data(), zr)
                                   : vorticity_row(u1, v0, below.data(), nc, row.qu, row.qv, row.m2,
                                                   rdx, rdy, above.data(), zr);
        sum += brackets * area;
        total += row.weight * area;
        std::swap(below, above);
    }
    avg = area_mean(sum, total);
}

struct RowAndPoints {
    Factors::Row row;
    const float* points;
};

} // namespace

void nimbo::VorticityFactors::form(const float* m, const float* mu, const float* mv,
                                   int32_t grid_n1, int32_t grid_n2) {
    n1 = grid_n1;
    n2 = grid_n2;
    const std::size_t per_row = static_cast<std::size_t>(3 * std::max(n1 - 2, 0) + 1);
    rows.assign(static_cast<std::size_t>(std::max(n2 - 2, 0)), Row{});
    first_mu.assign(mu, mu + (rows.empty() ? 0 : std::max(n1 - 2, 0)));
    points.clear();
    for (int32_t j = 1; j <= n2 - 2; ++j) {
        const std::size_t at = points.size();
        points.resize(at + per_row);
        Row& row = rows[static_cast<std::size_t>(j - 1)];
        if (form_row(m, mu, mv, n1, j, row, points.data() + at))
            row.at = static_cast<std::ptrdiff_t>(at);
        else
            points.resize(at);
    }
}

nimbo::VorticityFactors nimbo::VorticityFactors::unit(int32_t n1, int32_t n2) {
    VorticityFactors f;
    f.n1 = n1;
    f.n2 = n2;
    const std::ptrdiff_t nc = std::max(n1 - 2, 0);
    f.rows.assign(static_cast<std::size_t>(std::max(n2 - 2, 0)),
                  Row{1.0f, 1.0f, 1.0f, -1, static_cast<double>(nc)});
    f.first_mu.assign(static_cast<std::size_t>(f.rows.empty() ? 0 : nc), 1.0f);
    return f;
}

// The factors are formed row by row as the rows are reached, the points of
// a row in a scratch row.
void VORTI(const float* u, const float* v, float* z, float& avg, const float* m, const float* mu,
           const float* mv, float dx, float dy, int32_t n1, int32_t n2) {
    nimbo::trace("vorti START ");
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<float> points;
    points.resize(static_cast<std::size_t>(3 * std::max(n1 - 2, 0) + 1));
    vorticity(u, v, z, avg, mu, dx, dy, n1, n2, [&](int32_t j) {
        RowAndPoints r{};
        const bool each = form_row(m, mu, mv, n1, j, r.row, points.data());
        r.points = each ? points.data() : nullptr;
        return r;
    });
    nimbo::trace("vorti END ");
}

void VORTI(const float* u, const float* v, float* z, float& avg, const nimbo::VorticityFactors& f,
           float dx, float dy) {
    nimbo::trace("vorti START ");
    vorticity(u, v, z, avg, f.first_mu.data(), dx, dy, f.n1, f.n2, [&](int32_t j) {
        const Factors::Row& row = f.rows[static_cast<std::size_t>(j - 1)];
        return RowAndPoints{row, row.at < 0 ? nullptr : f.points.data() + row.at};
    });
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
