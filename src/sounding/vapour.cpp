/*
 * Gives saturation vapour pressure in two independent ways: a polynomial in Celsius, and a table
 * by kelvin built on first use from ice and water formulas. RH_CCM reads only the table.
 */
#include "sounding/vapour.h"

#include <algorithm>
#include <cmath>

namespace nimbo {

float wobus_vapour_pressure(float t) {
    const float p =
        0.99999684f +
        t * (-0.0090826955f +
             t * (7.873617E-5f +
                  t * (-6.111796E-7f +
                       t * (4.3884185E-9f +
                            t * (-2.9883884E-11f +
                                 t * (2.1874425E-13f +
                                      t * (-1.7892322E-15f +
                                           t * (1.1112018E-17f + t * -3.099457E-20f))))))));
    const float p2 = p * p, p4 = p2 * p2;
    return 6.1078f / (p4 * p4);
}

namespace {

// Sonntag forms (Pa): over ice up to 253.16 K, over water from 273.16 K,
// blended linearly in between.
double over_water(double t) {
    return std::exp(-6096.9385 / t + 21.240965 - 0.02711193 * t + 1.673952E-5 * t * t +
                    2.433502 * std::log(t));
}
double over_ice(double t) {
    return std::exp(-6024.5283 / t + 29.32707 + 0.010613868 * t - 1.3198825E-5 * t * t -
                    0.49382576 * std::log(t));
}

double blended(double t) {
    // The weight of water: 0 up to 253.16 K, 0.5 at 263.16 K, 1 from 273.16 K.
    const double w = std::clamp((t - 253.16) / 20.0, 0.0, 1.0);
    return (1.0 - w) * over_ice(t) + w * over_water(t);
}

// Scaled to 610.78 Pa at 273.16 K.
std::array<float, 204> build_table() {
    std::array<float, 204> e{};
    // The factor 10 turns pascals into the table's tenths.
    const double scale = 6107.8 / (10.0 * blended(273.16));
    for (std::size_t j = 0; j < 203; ++j)
        e[j] = static_cast<float>(10.0 * scale * blended(173.16 + static_cast<double>(j)));
    // RH_CCM reads e[i + 1] with i up to 202, so this entry must exist.
    e[203] = e[202];
    return e;
}

} // namespace

const std::array<float, 204>& vapour_table() {
    static const std::array<float, 204> table = build_table();
    return table;
}

} // namespace nimbo

float RH_CCM(float t, float q, float p) {
    const auto& e = nimbo::vapour_table();
    const float tc = std::clamp(t, 173.16f, 375.16f) - 173.16f;
    const auto i = std::min<std::size_t>(static_cast<std::size_t>(tc), 202);
    const float f = tc - static_cast<float>(i);
    // Linear between neighbours, then back to pascals: 273.66 K gives i = 100 and f = 0.5, halfway
    // between the entries for 273.16 and 274.16 K.
    const float es = ((1.0f - f) * e[i] + f * e[i + 1]) * 0.1f;
    // q over its saturation value; supersaturated air gives more than 100.
    return 100.0f * q * (p - 0.378f * es) / (0.622f * es);
}
