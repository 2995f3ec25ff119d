/*
 * Computes Ertel potential vorticity at one pressure level from a column of wind and potential
 * temperature. CALCERPV gathers the map fields, the level list and the column, then hands them to
 * the Ertel class, whose run method does the numerical work in a fixed order: stability floor,
 * corner geopotential, streamfunction relaxation, Q on half levels, interpolation to the level.
 * Levels count from 1 and half levels from 0, and the two relaxed streamfunctions are members
 * because the Q step reads them later. The output is filled with missing values before anything
 * can fail.
 */
#include "diagnostics/dynamic/ertel.h"

#include <algorithm>
#include <cmath>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "fields/routes.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace nimbo {

void ErtelColumn::allocate(int32_t nx_, int32_t ny_, int32_t n) {
    nx = std::max(nx_, 0);
    ny = std::max(ny_, 0);
    // points() reads nx and ny, so both must be set before this line; negative sizes have become 0
    // by then.
    const std::size_t np = points(), levels = static_cast<std::size_t>(std::max(n, 0));
    pressure.assign(levels, 0.0f);
    u.assign(levels * np, 0.0f);
    v.assign(levels * np, 0.0f);
    theta.assign(levels * np, 0.0f);
    height.assign(np, 0.0f);
    dmap.assign(np, 0.0f);
    coriolis.assign(np, 0.0f);
}

namespace {

constexpr double kCp = 1004.5;        // J/(kg K), of the Exner function
constexpr double kKappa = 0.2857143;  // R / cp
constexpr double kGKappa = 2.8028574; // g kappa
constexpr float kGravity = 9.81f;
constexpr float kF0 = 1.0E-4f;        // the streamfunction's Coriolis parameter (1/s)
constexpr float kFloor = 1.0E-8f;     // least absolute vorticity and Q (SI)
constexpr int32_t kSweeps = 500;      // relaxation sweeps at most
constexpr float kSweepEnd = 10000.0f; // a sweep with no |R| above this ends the relaxation

// The floor where f >= 0, mirrored where f < 0.
double floored(double x, double floor, bool north) {
    // With a floor of 1E-8, -3E-9 becomes 1E-8 in the north, and 3E-9 becomes -1E-8 in the south.
    return north ? std::max(x, floor) : std::min(x, -floor);
}

// The vertical coordinate of the column: PI at levels 1..N (index 0 not
// used), PI and the pressure (Pa) at half levels 0..N.
struct Exner {
    std::vector<double> pi, half, half_pressure;

    // PI falls with height: 1000 hPa gives 1004.5 and 850 hPa about 958.9. Steps taken upward are
    // therefore negative, and the signs in the formulas below count on it.
    explicit Exner(const std::vector<float>& p) {
        const auto n = p.size();
        pi.assign(n + 1, 0.0);
        half.assign(n + 1, 0.0);
        half_pressure.assign(n + 1, 0.0);
        for (std::size_t k = 1; k <= n; ++k)
            pi[k] = kCp * std::pow(static_cast<double>(p[k - 1]) / 1000.0, kKappa);
        for (std::size_t h = 1; h < n; ++h)
            half[h] = 0.5 * (pi[h] + pi[h + 1]);
        // The outer half levels mirror their inner neighbours, so that level 1 lies midway between
        // half levels 0 and 1, and level N midway between N-1 and N.
        half[0] = 2.0 * pi[1] - half[1];
        half[n] = 2.0 * pi[n] - half[n - 1];
        // This inverts the PI formula and gives Pa, not hPa: the factor 26.826962 is about 100000
        // to the power kKappa, so a PI of 1004.5 comes back as about 100000 Pa.
        for (std::size_t h = 0; h <= n; ++h)
            half_pressure[h] = std::pow(26.826962 * half[h] / kCp, 3.4999998);
    }
    double step(int32_t k) const { return pi[k + 1] - pi[k]; }
    double half_step(int32_t h) const { return half[h + 1] - half[h]; }
};

class Ertel {
  public:
    // The column is held by reference and its theta is changed in place, so it must outlive this
    // object. The Exner levels are worked out here once, from the pressures as they are now.
    Ertel(ErtelColumn& c)
        : c_(c), nx_(c.nx), ny_(c.ny), n_(c.levels()), np_(c.points()), exner_(c.pressure) {}

