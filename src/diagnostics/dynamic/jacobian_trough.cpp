/*
 * Works on a stack of grids: the Jacobian of the two top grids, a scaled height field, and a
 * vector field marking troughs and ridges. The stack operations fetch their height or map spacing,
 * call the plain-array routines jacobian and TROFRIDGEVECTOR where needed, and adjust the stack
 * count themselves. CALCJCBN consumes one grid, CALSTRM overwrites the top one, and
 * trough_ridge_word leaves exactly two. A failed fetch shows as missing values in the result.
 */
#include "diagnostics/dynamic/jacobian_trough.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/grid/derivs.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "kit/trace.h"

namespace nimbo {

namespace {

constexpr float kStreamScale = 1.0493139f;

// The sign of the vector from a curvature pair: (e, a, b) or (h, c, d).
double sense(double e, double a, double b) {
    if (e > 0 && a > 0) return -1;
    if (e >= 0) return 1;
    return b > 0 ? -1 : 1;
}

// sign(x) sqrt(|x|).
double signed_root(double x) {
    return std::copysign(std::sqrt(std::fabs(x)), x);
}

} // namespace

void jacobian(const float* a, const float* b, const float* dmap, int32_t nx, int32_t ny,
              float* out) {
    const std::size_t np = static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0);
    MissingMask missing;
    mark_absent({a, np}, missing);
    mark_absent({b, np}, missing);
    // Gaps in a and b reach the neighbours through the differences, while dmap, marked afterwards,
    // affects its own point alone.
    missing = spread(missing, nx, ny);
    mark_absent({dmap, np}, missing);
    const std::vector<float> fa = finite_copy({a, np}), fb = finite_copy({b, np});
    std::vector<float> ax(np), ay(np), bx(np), by(np);
    gradient(fa.data(), dmap, nx, ny, ax.data(), ay.data());
    gradient(fb.data(), dmap, nx, ny, bx.data(), by.data());
    // The order of a and b matters: swapping them changes the sign. With ax = 2, ay = 0, bx = 1
    // and by = 3 the result is 6.
    for (std::size_t q = 0; q < np; ++q)
        out[q] = missing[q] ? GMISS : ax[q] * by[q] - ay[q] * bx[q];
}

DiagnosticStatus trough_ridge_word(GrdStk& stack) {
    trace("TRVC START");
    // Slots 1 and 2 take the vector; the height lies in scratch slot 3.
    if (!stack.has_slot(3)) return kNoSuchSlot;
    const int32_t nx = stack.nx, ny = stack.ny;
    const std::size_t np = stack.points();
    // The count is set before the fetches, so it is 2 even when one fails. Slot 3 then lies above
    // the counted grids and serves as scratch.
    stack.count = 2;
    float* z = stack.slot(3);
    std::vector<float> dmap(np), gx(np), gy(np);
    DiagnosticStatus st = FieldFetcher(nx, ny)("HGHT", z);
    if (st == kNoFailure) st = fetch_map_field("DMAP", dmap);
    if (st == kNoFailure) {
        CALGRIDINT(dmap.data(), gx.data(), gy.data(), nx, ny);
        TROFRIDGEVECTOR(stack.slot(1), stack.slot(2), gx.data(), gy.data(), nx, ny, z);
    } else {
        // Slots 1 and 2 lie end to end, so one fill of 2 * np covers both.
        std::fill_n(stack.slot(1), 2 * np, GMISS);
    }
    trace("TRVC END");
    return st;
}

} // namespace nimbo

void CALCJCBN(nimbo::GrdStk& stack) {
    using namespace nimbo;
    trace("CALCJCBN START");
    const int n = stack.count;
    if (n >= 2 && stack.has_slot(n)) {
        const std::size_t np = stack.points();
        // Starts as missing, so a failed "DMAP" fetch still replaces the two grids by one, filled
        // with missing values.
        std::vector<float> dmap(np), j(np, GMISS);
        if (fetch_map_field("DMAP", dmap) == kNoFailure)
            jacobian(stack.slot(n - 1), stack.slot(n), dmap.data(), stack.nx, stack.ny, j.data());
        std::copy(j.begin(), j.end(), stack.slot(n - 1));
        // With a count of 5, slots 4 and 5 give way to the result in slot 4 and the count becomes
        // 4.
        stack.count = static_cast<int16_t>(n - 1);
    }
    trace("CALCJCBN END");
}

