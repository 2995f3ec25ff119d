/*
 * Measures how deformation, tilting and a third term, vorticity or convergence, change the
 * potential temperature gradient at one pressure level. The grid function frontogenesis works
 * purely on planes it is given. frontogenesis_word gathers those planes: it locates the level in
 * the column, fetches theta there and at its neighbours, derives theta_p with vertical_derivative
 * and fetches the vertical motion. These fetches change the request's words, so a guard is taken
 * before the first of them. The result is built in a local plane and reaches the caller through
 * finish, which every exit calls.
 */
#include "diagnostics/dynamic/frontogenesis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace nimbo {

void frontogenesis(const FrontogenesisInput& in, Frontogenesis kind, int16_t flag, float* out) {
    const int32_t nx = in.nx, ny = in.ny;
    const std::size_t np = static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0);
    // Filling first makes the early return below deliver an all-missing plane. The flag test also
    // keeps the index flag - 1 inside the four terms further down.
    std::fill_n(out, np, GMISS);
    if (flag < 1 || flag > 4 || nx < 3 || ny < 3) return;

    // What a point reads: the four planes at its neighbours, the spacing and
    // the vertical derivative at itself.
    MissingMask around;
    for (const float* p : {in.u, in.v, in.theta, in.omega})
        mark_absent({p, np}, around);
    MissingMask missing = spread(around, nx, ny);
    mark_absent({in.theta_p, np}, missing);
    mark_absent({in.dmap, np}, missing);

    const auto d = [&](const float* p, std::vector<float>& dx, std::vector<float>& dy) {
        // The copy keeps 9.9E31 out of the differences; the points that read a replaced value are
        // already in the mask.
        const std::vector<float> finite = finite_copy({p, np});
        dx.resize(np);
        dy.resize(np);
        gradient(finite.data(), in.dmap, nx, ny, dx.data(), dy.data());
    };
    std::vector<float> ux, uy, vx, vy, tx, ty, ox, oy;
    d(in.u, ux, uy);
    d(in.v, vx, vy);
    d(in.theta, tx, ty);
    d(in.omega, ox, oy);

    const bool rotational = kind == Frontogenesis::kRotational;
    for (int32_t j = 2; j < ny; ++j)
        for (int32_t i = 2; i < nx; ++i) {
            const std::size_t q = plane_at(nx, i, j);
            // The point keeps the 9.9E31 from the initial fill.
            if (missing[q]) continue;
            const double gx = tx[q], gy = ty[q];
            const double g = std::sqrt(gx * gx + gy * gy);
            double deformation = 0, tilting = 0, third = 0;
            // With no gradient there is no direction to split along, and g is a divisor below, so
            // the three terms stay 0.
            if (g > 0) {
                const double e = static_cast<double>(ux[q]) - vy[q];
                const double h = static_cast<double>(vx[q]) + uy[q];
                const double tp = in.theta_p[q];
                if (rotational) {
                    // Pure stretching does not turn a gradient that lies along x or y, since gx *
                    // gy and h are then both 0; it turns one lying between the axes.
                    deformation = (e * gx * gy + 0.5 * h * (gy * gy - gx * gx)) / g;
                    tilting = tp * (gy * ox[q] - gx * oy[q]) / g;
                    third = 0.5 * g * (static_cast<double>(vx[q]) - uy[q]);
                } else {
                    // With ux = 1E-5, vy = -1E-5 and a gradient of (0, 1E-5), e is 2E-5 and h is
                    // 0, so the term is -(2E-5 * -1E-10) / 2E-5 = 1E-10: positive, as flow
                    // converging along y packs the isentropes closer.
                    deformation = -(e * (gx * gx - gy * gy) + 2.0 * h * gx * gy) / (2.0 * g);
                    tilting = -tp * (gx * ox[q] + gy * oy[q]) / g;
                    third = -0.5 * g * (static_cast<double>(ux[q]) + vy[q]);
                }
            }
            // Only the total carries the factor 1E9, so the single terms from flags 2 to 4 must be
            // scaled before they are compared with flag 1.
            const double terms[] = {(deformation + tilting + third) * 1.0E9, deformation, tilting,
                                    third};
            out[q] = static_cast<float>(terms[flag - 1]);
        }
    // The mask goes in after the frame, so that a border point reading a missing input does not
    // keep an extrapolated value.
    fill_frame(out, nx, ny, FrameRule::kDiagonal);
    write_missing(missing, {out, np});
}

} // namespace nimbo

