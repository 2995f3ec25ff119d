/*
 * Computes the potential vorticity of a pressure layer, or its advection, from planes at the
 * layer's two levels. CALCPV decodes the command word and the request's layer words, fetches
 * temperature and wind at the top and then the bottom level, adds the two map fields, and hands
 * pointers to all eight planes to isobaric_pv. That function does the arithmetic without touching
 * the request, keeping a mask of missing points apart from the numbers. The first failed check or
 * fetch ends the work with its status.
 */
#include "diagnostics/dynamic/isobaric_pv.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "core/state/request.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "diagnostics/dynamic/stack_result.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"

namespace nimbo {

namespace {

constexpr double kGravityMillion = 9806160.0; // g x 1E6

} // namespace

bool pv_word(std::string_view word, PvWord& out) {
    static constexpr std::array<std::pair<std::string_view, PvWord>, 6> kWords{{
        {"PVTA", {PvTemperature::kTheta, false}},
        {"PVTE", {PvTemperature::kThetaE, false}},
        {"PVTS", {PvTemperature::kSaturatedThetaE, false}},
        {"PVAA", {PvTemperature::kTheta, true}},
        {"PVEA", {PvTemperature::kThetaE, true}},
        {"PVSA", {PvTemperature::kSaturatedThetaE, true}},
    }};
    const std::string w = C8(word).trimmed();
    for (const auto& [name, meaning] : kWords)
        if (w == name) {
            // Written on a match alone, so an unknown word leaves the caller's value as it was.
            out = meaning;
            return true;
        }
    return false;
}

void isobaric_pv(const PvLayer& l, bool advection, float* out) {
    const int32_t nx = std::max(l.nx, 0), ny = std::max(l.ny, 0);
    const std::size_t np = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    // The layer means are differenced; the rest is read at the point.
    MissingMask missing;
    for (const float* g : {l.theta_top, l.theta_bottom, l.u_top, l.v_top, l.u_bottom, l.v_bottom})
        mark_absent({g, np}, missing);
    // The mask is spread before f and dmap are added: those two are not differenced, so a gap in
    // them must not blank the neighbouring points.
    missing = spread(missing, nx, ny);
    mark_absent({l.f, np}, missing);
    mark_absent({l.dmap, np}, missing);

    std::vector<float> tbar(np), ubar(np), vbar(np);
    for (std::size_t q = 0; q < np; ++q) {
        const auto mean = [q](const float* a, const float* b) {
            // The 0 keeps the huge missing marker out of the differences. It does not show in the
            // result, because the mask covers the points whose differences read it.
            return is_absent(a[q]) || is_absent(b[q]) ? 0.0f : 0.5f * (a[q] + b[q]);
        };
        tbar[q] = mean(l.theta_top, l.theta_bottom);
        ubar[q] = mean(l.u_top, l.u_bottom);
        vbar[q] = mean(l.v_top, l.v_bottom);
    }
    std::vector<float> tx(np), ty(np), ux(np), uy(np), vx(np), vy(np);
    gradient(tbar.data(), l.dmap, nx, ny, tx.data(), ty.data());
    gradient(ubar.data(), l.dmap, nx, ny, ux.data(), uy.data());
    gradient(vbar.data(), l.dmap, nx, ny, vx.data(), vy.data());

    // The factor 100 turns hPa into Pa: dp = 50 gives 9806160 / 5000 = 1961.232. With dth = 4, eta
    // = 1.0E-4 and no shear the result is 0.784. dp must not be 0; if top and bottom are swapped,
    // dp and the three level differences all change sign and the result stands.
    const double scale = kGravityMillion / (100.0 * l.dp);
    for (std::size_t q = 0; q < np; ++q) {
        if (missing[q]) {
            out[q] = GMISS;
            continue;
        }
        const double eta = static_cast<double>(l.f[q]) + vx[q] - uy[q];
        const double dth = static_cast<double>(l.theta_top[q]) - l.theta_bottom[q];
        const double du = static_cast<double>(l.u_top[q]) - l.u_bottom[q];
        const double dv = static_cast<double>(l.v_top[q]) - l.v_bottom[q];
        out[q] = static_cast<float>(scale * (dth * eta + du * ty[q] - dv * tx[q]));
    }
    // For a plain word or a grid without interior points the potential vorticity already in out is
    // the answer.
    if (!advection || nx < 3 || ny < 3) return;

    // The advection overwrites out in place, so it differences this copy; otherwise the point at i
    // - 1 would already hold advection instead of PV.
    const std::vector<float> pv(out, out + np);
    // A second spread is needed because PV is itself differenced: a missing temperature has
    // already blanked its neighbours' PV, and the advection carries the gap one point further.
    const MissingMask reads = spread(missing, nx, ny);
    const auto sx = static_cast<std::size_t>(nx);
    for (int32_t j = 2; j < ny; ++j)
        for (int32_t i = 2; i < nx; ++i) {
            const std::size_t q = plane_at(nx, i, j);
            // With ubar = 10, PV 2 before and 1 after the point, vbar = 0 and a spacing of 50000
            // this is 0.5 * 10 * 1 / 50000 = 1.0E-4, positive when the wind blows from higher PV.
            out[q] = reads[q] ? GMISS
                              : static_cast<float>(
                                    0.5 *
                                    (static_cast<double>(ubar[q]) * (pv[q - 1] - pv[q + 1]) +
                                     static_cast<double>(vbar[q]) * (pv[q - sx] - pv[q + sx])) /
                                    l.dmap[q]);
        }
}

} // namespace nimbo

