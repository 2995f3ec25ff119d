// What every GRIB2 section reader stands on: bit fields, IEEE words and
// integer powers.
#pragma once

#include <cstdint>
#include <span>

// values[i], i = 0 .. count-1, is the N-bit field at bit S + i (N + K),
// unsigned; a 32-bit field with its top bit set reads as a negative integer.
// Bits beyond the buffer read as 0; count is bounded by the output array.
void g2_rdbits(std::span<const unsigned char> bytes, std::span<int32_t> values, int64_t offset,
               int32_t nbits, int32_t skip, int32_t count);
// One field (g2_rdbits with K = 0 and M = 1).
void g2_rdbit(std::span<const unsigned char> bytes, int32_t& value, int64_t offset, int32_t nbits);
// 32-bit IEEE single-precision words held as integers to reals; exponent 255
// (infinities and NaNs) gives +-1.0E37.
void g2_rdieee(std::span<const int32_t> words, std::span<float> reals, int32_t count);
float g2_ieee_word(int32_t word);
// x to the integer power n in double precision.
double g2_intpow(double x, int32_t n);
