/*
 * Estimates the temperature and pressure at which a lifted parcel condenses, by four separate
 * approximations: Bolton's logarithmic form, one intersection of two lines, a closed form from
 * slopes, and a polynomial in the dew-point depression. The global functions either wrap one of
 * the shared helpers or, like LCLTP, hold their own method. They differ in kelvin offset (273.15
 * or 273.16) and in the threshold that tells kelvin from Celsius, so one cannot replace another
 * without changing results.
 */
#include "sounding/library/condensation.h"

#include <cmath>

#include "core/grid/missing.h"
#include "kit/trace.h"
#include "sounding/library/humidity.h"
#include "sounding/library/potential.h"

namespace {

// Bolton's condensation temperature (K) of Tk and Dk (K).
double bolton_tl(double tk, double dk) {
    // With tk equal to dk the logarithm is 0 and the result is dk. For tk = 300 and dk = 290, a is
    // 234 and the result about 287.7 K.
    const double a = dk - 56.0;
    return 800.0 * a / (a * std::log(tk / dk) + 800.0) + 56.0;
}

// Kept for the last pressure asked for: needs no reset.
thread_local nimbo::thermo::PressureFactor lcltp_factor;

} // namespace

float TCON(float t, float td) {
    const float tk = t < 180.0f ? t + 273.15f : t;
    const float dk = td < 180.0f ? td + 273.15f : td;
    // Celsius input is raised by 273.15 and the result lowered by 273.16, so a saturated parcel
    // comes back 0.01 degree colder than it went in.
    return static_cast<float>(bolton_tl(tk, dk) - 273.16);
}

void LCLTP(float T, float TD, float P, float& TL, float& PL) {
    const float t = T > 100.0f ? T - 273.16f : T;
    const float td = TD > 100.0f ? TD - 273.16f : TD;
    const float theta = static_cast<float>(lcltp_factor.of(P) * (t + 273.16));
    const float d = t - td;
    float tl;
    // Small and negative spreads skip the intersection, whose divisor shrinks towards zero as the
    // two lines meet at the start.
    if (d <= 0.05f) {
        tl = t > td ? 0.5f * (t + td) : t;
    } else {
        // A first estimate of the condensation temperature: t = 30 and td = 20 give a factor of
        // about 0.230 and tg of about 17.7.
        const float tg = static_cast<float>(td - d * (0.001571 * td + 0.212 - 0.000436 * t));
        const float pg = TH2PRS(theta, tg);
        // The parcel keeps its own mixing ratio while it rises dry.
        const float dg = DEWPNT(AMIXR(td, P) / 1000.0f, pg);
        // The spread is t - td at the start and tg - dg at the estimate, and the straight line
        // between them is followed to zero. Spreads of 10 and -1 put TL 10/11 of the way from t to
        // tg.
        tl = static_cast<float>(t - static_cast<double>(t - tg) * (td - t) / (td - t + tg - dg));
    }
    TL = tl;
    PL = TH2PRS(theta, tl);
}

namespace nimbo::thermo {

void closed_form_lcl(float P, float T, float TD, float& PL, float& TL) {
    // c and e1 are the changes of ln P per degree along the dry adiabat and along the dew point at
    // constant mixing ratio, both held at their starting values. At ordinary temperatures c is the
    // smaller, so c - e1 is negative and a positive spread lowers both PL and TL.
    const double c = 1.0 / (0.28541 * (T + 273.16));
    const double e1 = 4098.026 / ((TD + 237.3) * (TD + 237.3));
    const double s = static_cast<double>(T) - TD;
    PL = static_cast<float>(P * std::exp(c * e1 * s / (c - e1)));
    TL = static_cast<float>(T + s * e1 / (c - e1));
}

float depression_lcl_temperature(float t, float td) {
    const double s = static_cast<double>(t) - td;
    return static_cast<float>(
        t - s * (1.2185 + 0.001278 * t + s * (-0.00219 + 1.173E-5 * s - 5.2E-6 * t)));
}

void depression_lcl(float P, float T, float TD, float& PL, float& TL) {
    // Set first, so that both early returns leave the pair missing together.
    PL = TL = nimbo::kSndMissing;
    if (!(P > 0.0f)) return;
    const double tl = depression_lcl_temperature(T, TD);
    const double theta = (T + 273.15) * kept_dry_factor<0.28571428>(P);
    // The 3.5th power as a cube and a square root.
    const double r = theta / (tl + 273.15);
    const double pl = 1000.0 / (r * r * r * std::sqrt(r));
    // A negative r makes the square root NaN, which is caught here before either output is
    // written.
    if (!std::isfinite(pl) || !std::isfinite(tl)) return;
    PL = static_cast<float>(pl);
    TL = static_cast<float>(tl);
}

} // namespace nimbo::thermo

void DRYLIFT(float P, float T, float TD, float, float& PL, float& TL, float& DZ) {
    nimbo::trace("drylift STARTING ");
    float tl;
    nimbo::thermo::closed_form_lcl(P, T, TD, PL, tl);
    // Must come before the conversion below, while tl is still in the unit of T. The factor is
    // about 102.6 m per degree, so a cooling of 10 degrees is a rise of about 1026 m.
    DZ = static_cast<float>((T - static_cast<double>(tl)) * 1005.7 / 9.80665);
    if (tl > 120.0f) tl = tl - 273.16f;
    TL = tl;
    nimbo::trace("drylift ENDING ");
}

float PRLCL(float t, float P, float TL) {
    return static_cast<float>(P * std::pow(TL / (t + 273.15), 3.4999998));
}

float LCLTEMP(float t, float td) {
    // Truncation is towards zero: 12.9 becomes 12 and -3.7 becomes -3.
    return std::trunc(nimbo::thermo::depression_lcl_temperature(t, td));
}

float TLCL(float t, float td) {
    return static_cast<float>(bolton_tl(t + 273.15, td + 273.15) - 273.16);
}

float SA_TLCL(float t, float td) {
    return static_cast<float>(bolton_tl(t + 273.15, td + 273.15));
}
