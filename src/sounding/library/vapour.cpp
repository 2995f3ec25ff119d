/*
 * Wraps the shared vapour-pressure forms in float functions and builds ESTBL from its own
 * Goff-Gratch pair. Except in SA_VAPR, the size of the argument alone decides whether it is
 * Celsius or kelvin. Thresholds and offsets differ (100 with 273.15, 120 with 273.16), so the
 * functions are not interchangeable.
 */
#include "sounding/library/vapour.h"

#include <cmath>
#include <utility>

#include "core/grid/missing.h"
#include "sounding/library/forms.h"

using namespace nimbo::thermo;

float VAPRP(float& t) {
    // Repeating the call on the same variable is harmless: 300 becomes 26.85, which is no longer
    // above 100.
    if (t > 100.0f) t = t - 273.15f;
    return static_cast<float>(es_magnus_b(t));
}

float VP(float T, int32_t ICE) {
    const float tk = T < 120.0f ? T + 273.16f : T;
    return static_cast<float>(es_sonntag(tk, ICE < 0) / 100.0);
}

float ESUBS(float t) {
    const float tc = t > 120.0f ? t - 273.16f : t;
    return static_cast<float>(es_magnus_a(tc));
}

float ESAT(float T) {
    const float tk = T < 120.0f ? T + 273.16f : T;
    return static_cast<float>(es_skewt(tk));
}

float ESW(float t) {
    const float tc = t > 120.0f ? t - 273.16f : t;
    return static_cast<float>(es_wobus(tc));
}

float SA_VAPR(float t) {
    if (t == nimbo::GMISS || t < -240.0f) return nimbo::GMISS;
    return static_cast<float>(es_magnus_b(t));
}

namespace {

// Goff-Gratch (1946), hPa, T in kelvin.
double goff_gratch_water(double T) {
    constexpr double ts = 373.16, est = 1013.246;
    // The sum is the log10 of the pressure: at T = ts every term but the last vanishes, leaving
    // 1013.246.
    return ten_to(-7.90298 * (ts / T - 1.0) + 5.02808 * std::log10(ts / T) -
                  1.3816E-7 * (ten_to(11.344 * (1.0 - T / ts)) - 1.0) +
                  8.1328E-3 * (ten_to(-3.49149 * (ts / T - 1.0)) - 1.0) + std::log10(est));
}
double goff_gratch_ice(double T) {
    constexpr double t0 = 273.16, ei0 = 6.1071;
    return ten_to(-9.09718 * (t0 / T - 1.0) - 3.56654 * std::log10(t0 / T) +
                  0.876793 * (1.0 - T / t0) + std::log10(ei0));
}

std::array<float, 204> build_estbl() {
    std::array<float, 204> e{};
    for (std::size_t j = 0; j < 203; ++j) {
        const double T = 173.16 + static_cast<double>(j);
        double hpa;
        if (T >= 273.16) {
            hpa = goff_gratch_water(T);
        } else if (T <= 253.16) {
            hpa = goff_gratch_ice(T);
        } else {
            // The ice weight falls from 1 at 253.16 to 0 at 273.16; at 268.16 it is 0.25.
            const double ice = (273.16 - T) / 20.0;
            hpa = ice * goff_gratch_ice(T) + (1.0 - ice) * goff_gratch_water(T);
        }
        e[j] = static_cast<float>(hpa * 1000.0);
    }
    // The rows the table has always carried.
    const std::pair<int, float> fixed[] = {{0, 0.01403f},     {50, 39.35f},     {90, 2729.8f},
                                           {100, 6107.8f},    {110, 12272.0f},  {150, 123400.0f},
                                           {200, 1013250.0f}, {202, 1087740.0f}};
    // Must follow the loop, which would otherwise overwrite these rows.
    for (const auto& [j, v] : fixed)
        e[j] = v;
    // The loop stops at row 202; copying after the fixed rows makes this 1087740 too.
    e[203] = e[202];
    return e;
}

} // namespace

const std::array<float, 204> ESTBL = build_estbl();
