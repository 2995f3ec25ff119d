/*
 * Estimates vertical motion on one level: at the surface from surface wind and pressure, elsewhere
 * mainly from divergence, Q-vector divergences and a frontogenesis term. GETOMEGAVVEL calls
 * supply, which orders the levels and fetches the pressure, map and wind grids into an
 * OmegaColumn. OMEGANIMB adds potential temperature, which an upper level requires, and heights,
 * which are optional, and omega_estimate does the arithmetic. Gradients read missing values as 0,
 * so masks widened to the reach of the differences decide afterwards which points are 9.9E31.
 */
#include "diagnostics/dynamic/omega_estimate.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/grid/derivs.h"
#include "core/grid/gridops.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/frontogenesis_function.h"
#include "diagnostics/dynamic/geostrophic.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "fields/constlevels_work.h"
#include "gridfile/levelorder.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace nimbo {

namespace {

constexpr double kSurfaceScale = 1.08E-7;
constexpr double kFrontogenesisWeight = -10800.0;
constexpr double kQScale = 1.0E9;
// The Q term of the actual wind enters at a quarter, the geostrophic one at full weight.
constexpr double kActualWeight = 0.25;
constexpr double kOmegaScale = 100.0;

std::size_t points_of(int32_t nx, int32_t ny) {
    return static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
}

// The surface-pressure term S on columns 2..NX-2 and rows 2..NY-2, the
// rest from the nearest of those; 9.9E31 where it reads a missing value,
// and everywhere without such points or without a grid length.
std::vector<float> surface_term(const OmegaInputs& in) {
    const int32_t nx = in.nx, ny = in.ny;
    std::vector<float> s(points_of(nx, ny), GMISS);
    if (nx < 4 || ny < 4 || !(in.dx_km > 0.0f)) return s;
    const auto at = [nx](int32_t i, int32_t j) { return plane_at(nx, i, j); };
    for (int32_t j = 2; j <= ny - 2; ++j)
        for (int32_t i = 2; i <= nx - 2; ++i) {
            const std::size_t four[] = {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)};
            double su = 0, sv = 0;
            bool missing = false;
            // Missing winds are summed like others and only noted; the test below drops the point
            // before the sums are used.
            for (const std::size_t q : four) {
                missing = missing || is_absent(in.us[q]) || is_absent(in.vs[q]);
                su += in.us[q];
                sv += in.vs[q];
            }
            const float pn = in.psfc[at(i, j + 1)], ps = in.psfc[at(i, j - 1)];
            const float pe = in.psfc[at(i + 1, j)], pw = in.psfc[at(i - 1, j)];
            const float d = in.dmap[at(i, j)];
            if (missing || is_absent(pn) || is_absent(ps) || is_absent(pe) || is_absent(pw) ||
                is_absent(d))
                continue;
            s[at(i, j)] = static_cast<float>(
                (su * (static_cast<double>(pn) - ps) + sv * (static_cast<double>(pe) - pw)) * d /
                (8.0 * in.dx_km) * kSurfaceScale);
        }
    FILLIT(s.data(), nx, ny, 1, nx, ny, 2, nx - 2, 2, ny - 2);
    return s;
}

// B = S + us dP/dx + vs dP/dy.
std::vector<float> surface_sum(const OmegaInputs& in, const std::vector<float>& s) {
    const int32_t nx = in.nx, ny = in.ny;
    const std::size_t np = s.size();
    std::vector<float> a(np), b(np, GMISS);
    VDDELS(in.psfc, in.us, in.vs, a.data(), in.dmap, nx, ny, 1, static_cast<int16_t>(nx), 1,
           static_cast<int16_t>(ny));
    for (std::size_t q = 0; q < np; ++q) {
        // Row 1 of the advection is row 2's.
        const std::size_t w = q < static_cast<std::size_t>(nx) && ny > 1 ? q + nx : q;
        // The wind is tested where the advection was really formed: with NX = 10, the row 1 point
        // q = 3 looks at w = 13. The ny > 1 test above keeps w inside a plane of a single row.
        if (is_missing(a[q]) || is_absent(in.us[w]) || is_absent(in.vs[w]) || is_missing(s[q]))
            continue;
        b[q] = s[q] + a[q];
    }
    return b;
}

// The gradient of a plane whose missing values are read as 0.
struct Gradient {
    std::vector<float> x, y;
    // The length of y and of the view over `a` both come from x, so x must stay declared before y.
    Gradient(const float* a, const float* dmap, int32_t nx, int32_t ny)
        : x(points_of(nx, ny)), y(x.size()) {
        // Zeros in place of gaps make false gradients beside a hole. Nothing here marks them; the
        // caller's masks have to remove those points.
        const std::vector<float> f = finite_copy({a, x.size()});
        gradient(f.data(), dmap, nx, ny, x.data(), y.data());
    }
};

