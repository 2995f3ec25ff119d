/*
 * Splits the vorticity of a wind grid into a shear and a curvature part and derives the axis
 * fields and the jet angle from them. The stack entry fetches the map spacing and Coriolis grids,
 * computes into buffers of its own and copies these out last. The class builds zeta and SHR at the
 * interior points, continues their frames and takes CRV as the difference. Flags 5 to 7 difference
 * these grids again, so a frame has to be filled before the next difference reads it. Missing
 * values pass from stage to stage as GMISS.
 */
#include "diagnostics/dynamic/natural_vorticity.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/derivs.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "kit/trace.h"

// Takes atan(uc / vc) and moves it into the quadrant of the signs. For uc = 1, vc = -1 the
// arctangent is -0.7854, and adding pi gives 2.3562, towards the southeast.
void CALC_REFDIR(float uc, float vc, float& dir) {
    constexpr float eps = 1.1920929E-7f;
    dir = 0.0f;
    if (uc >= eps && vc >= eps)
        dir = std::atan(uc / vc);
    else if ((uc >= eps && vc <= -eps) || (uc <= -eps && vc <= -eps))
        dir = std::atan(uc / vc) + 3.1415927f;
    else if (uc <= -eps && vc >= eps)
        dir = std::atan(uc / vc) + 6.2831855f;
    // Components too small to give a direction, in this order.
    const bool no_u = uc * uc < eps, no_v = vc * vc < eps;
    // The squares are compared with eps, so a component counts as none below about 3.45E-4 in
    // size. A value of 1.0E-4 therefore passes the quadrant tests above and is replaced here by a
    // direction along an axis.
    if (no_u && vc >= eps) dir = 0.0f;
    if (no_u && vc <= -eps) dir = 3.1415927f;
    if (no_v && uc >= eps) dir = 1.5707964f;
    if (no_v && uc <= -eps) dir = 4.712389f;
    // This has to come last: uc = vc = 1.0E-4 is set to 0, then to 1.5707964 by the lines before,
    // and must end as 0.
    if (no_v && no_u) dir = 0.0f;
}

// Projects by angle: (3, 4) has alpha = 0.6435 and speed 5, so along dir = 0 it gives 0.8 x 5 = 4,
// the northward component.
void PT_DIR(float up, float vp, float dir, float& s) {
    float alpha = 0.0f;
    CALC_REFDIR(up, vp, alpha);
    const float speed2 = up * up + vp * vp;
    s = speed2 == 0.0f ? 0.0f : std::cos(dir - alpha) * std::sqrt(speed2);
}

namespace nimbo {

namespace {

constexpr float kWindLimit = 1.0E20f;
constexpr float kScale = 1.0E5f;          // SHR and CRV as the axes compare them
constexpr float kTroughCurvature = 0.25f; // least scaled CRV of a trough
constexpr float kJetSpeed = 12.0f;        // m/s
constexpr float kDegrees = 57.2957764f;

// Written as a negation so that a NaN component, which fails both comparisons, counts as bad.
bool wind_bad(float u, float v) {
    return !(std::fabs(u) <= kWindLimit && std::fabs(v) <= kWindLimit);
}

// Keeps a reference to the input, so the NaturalWind and the grids it points to must outlive the
// object.
class Natural {
  public:
    explicit Natural(const NaturalWind& in)
        : in_(in), nx_(in.nx), ny_(in.ny),
          np_(static_cast<std::size_t>(in.nx) * static_cast<std::size_t>(in.ny)), dx_(np_),
          dy_(np_) {
        // The intervals are made for the whole plane, whatever the spacing holds; interior()
        // screens out the points with a missing or nonpositive spacing before a difference divides
        // by them.
        CALGRIDINT(in.dmap, dx_.data(), dy_.data(), nx_, ny_);
    }

    void run(int16_t flag, float* result, float* companion);

