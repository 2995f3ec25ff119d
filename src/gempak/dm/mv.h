// Word converters: byte reversal and the VAX F-floating real format.
#pragma once

#include <cstdint>
#include <span>

// Reverses the four bytes of each word (in and out may be the same array).
// Nothing calls it yet: kept with the routines of its family.
void MV_SWP4(int32_t count, std::span<const int32_t> in, std::span<int32_t> out);
// VAX F-floating reals, as the words read from the file, to IEEE single
// precision. Exponents 0 to 2 give 0.0.
// The program does not call it: its tests do.
void MV_VE32(int32_t count, std::span<const int32_t> in, std::span<float> out);
// IEEE single precision to VAX F-floating; returns the number of values that
// overflowed (written as 0).
// The program does not call it: its tests do.
int32_t MV_EV32(int32_t count, std::span<const float> in, std::span<int32_t> out);

namespace nimbo::dm {

inline uint32_t swap4(uint32_t w) {
    return (w >> 24) | ((w >> 8) & 0xff00u) | ((w << 8) & 0xff0000u) | (w << 24);
}
// The same conversions over whole spans, without trace lines.
void swap_words(std::span<int32_t> words);
void vax_to_ieee(std::span<const int32_t> in, std::span<float> out);

} // namespace nimbo::dm
