/*
 * Computes the vector -(dV/dx . grad theta, dV/dy . grad theta) on the grid and pushes the vector,
 * or one component of it, onto the grid stack. QFVECTOR decodes the flag, fetches map fields,
 * theta and the wind, then hands them to qf_vector. When a part or a single component is asked
 * for, QPART then treats each point that has a value. The fetches read their level and layer from
 * the shared SPCBLK, which the wind helpers change for a while, so the order of fetches and the
 * restoring of those words matter.
 */
#include "diagnostics/dynamic/qvector.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "core/state/request.h"
#include "diagnostics/dynamic/geostrophic.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace nimbo {

// Flag 14 gives k = 7: 7 / 4 = 1 is the part along the isentropes, 7 % 4 = 3 the geostrophic wind,
// and the even flag the v component. On false, out is left as it was.
bool qf_flag(int16_t flag, QfFlag& out) {
    if (flag < 1 || flag > 19) return false;
    if (flag == 19) {
        out = {QfWind::kThickness, QfPart::kWhole, QfPush::kVector};
        return true;
    }
    // Flags 1..6 push vectors (whole, S, N in pairs); 7..18 components in
    // blocks of four (whole, S, N), u on odd and v on even flags. Within a
    // pair or a block's halves the actual wind comes first.
    if (flag <= 6) {
        out.push = QfPush::kVector;
        // The cast, here and for the components, relies on QfPart being declared in the order
        // whole, along, across.
        out.part = static_cast<QfPart>((flag - 1) / 2);
        out.wind = flag % 2 == 1 ? QfWind::kActual : QfWind::kGeostrophic;
    } else {
        const int k = flag - 7;
        out.part = static_cast<QfPart>(k / 4);
        out.wind = k % 4 < 2 ? QfWind::kActual : QfWind::kGeostrophic;
        out.push = flag % 2 == 1 ? QfPush::kU : QfPush::kV;
    }
    return true;
}

void qf_vector(const float* u, const float* v, const float* theta, const float* dmap, int32_t nx,
               int32_t ny, float* q1, float* q2) {
    // Negative sizes are clamped to 0 before the product, since they would otherwise turn into a
    // huge unsigned count.
    const std::size_t np = static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0);
    const WindScalarGradients g = wind_scalar_gradients(u, v, theta, dmap, nx, ny);
    for (std::size_t q = 0; q < np; ++q) {
        if (g.missing[q]) {
            // Both components go missing together, so QFVECTOR can test q1 alone.
            q1[q] = q2[q] = GMISS;
            continue;
        }
        q1[q] = -(g.ux[q] * g.sx[q] + g.vx[q] * g.sy[q]);
        q2[q] = -(g.uy[q] * g.sx[q] + g.vy[q] * g.sy[q]);
    }
}

} // namespace nimbo

