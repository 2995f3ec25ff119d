// The saturation vapour-pressure forms and enhancement factors that the
// pointwise thermodynamic library is built from.
//
// Conventions of the whole library: arguments, results and values written
// back into the caller's variables are 32-bit reals; each member decides
// between kelvin and Celsius with its own threshold and converts with its own
// constant in 32-bit arithmetic, as a caller would see it; the formula bodies
// are evaluated in double precision so that a member reproduces its formula
// to the rounding of its 32-bit result.
#pragma once

#include <cmath>

namespace nimbo::thermo {

inline constexpr double kLn10 = 2.302585092994045684;
inline constexpr double kLog10e = 0.434294481903251828;

// 10^x.
inline double ten_to(double x) {
    return std::exp(x * kLn10);
}

// Skew-T form, T in kelvin, hPa.
inline double es_skewt(double T) {
    const double inv = 1.0 / T;
    return ten_to(23.832241 - 5.02808 * kLog10e * std::log(T) -
                  1.3816E-7 * ten_to(11.344 - 0.0303998 * T) +
                  8.1328E-3 * ten_to(3.49149 - 1302.8844 * inv) - 2949.076 * inv);
}

// Sonntag forms, T in kelvin, Pa.
inline double es_sonntag_water(double T) {
    return std::exp(-6096.9385 / T + 21.240965 - 0.02711193 * T + 1.673952E-5 * T * T +
                    2.433502 * std::log(T));
}
inline double es_sonntag_ice(double T) {
    return std::exp(-6024.5283 / T + 29.32707 + 0.010613868 * T - 1.3198825E-5 * T * T -
                    0.49382576 * std::log(T));
}
inline double es_sonntag(double T, bool ice) {
    return ice ? es_sonntag_ice(T) : es_sonntag_water(T);
}

// Magnus forms, t in degrees Celsius, hPa.
inline double es_magnus_a(double t) {
    return 6.1078 * std::exp(17.26939 * t / (t + 237.3));
}
inline double es_magnus_b(double t) {
    return 6.112 * std::exp(17.67 * t / (t + 243.5));
}

// Kelvin exponential form, hPa, and the exponent it is the exponential of.
inline double es_kelvin_exponent(double T) {
    return 26.66082 - 0.009137902 * T - 6106.396 / T;
}
inline double es_kelvin(double T) {
    return std::exp(es_kelvin_exponent(T));
}
// The dew point (K) at which the kelvin exponential form gives rh percent of
// its value at T (K): the smaller root of 0.009137902 Td^2 - c Td + 6106.396,
// rh clamped to 1 .. 100. In two steps for a grid, where the relative
// humidities repeat: the logarithm of the fraction, then the root.
inline double humidity_log(double rh) {
    const double r = rh < 1.0 ? 1.0 : rh > 100.0 ? 100.0 : rh;
    return std::log(r / 100.0);
}
inline double kelvin_dew_point_of_log(double T, double log_fraction) {
    const double c = 0.009137902 * T + 6106.396 / T - log_fraction;
    return (c - std::sqrt(c * c - 223.1986)) / 0.018275805;
}
inline double kelvin_dew_point(double T, double rh) {
    return kelvin_dew_point_of_log(T, humidity_log(rh));
}

// Wobus polynomial, t in degrees Celsius, hPa. The polynomial is evaluated
// in Estrin's scheme: its terms in pairs and powers of t, for a short chain.
// D is double or a vector of doubles (lanes of the same arithmetic). The
// forms of D are always inlined: an out-of-line copy for a vector would be
// built for the base instruction set and called with wider registers.
template <class D> [[gnu::always_inline]] inline D es_wobus_of(D t) {
    const D t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
    const D a0 = 0.99999684 + t * -0.0090826955;
    const D a1 = 7.873617E-5 + t * -6.111796E-7;
    const D a2 = 4.3884185E-9 + t * -2.9883884E-11;
    const D a3 = 2.1874425E-13 + t * -1.7892322E-15;
    const D a4 = 1.1112018E-17 + t * -3.099457E-20;
    const D p = (a0 + a1 * t2) + (a2 + a3 * t2) * t4 + a4 * t8;
    const D p2 = p * p, p4 = p2 * p2;
    return 6.1078 / (p4 * p4);
}
inline double es_wobus(double t) {
    return es_wobus_of(t);
}

// Enhancement factors, P in hPa.
inline double enhance_sonntag(double P) {
    return 1.0 + 5E-7 * P;
}
// g = 0.02 (t - 12.5 + 7500/P), t the Celsius value the member names.
template <class D> [[gnu::always_inline]] inline D enhance_magnus_a_of(D t, D P) {
    const D g = 0.02 * (t - 12.5 + 7500.0 / P);
    return 1.0 + 4.5E-6 * P + 0.0014 * g * g;
}
inline double enhance_magnus_a(double t, double P) {
    return enhance_magnus_a_of(t, P);
}
inline double enhance_magnus_b(double P) {
    return 1.001 + (P - 100.0) / 900.0 * 0.0034;
}

// Mixing ratio of vapour pressure e at pressure P (same unit), with the
// member's ratio constant (621.97 for g/kg, 0.62197 for kg/kg ...).
template <class D> [[gnu::always_inline]] inline D mixing_ratio_of(double eps, D e, D P) {
    return eps * e / (P - e);
}
inline double mixing_ratio(double eps, double e, double P) {
    return mixing_ratio_of(eps, e, P);
}

} // namespace nimbo::thermo
