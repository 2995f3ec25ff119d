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
    if (x == 0.0) return y >= 0.0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    return std::atan2(y, x);
}

} // namespace

void frontogenesis_function(const float* u, const float* v, const float* theta, const float* dmap,
                            int32_t nx, int32_t ny, float* out) {
    const std::size_t np =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    MissingMask missing;
    for (const float* g : {u, v, theta})
        mark_absent({g, np}, missing);
    missing = spread(missing, nx, ny);
    mark_absent({dmap, np}, missing);
    std::vector<float> ux(np), uy(np), vx(np), vy(np), tx(np), ty(np);
    {
        const std::vector<float> uf = finite_copy({u, np}), vf = finite_copy({v, np}),
                                 tf = finite_copy({theta, np});
        gradient(uf.data(), dmap, nx, ny, ux.data(), uy.data());
        gradient(vf.data(), dmap, nx, ny, vx.data(), vy.data());
        gradient(tf.data(), dmap, nx, ny, tx.data(), ty.data());
    }
    for (std::size_t q = 0; q < np; ++q) {
        if (missing[q]) {
            out[q] = GMISS;
            continue;
        }
        const double thx = tx[q], thy = ty[q];
        const double g = std::sqrt(thx * thx + thy * thy);
        if (!(g > 0.0)) {
            out[q] = 0.0f;
            continue;
        }
        const double e = static_cast<double>(ux[q]) - vy[q];
        const double h = static_cast<double>(vx[q]) + uy[q];
        const double d = std::sqrt(e * e + h * h);
        const double delta = static_cast<double>(ux[q]) + vy[q];
        const double a = 0.5 * angle_of(h, e);
        const double s = std::clamp((std::cos(a) * thx + std::sin(a) * thy) / g, -1.0, 1.0);
        // cos(2 beta) = 1 - 2 sin^2(beta)
        out[q] = static_cast<float>((d * (1.0 - 2.0 * s * s) - delta) * g * kFrontogenesisScale);
    }
}

} // namespace nimbo

void CALCFRTG(const float* u, const float* v, float* out, int32_t nx, int32_t ny, int32_t& ierr) {
    using namespace nimbo;
    trace("CALCFRTG START");
    const std::size_t np =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    std::vector<float> theta(np), dmap(np);
    ierr = FieldFetcher(nx, ny)("THTA", theta.data());
    if (ierr == 0) ierr = fetch_map_field("DMAP", dmap);
    if (ierr == 0)
        frontogenesis_function(u, v, theta.data(), dmap.data(), nx, ny, out);
    else
        std::fill_n(out, np, GMISS);
    trace("CALCFRTG END");
}
