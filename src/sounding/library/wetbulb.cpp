#include "sounding/library/wetbulb.h"

#include <algorithm>
#include <cmath>

#include "sounding/library/forms.h"
#include "sounding/library/humidity.h"
#include "sounding/library/potential.h"
#include "sounding/library/saturated.h"
#include "sounding/library/wobus.h"

using namespace nimbo::thermo;

float TW(float& T, float& TD, float P) {
    if (T > 200.0f) T = T - 273.16f;
    if (TD > 200.0f) TD = TD - 273.16f;
    if (TD > 200.0f) TD = TD - 273.16f;
    float td = TD;
    const float w = W(td, P);
    // The potential temperature and the adiabat's theta-s go on in kelvin:
    // TDA and TSA take a value under their thresholds (140 and 220) as
    // Celsius, which the stratosphere's potential temperatures (above 140 C
    // over about 150 hPa) are not.
    float theta = O(T, P) + 273.16f;
    // The condensation pressure: where the mixing-ratio line meets the dry
    // adiabat.
    float pi = P;
    for (int pass = 0; pass < 10; ++pass) {
        const float x = 0.02f * (TMR(w, pi) - TDA(theta, pi));
        if (std::fabs(x) < 0.01f) break;
        pi = static_cast<float>(pi * std::exp2(static_cast<double>(x)));
    }
    const float ti = TDA(theta, pi);
    return TSA(OS(ti, pi) + 273.16f, P);
}

float OW(float T, float TD, float P) {
    const float tw = TW(T, TD, P);
    // theta-s in kelvin, as TW's.
    return TSA(OS(tw, P) + 273.16f, 1000.0f);
}

float THW(float T, float P, float TD) {
    const double tk = T < 200.0f ? T + 273.16f : T;
    const double dk = TD < 200.0f ? TD + 273.16f : TD;
    const double s = tk - dk;
    const double theta = (tk - 273.16 + 273.15) * std::pow(1000.0 / P, 0.2857143) - 273.16;
    // Condensation temperature by the depression polynomial, in Celsius.
    const double t = tk - 273.16;
    const double tl = t - s * (1.2185 + 0.001278 * t + s * (-0.00219 + 1.173E-5 * s - 5.2E-6 * t));
    return static_cast<float>(theta - wobus(theta) + wobus(tl));
}

float MYTW(float T, float TD, float P) {
    if (TD >= T) return 0.5f * (T + TD);
    if (T < 100.0f) return T;
    const double t = T;
    if (es_kelvin_exponent(t) > 10.0) return 0.5f * (T + TD);
    double td = TD;
    if (es_kelvin_exponent(td) < -50.0) td += 10.0;
    const double g = 0.0006355 * P;
    const double est = es_kelvin(t), esd = es_kelvin(td);
    const double slope = (est - esd) / (t - td);
    double tw = (td * slope + t * g) / (slope + g);
    for (int step = 0; step < 10; ++step) {
        const double l = es_kelvin_exponent(tw);
        if (l < -50.0 || l > 10.0) break;
        const double esw = std::exp(l);
        const double m = esd + (t - tw) * g - esw;
        if (std::fabs(m / esw) < 1E-5) break;
        tw -= m / (esw * (0.009137902 - 6106.396 / (tw * tw)) - g);
    }
    return static_cast<float>(tw);
}

namespace {

// The constants of the wet-bulb temperature: the gas constants of dry air
// and water vapour (J/kg/K), their ratio, the specific heat of dry air at
// constant pressure (3.5 Rd) and the latent heat of vaporisation (J/kg).
constexpr double kRd = 287.04749097718457, kRv = 461.52311572606084;
constexpr double kEps = kRd / kRv, kCp = 3.5 * kRd, kLv = 2.50084e6;

// ln of Bolton's vapour pressure over water (hPa) at T (K), less ln 6.112.
double log_es_ratio(double T) {
    return 17.67 * (T - 273.15) / (T - 29.65);
}

// dT / d ln p of saturated air at T (K), p (hPa); NaN where its vapour
// pressure reaches p.
double moist_slope(double T, double p) {
    const double es = 6.112 * std::exp(log_es_ratio(T));
    if (!(es < p)) return NAN;
    const double rs = kEps * es / (p - es);
    return (kRd * T + kLv * rs) / (kCp + kLv * kLv * rs * kEps / (kRd * T * T));
}

} // namespace

float nimbo::thermo::wet_bulb(float P, float t, float td) {
    const double p = P, tk = t + 273.15, dk = td + 273.15;
    if (!(p > 0) || !std::isfinite(tk) || !std::isfinite(dk)) return NAN;
    if (!(dk < tk)) return t;
    if (!(6.112 * std::exp(log_es_ratio(dk)) < p)) return NAN;
    // The condensation temperature: on the dry adiabat the pressure goes as
    // (T / tk)^3.5 and the air's vapour pressure with it, so the air
    // saturates where ln es(T) - ln es(dk) = 3.5 ln(T / tk). Newton steps
    // from Bolton's estimate (the left side rises faster than the right).
    const double log_ed = log_es_ratio(dk);
    double tl = 1.0 / (1.0 / (dk - 56.0) + std::log(tk / dk) / 800.0) + 56.0;
    for (int step = 0; step < 30; ++step) {
        const double g = log_es_ratio(tl) - log_ed - 3.5 * std::log(tl / tk);
        const double slope = 17.67 * 243.5 / ((tl - 29.65) * (tl - 29.65)) - 3.5 / tl;
        const double d = g / slope;
        tl -= d;
        if (std::fabs(d) < 1e-7) break;
    }
    // Down the pseudo-adiabat from the condensation level to p, in ln p.
    const double x1 = std::log(p) + 3.5 * std::log(tl / tk), x2 = std::log(p);
    const int n = std::max(1, static_cast<int>(std::ceil((x2 - x1) / 0.1)));
    const double h = (x2 - x1) / n;
    double T = tl, x = x1;
    const auto f = [](double xx, double TT) { return moist_slope(TT, std::exp(xx)); };
    for (int k = 0; k < n; ++k) {
        const double k1 = f(x, T), k2 = f(x + h / 2, T + h / 2 * k1);
        const double k3 = f(x + h / 2, T + h / 2 * k2), k4 = f(x + h, T + h * k3);
        T += h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
        x += h;
    }
    return std::isfinite(T) ? static_cast<float>(T - 273.15) : NAN;
}