// Compares the vector's angle with the two isentrope directions, a quarter turn either side of the
// gradient, and projects on the nearer one and its perpendicular. With gradient (1, 0), scale 1
// and vector (1, 1), d1 = pi/4 and d2 = 3 pi/4, so psi = pi/2 and the parts are (0, 1) along and
// (1, 0) across.
void QPART(float gx, float gy, float& qx, float& qy, float& qsx, float& qsy, float& qnx, float& qny,
           float scale) {
    constexpr double pi = std::numbers::pi, half_pi = pi / 2;
    if (qx == 0.0f && qy == 0.0f) qx = qy = 1.0E-13f;
    const double phq = std::atan2(static_cast<double>(qy), static_cast<double>(qx));
    float tx = gx * scale, ty = gy * scale;
    // A flat theta field has no direction, so the gradient is taken to point at 45 degrees; only
    // the local copies change.
    if (tx == 0.0f && ty == 0.0f) tx = ty = 1.0E-7f;
    const double phg = std::atan2(static_cast<double>(ty), static_cast<double>(tx));
    double d1 = std::fabs(phq - (phg + half_pi)), d2 = std::fabs(phq - (phg - half_pi));
    // Angles a full turn apart are the same direction, so a raw difference of 6.0 counts as about
    // 0.28.
    if (d1 > pi) d1 = 2 * pi - d1;
    if (d2 > pi) d2 = 2 * pi - d2;
    if (d1 == 0.0 || d2 == 0.0) { // along the isentropes
        qsx = qx;
        qsy = qy;
        qnx = qny = 0.0f;
        return;
    }
    if (d1 == d2) { // along the gradient
        qsx = qsy = 0.0f;
        qnx = qx;
        qny = qy;
        return;
    }
    const double psi = d1 < d2 ? phg + half_pi : phg - half_pi;
    const double m = std::sqrt(static_cast<double>(qx) * qx + static_cast<double>(qy) * qy);
    // The difference needs no folding here: past pi the sine turns negative, which reverses the
    // across direction chosen below and still gives the right part.
    const double delta = std::fabs(phq - psi);
    const double a = m * std::cos(delta), c = m * std::sin(delta);
    const double across = phq <= psi ? psi - half_pi : psi + half_pi;
    qsx = static_cast<float>(a * std::cos(psi));
    qsy = static_cast<float>(a * std::sin(psi));
    qnx = static_cast<float>(c * std::cos(across));
    qny = static_cast<float>(c * std::sin(across));
}

namespace {

using namespace nimbo;

// The actual wind of the request into u, v. At " SFC" a missing pair is
// looked for at "  2M", " 10M" and "B015" in turn (the level word is put
// back by the caller); kNoActualWind when none is found.
DiagnosticStatus fetch_actual_wind(FieldFetcher& fetch, float* u, float* v) {
    static constexpr std::string_view kErrors[] = {"QFVECTOR: SFC WIND ERROR!!!!!!!!!!!!!!!!!",
                                                   "QFVECTOR: 2M WIND ERROR!!!!!!!!!!!!!!!!!!!",
                                                   "QFVECTOR: 10M WIND ERROR!!!!!!!!!!!!!!!!!!"};
    static constexpr const char* kFallbacks[] = {"  2M", " 10M", "B015"};
    // Read once before the loop, because the loop overwrites the level word it tests.
    const bool surface = SPCBLK.LVL == C4(" SFC");
    for (int attempt = 0;; ++attempt) {
        DiagnosticStatus st = fetch("UGRD", u);
        // A failed v sends both components to the next level, so u and v come from the same one.
        if (st == kNoFailure) st = fetch("VGRD", v);
        if (st == kNoFailure) return kNoFailure;
        if (attempt < 3) runlog::line(kErrors[attempt]);
        // At the surface up to four levels are tried, the requested one and three fallbacks; at
        // other levels a single failure ends the search.
        if (!surface || attempt == 3) break;
        SPCBLK.LVL = C4(kFallbacks[attempt]);
    }
    runlog::line("NO SURFACE WINDS FOUND...UNABLE TO CALCULATE ");
    return kNoActualWind;
}

// The geostrophic wind of the layer's thickness ("HGHT", else "PSYM", as a
// layer difference).
DiagnosticStatus fetch_thickness(FieldFetcher& fetch, float* z) {
    const int16_t kept = SPCBLK.layer_word;
    SPCBLK.layer_word = LDIF;
    DiagnosticStatus st = fetch("HGHT", z);
    if (st != kNoFailure) st = fetch("PSYM", z);
    // Put back whether or not a fetch succeeded, so later fetches don't read layer differences.
    SPCBLK.layer_word = kept;
    return st;
}

// The wind of the flag into u, v; the first failing fetch's status.
DiagnosticStatus fetch_wind(QfWind wind, const float* dmap, const float* f, int32_t nx, int32_t ny,
                            float* u, float* v) {
    FieldFetcher fetch(nx, ny);
    if (wind == QfWind::kActual) return fetch_actual_wind(fetch, u, v);
    std::vector<float> z(static_cast<std::size_t>(nx) * ny);
    const DiagnosticStatus st =
        wind == QfWind::kGeostrophic ? fetch("HGHT", z.data()) : fetch_thickness(fetch, z.data());
    if (st != kNoFailure) return st;
    geostrophic_wind(z.data(), dmap, f, nx, ny, 1, static_cast<int16_t>(nx), 1,
                     static_cast<int16_t>(ny), u, v);
    return kNoFailure;
}

} // namespace

