/*
 * Converts 32-bit words between byte orders and between VAX and IEEE reals. Both real conversions
 * work on the bit pattern: the 16-bit halves change places and the exponent moves by 2, with no
 * arithmetic on the value itself.
 */
#include "gempak/dm/mv.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "kit/trace.h"

static_assert(std::endian::native == std::endian::little,
              "the data-management layer reads words in little-endian memory order");

namespace nimbo::dm {

void swap_words(std::span<int32_t> words) {
    for (int32_t& w : words)
        w = static_cast<int32_t>(swap4(static_cast<uint32_t>(w)));
}

// A VAX real lies in the file as two little-endian 16-bit halves, the first
// holding the sign, the exponent (bias 128) and the top fraction bits.
void vax_to_ieee(std::span<const int32_t> in, std::span<float> out) {
    const std::size_t n = std::min(in.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto w = static_cast<uint32_t>(in[i]);
        // VAX 1.0 is the word 0x00004080; swapping the halves gives 0x40800000, and taking 2 from
        // the exponent gives 0x3F800000, IEEE 1.0.
        const uint32_t p = (w << 16) | (w >> 16);
        const uint32_t exponent = (p >> 23) & 0xffu;
        // With an exponent below 2 the subtraction would borrow from the sign bit, and 2 would
        // leave an IEEE exponent of 0.
        out[i] = exponent <= 2 ? 0.0f : std::bit_cast<float>(p - (2u << 23));
    }
}

} // namespace nimbo::dm

void MV_SWP4(int32_t count, std::span<const int32_t> in, std::span<int32_t> out) {
    nimbo::trace("MV_SWP4 start");
    const auto n = std::min({static_cast<std::size_t>(std::max(count, 0)), in.size(), out.size()});
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<int32_t>(nimbo::dm::swap4(static_cast<uint32_t>(in[i])));
    nimbo::trace("MV_SWP4 end");
}

void MV_VE32(int32_t count, std::span<const int32_t> in, std::span<float> out) {
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    nimbo::dm::vax_to_ieee(in.first(std::min(n, in.size())), out);
}

int32_t MV_EV32(int32_t count, std::span<const float> in, std::span<int32_t> out) {
    int32_t overflow = 0;
    const auto n = std::min({static_cast<std::size_t>(std::max(count, 0)), in.size(), out.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const auto p = std::bit_cast<uint32_t>(in[i]);
        const uint32_t exponent = (p >> 23) & 0xffu;
        uint32_t v = 0;
        // 254 + 2 no longer fits in 8 bits and would carry into the sign. Infinities and NaN (255)
        // count as overflow too; zeros and denormals become 0 uncounted.
        if (exponent >= 254)
            ++overflow;
        else if (exponent != 0)
            v = p + (2u << 23);
        out[i] = static_cast<int32_t>((v << 16) | (v >> 16));
    }
    return overflow;
}