  private:
    // The interior point's neighbours.
    struct Around {
        std::size_t q, e, w, n, s;
    };
    // Valid for i in 2..NX-1 and j in 2..NY-1 only; on the frame a neighbour's index would fall
    // into another row or outside the plane.
    Around around(int32_t i, int32_t j) const {
        const std::size_t q = plane_at(nx_, i, j), sx = static_cast<std::size_t>(nx_);
        return {q, q + 1, q - 1, q + sx, q - sx};
    }
    bool spacing_ok(std::size_t q) const { return !is_absent(in_.dmap[q]) && in_.dmap[q] > 0.0f; }
    bool wind_ok(std::size_t p) const { return !wind_bad(in_.u[p], in_.v[p]); }
    // Dx g and Dy g at an interior point; false when g is missing around it.
    bool differences(const std::vector<float>& g, const Around& a, float& gx, float& gy) const {
        if (is_absent(g[a.e]) || is_absent(g[a.w]) || is_absent(g[a.n]) || is_absent(g[a.s]))
            return false;
        gx = (g[a.e] - g[a.w]) / dx_[a.q];
        gy = (g[a.n] - g[a.s]) / dy_[a.q];
        return true;
    }
    template <class Point> void interior(Point point) const {
        for (int32_t j = 2; j < ny_; ++j)
            for (int32_t i = 2; i < nx_; ++i) {
                const Around a = around(i, j);
                if (spacing_ok(a.q)) point(a);
            }
    }
    void vorticity_parts(std::vector<float>& zeta, std::vector<float>& shr) const;
    float plus_f(float x, std::size_t q) const {
        return is_absent(x) || is_absent(in_.f[q]) ? GMISS : x + in_.f[q];
    }

