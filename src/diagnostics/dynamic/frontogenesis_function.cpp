/*
 * Rates how fast the flow sharpens or weakens the potential temperature gradient, using first
 * derivatives only. CALCFRTG fetches theta and the map spacing, frontogenesis_function forms the
 * derivative planes and their mask, and frontogenesis_rate combines the derivatives of a single
 * point. All derivatives exist before the first result is written, which is why out may share
 * memory with u or v.
 */
#include "diagnostics/dynamic/frontogenesis_function.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/grid/missing.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "kit/trace.h"

namespace nimbo {

namespace {

constexpr double kFrontogenesisScale = 1.08E10;

// atan2 with the first argument as ordinate; on the ordinate axis (x
// exactly 0) +pi/2 for y >= 0 and -pi/2 below.
double angle_of(double y, double x) {
    // For x = y = 0 this gives pi/2 where std::atan2 would give 0; frontogenesis_rate is
    // unaffected, since its deformation d is then 0.
    if (x == 0.0) return y >= 0.0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    return std::atan2(y, x);
}

} // namespace

double frontogenesis_rate(double ux, double uy, double vx, double vy, double tx, double ty) {
    const double g = std::sqrt(tx * tx + ty * ty);
    if (!(g > 0.0)) return 0.0;
    const double e = ux - vy, h = vx + uy;
    const double d = std::sqrt(e * e + h * h), delta = ux + vy;
    const double a = 0.5 * angle_of(h, e);
    // Rounding can push the quotient just past 1, hence the clamp. With ux = 1 and vy = -1, d is 2
    // and a is 0: a gradient (0, 1) has s = 0 and rate 2, a gradient (1, 0) has s = 1 and rate -2.
    const double s = std::clamp((std::cos(a) * tx + std::sin(a) * ty) / g, -1.0, 1.0);
    // cos(2 beta) = 1 - 2 sin^2(beta)
    return (d * (1.0 - 2.0 * s * s) - delta) * g;
}

void frontogenesis_function(const float* u, const float* v, const float* theta, const float* dmap,
                            int32_t nx, int32_t ny, float* out) {
    const WindScalarGradients g = wind_scalar_gradients(u, v, theta, dmap, nx, ny);
    for (std::size_t q = 0; q < g.missing.size(); ++q)
        out[q] = g.missing[q] ? GMISS
                              : static_cast<float>(kFrontogenesisScale *
                                                   frontogenesis_rate(g.ux[q], g.uy[q], g.vx[q],
                                                                      g.vy[q], g.sx[q], g.sy[q]));
}

} // namespace nimbo

void CALCFRTG(const float* u, const float* v, float* out, int32_t nx, int32_t ny,
              nimbo::DiagnosticStatus& ierr) {
    using namespace nimbo;
    trace("CALCFRTG START");
    const std::size_t np =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    std::vector<float> theta(np), dmap(np);
    ierr = FieldFetcher(nx, ny)("THTA", theta.data());
    // Runs only after a successful first fetch, so ierr keeps the earliest failure.
    if (ierr == kNoFailure) ierr = fetch_map_field("DMAP", dmap);
    if (ierr == kNoFailure)
        frontogenesis_function(u, v, theta.data(), dmap.data(), nx, ny, out);
    else
        std::fill_n(out, np, GMISS);
    trace("CALCFRTG END");
}