    ErtelResult run(int32_t k, std::span<float> out, bool prune);

  private:
    const float* plane(const std::vector<float>& g, int32_t k) const {
        return g.data() + static_cast<std::size_t>(k - 1) * np_;
    }
    float* plane(std::vector<float>& g, int32_t k) {
        return g.data() + static_cast<std::size_t>(k - 1) * np_;
    }

    void floor_stability();
    std::vector<float> corner_geopotential() const;
    // The sweeps made, or 0 when the layer holds a missing point.
    int32_t relax(int32_t h, float corner_phi, std::vector<float>& psi);
    void boundary_walk(int32_t h, float p0, float c, float* psi) const;

    // A wind that could not be formed keeps ok false, and the caller then leaves its point
    // missing.
    struct HalfWind {
        double u = 0, v = 0;
        bool ok = false;
    };
    HalfWind half_wind(int32_t h, std::size_t q, double s, bool north) const;
    void half_level_q(int32_t h, std::vector<float>& q) const;

    ErtelColumn& c_;
    int32_t nx_, ny_, n_;
    std::size_t np_;
    Exner exner_;
    // An empty vector stands for a streamfunction that was not relaxed or whose layer had a
    // missing point; half_wind tests for it.
    std::vector<float> psi_low_, psi_high_; // layer streamfunctions of half levels 1 and N-1
};

// theta(k+1) >= theta(k) + 0.01 upward, from the nearest level below that
// has a value.
void Ertel::floor_stability() {
    for (std::size_t q = 0; q < np_; ++q) {
        // `below` takes the value after raising, so a lift carries on upward: 300, 299, 299.5
        // becomes 300, 300.01, 300.02. Missing levels are passed over and stay missing.
        float below = GMISS;
        for (int32_t k = 1; k <= n_; ++k) {
            float& t = plane(c_.theta, k)[q];
            if (is_absent(t)) continue;
            if (!is_absent(below)) t = std::max(t, below + 0.01f);
            below = t;
        }
    }
}

// The hydrostatic geopotential of half levels 0..N at the first point.
std::vector<float> Ertel::corner_geopotential() const {
    // Entries above the first missing theta stay GMISS, and relax refuses to start from such a
    // value.
    std::vector<float> phi(static_cast<std::size_t>(n_) + 1, GMISS);
    const float z = c_.height[0], t1 = plane(c_.theta, 1)[0];
    if (is_absent(z) || is_absent(t1)) return phi;
    // Level 1 lies half a layer above half level 0. The step is negative, so adding it gives a
    // lower geopotential than that of the level itself.
    phi[0] = kGravity * z + t1 * static_cast<float>(exner_.half_step(0)) / 2.0f;
    for (int32_t h = 0; h < n_; ++h) {
        const float t = plane(c_.theta, h + 1)[0];
        if (is_absent(t)) break;
        // Theta of level h+1 stands for the whole layer between half levels h and h+1; minus a
        // negative step makes the geopotential grow upward.
        phi[static_cast<std::size_t>(h) + 1] =
            phi[static_cast<std::size_t>(h)] - t * static_cast<float>(exner_.half_step(h));
    }
    return phi;
}

// The frame of the layer streamfunction: from the start value, around the
// grid (east along row 1, north along column NX, west along row NY, south
// along column 1) by the wind across each step, less c a step.
void Ertel::boundary_walk(int32_t h, float p0, float c, float* psi) const {
    const float *u0 = plane(c_.u, h), *u1 = plane(c_.u, h + 1);
    const float *v0 = plane(c_.v, h), *v1 = plane(c_.v, h + 1);
    const float* s = c_.dmap.data();
    const auto at = [&](int32_t i, int32_t j) {
        return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx_) +
               static_cast<std::size_t>(i - 1);
    };
    // The layer-mean flow times the length of the step between a and b.
    const auto across = [&](const float* w0, const float* w1, std::size_t a, std::size_t b) {
        // The divisor 8 joins two means: four winds (by 4) and two spacings (by 2).
        return (w0[a] + w1[a] + w0[b] + w1[b]) * (s[a] + s[b]) / 8.0f;
    };
    // The signs below follow from v = dpsi/dx and u = -dpsi/dy: v is added going east and taken
    // off going west, u is taken off going north and added going south. The last step writes the
    // first corner again, so on return psi[0] less p0 is the amount by which the loop fails to
    // close.
    psi[at(1, 1)] = p0;
    for (int32_t i = 2; i <= nx_; ++i)
        psi[at(i, 1)] = psi[at(i - 1, 1)] - c + across(v0, v1, at(i, 1), at(i - 1, 1));
    for (int32_t j = 2; j <= ny_; ++j)
        psi[at(nx_, j)] = psi[at(nx_, j - 1)] - c - across(u0, u1, at(nx_, j), at(nx_, j - 1));
    for (int32_t i = nx_ - 1; i >= 1; --i)
        psi[at(i, ny_)] = psi[at(i + 1, ny_)] - c - across(v0, v1, at(i, ny_), at(i + 1, ny_));
    for (int32_t j = ny_ - 1; j >= 1; --j)
        psi[at(1, j)] = psi[at(1, j + 1)] - c + across(u0, u1, at(1, j), at(1, j + 1));
}