void QFVECTOR(GrdStk& stack, int16_t iflag, nimbo::DiagnosticStatus& ierr) {
    trace((ListLine("QFVECTOR START ") << iflag).str());
    const int t = stack.count;
    QfFlag flag;
    const bool known = qf_flag(iflag, flag);
    // On this early return the slots and the count are untouched, unlike a failed fetch, which
    // fills the slots with missing values. A vector at T = 3 needs slots 3 and 4.
    if (!known || t < 1 || !stack.has_slot(flag.push == QfPush::kVector ? t + 1 : t)) {
        ierr = kNoSuchSlot;
        trace("QFVECTOR END");
        return;
    }
    const int32_t nx = stack.nx, ny = stack.ny;
    const std::size_t np = stack.points();
    // q1 and q2 start out missing, so the copies at the end deliver missing values if a fetch
    // fails.
    std::vector<float> dmap(np), f(np), theta(np), u(np), v(np), q1(np, GMISS), q2(np, GMISS);
    const SpcBlk kept = SPCBLK;
    ierr = fetch_map_field("DMAP", dmap);
    if (ierr == kNoFailure) ierr = fetch_map_field("FFFF", f);
    // Theta must be fetched before the wind, whose surface search may move the level word; theta
    // thus stays at the requested level even if the wind comes from "  2M".
    if (ierr == kNoFailure) ierr = FieldFetcher(nx, ny)("THTA", theta.data());
    if (ierr == kNoFailure)
        ierr = fetch_wind(flag.wind, dmap.data(), f.data(), nx, ny, u.data(), v.data());
    // Restored on success and failure alike; fetch_actual_wind leaves the level at the last one it
    // tried.
    SPCBLK.LVL = kept.LVL;
    SPCBLK.layer_word = kept.layer_word;

    if (ierr == kNoFailure) {
        qf_vector(u.data(), v.data(), theta.data(), dmap.data(), nx, ny, q1.data(), q2.data());
        if (flag.part != QfPart::kWhole || flag.push != QfPush::kVector) {
            // The split, and the zero vector marked, at every point the
            // vector reaches (also when the whole vector's component is
            // asked for).
            std::vector<float> tx(np), ty(np);
            // The theta gradient is computed again because qf_vector doesn't hand its own back.
            const std::vector<float> ft = finite_copy(theta);
            gradient(ft.data(), dmap.data(), nx, ny, tx.data(), ty.data());
            for (std::size_t q = 0; q < np; ++q) {
                if (is_missing(q1[q])) continue;
                float sx, sy, nxq, nyq;
                // For a component of the whole vector the split is discarded; what remains is
                // QPART's change of a zero vector to 1E-13 in q1 and q2.
                QPART(tx[q], ty[q], q1[q], q2[q], sx, sy, nxq, nyq, dmap[q]);
                if (flag.part == QfPart::kAlong) {
                    q1[q] = sx;
                    q2[q] = sy;
                } else if (flag.part == QfPart::kAcross) {
                    q1[q] = nxq;
                    q2[q] = nyq;
                }
            }
        }
    }
    const std::vector<float>& first = flag.push == QfPush::kV ? q2 : q1;
    std::copy(first.begin(), first.end(), stack.slot(t));
    if (flag.push == QfPush::kVector) {
        std::copy(q2.begin(), q2.end(), stack.slot(t + 1));
        // The count rises only on success, although slot T+1 has been written in either case.
        if (ierr == kNoFailure) stack.count = static_cast<int16_t>(t + 1);
    }
    trace("QFVECTOR END");
}