// 1E9 div(Q) of the wind (u, v): Q = -(du/dx tx + dv/dx ty, du/dy tx + dv/dy ty).
std::vector<float> q_divergence(const Gradient& u, const Gradient& v, const Gradient& t,
                                const float* dmap, int32_t nx, int32_t ny) {
    const std::size_t np = t.x.size();
    std::vector<float> q1(np), q2(np), d1(np), d2(np), out(np);
    for (std::size_t q = 0; q < np; ++q) {
        q1[q] = -(u.x[q] * t.x[q] + v.x[q] * t.y[q]);
        q2[q] = -(u.y[q] * t.x[q] + v.y[q] * t.y[q]);
    }
    // The difference routines take 16-bit bounds, so NX and NY must not exceed 32767.
    const auto i2 = static_cast<int16_t>(nx), j2 = static_cast<int16_t>(ny);
    DDX(q1.data(), d1.data(), dmap, nx, ny, 1, i2, 1, j2);
    DDY(q2.data(), d2.data(), dmap, nx, ny, 1, i2, 1, j2);
    for (std::size_t q = 0; q < np; ++q)
        out[q] = static_cast<float>(kQScale * (static_cast<double>(d1[q]) + d2[q]));
    return out;
}

} // namespace

void omega_estimate(const OmegaInputs& in, float* omega) {
    const int32_t nx = in.nx, ny = in.ny;
    const std::size_t np = points_of(nx, ny);
    const std::vector<float> s = surface_term(in);
    const std::vector<float> b = surface_sum(in, s);
    // Testing b alone is enough, since surface_sum leaves it missing wherever s is. With s = 0.002
    // and b = 0.004 the result is 100 x 0.5 x 0.006 = 0.3.
    if (in.surface) {
        for (std::size_t q = 0; q < np; ++q)
            omega[q] =
                is_missing(b[q])
                    ? GMISS
                    : static_cast<float>(kOmegaScale * 0.5 * (static_cast<double>(s[q]) + b[q]));
        return;
    }

    // What each term reads that may be missing.
    MissingMask wind, theta;
    mark_absent({in.uk, np}, wind);
    mark_absent({in.vk, np}, wind);
    // Centred differences read the neighbours, so a gap in the wind also spoils the points around
    // it. The spacing is added after this step, which keeps its gaps from widening in this mask.
    wind = spread(wind, nx, ny);
    mark_absent({in.dmap, np}, wind);
    if (in.theta != nullptr)
        mark_absent({in.theta, np}, theta);
    else
        theta.assign(np, 1);
    theta = spread(theta, nx, ny);
    MissingMask actual = wind; // the Q term of the wind reads its differences once more
    for (std::size_t q = 0; q < np; ++q)
        actual[q] = actual[q] | theta[q];
    actual = spread(actual, nx, ny);

    const Gradient u(in.uk, in.dmap, nx, ny), v(in.vk, in.dmap, nx, ny);
    const std::vector<float> zero(np, 0.0f);
    const Gradient t(in.theta != nullptr ? in.theta : zero.data(), in.dmap, nx, ny);
    std::vector<float> ca(np, 0.0f), cg(np, 0.0f);
    MissingMask geo(np, 0), equator(np, 0);
    // Both Q terms depend on the heights, the actual wind's included. Without them ca and cg stay
    // 0, and the final test ignores the masks `actual` and `geo`.
    if (in.z != nullptr) {
        ca = q_divergence(u, v, t, in.dmap, nx, ny);
        // The geostrophic wind where |f| allows one, 0 elsewhere.
        std::vector<float> ug(np), vg(np);
        geostrophic_wind(in.z, in.dmap, in.fcor, nx, ny, 1, static_cast<int16_t>(nx), 1,
                         static_cast<int16_t>(ny), ug.data(), vg.data());
        for (std::size_t q = 0; q < np; ++q) {
            // A missing geostrophic wind has two meanings: where f is present but too small the
            // term is left out and the point survives, while for another cause, kept in `geo`, the
            // point is lost.
            equator[q] = !is_absent(in.fcor[q]) && !(std::fabs(in.fcor[q]) >= kLeastCoriolis);
            geo[q] = !equator[q] && is_missing(ug[q]);
            if (is_missing(ug[q])) ug[q] = vg[q] = 0.0f;
        }
        geo = spread(geo, nx, ny);
        // Two spreads match the two differences in a row, the gradient and then the divergence of
        // Q, so cg is not used where it could have read a wind zeroed for weak f.
        equator = spread(spread(equator, nx, ny), nx, ny);
        for (std::size_t q = 0; q < np; ++q)
            geo[q] = geo[q] | theta[q];
        geo = spread(geo, nx, ny);
        cg = q_divergence(Gradient(ug.data(), in.dmap, nx, ny),
                          Gradient(vg.data(), in.dmap, nx, ny), t, in.dmap, nx, ny);
    }

    for (std::size_t q = 0; q < np; ++q) {
        // `equator` overrides `geo` because qg is set to 0 there, so a spoiled cg does no harm.
        if (wind[q] || theta[q] || (in.z != nullptr && (actual[q] || (geo[q] && !equator[q])))) {
            omega[q] = GMISS;
            continue;
        }
        const double divergence = static_cast<double>(u.x[q]) + v.y[q];
        const double f = kFrontogenesisWeight *
                         frontogenesis_rate(u.x[q], u.y[q], v.x[q], v.y[q], t.x[q], t.y[q]);
        const double qg = equator[q] ? 0.0 : static_cast<double>(cg[q]);
        // Only the divergence changes sign with `reversed`. With 2.0E-5 and the other terms 0, r
        // is 2.0E-5 or -2.0E-5, and the scaled result 0.002 or -0.002.
        double r = (in.reversed ? -divergence : divergence) + qg + f + kActualWeight * ca[q];
        const float p = in.psfc[q];
        // Surface pressure is required at an upper-level point even if the surface sum is not
        // mixed in.
        if (is_absent(p)) {
            omega[q] = GMISS;
            continue;
        }
        if (static_cast<float>(in.pressure / 2) >= p) {
            if (is_missing(b[q])) {
                omega[q] = GMISS;
                continue;
            }
            r = 0.5 * (r + b[q]);
        }
        omega[q] = static_cast<float>(kOmegaScale * r);
    }
}

} // namespace nimbo