// The layer streamfunction of half level h: lap(psi) = zeta (the layer's
// relative vorticity, kept so that zeta + f is at least 1E-8 in size), the
// frame integrated from the wind starting at the geopotential over f0.
int32_t Ertel::relax(int32_t h, float corner_phi, std::vector<float>& psi) {
    const float *u0 = plane(c_.u, h), *u1 = plane(c_.u, h + 1);
    const float *v0 = plane(c_.v, h), *v1 = plane(c_.v, h + 1);
    const float *s = c_.dmap.data(), *f = c_.coriolis.data();
    if (is_absent(corner_phi)) return 0;
    // One missing point anywhere rules out the layer, because each sweep passes values on to the
    // neighbours and would spread it over the grid. The test !(s > 0) also catches a spacing that
    // is not a number.
    for (std::size_t q = 0; q < np_; ++q)
        if (is_absent(u0[q]) || is_absent(u1[q]) || is_absent(v0[q]) || is_absent(v1[q]) ||
            is_absent(f[q]) || is_absent(s[q]) || !(s[q] > 0.0f))
            return 0;

    const auto nx = static_cast<std::size_t>(nx_);
    std::vector<float> force(np_, 0.0f);
    psi.assign(np_, 0.0f);
    for (int32_t j = 2; j < ny_; ++j)
        for (int32_t i = 2; i < nx_; ++i) {
            const std::size_t q =
                static_cast<std::size_t>(j - 1) * nx + static_cast<std::size_t>(i - 1);
            const float dv = 0.5f * ((v0[q + 1] + v1[q + 1]) - (v0[q - 1] + v1[q - 1]));
            const float du = 0.5f * ((u0[q + nx] + u1[q + nx]) - (u0[q - nx] + u1[q - nx]));
            float zeta = (dv - du) / (2.0f * s[q]);
            // The floor applies to zeta + f but is imposed on zeta: with f = 1E-4, zeta may not
            // fall below 1E-8 - 1E-4 = -9.999E-5.
            zeta = f[q] >= 0.0f ? std::max(zeta, kFloor - f[q]) : std::min(zeta, -kFloor - f[q]);
            // Multiplied by the spacing squared, the forcing can be compared directly with the
            // undivided five-point sum in the sweeps.
            force[q] = zeta * s[q] * s[q];
        }

    const float p0 = corner_phi / kF0;
    boundary_walk(h, p0, 0.0f, psi.data());
    // The first walk, made without a correction, measures the closing error. It is shared evenly
    // among the steps of the frame, 2 (nx + ny) - 4 of them (14 on a 5 by 4 grid), and the second
    // walk then ends where it began, apart from rounding.
    const float c = (psi[0] - p0) / static_cast<float>(2 * (nx_ + ny_) - 4);
    if (c != 0.0f) boundary_walk(h, p0, c, psi.data());

    // Over-relaxation; below 8 points a side the factor would fall under
    // Gauss-Seidel's (and below 5 make the sweeps diverge).
    const float a = static_cast<float>(nx_ - 1), b = static_cast<float>(ny_ - 1);
    // The factor already holds the quarter of the five-point formula, so 0.25 is plain
    // Gauss-Seidel. A 101 by 101 grid gives about 0.484; 7 by 7 would give 0.238 and is raised to
    // 0.25.
    const float w =
        std::max(0.25f * (2.0f - 3.1415927f * std::sqrt(2.0f / (a * a) + 2.0f / (b * b))), 0.25f);
    int32_t sweep = 1;
    for (;; ++sweep) {
        // Counts the points that still moved by more than kSweepEnd in this sweep.
        int32_t large = 0;
        for (int32_t j = 2; j < ny_; ++j) {
            float* row = psi.data() + static_cast<std::size_t>(j - 1) * nx;
            const float* fr = force.data() + static_cast<std::size_t>(j - 1) * nx;
            for (std::size_t i = 1; i + 1 < nx; ++i) {
                // The row is updated in place, so the west and south neighbours already have this
                // sweep's values. The frame is read but not changed, which keeps the boundary from
                // the walk.
                const float r = w * (row[i + 1] + row[i - 1] + row[i + nx] + row[i - nx] -
                                     4.0f * row[i] - fr[i]);
                row[i] += r;
                large += std::fabs(r) > kSweepEnd;
            }
        }
        // Reaching kSweeps is not an error: the field is used as it stands. The count starts at 1,
        // which leaves 0 free to mean a missing point.
        if (large == 0 || sweep == kSweeps) break;
    }
    return sweep;
}

