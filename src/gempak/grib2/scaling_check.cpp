/*
 * Judges a field without unpacking it, by working out in double the values for packed integer 0
 * and for the largest integer of nbits bits, between which the others lie.
 */
#include "gempak/grib2/scaling_check.h"

#include <bit>
#include <cmath>
#include <limits>

namespace nimbo::grib2 {

bool scales_packed_integers(int32_t t) {
    return t == 0 || t == 2 || t == 3 || t == 40 || t == 41 || t == 50 || t == 51;
}

std::string scaling_error(uint32_t r_word, int32_t E, int32_t D, int32_t nbits) {
    const float R = std::bit_cast<float>(r_word);
    if (!std::isfinite(R)) return "a reference value that is no finite number";
    const auto where = " (E " + std::to_string(E) + ", D " + std::to_string(D) + ")";
    // In double: 2^E and 10^-D of any 16-bit factor are at worst infinite
    // or 0, never undefined.
    const double decimal = std::pow(10.0, -static_cast<double>(D));
    const double step = std::ldexp(1.0, E) * decimal;
    const double top = nbits > 0 ? std::ldexp(1.0, std::min(nbits, 32)) - 1.0 : 0.0;
    const double low = static_cast<double>(R) * decimal;
    // With R 100, E 1, D 1 and 8 bits, low is 10, step 0.2 and top 255, so high is 61.
    const double high = low + top * step;
    constexpr double kLargest = 1.0e30;
    if (!std::isfinite(low) || !std::isfinite(high) || std::fabs(low) > kLargest ||
        std::fabs(high) > kLargest)
        return "values beyond 1E30 in size" + where;
    constexpr double kSmallest = std::numeric_limits<float>::min();
    // A reference of exactly 0 passes, and with no bits there is no step to test.
    if ((R != 0 && std::fabs(low) < kSmallest) || (nbits > 0 && step < kSmallest))
        return "a scale that makes the values 0" + where;
    return {};
}

} // namespace nimbo::grib2
