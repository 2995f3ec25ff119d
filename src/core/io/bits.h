// Bit fields of packed byte buffers, most significant bit first: bit 0 is
// the top bit of the first octet, multi-octet fields are big-endian. The one
// reader (and writer) behind GRIB message searching, packing and unpacking.
#pragma once

#include <cstdint>
#include <span>

namespace nimbo {

// The `width`-bit field (0 to 32 bits) starting at bit `offset`, as an
// unsigned number; bits beyond the end of the buffer read as 0.
uint32_t read_bits(std::span<const unsigned char> buffer, int64_t offset, int32_t width);

// out[i], i = 0 .. out.size()-1, is the `width`-bit field at bit
// offset + i (width + skip); the same bit order and end rule as read_bits,
// with a fast path for fields that lie well inside the buffer.
void read_bits_many(std::span<const unsigned char> buffer, int64_t offset, int32_t width,
                    int32_t skip, std::span<uint32_t> out);

// Writes the low `width` bits (0 to 32) of value as the field at bit
// `offset`; the other bits of the octets it touches are kept, bits beyond
// the end of the buffer are dropped.
void write_bits(std::span<unsigned char> buffer, int64_t offset, int32_t width, uint32_t value);

} // namespace nimbo