// The layer-mean wind of half level h at the interior point q: the mean of
// levels h and h+1, or at half levels 0 and N the wind of the streamfunction
// one hydrostatic step beyond the relaxed half level.
Ertel::HalfWind Ertel::half_wind(int32_t h, std::size_t q, double s, bool north) const {
    HalfWind w;
    // Half levels with a level on both sides need no streamfunction. Only 0 and N go on to the
    // part below.
    if (h >= 1 && h < n_) {
        const float u0 = plane(c_.u, h)[q], u1 = plane(c_.u, h + 1)[q];
        const float v0 = plane(c_.v, h)[q], v1 = plane(c_.v, h + 1)[q];
        if (is_absent(u0) || is_absent(u1) || is_absent(v0) || is_absent(v1)) return w;
        w.u = 0.5 * (static_cast<double>(u0) + u1);
        w.v = 0.5 * (static_cast<double>(v0) + v1);
        w.ok = true;
        return w;
    }
    const bool low = h == 0;
    const std::vector<float>& psi = low ? psi_low_ : psi_high_;
    if (psi.empty()) return w;
    const float* t = plane(c_.theta, low ? 1 : n_);
    const float f0 = north ? kF0 : -kF0;
    // The geopotential changes by -theta dPI going up. Half level 0 is reached downward from 1,
    // hence the plus sign, and N upward from N-1, hence the minus.
    const float step = low ? static_cast<float>(exner_.half_step(0)) / f0
                           : -static_cast<float>(exner_.half_step(n_ - 1)) / f0;
    const auto nx = static_cast<std::size_t>(nx_);
    const std::size_t e = q + 1, west = q - 1, north_q = q + nx, south = q - nx;
    for (std::size_t p : {e, west, north_q, south})
        if (is_absent(t[p])) return w;
    // Only the four neighbours are evaluated, so q must be an interior point and theta at q itself
    // is not needed here.
    const auto beyond = [&](std::size_t p) { return psi[p] + t[p] * step; };
    w.u = -(static_cast<double>(beyond(north_q)) - beyond(south)) / (2.0 * s);
    w.v = (static_cast<double>(beyond(e)) - beyond(west)) / (2.0 * s);
    w.ok = true;
    return w;
}

