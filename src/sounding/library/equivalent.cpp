/*
 * Computes equivalent potential temperature in several forms and inverts it by iteration to get a
 * saturated parcel's temperature or potential temperature. bolton_thetae and skewt_thetae serve
 * both as direct results and as the functions that newton solves; tmst_search does this for TMST
 * and THWC, SA_TMST supplies its own saturated form, and THOTHE runs a separate secant search.
 * Failure is reported differently by the searches (kSndMissing, GMISS or 0), so a caller has to
 * test for the value of the one it calls.
 */
#include "sounding/library/equivalent.h"

#include <algorithm>
#include <cmath>

#include "core/grid/missing.h"
#include "sounding/library/condensation.h"
#include "sounding/library/forms.h"
#include "sounding/library/humidity.h"

using namespace nimbo::thermo;
using nimbo::GMISS;

namespace {

constexpr double kMoist = 2.6518986;

// Bolton's equivalent potential temperature (K) of Tk with mixing ratio w
// (g/kg) and condensation temperature TL (K).
double bolton_thetae(double tk, double P, double w, double tl) {
    return tk * std::pow(1000.0 / P, 0.2857143 * (1.0 - 0.00028 * w)) *
           std::exp(w * (1.0 + 0.00081 * w) * (3.376 / tl - 0.00254));
}

// The first guess of the moist-adiabat searches (K).
double first_guess(double thetae, double P) {
    // The maximum keeps the base of the fractional power from going negative, which would give
    // NaN. At P = 1000 and thetae = 340 the guess is about 296.7 K.
    return std::pow(P / 1000.0, 0.2) *
           (thetae - 0.5 * std::pow(std::max(thetae - 270.0, 0.0), 1.05));
}

// Skew-T equivalent potential temperature (K) of saturated air at t (C)
// and P, f = (1000/P)^0.286.
double skewt_thetae(double t, float P, double f) {
    float tk = static_cast<float>(t + 273.16);
    const double w = W(tk, P);
    const double k = t + 273.16;
    // The two offsets do not cancel: the result is 0.01 K below the plain product. In THWC the
    // target and the search both carry this shift.
    return k * f * std::exp(kMoist * w / k) - 273.16 + 273.15;
}

// Newton steps on t (C) towards theta(t) = thetae, the slope taken over
// 1 K; false after 100 steps or when theta is missing (1E30 or more).
template <class Theta> bool newton(double thetae, double& t, Theta theta) {
    // With theta(t) = 330, theta(t + 1) = 334 and a target of 340 the step is 2.5. The correction
    // is applied before the convergence test, so t includes the last one. A NaN passes neither
    // test and ends as false after the 100 steps; t then holds a value the caller must discard.
    for (int step = 0; step < 100; ++step) {
        const double t1 = theta(t), t2 = theta(t + 1.0);
        if (t1 >= nimbo::kOperatorMissing || t2 >= nimbo::kOperatorMissing) return false;
        const double d = (thetae - t1) / (t2 - t1);
        t += d;
        if (std::fabs(d) < 0.01) return true;
    }
    return false;
}

float tmst_search(float thetae, float P, float Tg) {
    const double tg = Tg == 0.0f ? first_guess(thetae, P) : Tg;
    const double f = std::pow(1000.0 / P, 0.286);
    // Celsius by 273.15 here, while skewt_thetae adds 273.16, so the form is evaluated 0.01 K
    // above the temperature returned.
    double t = tg - 273.15;
    if (!newton(thetae, t, [&](double x) { return skewt_thetae(x, P, f); }))
        return nimbo::kSndMissing;
    return static_cast<float>(t + 273.15);
}

} // namespace

float THTAE(float P, float t, float td) {
    const double w = AMIXR(td, P);
    const double tk = t + 273.15, dk = td + 273.15;
    const double a = dk - 56.0;
    // The same form as bolton_tl except for the final constant, which is 0.00001 K lower; calling
    // the helper instead would shift the result slightly.
    const double tl = 800.0 * a / (a * std::log(tk / dk) + 800.0) + 55.98999;
    return static_cast<float>(bolton_thetae(tk, P, w, tl) - 273.15);
}

float EPT(float T, float TD, float P) {
    const double w = APXMIXR(P, TD);
    const float tk = T < 120.0f ? T + 273.16f : T;
    return static_cast<float>(tk * std::pow(1000.0 / P, 0.2854 * (1.0 - 0.00028 * w)) *
                                  std::exp(0.009819057 * w * (1.0 + 0.00081 * w)) -
                              273.16);
}

float TMST(float thetae, float P, float Tg) {
    return tmst_search(thetae, P, Tg);
}