using namespace nimbo;

OmegaStatus OMEGANIMB(const OmegaColumn& c, float* omega) {
    trace("OMEGANIMB START");
    // Restores the request's words on both ways out, after the level and hour have been changed
    // below.
    const RequestWordsGuard words;
    const std::size_t np = points_of(c.nx, c.ny);
    // kreq counts from 1 and must lie within the codes; 0 would wrap to a huge index.
    const C4 code = c.codes[static_cast<std::size_t>(c.kreq - 1)];
    // The inputs only borrow the column's grids and the local theta and z, which must stay alive
    // and unresized until omega_estimate returns.
    OmegaInputs in;
    in.nx = c.nx;
    in.ny = c.ny;
    in.fcor = c.fcor.data();
    in.dmap = c.dmap.data();
    in.psfc = c.psfc.data();
    in.us = c.us.data();
    in.vs = c.vs.data();
    in.uk = c.uk.data();
    in.vk = c.vk.data();
    in.dx_km = c.dx_km;
    in.surface = code == C4(" SFC");
    in.pressure = static_cast<int32_t>(constlevels::level_number(code));
    in.reversed = c.kreq > c.k500;
    std::vector<float> theta(np, GMISS), z(np, GMISS);
    if (!in.surface) {
        FieldFetcher fetch(c.nx, c.ny);
        request_single_level(code);
        SPCBLK.IFHR = c.hour;
        // A failure here returns before omega is written, so its contents stay as the caller left
        // them.
        if (fetch("THTA", theta.data()) != kNoFailure) {
            runlog::line("OMEGANIMB: NO POTENTIAL TEMPERATURE AT " + code.str());
            trace("OMEGANIMB END");
            return kOmegaNotEstimated;
        }
        in.theta = theta.data();
        // Missing heights are not fatal: in.z stays null, which switches the Q terms off.
        if (fetch("HGHT", z.data()) == kNoFailure)
            in.z = z.data();
        else
            runlog::line("OMEGANIMB: NO HEIGHTS AT " + code.str() + " - NO Q-VECTOR TERMS");
    }
    omega_estimate(in, omega);
    trace("OMEGANIMB END");
    return kNoFailure;
}