// Q of half level h (1..N-1) at the interior points, edges extrapolated.
void Ertel::half_level_q(int32_t h, std::vector<float>& out) const {
    // Points skipped below keep this missing value.
    out.assign(np_, GMISS);
    const float *u0 = plane(c_.u, h), *u1 = plane(c_.u, h + 1);
    const float *v0 = plane(c_.v, h), *v1 = plane(c_.v, h + 1);
    const float *t0 = plane(c_.theta, h), *t1 = plane(c_.theta, h + 1);
    const double dpi = exner_.step(h);
    const double spread = exner_.half[h + 1] - exner_.half[h - 1];
    // The factor is negative, and so is dTheta/dPI in a stable layer, so Q comes out positive in
    // the north. For levels 1000 and 850 hPa the factor is about -0.0298; with theta 5 K higher at
    // the upper level, absolute vorticity 1E-4 and no shear, Q is about 3.3E-7, or 0.33 PVU.
    const double factor = -kGKappa * exner_.half[h] / exner_.half_pressure[h];
    const auto nx = static_cast<std::size_t>(nx_);
    for (int32_t j = 2; j < ny_; ++j)
        for (int32_t i = 2; i < nx_; ++i) {
            const std::size_t q =
                static_cast<std::size_t>(j - 1) * nx + static_cast<std::size_t>(i - 1);
            const float s = c_.dmap[q], f = c_.coriolis[q];
            if (is_absent(s) || !(s > 0.0f) || is_absent(f)) continue;
            const std::size_t e = q + 1, w = q - 1, n = q + nx, so = q - nx;
            // Theta is needed at the point and its four neighbours, but v only to the east and
            // west and u only to the north and south, as the differences use them. The winds at
            // the point itself are tested in half_wind.
            bool missing = is_absent(t0[q]) || is_absent(t1[q]);
            for (std::size_t p : {e, w, n, so})
                missing = missing || is_absent(t0[p]) || is_absent(t1[p]);
            for (std::size_t p : {e, w})
                missing = missing || is_absent(v0[p]) || is_absent(v1[p]);
            for (std::size_t p : {n, so})
                missing = missing || is_absent(u0[p]) || is_absent(u1[p]);
            if (missing) continue;
            const bool north = f >= 0.0f;
            // For h = 1 the lower wind comes from psi_low_, and for h = N-1 the upper one from
            // psi_high_, so those relaxations must be done before this call.
            const HalfWind above = half_wind(h + 1, q, s, north);
            const HalfWind below = half_wind(h - 1, q, s, north);
            if (!above.ok || !below.ok) continue;

            const double two_s = 2.0 * s;
            const auto mean_diff = [](const float* a, const float* b, std::size_t hi,
                                      std::size_t lo) {
                return 0.5 * ((static_cast<double>(a[hi]) + b[hi]) -
                              (static_cast<double>(a[lo]) + b[lo]));
            };
            const double zeta_a = floored(
                f + (mean_diff(v0, v1, e, w) - mean_diff(u0, u1, n, so)) / two_s, kFloor, north);
            const double stability = (static_cast<double>(t1[q]) - t0[q]) / dpi;
            const double gx = mean_diff(t0, t1, e, w) / two_s;
            const double gy = mean_diff(t0, t1, n, so) / two_s;
            const double u_pi = (above.u - below.u) / spread;
            const double v_pi = (above.v - below.v) / spread;
            const double value = factor * (zeta_a * stability + u_pi * gy - v_pi * gx);
            out[q] = static_cast<float>(floored(value, kFloor, north));
        }
    fill_frame(out.data(), nx_, ny_, FrameRule::kEdgeSum);
}

