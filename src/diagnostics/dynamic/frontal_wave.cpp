/*
 * Builds the frontal wave and the front speed on one common base, the gradient of |grad(theta_w)|.
 * GradientOfGradient does that double differencing when it is constructed; frontal_wave then
 * crosses it with the gradient of the geostrophic advection, and front_speed applies the wind's
 * derivatives to it. Each function keeps its own missing mask and spreads it as the differences
 * widen what a point reads. FRNTWAVE and FRNTSPEED fetch the planes and hand the results to the
 * stack, in one slot and two.
 */
#include "diagnostics/dynamic/frontal_wave.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/geostrophic.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "diagnostics/dynamic/stack_result.h"
#include "kit/trace.h"

namespace nimbo {

namespace {

// The gradient magnitude G of theta_w and its gradient (Gx, Gy), from a
// copy of theta_w without missing values.
struct GradientOfGradient {
    // Members are initialised in this order and the later four take their length from tx, so tx
    // has to stay first.
    std::vector<float> tx, ty, g, gx, gy;

    // No mask is kept here. Values differenced from replaced points look like ordinary numbers, so
    // the caller must spread the missing points of theta_w twice, once for each gradient taken.
    GradientOfGradient(const float* theta_w, const float* dmap, int32_t nx, int32_t ny)
        : tx(points(nx, ny)), ty(tx.size()), g(tx.size()), gx(tx.size()), gy(tx.size()) {
        const std::vector<float> t = finite_copy({theta_w, tx.size()});
        gradient(t.data(), dmap, nx, ny, tx.data(), ty.data());
        for (std::size_t q = 0; q < g.size(); ++q)
            g[q] = std::sqrt(tx[q] * tx[q] + ty[q] * ty[q]);
        gradient(g.data(), dmap, nx, ny, gx.data(), gy.data());
    }
    static std::size_t points(int32_t nx, int32_t ny) {
        return static_cast<std::size_t>(std::max(nx, 0)) *
               static_cast<std::size_t>(std::max(ny, 0));
    }
};

} // namespace

void frontal_wave(const float* theta_w, const float* z, const float* dmap, const float* f,
                  int32_t nx, int32_t ny, float* out) {
    const GradientOfGradient t(theta_w, dmap, nx, ny);
    const std::size_t np = t.g.size();
    std::vector<float> ug(np), vg(np), a(np), ax(np), ay(np);
    geostrophic_wind(z, dmap, f, nx, ny, 1, static_cast<int16_t>(nx), 1, static_cast<int16_t>(ny),
                     ug.data(), vg.data());
    // A reads theta_w through a difference and Vg at the point; the
    // Jacobian differences A and G once more.
    MissingMask missing;
    mark_absent({theta_w, np}, missing);
    missing = spread(missing, nx, ny);
    mark_absent({ug.data(), np}, missing);
    // Masked points get 0 so that 9.9E31 does not enter the next gradient; the spread that follows
    // masks the neighbours that read such a zero.
    for (std::size_t q = 0; q < np; ++q)
        a[q] = missing[q] ? 0.0f : ug[q] * t.tx[q] + vg[q] * t.ty[q];
    missing = spread(missing, nx, ny);
    mark_absent({dmap, np}, missing);
    gradient(a.data(), dmap, nx, ny, ax.data(), ay.data());
    // The cross product vanishes where the two gradients are parallel: with grad(G) = (2, 1) and
    // grad(A) = (4, 2) it is 2 * 2 - 1 * 4 = 0.
    for (std::size_t q = 0; q < np; ++q)
        out[q] = missing[q] ? GMISS : t.gx[q] * ay[q] - t.gy[q] * ax[q];
}

void front_speed(const float* theta_w, const float* u, const float* v, const float* dmap,
                 int32_t nx, int32_t ny, float* su, float* sv) {
    const GradientOfGradient t(theta_w, dmap, nx, ny);
    const std::size_t np = t.g.size();
    MissingMask missing;
    mark_absent({theta_w, np}, missing);
    missing = spread(missing, nx, ny);
    // The wind is marked between the two spreads because it is differenced once, while theta_w is
    // differenced twice and goes through both.
    mark_absent({u, np}, missing);
    mark_absent({v, np}, missing);
    missing = spread(missing, nx, ny);
    mark_absent({dmap, np}, missing);
    std::vector<float> ux(np), uy(np), vx(np), vy(np);
    const std::vector<float> uf = finite_copy({u, np}), vf = finite_copy({v, np});
    gradient(uf.data(), dmap, nx, ny, ux.data(), uy.data());
    gradient(vf.data(), dmap, nx, ny, vx.data(), vy.data());
    for (std::size_t q = 0; q < np; ++q) {
        // The wind's derivatives are applied transposed: su takes both x derivatives and sv both y
        // derivatives. With ux = 2, vx = 1 and grad(G) = (3, 4), su is 2 * 3 + 1 * 4 = 10.
        su[q] = missing[q] ? GMISS : ux[q] * t.gx[q] + vx[q] * t.gy[q];
        sv[q] = missing[q] ? GMISS : uy[q] * t.gx[q] + vy[q] * t.gy[q];
    }
}

} // namespace nimbo

using namespace nimbo;

void FRNTWAVE(GrdStk& stack, nimbo::DiagnosticStatus& ierr) {
    trace("FRNTWAVE START");
    const int32_t nx = stack.nx, ny = stack.ny;
    ierr = into_top_slots(stack, 1, [&](std::vector<float>& out) -> DiagnosticStatus {
        HeightAndTheta in;
        // Kind 4 is the wet-bulb potential temperature, the same that FRNTSPEED requests through
        // fetch_thetae.
        if (const DiagnosticStatus st = fetch_height_and_theta(4, nx, ny, in); st != kNoFailure)
            return st;
        frontal_wave(in.theta.data(), in.z.data(), in.dmap.data(), in.f.data(), nx, ny, out.data());
        return kNoFailure;
    });
    trace("FRNTWAVE END");
}

void FRNTSPEED(GrdStk& stack, nimbo::DiagnosticStatus& ierr) {
    trace("FRNTSPEED START");
    const int32_t nx = stack.nx, ny = stack.ny;
    ierr = into_top_slots(stack, 2, [&](std::vector<float>& out) -> DiagnosticStatus {
        // The buffer holds both slots end to end, so half its length is one plane and also the
        // offset of the v component: on a 10 by 8 grid it has 160 values and sv starts at 80.
        const std::size_t np = out.size() / 2;
        std::vector<float> dmap(np), theta_w(np), u(np), v(np);
        FieldFetcher fetch(nx, ny);
        // The fetches run one after the other and the first failure ends the word with its status,
        // before either half of the buffer is written.
        if (const DiagnosticStatus st = fetch_map_field("DMAP", dmap); st != kNoFailure) return st;
        if (const DiagnosticStatus st = fetch_thetae(4, theta_w.data(), nx, ny); st != kNoFailure)
            return st;
        if (const DiagnosticStatus st = fetch("UGRD", u.data()); st != kNoFailure) return st;
        if (const DiagnosticStatus st = fetch("VGRD", v.data()); st != kNoFailure) return st;
        front_speed(theta_w.data(), u.data(), v.data(), dmap.data(), nx, ny, out.data(),
                    out.data() + np);
        return kNoFailure;
    });
    trace("FRNTSPEED END");
}
