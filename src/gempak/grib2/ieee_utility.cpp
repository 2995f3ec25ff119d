// RDIEEE and JPCUNPACK: the utility set's IEEE conversion and its JPEG 2000
// decoding.
#include <algorithm>
#include <limits>

#include "gempak/grib2/data.h"
#include "gempak/grib2/primitives.h"
#include "gempak/grib2/utilities.h"
#include "gempak/statuses.h"

namespace nimbo::grib2 {

// An exponent of all ones marks an infinity or a NaN; it becomes the largest finite float with the
// word's sign, so no such value reaches later arithmetic. 0x7F800000 gives the positive maximum,
// 0xFF800000 the negative one. Other words take the ordinary conversion.
float rdieee_word(int32_t word) {
    const auto bits = static_cast<uint32_t>(word);
    if ((bits >> 23 & 0xffu) != 0xffu) return g2_ieee_word(word);
    const float big = std::numeric_limits<float>::max();
    return (bits >> 31) ? -big : big;
}

} // namespace nimbo::grib2

void RDIEEE(std::span<const int32_t> words, std::span<float> reals, int32_t count) {
    // The shortest of count and the two spans decides; a negative count converts nothing, and
    // reals beyond n keep what they held.
    const std::size_t n =
        std::min({static_cast<std::size_t>(std::max(count, 0)), words.size(), reals.size()});
    for (std::size_t i = 0; i < n; ++i)
        reals[i] = nimbo::grib2::rdieee_word(words[i]);
}

void JPCUNPACK(std::span<const unsigned char> packed, int32_t octets, std::span<const int32_t> drt,
               int32_t ndpts, std::span<float> values) {
    // The decoder of the data section; a code stream it refuses leaves 0
    // everywhere (its reason in the run log).
    G2Trace none;
    // n also serves as the sample count the decoder is asked for, so a values span shorter than
    // ndpts lowers the number expected of the code stream.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(ndpts, 0)), values.size());
    const auto data =
        packed.first(std::min(static_cast<std::size_t>(std::max(octets, 0)), packed.size()));
    if (jpcunpack(none, data, drt, static_cast<int32_t>(n), values.first(n)) != nimbo::kNoFailure)
        std::fill_n(values.begin(), n, 0.0f);
}

// Spectral counterpart of JPCUNPACK, with the same bounds on octets and points and a trace that
// writes nowhere. It passes rdieee_word as the conversion, so infinities in the unpacked subset
// come out finite.
void SPECUNPACK(std::span<const unsigned char> packed, int32_t octets, std::span<const int32_t> drt,
                int32_t ndpts, int32_t J, int32_t K, int32_t M, std::span<float> values) {
    G2Trace none;
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(ndpts, 0)), values.size());
    const auto data =
        packed.first(std::min(static_cast<std::size_t>(std::max(octets, 0)), packed.size()));
    // The caller gets no status: a failure shows only as zeros, which also replace anything
    // decoded before it.
    if (nimbo::grib2::spectral_unpack(none, data, drt, static_cast<int32_t>(n), J, K, M,
                                      values.first(n), nimbo::grib2::rdieee_word)
            .failed())
        std::fill_n(values.begin(), n, 0.0f);
}
