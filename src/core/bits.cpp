/*
 * Builds a bit field of any alignment by taking pieces octet by octet into a 64-bit accumulator;
 * GBYTEC hands on the same bits as a signed integer.
 */
#include "core/bits.h"

#include <algorithm>

namespace nimbo {

uint32_t read_bits(std::span<const unsigned char> buffer, int64_t offset, int32_t width) {
    if (width <= 0 || offset < 0) return 0;
    if (width > 32) width = 32;
    const auto size_bits = static_cast<int64_t>(buffer.size()) * 8;
    uint64_t value = 0;
    int64_t bit = offset;
    int32_t left = width;
    while (left > 0) {
        // Take what remains of the current octet, up to the bits still needed.
        const int64_t octet = bit / 8;
        const int32_t from = static_cast<int32_t>(bit % 8);
        // No piece crosses an octet boundary. With offset 6 and width 4, the first pass takes 2
        // bits with shift 0, the second takes 2 from the top of the next octet with shift 6.
        const int32_t take = std::min(8 - from, left);
        uint32_t bits = 0;
        if (bit < size_bits)
            bits = (buffer[static_cast<std::size_t>(octet)] >> (8 - from - take)) &
                   ((1u << take) - 1u);
        value = (value << take) | bits;
        bit += take;
        left -= take;
    }
    return static_cast<uint32_t>(value);
}

} // namespace nimbo

void GBYTEC(std::span<const unsigned char> in, int32_t& out, int32_t skip, int32_t nbits) {
    out = static_cast<int32_t>(nimbo::read_bits(in, skip, nbits));
}
