/*
 * Computes moisture, potential temperature and parcel lifts, turning missing inputs into -9999
 * before they reach the formulas. The moisture chain runs from vapour pressure through MIXRATIO to
 * VIRTEMP, which virtual_temps applies to many points at once. Lifts to condensation start in
 * FDRYLIFT, whose level FTHETAE and LIFTED carry on along the saturated adiabat. FWETLIFT instead
 * joins FTHETA, FWOBF and FSATLFT.
 */
#include "sounding/params/thermo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sounding/library/condensation.h"
#include "sounding/library/forms.h"
#include "sounding/library/saturated.h"
#include "sounding/library/virtual.h"
#include "sounding/library/wobus.h"
#include "sounding/params/validity.h"

using nimbo::kSndMissing;

namespace {

// A NaN or infinity would otherwise travel on as if it were a value; callers test only for the
// missing one.
float finite_or_missing(double r) {
    return std::isfinite(r) ? static_cast<float>(r) : kSndMissing;
}

} // namespace

float VAPPRES(float t) {
    if (!QC(t)) return kSndMissing;
    return finite_or_missing(nimbo::thermo::es_wobus(t));
}

float MIXRATIO(float p, float t) {
    if (!QC(p) || !QC(t)) return kSndMissing;
    const double e = nimbo::thermo::es_wobus(t) * nimbo::thermo::enhance_magnus_a(t, p);
    // No mixing ratio where the vapour would hold the whole pressure.
    if (!(p - e > 0.0)) return kSndMissing;
    return finite_or_missing(nimbo::thermo::mixing_ratio(621.97, e, p));
}

float VIRTEMP(float p, float t, float td) {
    // Tested before t and p, so a missing dew point returns t even when t itself is missing.
    if (!QC(td)) return t;
    if (!QC(p) || !QC(t)) return kSndMissing;
    const float w = MIXRATIO(p, td);
    if (!QC(w)) return kSndMissing;
    // The factor 0.001 turns g/kg into kg/kg, and the sum is formed in kelvins.
    return static_cast<float>(nimbo::thermo::virtual_of(t + 273.15, 0.001 * w) - 273.15);
}

float TEMP_AT_MIXRAT(float w, float p) {
    if (!QC(w) || !QC(p)) return kSndMissing;
    // The vapour pressure belonging to w must be positive: w = 10 at 1000 hPa gives 10000 / 632,
    // about 15.8 hPa, while w = 0 gives none and returns missing.
    if (!(static_cast<double>(w) * p / (622.0 + w) > 0.0)) return kSndMissing;
    return finite_or_missing(TMR(w, p));
}

namespace {

constexpr double kPoisson = 0.28571428;

} // namespace

float FTHETA(float p, float t, float pref) {
    if (!QC(p) || !QC(t) || !QC(pref) || !(p > 0.0f)) return kSndMissing;
    // At 500 hPa and -10 C with pref 1000, 263.15 K times 2 to the power 0.2857 is about 320.8 K,
    // or 47.6 C.
    return finite_or_missing((t + 273.15) * std::pow(static_cast<double>(pref) / p, kPoisson) -
                             273.15);
}

float nimbo::snd::theta_1000(float p, double ln_p, float t) {
    if (!QC(p) || !QC(t) || !(p > 0.0f)) return kSndMissing;
    if (std::isnan(ln_p)) {
        // The lifts' power of the pressure, FTHETA's own.
        double up = 0, down = 0;
        nimbo::thermo::lift_powers(p, up, down);
        return finite_or_missing((t + 273.15) * up - 273.15);
    }
    static const double ln_1000 = std::log(1000.0);
    // The exponential of the scaled difference of logarithms equals (1000 / p) to the power
    // kPoisson, so ln_p must belong to this same p.
    return finite_or_missing((t + 273.15) * std::exp(kPoisson * (ln_1000 - ln_p)) - 273.15);
}

void nimbo::snd::virtual_temps(std::size_t n, const float* p, const float* t, const float* td,
                               float* tv) {
    constexpr std::size_t kLanes = nimbo::thermo::kLiftLanes;
    std::array<float, kLanes> P, T, TD, out;
    for (std::size_t k0 = 0; k0 < n; k0 += kLanes) {
        const std::size_t m = std::min(kLanes, n - k0);
        // The spare lanes of the last pass repeat its last point.
        for (std::size_t j = 0; j < kLanes; ++j) {
            // m is at least 1 inside the loop, so m - 1 cannot wrap around.
            const std::size_t k = k0 + std::min(j, m - 1);
            P[j] = p[k], T[j] = t[k], TD[j] = td[k];
        }
        nimbo::thermo::virtual_lanes(P.data(), T.data(), TD.data(), out.data());
        // VIRTEMP itself where the lanes leave its plain form.
        for (std::size_t j = 0; j < m; ++j)
            tv[k0 + j] = std::isnan(out[j]) ? VIRTEMP(P[j], T[j], TD[j]) : out[j];
    }
}

void FDRYLIFT(float p, float t, float td, float& pl, float& tl) {
    // Set before the test, so callers can recognise a failed lift by pl alone.
    pl = tl = kSndMissing;
    if (!QC(p) || !QC(t) || !QC(td)) return;
    nimbo::thermo::depression_lcl(p, t, td, pl, tl);
}

float FTHETAE(float p, float t, float td) {
    float pl, tl;
    FDRYLIFT(p, t, td, pl, tl);
    if (!QC(pl) || !(pl > 0.0f)) return kSndMissing;
    const float t100 = nimbo::thermo::wobus_lift(pl, tl, 100.0f);
    if (!QC(t100)) return kSndMissing;
    // Brings the parcel from 100 back to 1000 hPa dry, hence the pressure ratio of 10; the factor
    // is about 1.93.
    return static_cast<float>((t100 + 273.15) * std::pow(10.0, 0.28571428) - 273.15);
}

float FLCLTEMP(float t, float td) {
    if (!QC(t) || !QC(td)) return kSndMissing;
    return nimbo::thermo::depression_lcl_temperature(t, td);
}

float LIFTED(float p, float t, float td, float p2) {
    float pl, tl;
    FDRYLIFT(p, t, td, pl, tl);
    if (!QC(pl) || !(pl > 0.0f) || !QC(p2) || !(p2 > 0.0f)) return kSndMissing;
    return nimbo::thermo::wobus_lift(pl, tl, p2);
}

float FWOBF(float t) {
    if (!QC(t)) return kSndMissing;
    return WOBUS(t);
}

float FSATLFT(float p, float thetam) {
    if (!QC(p) || !QC(thetam) || !(p > 0.0f)) return kSndMissing;
    // At the reference pressure the adiabat's temperature is thetam itself, so no search is
    // needed.
    if (std::fabs(p - 1000.0f) < 0.001f) return thetam;
    return finite_or_missing(nimbo::thermo::saturated_lift_search(p, thetam, 0.28571428));
}

float FWETLIFT(float p, float t, float p2) {
    const float theta = FTHETA(p, t, 1000.0f);
    if (!QC(theta)) return kSndMissing;
    // The Wobus value is theta less its own Wobus function plus that of t. Starting at 1000 hPa,
    // theta is t up to rounding, the two terms cancel and thetam is t. A bad p2 is caught by
    // FSATLFT.
    return FSATLFT(p2, theta - FWOBF(theta) + FWOBF(t));
}