void CALSTRM(nimbo::GrdStk& stack, nimbo::DiagnosticStatus& ierr) {
    using namespace nimbo;
    trace("CALSTRM START");
    const int t = stack.count;
    if (t < 1 || !stack.has_slot(t)) {
        ierr = kNoSuchSlot;
        trace("CALSTRM END");
        return;
    }
    float* top = stack.slot(t);
    ierr = FieldFetcher(stack.nx, stack.ny)("HGHT", top);
    const std::size_t np = stack.points();
    // The missing test comes before the scaling, so a gap keeps the exact marker instead of a
    // multiple of it.
    for (std::size_t q = 0; q < np; ++q)
        top[q] = ierr != kNoFailure || is_missing(top[q]) ? GMISS : kStreamScale * top[q];
    trace("CALSTRM END");
}

void TROFRIDGEVECTOR(float* outu, float* outv, const float* gx, const float* gy, int32_t nx,
                     int32_t ny, const float* z) {
    using namespace nimbo;
    const std::size_t np = static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0);
    // This fill is what the frame and the unusable points keep, since the loops below skip them.
    std::fill_n(outu, np, kTroughRidgeNone);
    std::fill_n(outv, np, kTroughRidgeNone);
    const auto sx = static_cast<std::size_t>(nx);
    for (int32_t j = 2; j < ny; ++j)
        for (int32_t i = 2; i < nx; ++i) {
            const std::size_t q = plane_at(nx, i, j);
            const double zc = z[q], zw = z[q - 1], ze = z[q + 1], zs = z[q - sx], zn = z[q + sx],
                         zsw = z[q - sx - 1], zse = z[q - sx + 1], znw = z[q + sx - 1],
                         zne = z[q + sx + 1];
            const double area = static_cast<double>(gx[q]) * gy[q];
            bool usable = area > 0 && !is_missing(gx[q]) && !is_missing(gy[q]);
            for (const double h : {zc, zw, ze, zs, zn, zsw, zse, znw, zne})
                usable = usable && !is_missing(static_cast<float>(h));
            if (!usable) continue;

            // The weights in a, b, c and d each sum to 0, so a constant height gives no curvature.
            // If the heights are 1 in the columns on both sides and 0 in the middle one, p = 6, a
            // = 0, b = 6 and c = d = 2, hence e = -36 and h = 0.
            const double p = zw + ze + zs + zn + zsw + zse + znw + zne - 2 * zc;
            const double t = (zn + zs + zw + ze - 4 * zc) + p;
            const double a = p - 3 * (ze + zw), b = p - 3 * (zn + zs);
            const double c = t - 3 * (zsw + zne), d = t - 3 * (znw + zse);
            const double e = a * a - b * b, h = 0.707 * (c * c - d * d);
            // The pair with the larger magnitude sets the sign; in the example above e wins and b
            // > 0 gives -1.
            const double s = std::fabs(e) > std::fabs(h) ? sense(e, a, b) : sense(h, c, d);

            const double r = 1.0 / area;
            const double ep = signed_root(e) * r, hp = signed_root(h) * r;
            const double m = std::sqrt(ep * ep + hp * hp);
            // m >= |e'|, so the root's argument is never below 0 but for
            // rounding.
            const double qq = std::sqrt(std::max(0.0, (m * m + ep * m) * 0.5));
            // Apart from the sign, the vector has length m * 1.0E10 and half the direction angle
            // of (ep, hp).
            outu[q] = static_cast<float>(s * 1.0E10 * qq);
            // qq is 0 when ep = -m, where the quotient would divide by 0; the vector then lies
            // wholly in the second component. The example above with area 1 has ep = -6, hp = 0
            // and m = 6, giving -6.0E10.
            outv[q] = static_cast<float>(qq == 0 ? s * 1.0E10 * m : m * s * hp / (2 * qq) * 1.0E10);
        }
}