namespace {

// The failure of the supply: its line in the log, kOmegaNotEstimated.
OmegaStatus supply_failed(const std::string& line) {
    runlog::line(line);
    return kOmegaNotEstimated;
}

// The wind at the level through the stored-field reader; false when
// either component is missing.
bool stored_wind(const C4& level, int16_t hour, OmegaColumn& c, std::vector<float>& u,
                 std::vector<float>& v) {
    return fetch_stored_field("UGRD", level, hour, u.data(), c.nx, c.ny) == kNoFailure &&
           fetch_stored_field("VGRD", level, hour, v.data(), c.nx, c.ny) == kNoFailure;
}

OmegaStatus supply(const C4& level, int16_t hour, OmegaColumn& c, std::vector<float>& omega) {
    std::vector<C4> list;
    if (!constlevels::read_level_list(list, true)) return kOmegaNotEstimated;
    LevelColumn ordered;
    LevelValues values;
    int32_t nl = 0, nsfcbl = 0;
    ORDERLEVELSFC(list, static_cast<int32_t>(list.size()), ordered, values, nl, nsfcbl);
    // Only the first nl entries of the ordered column are taken as levels.
    c.codes.assign(ordered.begin(), ordered.begin() + nl);
    if (TRCFLG)
        for (const C4& code : c.codes)
            runlog::line("LEVELS = " + code.str());
    const auto found = std::find(c.codes.begin(), c.codes.end(), level);
    if (found == c.codes.end())
        return supply_failed("UNABLE TO CALCULATE OMEGA/VVEL ON REQUESTED LEVEL");
    // Turned into a position counted from 1, as OMEGANIMB and the k500 comparison expect.
    c.kreq = static_cast<int32_t>(found - c.codes.begin()) + 1;

    const std::size_t np = points_of(c.nx, c.ny);
    // The grids must have their full size before the fetches, which write through plain pointers.
    for (auto* g : {&c.fcor, &c.dmap, &c.psfc, &c.us, &c.vs, &c.uk, &c.vk})
        g->assign(np, GMISS);
    if (fetch_level_field("PRES", C4(" SFC"), hour, c.psfc.data(), c.nx, c.ny) != kNoFailure)
        return supply_failed("NO SURFACE PRESSURE FOUND...UNABLE TO CALCULATE OMEGA/VVEL");
    for (const auto& [name, into] : {std::pair{"FFFF", &c.fcor}, {"DMAP", &c.dmap}})
        if (fetch_map_field(name, *into) != kNoFailure)
            return supply_failed(std::string("NO MAP FIELD ") + name + "...UNABLE TO CALCULATE " +
                                 "OMEGA/VVEL");
    bool surface_wind = false;
    // The sources are tried in this order and the first with both components wins, so U and V come
    // from the same one. A component left by a failed try is overwritten by the next success.
    for (const char* near : {" SFC", "  2M", " 10M", "B015"})
        if ((surface_wind = stored_wind(C4(near), hour, c, c.us, c.vs))) break;
    if (!surface_wind)
        return supply_failed("NO SURFACE WINDS FOUND...UNABLE TO CALCULATE OMEGA/VVEL");

    // k500 is the position of the first level, from the second on, numbered below 501. For the
    // surface, 1000, 850, 700, 500 and 300 it is 5, so only 300, at position 6, has its divergence
    // reversed.
    c.k500 = 0;
    for (int32_t k = 2; k <= nl && c.k500 == 0; ++k)
        if (constlevels::level_number(c.codes[static_cast<std::size_t>(k - 1)]) < 501.0f)
            c.k500 = k;
    // The first ordered level reuses the near-surface wind found above, whichever source supplied
    // it, instead of fetching its own.
    if (c.kreq == 1) {
        c.uk = c.us;
        c.vk = c.vs;
    } else if (!stored_wind(level, hour, c, c.uk, c.vk)) {
        return supply_failed("NO WINDS AT " + level.str() + "...UNABLE TO CALCULATE OMEGA/VVEL");
    }
    c.dx_km = NAVBLK.GMESHL;
    omega.assign(np, GMISS);
    return OMEGANIMB(c, omega.data());
}

} // namespace

void GETOMEGAVVEL(float* grid, int32_t slot, int32_t nx, int32_t ny, const C4& level, int16_t hour,
                  int32_t, nimbo::OmegaStatus& status) {
    trace("GETOMEGAVVEL START");
    const RequestWordsGuard words;
    OmegaColumn c;
    c.nx = nx;
    c.ny = ny;
    c.hour = hour;
    std::vector<float> omega;
    status = supply(level, hour, c, omega);
    // The stack is written only on success, so a failure leaves the slot unchanged. Slots count
    // from 1: on a 10 by 10 grid slot 3 starts at element 200, and a slot below 1 is treated as 1.
    if (status == nimbo::kNoFailure)
        std::copy(omega.begin(), omega.end(),
                  grid + static_cast<std::size_t>(std::max(slot - 1, 0)) * points_of(nx, ny));
    trace("GETOMEGAVVEL END");
}
