/*
 * Hands bit fields to the shared bit reader and adds what the section readers need on top: bounded
 * counts, signed storage, and words turned to reals without infinities or NaNs.
 */
#include "gempak/grib2/primitives.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "core/io/bits.h"

void g2_rdbits(std::span<const unsigned char> bytes, std::span<int32_t> values, int64_t offset,
               int32_t nbits, int32_t skip, int32_t count) {
    // A negative count becomes 0 before the cast; cast directly it would wrap to a huge size.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), values.size());
    // The unsigned fields land in the same storage as their integers.
    std::span<uint32_t> out(reinterpret_cast<uint32_t*>(values.data()), n);
    nimbo::read_bits_many(bytes, offset, nbits, skip, out);
}

void g2_rdbit(std::span<const unsigned char> bytes, int32_t& value, int64_t offset, int32_t nbits) {
    value = static_cast<int32_t>(nimbo::read_bits(bytes, offset, nbits));
}

float g2_ieee_word(int32_t word) {
    const auto bits = static_cast<uint32_t>(word);
    if ((bits >> 23 & 0xffu) == 0xffu) return (bits >> 31) ? -1.0E37f : 1.0E37f;
    // Every other word, subnormals included, is exactly the real it encodes.
    return std::bit_cast<float>(bits);
}

void g2_rdieee(std::span<const int32_t> words, std::span<float> reals, int32_t count) {
    const std::size_t n =
        std::min({static_cast<std::size_t>(std::max(count, 0)), words.size(), reals.size()});
    for (std::size_t i = 0; i < n; ++i)
        reals[i] = g2_ieee_word(words[i]);
}

// Squares x once per binary digit of n and multiplies in the squares whose digit is 1: n = 5 (101)
// gives x times x^4. A negative n inverts x first; k has 64 bits so that negating the lowest
// int32_t cannot overflow.
double g2_intpow(double x, int32_t n) {
    int64_t k = n;
    if (k < 0) {
        k = -k;
        x = 1.0 / x;
    }
    double result = 1.0;
    while (k != 0) {
        if (k & 1) result *= x;
        x *= x;
        k >>= 1;
    }
    return result;
}
