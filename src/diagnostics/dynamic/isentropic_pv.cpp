/*
 * Computes the potential vorticity of one isentropic layer, or its advection, into one slot of a
 * work-grid stack. CALCIPV checks the two level codes, then fetches pressure and wind on both
 * surfaces one field at a time through the next slot up, which the caller must therefore supply.
 * The layer-mean wind gives an absolute vorticity, which is multiplied by the layer depth and
 * divided by the pressure difference. Gaps in the wind are tracked in a mask beside the
 * arithmetic. A refusal fills the result slot with missing values and ends the call.
 */
#include "diagnostics/dynamic/isentropic_pv.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/grid/gridops.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "core/state/request.h"
#include "diagnostics/dynamic/column.h"
#include "fields/routes.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using nimbo::C10;
using nimbo::C3;
using nimbo::C4;
using nimbo::C8;
using nimbo::GMISS;

namespace {

using nimbo::is_absent;

constexpr float kGravityPerHpa = 0.0980616f; // g / 100: hPa to Pa

// The potential temperature of a layer code: its characters 2 to 4 as three
// digits, or -1.
int32_t layer_theta(const C4& code) {
    // Each digit shifts the earlier ones one place: for "I315" the value runs 3, 31, 315. Accepted
    // codes give 0 to 999, so -1 cannot be mistaken for one.
    int32_t value = 0;
    for (const char c : code.view().substr(1, 3)) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

void CALCIPV(float* grid, int32_t nx, int32_t ny, int16_t ngrid, const C4& bottom, const C4& top,
             const C8& word, nimbo::DiagnosticStatus& status) {
    using namespace nimbo;
    trace("calcipv start");
    status = kNoFailure;
    const std::size_t np =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    // Slots count from 1 and lie end to end, so slot 3 starts 2 * np values in; a number below 1
    // is taken as slot 1.
    float* out = grid + static_cast<std::size_t>(std::max<int16_t>(ngrid, 1) - 1) * np;
    const RequestWordsGuard guard;
    const auto refuse = [&](const std::string& reason) {
        std::fill_n(out, np, GMISS);
        runlog::line("CALCIPV: " + reason);
        status = kIsentropicLayerRefused;
        trace("calcipv end");
    };
    const std::string layer = bottom.str() + " TO " + top.str();
    const int32_t theta_bottom = layer_theta(bottom), theta_top = layer_theta(top);
    if (theta_bottom < 0 || theta_top < 0) return refuse("LAYER " + layer + " IS NOT ISENTROPIC");
    if (theta_bottom == theta_top) return refuse("LAYER " + layer + " HAS NO DEPTH");

    // Each field of the two surfaces goes through the slot above the result.
    const int16_t hour = SPCBLK.IFHR;
    float* work = out + np;
    std::vector<float> pt(np), pb(np), ut(np), vt(np), ub(np), vb(np);
    const struct {
        const char* name;
        const C4& code;
        std::vector<float>& into;
    } fields[] = {{"PRES", top, pt}, {"PRES", bottom, pb}, {"UGRD", top, ut},
                  {"VGRD", top, vt}, {"UGRD", bottom, ub}, {"VGRD", bottom, vb}};
    for (const auto& f : fields) {
        IsentropicStatus err;
        field_routes().maktht(C10(f.name), work, 1, C3(f.code.view().substr(1, 3)), hour, nx, ny,
                              err);
        if (err != kNoFailure) return refuse(std::string("NO ") + f.name + " ON " + f.code.str());
        // Copied out at once because the next fetch reuses the same slot.
        std::copy_n(work, np, f.into.begin());
    }
    std::vector<float> coriolis(np), spacing(np);
    for (auto [name, into] : {std::pair{"FFFF", &coriolis}, {"DMAP", &spacing}}) {
        FieldStatus st;
        field_routes().mpfltn(*into, C8(name), st);
        if (st != kNoFailure) return refuse(std::string("NO MAP FIELD ") + name);
    }

    // The layer-mean wind, its absolute vorticity, and the points a
    // difference may read (a missing wind component marks both).
    std::vector<float> ubar(np), vbar(np), vorticity(np, 0.0f);
    std::vector<char> wind_missing(np);
    for (std::size_t q = 0; q < np; ++q) {
        // Means are formed even from missing components. The mask decides later, since two equal
        // missing markers would difference to 0 and pass for a real value.
        ubar[q] = (ub[q] + ut[q]) * 0.5f;
        vbar[q] = (vb[q] + vt[q]) * 0.5f;
        wind_missing[q] =
            is_absent(ub[q]) || is_absent(ut[q]) || is_absent(vb[q]) || is_absent(vt[q]);
    }
    const auto i2 = static_cast<int16_t>(nx), j2 = static_cast<int16_t>(ny);
    KNMTC(0.0f, ubar.data(), vbar.data(), vorticity.data(), spacing.data(), nx, ny, 1, i2, 1, j2, 0,
          "RVRT");
    GSUMDF(vorticity.data(), coriolis.data(), vorticity.data(), 1, nx, ny, 1, i2, 1, j2);

    // If the two codes are swapped, depth and dp both change sign, so their quotient stays the
    // same.
    const float depth = static_cast<float>(theta_top - theta_bottom);
    std::vector<float> q(np, GMISS);
    for (int32_t j = 1; j <= ny; ++j)
        for (int32_t i = 1; i <= nx; ++i) {
            const std::size_t p = static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx) +
                                  static_cast<std::size_t>(i - 1);
            const float dp = pb[p] - pt[p];
            bool missing = is_absent(pt[p]) || is_absent(pb[p]) || dp == 0.0f ||
                           is_absent(vorticity[p]) || is_absent(spacing[p]);
            // The neighbours the vorticity read (one-sided at the frame).
            for (const int32_t ii : {std::max(i - 1, 1), std::min(i + 1, nx)})
                missing = missing || wind_missing[p - static_cast<std::size_t>(i - ii)];
            // Clamping puts the point itself in place of a neighbour beyond the frame: at j = 1
            // rows 1 and 2 are tested. At an interior point its own wind is not tested, as a
            // centred difference skips it.
            for (const int32_t jj : {std::max(j - 1, 1), std::min(j + 1, ny)})
                missing = missing || wind_missing[p + static_cast<std::size_t>(jj - j) *
                                                          static_cast<std::size_t>(nx)];
            // With vorticity 1.0E-4, depth 10 and pressures 700 and 650 this is 0.0980616 * 1.0E-4
            // * 10 / 50 = 1.96E-6.
            if (!missing) q[p] = kGravityPerHpa * vorticity[p] * depth / dp;
        }

    const std::string w = word.trimmed();
    // Q goes out first, so the frame under "IPVA", grids narrower than 3 and words other than the
    // two below keep it unchanged.
    std::copy(q.begin(), q.end(), out);
    if (w == "IPVU") {
        for (std::size_t p = 0; p < np; ++p)
            if (!is_absent(out[p])) out[p] *= 1.0E6f;
    } else if (w == "IPVA" && nx >= 3 && ny >= 3) {
        const auto sx = static_cast<std::size_t>(nx);
        for (int32_t j = 2; j < ny; ++j)
            for (int32_t i = 2; i < nx; ++i) {
                const std::size_t p =
                    static_cast<std::size_t>(j - 1) * sx + static_cast<std::size_t>(i - 1);
                const float s = spacing[p];
                const float qw = q[p - 1], qe = q[p + 1], qs = q[p - sx], qn = q[p + sx];
                // The point's own mean wind carries Q here, so it has to be tested now, although Q
                // itself could do without it.
                const bool missing = wind_missing[p] || is_absent(s) || !(s > 0.0f) ||
                                     is_absent(qw) || is_absent(qe) || is_absent(qs) ||
                                     is_absent(qn);
                // Taking the previous point minus the next supplies the minus sign of the
                // advection. The differences read q, because out already holds advection at the
                // points passed.
                out[p] =
                    missing ? GMISS : 0.5f * (ubar[p] * (qw - qe) / s + vbar[p] * (qs - qn) / s);
            }
    }
    trace("calcipv end");
}
