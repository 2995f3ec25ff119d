/*
 * Turns two level codes into a plane of static stability, its root or its period. CALCBVF picks
 * the codes, sorts them by their first letter and lets one of three routes fill a Layer with mean
 * theta, theta difference and depth; brunt_vaisala then combines those planes point by point. The
 * planes start out missing, and a point that lacks an input keeps that value through to the
 * result. The first failing fetch ends the work, except that failing heights on pressure levels
 * lead to a depth computed from temperature.
 */
#include "diagnostics/convective/brunt_vaisala.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "diagnostics/convective/level_store.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/stack_result.h"
#include "fields/constlevels_work.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "sounding/records.h"

namespace nimbo {

namespace {

// Metres, seconds and kelvins throughout, so depths must be in metres before they reach
// brunt_vaisala.
constexpr double kGravity = 9.80616;
constexpr double kRdOverG = 29.271399; // gas constant over gravity
constexpr double kKappa = 0.2857143;
constexpr double kTwoPi = 6.2831855;
constexpr double kFoot = 0.3048; // m

enum class LevelKind { kIsentropic, kHeight, kPressure };

LevelKind kind_of(const C4& code) {
    const char c = code.view()[0];
    return c == 'I' ? LevelKind::kIsentropic : c == 'H' ? LevelKind::kHeight : LevelKind::kPressure;
}

// The number the last three characters of an isentropic or height code
// carry ("I300" 300, "H030" 30).
double code_number(const C4& code) {
    // The letter gives way to a blank so that the digits keep their columns in a four-character
    // code: "I300" is read as " 300".
    return constlevels::level_number(C4(" " + std::string(code.view().substr(1, 3))));
}

// The layer's planes: mean theta, theta top less bottom, depth in metres.
struct Layer {
    std::vector<float> theta, dtheta, dz;
    explicit Layer(std::size_t np) : theta(np, GMISS), dtheta(np, GMISS), dz(np, GMISS) {}
};

// Both planes valid at the point.
bool both(float a, float b) {
    return !is_missing(a) && !is_missing(b);
}

// The field at the bottom level into `b` and at the top into `t`; the
// first failing status.
DiagnosticStatus fetch_both(const char* name, const C4& bottom, const C4& top, FieldFetcher& fetch,
                            std::vector<float>& b, std::vector<float>& t) {
    // The fetches get bare pointers, so b and t must already have the grid's size. The top is not
    // fetched when the bottom fails.
    if (const DiagnosticStatus st = fetch_at(fetch, bottom, name, b.data()); st != kNoFailure)
        return st;
    return fetch_at(fetch, top, name, t.data());
}

// Theta from "THTA" at both levels (pressure and constant-height layers).
DiagnosticStatus theta_of_levels(const C4& bottom, const C4& top, FieldFetcher& fetch, Layer& l) {
    const std::size_t np = l.theta.size();
    std::vector<float> tb(np), tt(np);
    if (const DiagnosticStatus st = fetch_both("THTA", bottom, top, fetch, tb, tt);
        st != kNoFailure)
        return st;
    // Leaves dz alone, since the caller fills it separately. Thetas of 300 and 310 give a mean of
    // 305 and a difference of 10.
    for (std::size_t q = 0; q < np; ++q)
        if (both(tb[q], tt[q])) {
            l.theta[q] = 0.5f * (tb[q] + tt[q]);
            l.dtheta[q] = tt[q] - tb[q];
        }
    return kNoFailure;
}

// The depth between two isentropic surfaces from their pressures.
DiagnosticStatus isentropic_layer(const C4& bottom, const C4& top, FieldFetcher& fetch, Layer& l) {
    const std::size_t np = l.theta.size();
    std::vector<float> pb(np), pt(np);
    if (const DiagnosticStatus st = fetch_both("PRES", bottom, top, fetch, pb, pt);
        st != kNoFailure)
        return st;
    const double thb = code_number(bottom), tht = code_number(top);
    const double mean = 0.5 * (thb + tht);
    for (std::size_t q = 0; q < np; ++q) {
        // Theta comes from the codes and is the same at every point, so here only the depth can be
        // missing.
        l.theta[q] = static_cast<float>(mean);
        l.dtheta[q] = static_cast<float>(tht - thb);
        if (!both(pb[q], pt[q])) continue;
        const double pm = 0.5 * (static_cast<double>(pb[q]) + pt[q]);
        // Mean theta is turned into a temperature at the mean pressure, then into a hydrostatic
        // depth. I300 at 850 and I310 at 750 give mean pressure 800, about 286.2 K and about 1047
        // m. A mean pressure not above zero would break the division and the power.
        l.dz[q] = pm > 0.0 ? static_cast<float>(kRdOverG * mean * std::pow(pm / 1000.0, kKappa) *
                                                (static_cast<double>(pb[q]) - pt[q]) / pm)
                           : GMISS;
    }
    return kNoFailure;
}

// The depth between two pressure levels: the heights, or without them the
// hydrostatic depth of the mean temperature.
DiagnosticStatus pressure_layer(const C4& bottom, const C4& top, FieldFetcher& fetch, Layer& l) {
    const std::size_t np = l.theta.size();
    std::vector<float> b(np), t(np);
    // The choice between heights and temperature is made once for the whole grid, on the fetch
    // status. Where the heights arrive but a point is missing, that point stays missing.
    if (fetch_both("HGHT", bottom, top, fetch, b, t) == kNoFailure) {
        for (std::size_t q = 0; q < np; ++q)
            if (both(b[q], t[q])) l.dz[q] = t[q] - b[q];
        return kNoFailure;
    }
    std::vector<float> tb(np), tt(np);
    // b and t held heights above and are overwritten with pressures here.
    if (const DiagnosticStatus st = fetch_both("PRES", bottom, top, fetch, b, t); st != kNoFailure)
        return st;
    if (const DiagnosticStatus st = fetch_both("TMPK", bottom, top, fetch, tb, tt);
        st != kNoFailure)
        return st;
    for (std::size_t q = 0; q < np; ++q) {
        if (!both(b[q], t[q]) || !both(tb[q], tt[q])) continue;
        const double pm = 0.5 * (static_cast<double>(b[q]) + t[q]);
        const double tm = 0.5 * (static_cast<double>(tb[q]) + tt[q]);
        // Pressures 850 and 700 with temperatures 280 and 270 give 29.271399 x 275 x 150 / 775,
        // about 1558 m.
        l.dz[q] = pm > 0.0 ? static_cast<float>(kRdOverG * tm * (b[q] - t[q]) / pm) : GMISS;
    }
    return kNoFailure;
}

} // namespace

void brunt_vaisala(const float* theta, const float* dtheta, const float* dz, std::size_t np,
                   int32_t flag, float* out) {
    for (std::size_t q = 0; q < np; ++q) {
        const float t = theta[q], d = dtheta[q], z = dz[q];
        // Set first, so that skipped points, a root of a negative N^2 and a period at N = 0 all
        // stay missing.
        out[q] = GMISS;
        if (is_missing(t) || is_missing(d) || is_missing(z) || t == 0.0f || z == 0.0f) continue;
        // Swapping bottom and top flips the sign of both d and z and leaves N^2 unchanged. Theta
        // 305, difference 10 and depth 1000 m give about 3.2E-4, hence N about 0.018 and a period
        // of about 350 s.
        const double n2 = kGravity / z / t * d;
        if (flag == 1) {
            out[q] = static_cast<float>(n2);
        } else if (n2 >= 0.0) {
            const double n = std::sqrt(n2);
            if (flag == 2) out[q] = static_cast<float>(n);
            if (flag == 3 && n > 0.0) out[q] = static_cast<float>(kTwoPi / n);
        }
    }
}

} // namespace nimbo