ErtelResult Ertel::run(int32_t k, std::span<float> out, bool prune) {
    ErtelResult result;
    // Filled first, so that each early return leaves the whole output missing.
    std::fill(out.begin(), out.end(), GMISS);
    if (k < 1 || k > n_ || n_ < 3 || nx_ < 3 || ny_ < 3) {
        result.status = k < 1 || k > n_ ? kErtelLevelNotInColumn : kErtelGridTooSmall;
        return result;
    }
    floor_stability();

    // Q of half levels 0 and N is that of 1 and N-1.
    const auto computed = [&](int32_t h) { return std::clamp(h, 1, n_ - 1); };
    const int32_t below = computed(k - 1), above = computed(k);
    // Only Q of half levels 1 and N-1 reads a streamfunction. With N = 5, level 2 needs the low
    // one and level 3 neither; with N = 3, level 2 needs both.
    const bool need_low = below == 1 || above == 1;
    const bool need_high = below == n_ - 1 || above == n_ - 1;

    // This has to follow floor_stability, since it integrates the raised theta.
    const std::vector<float> phi = corner_geopotential();
    std::vector<float> scratch;
    for (int32_t h = 1; h < n_; ++h) {
        const bool low = h == 1 && need_low, high = h == n_ - 1 && need_high;
        if (prune && !low && !high) continue;
        // N of at least 3 keeps half levels 1 and N-1 apart, so the two kept fields cannot
        // overwrite each other.
        std::vector<float>& psi = h == 1 ? psi_low_ : h == n_ - 1 ? psi_high_ : scratch;
        const int32_t sweeps = relax(h, phi[static_cast<std::size_t>(h)], psi);
        ++result.relaxations;
        result.sweeps = std::max(result.sweeps, sweeps);
        if (sweeps == 0) {
            // Clearing marks the field as missing for half_wind. Without pruning, a failed
            // relaxation that the requested level does not need is passed over, so the status is
            // the same either way.
            psi.clear();
            if (low || high) {
                result.status = kErtelRelaxationMissing;
                return result;
            }
        }
    }

    // Indexed by half level; those not computed stay empty, and only `below` and `above` are read
    // afterwards.
    std::vector<std::vector<float>> q(static_cast<std::size_t>(n_));
    for (int32_t h = 1; h < n_; ++h)
        if (!prune || h == below || h == above) half_level_q(h, q[static_cast<std::size_t>(h)]);

    const float* qa = q[static_cast<std::size_t>(above)].data();
    const float* qb = q[static_cast<std::size_t>(below)].data();
    // The weight is the share of the way from the upper half level down to level k. With PI steps
    // of -40 below and -60 above the level it is -30 / -50 = 0.6, so Q of 2 above and 1 below
    // gives 1.4. At the end levels both Q are the same field and the weight has no effect.
    const double weight = (exner_.half[k] - exner_.pi[k]) / exner_.half_step(k - 1);
    for (std::size_t p = 0; p < np_; ++p) {
        if (is_absent(qa[p]) || is_absent(qb[p])) continue;
        const double at_k = qa[p] - (static_cast<double>(qa[p]) - qb[p]) * weight;
        out[p] = static_cast<float>(at_k * 1.0E6);
    }
    return result;
}

} // namespace

ErtelResult ertel_potential_vorticity(ErtelColumn& column, int32_t k, std::span<float> out,
                                      bool prune) {
    return Ertel(column).run(k, out, prune);
}

} // namespace nimbo

