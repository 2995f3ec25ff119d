// PAK181: the packing of a grid in the processed grid data files. Each point
// is a digit for its difference from the point before it along the row (the
// first point of a row from the first point of the row before; the first
// point of the grid from the start value V0). With A > B the digits are
// base 181: digit d in 0..179 means B + d x (A - B)/179, digit 180 an exact
// zero difference; two digits per 16-bit word, the first digit being the
// word's quotient by the base.
//
// The encoder quantises each difference against the value the reader will
// have reconstructed for the point before (closed loop), so every value
// comes back within half a step and errors do not build up along rows or
// across row starts. A point equal to the point before it takes the
// no-change digit: a run of equal values (a sea-level height of 0, a CAPE
// of 0) comes back as one value, without noise.
//
// Given the precision of the values' source (a GRIB message stores its
// values as multiples of one step), the encoder takes that step as its own
// where 179 of them span the differences: the values then come back as
// their source holds them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace nimbo::pgdwriter {

struct Pak181Grid {
    float V0 = 0; // start value (not a grid value)
    float A = 0;  // first range value (the largest difference)
    float B = 0;  // second range value (the smallest difference)
    std::vector<int16_t> words;
    // Largest distance between a value and its reconstruction.
    float max_error = 0;
    // The quantisation step (0 when every difference is the same).
    float step() const;
};

// PAK181 has no missing-value code: a grid that mixes missing values (above
// 1E25, or not numbers) with ordinary ones cannot be packed, since the
// differences to and from a missing point swamp every other difference and
// the points after it come back as 0. True when the grid can be packed (a
// grid missing throughout can: it is one constant).
bool pak181_packable(std::span<const float> values);

// The smallest and largest nonzero difference that the packing codes
// (along the rows and between row starts); lo > hi when every difference
// is zero.
struct Pak181Differences {
    float lo = 1, hi = 0;
};
Pak181Differences pak181_differences(std::span<const float> values, int32_t nx, int32_t ny);

// True when steps of `precision` span the differences, so that the packing
// gives every value back to that precision (always for a precision of 0,
// which stands for none stated).
bool pak181_keeps(const Pak181Differences& d, float precision);

// Packs nx x ny values (i fastest); with the precision of their source
// where the packing keeps it (see pak181_keeps). `differences`: the
// values' pak181_differences when the caller has them already.
Pak181Grid pak181_encode(std::span<const float> values, int32_t nx, int32_t ny, float precision = 0,
                         const Pak181Differences* differences = nullptr);
// The same with the words put into `words` (room for (nx ny + 1) / 2 of
// them, in the machine's order), a buffer of the caller's: the grid given
// back has none of its own. The copies of the encoder's loops, one for
// each instruction set (core/grid/wide_lanes.h), give the same words on
// every machine.
Pak181Grid pak181_encode_into(std::span<const float> values, int32_t nx, int32_t ny,
                              std::span<int16_t> words, float precision = 0,
                              const Pak181Differences* differences = nullptr);

// Writes the packed grid into `records` (records of `reclen` bytes one
// after another): V0, A, B in the first 12 bytes, then the words.
void pak181_store(const Pak181Grid& g, std::span<unsigned char> records);

// Unpacks a whole grid from its records as a reader of the file does
// (records of `reclen` bytes, nx x ny values).
std::vector<float> pak181_decode(std::span<const unsigned char> records, int32_t reclen, int32_t nx,
                                 int32_t ny);

} // namespace nimbo::pgdwriter