namespace {

using namespace nimbo;

// d(theta)/dp at level k (1-based) of the column from the planes fetched:
// one-sided at the bottom and the top, else weighted by the two layers.
void vertical_derivative(const ColumnLevels& column, int32_t k,
                         const std::map<int32_t, std::vector<float>>& theta, std::span<float> out) {
    // At an end of the column lo or hi is k itself, so only levels that exist are looked up. The
    // caller must have fetched each of them, as at() throws for an absent key.
    const int32_t n = column.size(), lo = std::max(k - 1, 1), hi = std::min(k + 1, n);
    const auto p = [&](int32_t m) {
        return static_cast<double>(column.values[static_cast<std::size_t>(m - 1)]);
    };
    const float* below = theta.at(lo).data();
    const float* at = theta.at(k).data();
    const float* above = theta.at(hi).data();
    // The thicknesses of the layer below and the layer above. One of them is 0 at an end of the
    // column, where the weighted form would divide by it.
    const double a = p(lo) - p(k), b = p(k) - p(hi);
    for (std::size_t q = 0; q < out.size(); ++q) {
        if (is_absent(below[q]) || is_absent(at[q]) || is_absent(above[q])) {
            out[q] = GMISS;
            continue;
        }
        const double tl = below[q], tk = at[q], th = above[q];
        // The thinner layer gets the larger weight. For 1000, 900 and 700 hPa with theta 290, 295
        // and 315, a is 100 and b is 200; the layer slopes are -0.05 and -0.1, and the result is
        // (100 * -0.1 + 200 * -0.05) / 300 = -0.067 K/hPa.
        const double value = k == 1 || k == n ? (tl - th) / (p(lo) - p(hi))
                                              : (a * (tk - th) / b + b * (tl - tk) / a) / (a + b);
        out[q] = static_cast<float>(value);
    }
}

void frontogenesis_word(const std::string& routine, Frontogenesis kind, const float* u,
                        const float* v, float* result, int32_t nx, int32_t ny, int16_t flag,
                        nimbo::DiagnosticStatus& ierr) {
    trace(routine + " START");
    ierr = kNoFailure;
    const std::size_t np = static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0);
    std::vector<float> out(np, GMISS);
    // Until the terms are computed out holds only 9.9E31, so a failed exit delivers a missing
    // plane. Copying here, at the very end, also lets result be the same memory as u, which is
    // still read before that.
    const auto finish = [&](DiagnosticStatus status) {
        ierr = status;
        std::copy(out.begin(), out.end(), result);
        trace(routine + " END");
    };

    FrontogenesisInput in;
    in.nx = nx;
    in.ny = ny;
    std::vector<float> dmap(np), omega(np), theta_p(np);
    if (const DiagnosticStatus st = fetch_map_field("DMAP", dmap); st != kNoFailure)
        return finish(st);

    ColumnLevels column;
    // Only the scalar routine logs the level count.
    const DiagnosticStatus read =
        read_column_levels("GETPARCEL", column, 5, kind == Frontogenesis::kScalar);
    if (read == kTooFewLevels) runlog::line(routine + ": FEWER THAN 5 LEVELS");
    if (read != kNoFailure) return finish(read);
    // Must come before the first request_single_level, because it supplies the level originally
    // asked for and restores the request's words on every return below.
    const RequestWordsGuard guard;
    // Positions in the column are 1-based, which leaves 0 to mean not found.
    const int32_t k = column.find(guard.level());
    if (k == 0) {
        runlog::line(routine + ": LEVEL NOT IN COLUMN");
        return finish(kFrontogenesisLevelNotInColumn);
    }

    const int32_t n = column.size();
    FieldFetcher fetch(nx, ny);
    std::map<int32_t, std::vector<float>> theta;
    // Fetches two or three planes: k = 3 in a longer column reads levels 2, 3 and 4, while k = 1
    // reads only 1 and 2.
    for (int32_t m = std::max(k - 1, 1); m <= std::min(k + 1, n); ++m) {
        request_single_level(column.codes[static_cast<std::size_t>(m - 1)]);
        std::vector<float>& plane = theta[m];
        plane.resize(np);
        if (const DiagnosticStatus st = fetch("THTA", plane.data()); st != kNoFailure)
            return finish(st);
    }
    // The loop leaves the request at the last neighbour, usually k + 1, so it is set back to k
    // before the vertical motion is read.
    request_single_level(column.codes[static_cast<std::size_t>(k - 1)]);
    if (const DiagnosticStatus st = fetch("OMEG", omega.data()); st != kNoFailure)
        return finish(st);
    vertical_derivative(column, k, theta, theta_p);

    // The input only borrows these planes; the local vectors own them and must live until
    // frontogenesis returns.
    in.u = u;
    in.v = v;
    in.theta = theta.at(k).data();
    in.theta_p = theta_p.data();
    in.omega = omega.data();
    in.dmap = dmap.data();
    frontogenesis(in, kind, flag, out.data());
    finish(kNoFailure);
}

} // namespace

void CALCROTFRNTG(const float* u, const float* v, float* result, int32_t nx, int32_t ny,
                  int16_t flag, nimbo::DiagnosticStatus& ierr) {
    frontogenesis_word("CALCROTFRNTG", Frontogenesis::kRotational, u, v, result, nx, ny, flag,
                       ierr);
}

void CALCESCALARFRNTG(const float* u, const float* v, float* result, int32_t nx, int32_t ny,
                      int16_t flag, nimbo::DiagnosticStatus& ierr) {
    frontogenesis_word("CALCESCALARFRNTG", Frontogenesis::kScalar, u, v, result, nx, ny, flag,
                       ierr);
}