namespace {

using nimbo::C4;
using nimbo::C8;

// Leaves the request set to the last level it reached, so the caller must hold a
// RequestWordsGuard. The column's grids must already have their sizes, because the fetches write
// straight into them.
nimbo::DiagnosticStatus gather_column(const nimbo::ColumnLevels& levels, nimbo::ErtelColumn& c) {
    const std::size_t np = c.points();
    nimbo::FieldFetcher fetch(c.nx, c.ny);
    for (int32_t k = 1; k <= levels.size(); ++k) {
        const auto at = static_cast<std::size_t>(k - 1) * np;
        nimbo::request_single_level(levels.codes[static_cast<std::size_t>(k - 1)]);
        c.pressure[static_cast<std::size_t>(k - 1)] =
            static_cast<float>(levels.values[static_cast<std::size_t>(k - 1)]);
        for (auto [name, grid] : {std::pair{"UGRD", &c.u}, {"VGRD", &c.v}, {"THTA", &c.theta}})
            if (const nimbo::DiagnosticStatus st = fetch(name, grid->data() + at);
                st != nimbo::kNoFailure)
                return st;
        // One height plane is enough: the geopotential of the other levels is built up from theta.
        if (k == 1)
            if (const nimbo::DiagnosticStatus st = fetch("HGHT", c.height.data());
                st != nimbo::kNoFailure)
                return st;
    }
    return nimbo::kNoFailure;
}

} // namespace

void CALCERPV(float* grid, int32_t nx, int32_t ny, int16_t ngrid, nimbo::DiagnosticStatus& ierr) {
    using namespace nimbo;
    trace("CALCERPV START");
    ierr = kNoFailure;
    const std::size_t np =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    // Slots count from 1, so slot 3 starts 2 np values in; a number below 1 is taken as slot 1.
    const std::span<float> out(
        grid + static_cast<std::size_t>(std::max<int16_t>(ngrid, 1) - 1) * np, np);
    std::fill(out.begin(), out.end(), GMISS);

    const auto finish = [&](DiagnosticStatus status) {
        ierr = status;
        trace("CALCERPV END");
    };
    ErtelColumn column;
    column.nx = nx;
    column.ny = ny;
    std::vector<float> dmap(np), coriolis(np);
    // A map field that is not delivered hands its status on as CALCERPV's.
    FieldStatus st;
    field_routes().mpfltn(dmap, C8("DMAP"), st);
    if (st != kNoFailure) return finish(handed_on<DiagnosticStatus>(st));
    field_routes().mpfltn(coriolis, C8("FFFF"), st);
    if (st != kNoFailure) return finish(handed_on<DiagnosticStatus>(st));

    ColumnLevels levels;
    // The default minimum of 5 levels applies here, which also meets the 3 levels that run needs.
    if (const DiagnosticStatus s = read_column_levels("CALCERPV", levels); s != kNoFailure)
        return finish(s);
    // Must be in place before gather_column changes the request. It also holds the level asked
    // for, which is looked up next.
    RequestWordsGuard guard;
    const int32_t k = levels.find(guard.level());
    if (k == 0) {
        runlog::line("CALCERPV: LEVEL NOT IN COLUMN");
        return finish(kErtelLevelNotInColumn);
    }
    if (nx < 3 || ny < 3) {
        runlog::line("CALCERPV: GRID TOO SMALL");
        return finish(kErtelGridTooSmall);
    }
    column.allocate(nx, ny, levels.size());
    // The map fields are moved in after allocate, which would otherwise overwrite them with zeros.
    column.dmap = std::move(dmap);
    column.coriolis = std::move(coriolis);
    if (const DiagnosticStatus s = gather_column(levels, column); s != kNoFailure) return finish(s);
    const ErtelResult r = ertel_potential_vorticity(column, k, out);
    if (r.status == kErtelRelaxationMissing)
        runlog::line("CALCERPV: MISSING VALUES IN THE RELAXED LAYER");
    finish(r.status);
}