using namespace nimbo;

namespace {

// The pressure (hPa) of a layer word; false when the word is not a
// positive pressure code.
bool layer_pressure(const C4& code, int32_t& p) {
    bool ok = false;
    p = IStringToInteger(code.view(), &ok);
    // Both tests count: text that is no number fails the first, and a code of 0 fails the second.
    return ok && p > 0;
}

// The temperature of the word at the request's level into `out`.
DiagnosticStatus fetch_temperature(PvTemperature t, FieldFetcher& fetch, float* out, int32_t nx,
                                   int32_t ny) {
    switch (t) {
    case PvTemperature::kThetaE:
        return fetch_thetae(1, out, nx, ny);
    case PvTemperature::kSaturatedThetaE:
        return fetch_thetae(2, out, nx, ny);
    case PvTemperature::kTheta:
        break;
    }
    return fetch("THTA", out);
}

} // namespace

void CALCPV(GrdStk& grid, int16_t ngrid, std::string_view word, nimbo::DiagnosticStatus& ierr) {
    trace("CALCPV START " + C8(word).str());
    const RequestWordsGuard words;
    const int32_t nx = grid.nx, ny = grid.ny;
    ierr = into_slots(grid, ngrid, 1, [&](std::vector<float>& out) -> DiagnosticStatus {
        PvWord w;
        int32_t p_top = 0, p_bottom = 0;
        // Taken as copies before the loop, because request_single_level changes the request these
        // words come from.
        const C4 top = SPCBLK.LVL2, bottom = SPCBLK.LVL1;
        if (!pv_word(word, w)) {
            runlog::line("CALCPV: NO POTENTIAL VORTICITY FOR " + C8(word).str());
            return kPvNoPressureLayer;
        }
        if (!layer_pressure(top, p_top) || !layer_pressure(bottom, p_bottom) || p_top == p_bottom) {
            runlog::line("CALCPV: LAYER " + bottom.str() + "/" + top.str() +
                         " IS NO PRESSURE LAYER");
            return kPvNoPressureLayer;
        }
        const std::size_t np = out.size();
        // Planes 0 to 2 hold temperature, u and v at the top, 3 to 5 the same at the bottom, 6 is
        // f and 7 the map spacing. The pointers set in the layer below must follow this order.
        std::vector<float> planes(8 * np);
        const auto plane = [&](int k) { return planes.data() + static_cast<std::size_t>(k) * np; };
        FieldFetcher fetch(nx, ny);
        int k = 0;
        for (const C4& level : {top, bottom}) {
            // Has to come before the three fetches, which take their level from the request and
            // not from an argument.
            request_single_level(level);
            if (const DiagnosticStatus st =
                    fetch_temperature(w.temperature, fetch, plane(k), nx, ny);
                st != kNoFailure)
                return st;
            if (const DiagnosticStatus st = fetch("UGRD", plane(k + 1)); st != kNoFailure)
                return st;
            if (const DiagnosticStatus st = fetch("VGRD", plane(k + 2)); st != kNoFailure)
                return st;
            k += 3;
        }
        if (const DiagnosticStatus st = fetch_map_field("FFFF", {plane(6), np}); st != kNoFailure)
            return st;
        if (const DiagnosticStatus st = fetch_map_field("DMAP", {plane(7), np}); st != kNoFailure)
            return st;
        PvLayer layer;
        layer.nx = nx;
        layer.ny = ny;
        // A layer from 850 to 700 gives dp = 150. The check for equal pressures above keeps this
        // from being 0.
        layer.dp = static_cast<float>(p_bottom - p_top);
        layer.theta_top = plane(0);
        layer.u_top = plane(1);
        layer.v_top = plane(2);
        layer.theta_bottom = plane(3);
        layer.u_bottom = plane(4);
        layer.v_bottom = plane(5);
        layer.f = plane(6);
        layer.dmap = plane(7);
        isobaric_pv(layer, w.advection, out.data());
        return kNoFailure;
    });
    trace("CALCPV END");
}
