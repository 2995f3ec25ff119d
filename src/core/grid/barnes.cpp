#include "core/grid/barnes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/grid_window.h"
#include "core/grid/missing.h"
#include "core/grid/smoothing.h"
#include "core/grid/statuses.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace kgds = nimbo::kgds;

using nimbo::grid_at;

namespace {

constexpr float kEmpty = -9999.0f;

// An observation the analysis can use: a present value at a finite position.
bool usable(float x, float y, float v) {
    return v != kEmpty && !nimbo::is_missing(v) && std::fabs(x) < 1.0E6f && std::fabs(y) < 1.0E6f;
}

// The box of grid lines (1..n) within reach r of the position p; empty when
// lo > hi.
void reach(float p, double r, int32_t n, int32_t& lo, int32_t& hi) {
    const double a = std::max(1.0, std::trunc(static_cast<double>(p) - r));
    const double b =
        std::min(static_cast<double>(n), std::trunc(static_cast<double>(p) + r + 0.99));
    lo = static_cast<int32_t>(std::min(a, static_cast<double>(n) + 1));
    hi = static_cast<int32_t>(std::max(b, 0.0));
}

// The weights exp(-d2 / scale) of an observation at (ox, oy) over the box
// of grid lines i1..i2, j1..j2, row by row, into w. An observation on a
// column (or a row) of the grid weighs the points on either side of it
// alike: those are copied, not computed again.
void box_weights(float ox, float oy, int32_t i1, int32_t i2, int32_t j1, int32_t j2, double scale,
                 std::vector<double>& w) {
    const auto ni = static_cast<std::size_t>(i2 - i1 + 1);
    w.resize(ni * static_cast<std::size_t>(j2 - j1 + 1));
    const bool on_column = std::trunc(ox) == ox, on_row = std::trunc(oy) == oy;
    const auto twice_x = static_cast<int64_t>(2 * static_cast<double>(ox));
    const auto twice_y = static_cast<int64_t>(2 * static_cast<double>(oy));
    for (int32_t j = j1; j <= j2; ++j) {
        double* row = w.data() + static_cast<std::size_t>(j - j1) * ni;
        if (const int64_t mirror = twice_y - j; on_row && mirror < j && mirror >= j1) {
            const double* same = w.data() + static_cast<std::size_t>(mirror - j1) * ni;
            std::copy(same, same + ni, row);
            continue;
        }
        const double dy2 = (static_cast<double>(oy) - j) * (static_cast<double>(oy) - j);
        for (int32_t i = i1; i <= i2; ++i) {
            if (const int64_t mirror = twice_x - i; on_column && mirror < i && mirror >= i1) {
                row[i - i1] = row[mirror - i1];
                continue;
            }
            const double ddx = static_cast<double>(ox) - i;
            row[i - i1] = std::exp(-(ddx * ddx + dy2) / scale);
        }
    }
}

// Fills the points no observation reached from their analysed neighbours,
// in list order (a point filled earlier counts as analysed for the later
// ones), widening the search until a neighbour is found.
void fill_empty(float* grid, int32_t nx, int32_t ny, const std::vector<std::ptrdiff_t>& empty) {
    std::vector<double> weight; // exp(-d2/4) by integer squared distance d2
    const auto weight_of = [&](int64_t d2) {
        while (static_cast<int64_t>(weight.size()) <= d2) {
            const auto e = static_cast<int64_t>(weight.size());
            const int64_t d = e > 2800 ? e / 4 : e;
            weight.push_back(std::exp(-static_cast<double>(d) / 4.0));
        }
        return weight[d2];
    };
    for (const std::ptrdiff_t k : empty) {
        const auto ie = static_cast<int32_t>(k % nx) + 1;
        const auto je = static_cast<int32_t>(k / nx) + 1;
        double rsqm = 400.0;
        for (;;) {
            const auto reach_pts = static_cast<int32_t>(std::min<double>(std::sqrt(rsqm), nx + ny));
            const int32_t i1 = std::max(1, ie - reach_pts), i2 = std::min(nx, ie + reach_pts);
            const int32_t j1 = std::max(1, je - reach_pts), j2 = std::min(ny, je + reach_pts);
            double su = 0, suv = 0, sv = 0;
            int64_t used = 0;
            for (int32_t j = j1; j <= j2; ++j)
                for (int32_t i = i1; i <= i2; ++i) {
                    if (i == ie && j == je) continue;
                    const float g = grid[grid_at(nx, i, j)];
                    if (g == kEmpty) continue;
                    const int64_t d2 = static_cast<int64_t>(i - ie) * (i - ie) +
                                       static_cast<int64_t>(j - je) * (j - je);
                    if (static_cast<double>(d2) > rsqm) continue;
                    const double u = weight_of(d2);
                    su += u;
                    suv += u * g;
                    sv += g;
                    ++used;
                }
            if (used > 0) {
                // Weights that all underflow leave the plain mean.
                grid[k] = static_cast<float>(su > 0 ? suv / su : sv / static_cast<double>(used));
                break;
            }
            rsqm *= 2;
            nimbo::runlog::line("ALL LOOPS HAVE FAILED. ");
            nimbo::runlog::line(
                (nimbo::ListLine("DOUBLE RSQM & TRY AGAIN - RSQM = ") << rsqm).str());
            nimbo::runlog::line("************** IRSQ.EQ.0 *************************");
        }
    }
}

// One value list of an analysis and what its passes gather.
struct Analysis {
    std::span<const float> v;
    float* grid;
    int32_t nobs;
    nimbo::BarnesStatus& status;
    std::vector<int32_t> count{};
    std::vector<double> sumw{}, sumwv{};
    std::vector<std::ptrdiff_t> empty{};
    int32_t skipped = 0;
};

// The analysis of every list at the positions x, y: the two passes of each,
// their weights computed once for all, then each list's summary lines and
// filled points in turn, as BARNES writes them for one.
void analyse(std::span<const float> x, std::span<const float> y, std::span<Analysis> lists,
             int32_t nx, int32_t ny, float dxkm) {
    const std::ptrdiff_t npts = nimbo::grid_points(nx, ny);
    const int32_t projection = nimbo::KGDBLK.KGDS[kgds::kProjection];
    // The grid length in km: a latitude/longitude grid's from its latitude
    // step, a Mercator grid's from its column spacing (its word 9 is the
    // latitude of true scale, no length), any other the caller's.
    float dx = dxkm;
    if (projection == 0)
        dx = static_cast<float>(std::trunc(
            kgds::view<kgds::latlon>(nimbo::KGDBLK.KGDS)[kgds::latlon::kDlat] * 0.11131667));
    else if (projection == 1)
        dx = static_cast<float>(
            std::trunc(nimbo::grid_length_metres(nimbo::KGDBLK.KGDS, kgds::mercator::kDx) / 1000.0));
    const double kappa = 15000.0 / (static_cast<double>(dx) * dx);
    const double radius = std::sqrt(20.0 * kappa);
    const double gamma[2] = {1.0, 0.35};
    const bool bad_length = !(dx > 0) || !std::isfinite(radius);

    // Lines written before the passes, the same for every list.
    const auto start = [&](const Analysis& a) {
        nimbo::trace((nimbo::ListLine("BARNES start ") << a.nobs).str());
        nimbo::runlog::line((nimbo::ListLine("**** DXKM,DX,K,KMAP = ")
                             << dx << dxkm << 15000.0f << static_cast<float>(kappa))
                                .str());
        nimbo::runlog::line("     /CALL BARNES: LAM,K,KMAP,DXKM,RADINF " +
                            nimbo::fmt_f(0.35, 6, 3) + " " + nimbo::fmt_f(15000.0, 7, 1) + " " +
                            nimbo::fmt_f(kappa, 5, 1) + " " + nimbo::fmt_f(dx, 10, 1) + " " +
                            nimbo::fmt_f(dx * radius, 6, 1));
    };

    // A grid length of zero (or less) has no influence radius.
    if (bad_length) {
        for (Analysis& a : lists) {
            start(a);
            std::fill(a.grid, a.grid + npts, kEmpty);
            a.status = nimbo::kBarnesBadLength;
            nimbo::trace("BARNES end");
        }
        return;
    }

    int32_t nobs = 0;
    for (Analysis& a : lists) {
        a.status = nimbo::kBarnesDone;
        std::fill(a.grid, a.grid + npts, 0.0f);
        a.count.resize(static_cast<std::size_t>(npts));
        a.sumw.resize(static_cast<std::size_t>(npts));
        a.sumwv.resize(static_cast<std::size_t>(npts));
        nobs = std::max(nobs, a.nobs);
    }
    std::vector<double> weights;
    for (int pass = 1; pass <= 2; ++pass) {
        for (Analysis& a : lists) {
            std::fill(a.count.begin(), a.count.end(), 0);
            std::fill(a.sumw.begin(), a.sumw.end(), 0.0);
            std::fill(a.sumwv.begin(), a.sumwv.end(), 0.0);
            a.skipped = 0;
        }
        const double scale = 4.0 * kappa * gamma[pass - 1];
        for (int32_t k = 0; k < nobs; ++k) {
            const float ox = x[k], oy = y[k];
            int32_t i1 = 0, i2 = -1, j1 = 0, j2 = -1;
            bool weighed = false;
            for (Analysis& a : lists) {
                if (k >= a.nobs) continue;
                const float ov = a.v[k];
                if (!usable(ox, oy, ov)) {
                    ++a.skipped;
                    continue;
                }
                if (!weighed) {
                    reach(ox, radius, nx, i1, i2);
                    reach(oy, radius, ny, j1, j2);
                    if (i1 > i2 || j1 > j2) continue;
                    box_weights(ox, oy, i1, i2, j1, j2, scale, weights);
                    weighed = true;
                }
                if (i1 > i2 || j1 > j2) continue;
                double q = ov;
                if (pass == 2) {
                    float at = 0;
                    nimbo::GridValueStatus iret;
                    INTR(a.grid, nx, ny, ox, oy, at, iret, nx, ny);
                    nimbo::ignore_status(iret); // a value is read at any position
                    q = static_cast<double>(ov) - at;
                }
                const double* w_at = weights.data();
                for (int32_t j = j1; j <= j2; ++j) {
                    for (int32_t i = i1; i <= i2; ++i) {
                        const auto p = static_cast<std::size_t>(grid_at(nx, i, j));
                        const double w = *w_at++;
                        ++a.count[p];
                        a.sumw[p] += w;
                        a.sumwv[p] += w * q;
                    }
                }
            }
        }
        for (Analysis& a : lists) {
            for (std::ptrdiff_t p = 0; p < npts; ++p) {
                const auto u = static_cast<std::size_t>(p);
                if (a.count[u] >= 1) {
                    const auto inc = static_cast<float>(a.sumwv[u] / a.sumw[u]);
                    a.grid[p] = pass == 1 ? inc : a.grid[p] + inc;
                } else if (pass == 2) {
                    a.grid[p] = kEmpty;
                    a.empty.push_back(p);
                }
            }
        }
    }
    for (Analysis& a : lists) {
        start(a);
        nimbo::runlog::line((nimbo::ListLine("CALCULATING BARNES DATA ") << 1).str());
        nimbo::runlog::line((nimbo::ListLine("CALCULATING BARNES DATA ") << 2).str());
        nimbo::runlog::line("NOT PROCESSING " + nimbo::fmt_i(a.skipped, 7) +
                            " OBSERVATIONS FROM A TOTAL OF " + nimbo::fmt_i(a.nobs, 7) +
                            " OBSERVATIONS IN BARNES");
        nimbo::runlog::line(nimbo::fmt_i(static_cast<long long>(a.empty.size()), 7) +
                            " GRID POINTS NOT AFFECTED BY OBS IN BARNES #####" + "###############");
        if (static_cast<std::ptrdiff_t>(a.empty.size()) == npts) {
            nimbo::runlog::line("********** EMPTY GRID - NO DATA!!!!! ********** ");
            a.status = nimbo::kBarnesNoData;
        } else {
            fill_empty(a.grid, nx, ny, a.empty);
        }
        nimbo::trace("BARNES end");
    }
}

int32_t observations(std::span<const float> x, std::span<const float> y, std::span<const float> v) {
    return static_cast<int32_t>(std::min({x.size(), y.size(), v.size()}));
}

} // namespace

void BARNES(std::span<const float> x, std::span<const float> y, std::span<const float> v,
            int32_t nx, int32_t ny, float* grid, float dxkm, nimbo::BarnesStatus& status) {
    Analysis a{v, grid, observations(x, y, v), status};
    analyse(x, y, {&a, 1}, nx, ny, dxkm);
}

void nimbo::barnes_pair(std::span<const float> x, std::span<const float> y,
                        std::span<const float> u, std::span<const float> v, int32_t nx, int32_t ny,
                        float* grid_u, float* grid_v, float dxkm, nimbo::BarnesStatus& status_u,
                        nimbo::BarnesStatus& status_v) {
    Analysis a[2] = {{u, grid_u, observations(x, y, u), status_u},
                     {v, grid_v, observations(x, y, v), status_v}};
    analyse(x, y, a, nx, ny, dxkm);
}