    const NaturalWind& in_;
    int32_t nx_, ny_;
    std::size_t np_;
    std::vector<float> dx_, dy_;
};

// zeta and SHR at the interior points, frames continued.
void Natural::vorticity_parts(std::vector<float>& zeta, std::vector<float>& shr) const {
    const float *u = in_.u, *v = in_.v;
    zeta.assign(np_, GMISS);
    shr.assign(np_, GMISS);
    interior([&](const Around& a) {
        if (!wind_ok(a.e) || !wind_ok(a.w) || !wind_ok(a.n) || !wind_ok(a.s)) return;
        zeta[a.q] = (v[a.e] - v[a.w]) / dx_[a.q] - (u[a.n] - u[a.s]) / dy_[a.q];
        // zeta needs the four neighbours only, while SHR also needs the centre for its direction.
        // A bad centre wind thus costs SHR, and with it CRV, but not zeta.
        if (!wind_ok(a.q)) return;
        float beta = 0, se = 0, sw = 0, sn = 0, ss = 0;
        CALC_REFDIR(u[a.q], v[a.q], beta);
        PT_DIR(u[a.e], v[a.e], beta, se);
        PT_DIR(u[a.w], v[a.w], beta, sw);
        PT_DIR(u[a.n], v[a.n], beta, sn);
        PT_DIR(u[a.s], v[a.s], beta, ss);
        // The neighbours are projected on the centre's direction, not on their own. With a
        // westerly of 10 m/s at the centre, 8 to the north, 12 to the south and dy_ = 2.0E5 m,
        // beta is pi/2 and SHR = 4 / 2.0E5 = 2.0E-5, all of zeta. A calm centre has beta = 0,
        // which leaves dv/dx.
        shr[a.q] = std::cos(beta) * (se - sw) / dx_[a.q] - std::sin(beta) * (sn - ss) / dy_[a.q];
    });
    fill_frame(zeta.data(), nx_, ny_, FrameRule::kEdgeSum);
    fill_frame(shr.data(), nx_, ny_, FrameRule::kEdgeSum);
}

void Natural::run(int16_t flag, float* result, float* companion) {
    const bool pair = flag == 5 || flag == 6;
    // The outputs are overwritten before the wind is read, so they must not overlay in.u or in.v
    // here; CALCVTCYTROUGH passes separate buffers.
    std::fill_n(result, np_, GMISS);
    if (pair) std::fill_n(companion, np_, GMISS);
    if (flag < 1 || flag > 7 || nx_ < 3 || ny_ < 3) return;

    std::vector<float> zeta, shr;
    vorticity_parts(zeta, shr);
    if (flag <= 2) {
        for (std::size_t q = 0; q < np_; ++q)
            result[q] = flag == 1 ? shr[q] : plus_f(shr[q], q);
        return;
    }
    std::vector<float> crv(np_);
    for (std::size_t q = 0; q < np_; ++q)
        crv[q] = is_absent(zeta[q]) || is_absent(shr[q]) ? GMISS : zeta[q] - shr[q];
    if (flag <= 4) {
        for (std::size_t q = 0; q < np_; ++q)
            result[q] = flag == 3 ? crv[q] : plus_f(crv[q], q);
        return;
    }

    const float *u = in_.u, *v = in_.v;
    if (flag == 5) {
        // The advection of curvature, and where it grows downstream.
        std::vector<float> adv(np_, GMISS);
        interior([&](const Around& a) {
            float cx = 0, cy = 0;
            if (wind_ok(a.q) && differences(crv, a, cx, cy))
                adv[a.q] = -(u[a.q] * cx + v[a.q] * cy);
        });
        // The second pass differences A, and without its frame the interior points beside the edge
        // would find a missing neighbour and drop out.
        fill_frame(adv.data(), nx_, ny_, FrameRule::kEdgeSum);
        interior([&](const Around& a) {
            float ax = 0, ay = 0;
            if (is_absent(adv[a.q]) || is_absent(crv[a.q]) || !differences(adv, a, ax, ay)) return;
            const float b = u[a.q] * ax + 100.0f * v[a.q] * ay;
            // The curvature limit amounts to CRV = 2.5E-6 1/s.
            if (kScale * crv[a.q] < kTroughCurvature || b < 0.0f) return;
            result[a.q] = adv[a.q];
            if (u[a.q] == 0.0f) companion[a.q] = adv[a.q];
        });
    } else {
        std::vector<float> s(np_);
        for (std::size_t q = 0; q < np_; ++q)
            s[q] = is_absent(shr[q]) ? GMISS : kScale * shr[q];
        interior([&](const Around& a) {
            float sx = 0, sy = 0;
            if (!wind_ok(a.q) || is_absent(s[a.q]) || !differences(s, a, sx, sy)) return;
            const float uq = u[a.q], vq = v[a.q];
            // g is positive where S grows to the left of the flow.
            const float speed = std::sqrt(uq * uq + vq * vq), g = uq * sy - vq * sx;
            if (flag == 7) {
                if (speed > 0.0f) {
                    // c is the cosine between the wind and the isoline direction (sy, -sx): wind
                    // (10, 0) with gradient (0, 2) gives 20 / (10 x 2) = 1, an angle of 0. Where S
                    // is flat the floor prevents 0/0, and c = 0 gives 90 degrees. The clamp keeps
                    // a rounding excess beyond 1 from making acos return NaN.
                    const float c = g / (speed * std::max(std::sqrt(sx * sx + sy * sy), 1.0E-10f));
                    result[a.q] = kDegrees * std::acos(std::clamp(c, -1.0f, 1.0f));
                }
                return;
            }
            if (g < 0.0f || speed < kJetSpeed) return;
            if (uq != 0.0f) result[a.q] = s[a.q];
            if (uq > 0.0f) companion[a.q] = s[a.q];
        });
    }
    fill_frame(result, nx_, ny_, FrameRule::kFromRows);
    if (pair) fill_frame(companion, nx_, ny_, FrameRule::kFromRows);
}

} // namespace

void natural_vorticity(const NaturalWind& in, int16_t flag, float* result, float* companion) {
    Natural(in).run(flag, result, companion);
}

} // namespace nimbo

void CALCVTCYTROUGH(const float* u, const float* v, float* result, float* companion, int32_t nx,
                    int32_t ny, int16_t flag, nimbo::DiagnosticStatus& status) {
    using namespace nimbo;
    trace((ListLine("CalcVtcyTrough START ") << flag).str());
    const std::size_t np = static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0);
    const bool pair = flag == 5 || flag == 6;
    // Both buffers start as GMISS, so a failed fetch needs no branch of its own: the copies below
    // then deliver missing values.
    std::vector<float> dmap(np), f(np), out(np, GMISS), second(np, GMISS);
    status = fetch_map_field("DMAP", dmap);
    if (status == kNoFailure) status = fetch_map_field("FFFF", f);
    if (status == kNoFailure) {
        NaturalWind in;
        in.nx = nx;
        in.ny = ny;
        in.u = u;
        in.v = v;
        in.dmap = dmap.data();
        in.f = f.data();
        natural_vorticity(in, flag, out.data(), second.data());
    }
    // Copying after the computation is what allows RESULT and COMPANION to overlay U and V.
    std::copy(out.begin(), out.end(), result);
    if (pair) std::copy(second.begin(), second.end(), companion);
    trace("CalcVtcyTrough END");
}
