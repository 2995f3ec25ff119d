// Bit fields of packed byte buffers, most significant bit first: bit 0 is
// the top bit of the first octet, multi-octet fields are big-endian. The one
// reader behind GRIB message searching and unpacking.
#pragma once

#include <cstdint>
#include <span>

namespace nimbo {

// The `width`-bit field (0 to 32 bits) starting at bit `offset`, as an
// unsigned number; bits beyond the end of the buffer read as 0.
uint32_t read_bits(std::span<const unsigned char> buffer, int64_t offset, int32_t width);

} // namespace nimbo

// out = the N-bit field at bit S of the character buffer (a 32-bit field with
// its top bit set gives a negative integer with the same bits).
void GBYTEC(std::span<const unsigned char> in, int32_t& out, int32_t skip, int32_t nbits);
