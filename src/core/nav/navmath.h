// Small arithmetic shared by the navigation routines: the remainder with the
// sign of the dividend, division rounded down, rounding half away from
// zero, bit tests on description words, and the point count a call may
// touch.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "core/format/markers.h"


namespace nimbo::nav {

// Degrees per radian of the description-driven navigation.
inline constexpr float kDpr = 57.295776f;
// The fill value of the single-point conversions.
inline constexpr float kFill = GMISS;

// Remainder with the sign of the dividend: exactly fmod's. Quotients below
// 2^24 are taken in double, which holds the whole quotient, its product with
// b and the difference exactly (the library's fmod works bit by bit and
// costs several times more; the navigation calls it for every point).
inline float mod(float a, float b) {
    const double q = static_cast<double>(a) / static_cast<double>(b);
    if (!(std::fabs(q) < 0x1p24)) return std::fmod(a, b);
    const double n = std::trunc(q);
    if (n == 0) return a;
    const float r = static_cast<float>(static_cast<double>(a) - n * static_cast<double>(b));
    return r == 0 ? std::copysign(0.0f, a) : r;
}
inline int32_t mod(int32_t a, int32_t b) {
    return a % b;
}

// a / b rounded down (b > 0): the circle a column lies in, counting back
// past the first column of a global grid.
inline int32_t floor_div(int32_t a, int32_t b) {
    return a >= 0 ? a / b : -((-(a + 1)) / b) - 1;
}

// Nearest integer, halves away from zero; 0 for a value that is not finite
// or does not fit.
inline int32_t nint(float v) {
    if (!std::isfinite(v) || std::fabs(v) > 2.0e9f) return 0;
    return static_cast<int32_t>(std::lround(v));
}

// 1 when the given bit of the word is set, else 0.
inline int32_t bit(int32_t word, int32_t mask) {
    return (word & mask) ? 1 : 0;
}
// (-1)^b
inline float sign_pow(int32_t b) {
    return b ? -1.0f : 1.0f;
}

// The number of points a call converts: the count, limited by every span
// it writes.
inline int32_t point_count(int32_t npts, std::initializer_list<std::span<float>> arrays) {
    std::size_t n = npts > 0 ? static_cast<std::size_t>(npts) : 0;
    for (const auto& a : arrays)
        n = std::min(n, a.size());
    return static_cast<int32_t>(n);
}

// The point count of a navigation call: the rotation spans count only when
// the switch asks for them.
inline int32_t point_count(int32_t npts, std::span<float> xpts, std::span<float> ypts,
                           std::span<float> rlon, std::span<float> rlat, int32_t lrot,
                           std::span<float> crot, std::span<float> srot) {
    return lrot == 1 ? point_count(npts, {xpts, ypts, rlon, rlat, crot, srot})
                     : point_count(npts, {xpts, ypts, rlon, rlat});
}

// Stores a converted pair and counts it, or the fill value for a point
// that could not be converted.
inline void store(bool ok, float a, float b, float& out_a, float& out_b, float fill,
                  int32_t& nret) {
    if (ok) {
        out_a = a;
        out_b = b;
        ++nret;
    } else {
        out_a = fill;
        out_b = fill;
    }
}

// Rotation terms of earth-relative vector components (1 and 0) for the
// first n points, when the switch asks for them.
inline void earth_relative(int32_t lrot, int32_t n, std::span<float> crot, std::span<float> srot) {
    if (lrot != 1) return;
    std::fill_n(crot.begin(), n, 1.0f);
    std::fill_n(srot.begin(), n, 0.0f);
}

} // namespace nimbo::nav
