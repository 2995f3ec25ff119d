/*
 * Derives two frontal measures from a moist potential temperature plane: how sharply its gradient
 * tightens, and how the geostrophic wind advects it. FRNTZONE and FRNTADVCT fetch the inputs into
 * local planes and pass them to frontal_zone and frontal_advection, which know nothing of the
 * stack. Both grid functions build a missing mask from the raw planes and difference a finite
 * copy, so the mask has to be applied to the result as well. A failed fetch returns its status
 * before anything is computed.
 */
#include "diagnostics/dynamic/frontal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "diagnostics/dynamic/geostrophic.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "diagnostics/dynamic/stack_result.h"
#include "kit/trace.h"

namespace nimbo {

namespace {

// The sign is negative so that N falling along the axis gives a positive result.
constexpr double kZoneScale = -5.0E8;

// Negative dimensions count as zero, because converting them to an unsigned size would give a huge
// count.
std::size_t points_of(int32_t nx, int32_t ny) {
    return static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
}

// |(a, b)| at every point.
std::vector<float> magnitude(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> m(a.size());
    for (std::size_t q = 0; q < a.size(); ++q)
        m[q] = std::sqrt(a[q] * a[q] + b[q] * b[q]);
    return m;
}

} // namespace

void frontal_zone(const float* theta_w, const float* dmap, int32_t nx, int32_t ny, float* out) {
    const std::size_t np = points_of(nx, ny);
    std::fill_n(out, np, GMISS);
    if (nx < 3 || ny < 3) return;
    // theta_w is differenced twice, then N once more around the point.
    MissingMask missing;
    mark_absent({theta_w, np}, missing);
    // The spacing is marked before the spreading, since the gradients of neighbouring points, each
    // formed with its own spacing, feed the result.
    mark_absent({dmap, np}, missing);
    for (int pass = 0; pass < 3; ++pass)
        missing = spread(missing, nx, ny);

    const std::vector<float> t = finite_copy({theta_w, np});
    std::vector<float> tx(np), ty(np), gx(np), gy(np);
    gradient(t.data(), dmap, nx, ny, tx.data(), ty.data());
    const std::vector<float> g = magnitude(tx, ty);
    gradient(g.data(), dmap, nx, ny, gx.data(), gy.data());
    const std::vector<float> h = magnitude(gx, gy);

    const auto sx = static_cast<std::size_t>(nx);
    for (int32_t j = 2; j < ny; ++j)
        for (int32_t i = 2; i < nx; ++i) {
            // Indices are 1-based, so 2 to nx - 1 and 2 to ny - 1 keep all four neighbours inside
            // the grid; a 3 by 3 grid has the single point (2, 2).
            const std::size_t q = plane_at(nx, i, j);
            const std::size_t five[] = {q, q + 1, q - 1, q + sx, q - sx};
            double y = 0, x = 0;
            for (const std::size_t p : five) {
                if (!(h[p] > 0.0f)) continue; // no axis where grad(G) vanishes
                // Doubling the angle makes opposite gradients agree instead of cancelling: (3, 4)
                // and (-3, -4), both with H = 5, each add 24 / 5 = 4.8 to y and (9 - 16) / 5 =
                // -1.4 to x.
                y += 2.0 * gx[p] * gy[p] / h[p];
                x += (static_cast<double>(gx[p]) * gx[p] - static_cast<double>(gy[p]) * gy[p]) /
                     h[p];
            }
            // The axis is known only up to half a turn, which does no harm: reversing it flips c,
            // s and N together, and their products keep their sign.
            const double phi = 0.5 * std::atan2(y, x), c = std::cos(phi), s = std::sin(phi);
            const auto along = [&](std::size_t p) { return c * gx[p] + s * gy[p]; };
            out[q] = static_cast<float>(kZoneScale * (c * (along(q + 1) - along(q - 1)) +
                                                      s * (along(q + sx) - along(q - sx))));
        }
    // The frame is filled before the mask is written; in the other order a copied interior value
    // would overwrite a missing border point.
    fill_frame(out, nx, ny, FrameRule::kCopy);
    write_missing(missing, {out, np});
}

void frontal_advection(const float* theta, const float* z, const float* dmap, const float* f,
                       int32_t nx, int32_t ny, float* out) {
    const std::size_t np = points_of(nx, ny);
    const auto i2 = static_cast<int16_t>(nx), j2 = static_cast<int16_t>(ny);
    std::vector<float> ug(np), vg(np), tx(np), ty(np);
    // The bounds are 1-based and inclusive and cover the whole grid; they travel as int16_t, so
    // neither side may exceed 32767.
    geostrophic_wind(z, dmap, f, nx, ny, 1, i2, 1, j2, ug.data(), vg.data());
    MissingMask missing;
    mark_absent({theta, np}, missing);
    missing = spread(missing, nx, ny);
    // These planes are read only at the point itself, so they are marked after the spread. Testing
    // ug alone relies on the geostrophic wind being missing in both components together.
    for (const float* p : {dmap, static_cast<const float*>(ug.data())})
        mark_absent({p, np}, missing);
    const std::vector<float> t = finite_copy({theta, np});
    gradient(t.data(), dmap, nx, ny, tx.data(), ty.data());
    for (std::size_t q = 0; q < np; ++q)
        out[q] = missing[q] ? GMISS : -(tx[q] * ug[q] + ty[q] * vg[q]);
}

} // namespace nimbo

using namespace nimbo;

void FRNTZONE(GrdStk& stack, nimbo::DiagnosticStatus& ierr) {
    trace("FRNTZONE START");
    const int32_t nx = stack.nx, ny = stack.ny;
    ierr = into_top_slots(stack, 1, [&](std::vector<float>& out) -> DiagnosticStatus {
        std::vector<float> dmap(out.size()), theta_w(out.size());
        if (const DiagnosticStatus st = fetch_map_field("DMAP", dmap); st != kNoFailure) return st;
        if (const DiagnosticStatus st = fetch_thetae(4, theta_w.data(), nx, ny); st != kNoFailure)
            return st;
        frontal_zone(theta_w.data(), dmap.data(), nx, ny, out.data());
        return kNoFailure;
    });
    trace("FRNTZONE END");
}

void FRNTADVCT(GrdStk& stack, int16_t flag, nimbo::DiagnosticStatus& ierr) {
    trace((ListLine("FRNTADVCT START ") << flag).str());
    const int32_t nx = stack.nx, ny = stack.ny;
    ierr = into_top_slots(stack, 1, [&](std::vector<float>& out) -> DiagnosticStatus {
        // Flag 1 asks for kind 2, the saturated equivalent potential temperature; any other flag
        // asks for kind 4, the wet-bulb one that FRNTZONE also uses.
        HeightAndTheta in;
        if (const DiagnosticStatus st = fetch_height_and_theta(flag == 1 ? 2 : 4, nx, ny, in);
            st != kNoFailure)
            return st;
        frontal_advection(in.theta.data(), in.z.data(), in.dmap.data(), in.f.data(), nx, ny,
                          out.data());
        return kNoFailure;
    });
    trace("FRNTADVCT END");
}