using namespace nimbo;

void CALCBVF(GrdStk& grid, int32_t flag, int16_t ngrid, int32_t pair, DiagnosticStatus& ierr) {
    trace("CALCBVF START");
    // Must live until the function returns, because its destructor puts the request's words back.
    const RequestWordsGuard words;
    const int32_t nx = grid.nx, ny = grid.ny;
    const auto compute = [&](std::vector<float>& out) -> DiagnosticStatus {
        C4 bottom = SPCBLK.LVL1, top = SPCBLK.LVL2;
        const bool plan = MODBLK.xsect_size == 1 && MODBLK.tsect_size == 1;
        // Pair is 1-based and needs a level after it: pair 1 takes PLVL[0] and PLVL[1], and the
        // last usable pair is NPLVL - 1. Outside that range the request's own layer stays in use.
        if (!plan && pair >= 1 && pair < LVLBLK.NPLVL) {
            bottom = LVLBLK.PLVL[static_cast<std::size_t>(pair - 1)];
            top = LVLBLK.PLVL[static_cast<std::size_t>(pair)];
        }
        const LevelKind kind = kind_of(bottom);
        // Checked before any fetch, because each route below reads both codes as the kind of the
        // bottom one.
        if (kind != kind_of(top)) {
            runlog::line("BVF: LAYER WORDS OF DIFFERENT KINDS");
            return kBvfMixedLayer;
        }
        FieldFetcher fetch(nx, ny);
        Layer layer(out.size());
        DiagnosticStatus st;
        switch (kind) {
        case LevelKind::kIsentropic:
            st = isentropic_layer(bottom, top, fetch, layer);
            break;
        case LevelKind::kHeight: {
            // H030 to H050 is 20 hundreds: 2000 m, or 609.6 m with the feet option. The depth is
            // the same at every point, so only theta can be missing here.
            const double unit = PCLBLK.height_feet ? 100.0 * kFoot : 100.0;
            std::fill(layer.dz.begin(), layer.dz.end(),
                      static_cast<float>(unit * (code_number(top) - code_number(bottom))));
            st = theta_of_levels(bottom, top, fetch, layer);
            break;
        }
        case LevelKind::kPressure:
            st = pressure_layer(bottom, top, fetch, layer);
            // Theta is fetched only once the depth has succeeded, so the status of a failed depth
            // is not overwritten.
            if (st == kNoFailure) st = theta_of_levels(bottom, top, fetch, layer);
            break;
        }
        if (st != kNoFailure) return st;
        brunt_vaisala(layer.theta.data(), layer.dtheta.data(), layer.dz.data(), out.size(), flag,
                      out.data());
        return kNoFailure;
    };
    ierr = into_slots(grid, ngrid, 1, compute);
    trace("CALCBVF END");
}
