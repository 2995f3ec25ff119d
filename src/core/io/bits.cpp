/*
 * Moves fields of up to 32 bits between integers and a byte buffer, working from a field's most
 * significant bits down. read_bits and write_bits walk the field octet by octet and settle what
 * happens at the buffer's end. read_bits_many takes shortcuts while whole loads fit and leaves the
 * rest to read_bits, so both give the same numbers. Nothing is kept between calls.
 */
#include "core/io/bits.h"

#include <algorithm>

namespace nimbo {

uint32_t read_bits(std::span<const unsigned char> buffer, int64_t offset, int32_t width) {
    if (width <= 0 || offset < 0) return 0;
    if (width > 32) width = 32;
    const auto size_bits = static_cast<int64_t>(buffer.size()) * 8;
    uint64_t value = 0;
    int64_t bit = offset;
    int32_t left = width;
    // With offset 6 and width 4, the first pass takes the low 2 bits of octet 0 and the second the
    // top 2 bits of octet 1, shifted down by 6.
    while (left > 0) {
        // Take what remains of the current octet, up to the bits still needed.
        const int64_t octet = bit / 8;
        const int32_t from = static_cast<int32_t>(bit % 8);
        const int32_t take = std::min(8 - from, left);
        uint32_t bits = 0;
        // Past the end zeros are still shifted in, so a field cut by the end keeps its leading
        // bits at their proper weight.
        if (bit < size_bits)
            bits = (buffer[static_cast<std::size_t>(octet)] >> (8 - from - take)) &
                   ((1u << take) - 1u);
        value = (value << take) | bits;
        bit += take;
        left -= take;
    }
    return static_cast<uint32_t>(value);
}

void read_bits_many(std::span<const unsigned char> buffer, int64_t offset, int32_t width,
                    int32_t skip, std::span<uint32_t> out) {
    if (width <= 0 || offset < 0) {
        std::fill(out.begin(), out.end(), 0u);
        return;
    }
    if (width > 32) width = 32;
    const int64_t stride = static_cast<int64_t>(width) + skip;
    const auto size = static_cast<int64_t>(buffer.size());
    const unsigned char* p = buffer.data();
    const std::size_t n = out.size();
    std::size_t i = 0;
    int64_t bit = offset;
    if (width == 8 && stride == 8 && offset % 8 == 0) {
        // Whole octets.
        const int64_t first = offset / 8;
        for (; i < n && first + static_cast<int64_t>(i) < size; ++i)
            out[i] = p[first + static_cast<int64_t>(i)];
        // The closing loop resumes at the first field not read here, so bit has to match i.
        bit = offset + static_cast<int64_t>(i) * 8;
    } else if (width == 16 && stride == 16 && offset % 8 == 0) {
        const int64_t first = offset / 8;
        for (; i < n && first + 2 * static_cast<int64_t>(i) + 2 <= size; ++i) {
            const unsigned char* q = p + first + 2 * static_cast<int64_t>(i);
            out[i] = static_cast<uint32_t>(q[0]) << 8 | q[1];
        }
        bit = offset + static_cast<int64_t>(i) * 16;
    } else {
        // Any field: one big-endian load of the eight octets from the field's
        // first octet holds it whole (at most 7 + 32 bits).
        for (; i < n && stride >= 0 && bit / 8 + 8 <= size; ++i, bit += stride) {
            const unsigned char* q = p + bit / 8;
            uint64_t word = 0;
            for (int k = 0; k < 8; ++k)
                word = word << 8 | q[k];
            // The left shift drops the bits ahead of the field and the right shift those after it:
            // at bit 3 with width 12 the shifts are 3 and 52.
            out[i] = static_cast<uint32_t>((word << (bit % 8)) >> (64 - width));
        }
    }
    // Fields near (or past) the end of the buffer.
    for (; i < n; ++i, bit += stride)
        out[i] = read_bits(buffer, bit, width);
}

void write_bits(std::span<unsigned char> buffer, int64_t offset, int32_t width, uint32_t value) {
    if (width <= 0 || offset < 0) return;
    if (width > 32) width = 32;
    const auto size_bits = static_cast<int64_t>(buffer.size()) * 8;
    int64_t bit = offset;
    int32_t left = width;
    while (left > 0) {
        const int32_t from = static_cast<int32_t>(bit % 8);
        const int32_t take = std::min(8 - from, left);
        if (bit < size_bits) {
            const uint32_t mask = ((1u << take) - 1u) << (8 - from - take);
            // Width 12 at offset 4 with value 0xABC puts 0xA in the low half of the first octet,
            // then 0xBC in the next.
            const uint32_t bits = static_cast<uint32_t>(
                ((static_cast<uint64_t>(value) >> (left - take)) & ((1u << take) - 1u))
                << (8 - from - take));
            auto& octet = buffer[static_cast<std::size_t>(bit / 8)];
            octet = static_cast<unsigned char>((octet & ~mask) | bits);
        }
        bit += take;
        left -= take;
    }
}

} // namespace nimbo