float SA_TMST(float thetae, float P, float Tg) {
    if (thetae == GMISS || P == GMISS || Tg == GMISS || thetae <= 0.0f || P <= 0.0f || Tg < 0.0f)
        return 0.0f;
    const double tg = Tg == 0.0f ? first_guess(thetae, P) : Tg;
    // Bolton's saturated equivalent potential temperature at t (C).
    const auto theta = [&](double t) {
        // Stops short of the pole of the Magnus form at -243.5. The 1E31 is what newton recognises
        // as missing, which ends the search.
        if (t < -240.0) return 1E31;
        const double e = es_magnus_b(t) * enhance_magnus_b(P);
        // Keeps P - e well above 0: at the limit e = P / 2 the mixing ratio is already 621.97
        // g/kg.
        if (e > 0.5 * P) return 1E31;
        const double w = mixing_ratio(621.97, e, P);
        // Saturated air condenses at its own temperature, so t also stands in for the condensation
        // temperature.
        return bolton_thetae(t + 273.15, P, w, t + 273.15);
    };
    double t = tg - 273.15;
    if (!newton(thetae, t, theta)) return GMISS;
    return static_cast<float>(t + 273.15);
}

float THOTHE(float P, float thetae, float guess, float tolerance) {
    // A tolerance of 0, as TMPTHE passes, becomes 0.01.
    const double tol = std::max(tolerance, 0.01f);
    const double f = std::pow(1000.0 / P, 0.2857143);
    const double p = P;
    double t0, th0;
    if (guess > 0.1f) {
        // The guess is a potential temperature, not a temperature. Both branches leave th0 = f t0,
        // which the loop restores after each correction.
        th0 = guess;
        t0 = th0 / f;
    } else {
        // The second cubic is scaled by the distance of thetae from 380: it drops out at 380 and
        // is subtracted in full at 303.
        t0 = (5.98E-8 * p * p * p + 0.1973568 * p + 216.5934 - 0.0001705 * p * p) -
             (380.0 - thetae) *
                 (-3.62E-8 * p * p * p + 78.45145 + 0.0001184 * p * p - 0.1406525 * p) / 77.0;
        th0 = f * t0;
    }
    // exp(2.5 w / T), w the Sonntag saturation mixing ratio (g/kg) of T (K).
    const auto carry = [&](double t) {
        return std::exp(2.5 * AMIXR(static_cast<float>(t), P) / t);
    };
    double result = 0.0;
    for (int pass = 0; pass < 21; ++pass) {
        const double c0 = carry(t0);
        const double f0 = th0 * c0;
        // The second point of the secant is the mean of t0 and the temperature that would give
        // thetae if the exponential kept its value at t0.
        const double t1 = (t0 + thetae / (f * c0)) / 2.0;
        const double th1 = f * t1;
        const double f1 = th1 * carry(t1);
        // The two points agree closely, so th0 is accepted; going on would divide by a difference
        // near zero.
        if (std::fabs(f1 - f0) < 0.01 * tol) {
            result = th0;
            break;
        }
        // Linear in the squares: th0 = 300, th1 = 302, f0 = 320, f1 = 330 and thetae = 324 give a
        // correction of about 0.79.
        const double delta =
            (th1 - th0) * (static_cast<double>(thetae) * thetae - f0 * f0) / (f1 * f1 - f0 * f0);
        th0 += delta;
        // th0 has already moved here, so the second test measures how close the corrected value
        // lies to the secant's other point.
        if (std::fabs(delta) <= tol || std::fabs(th1 - th0) <= tol) {
            result = th0;
            break;
        }
        t0 = th0 / f;
    }
    // Without convergence result is still 0, and TMPTHE relies on that value to recognise a failed
    // search.
    return static_cast<float>(std::min(result, static_cast<double>(thetae)));
}

float THWC(float P, float T) {
    const float tc = T < 120.0f ? T : T - 273.16f;
    const double f = std::pow(1000.0 / P, 0.286);
    // Takes the equivalent potential temperature of saturated air at T and P, then searches for
    // the temperature having it at 1000 hPa, where f is 1.
    return tmst_search(static_cast<float>(skewt_thetae(tc, P, f)), 1000.0f, 0.0f);
}

float SA_THTE(float P, float t, float td) {
    if (P == GMISS || t == GMISS || td == GMISS || P <= 0.0f) return GMISS;
    const float w = SA_MIXR(td, P);
    // Tested before use, since the missing value would otherwise enter the exponential as a mixing
    // ratio.
    if (w == GMISS) return GMISS;
    return static_cast<float>(bolton_thetae(t + 273.15, P, w, SA_TLCL(t, td)));
}

float ADIABATIC_TE(float T) {
    return static_cast<float>(T * std::exp(-0.622 * 2740.0 / T));
}
