#include "sounding/library/wetbulb.h"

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
    float theta = O(T, P);
    // The condensation pressure: where the mixing-ratio line meets the dry
    // adiabat.
    float pi = P;
    for (int pass = 0; pass < 10; ++pass) {
        const float x = 0.02f * (TMR(w, pi) - TDA(theta, pi));
        if (std::fabs(x) < 0.01f) break;
        pi = static_cast<float>(pi * std::exp2(static_cast<double>(x)));
    }
    const float ti = TDA(theta, pi);
    return TSA(OS(ti, pi), P);
}

float OW(float T, float TD, float P) {
    const float tw = TW(T, TD, P);
    return TSA(OS(tw, P), 1000.0f);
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
