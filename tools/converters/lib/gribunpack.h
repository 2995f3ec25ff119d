// Our own decoding of the packing most GRIB2 runs come in: grid complex
// packing, with spatial differencing of the first or second order or
// without, its values group by group straight from the data section. It
// gives every value as ecCodes gives it (codes_get_double_array), bit for
// bit, and takes only what it is sure of: any other packing, a section it
// does not expect, a count that the section's bytes do not bear out, is
// left to ecCodes. And simple packing (GRIB1's, whose words gribone.h
// reads), in the same terms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/io/complex_packing.h"
#include "kit/allocator.h"

namespace nimbo::converters {

// A field unpacked: its packed values as whole numbers, the spatial
// differencing undone, and how they become values. Its buffers are kept
// from field to field.
struct UnpackWork {
    nimbo::UnsetVector<int32_t> x; // of the points that have a value, in their order
    std::vector<uint8_t> missing;  // of each point where `flagged`: whether it has none
    bool flagged = false;          // some points may have no value
    double reference = 0, bscale = 1, dscale = 1;
    nimbo::complex_packing::Groups groups;
};

// Unpacks `field`, a GRIB2 message of one field on a grid of `points`
// points, into `work`; false where the message is not one this decoder
// takes (`work` then unspecified).
bool unpack_complex(std::span<const unsigned char> field, std::size_t points, UnpackWork& work);

// A simple packing's `points` values of `bits` bits (1 to 30) from the
// start of `packed`, which holds them all, unpacked into `work` with the
// reference value and the binary and decimal scale factors E and D.
void unpack_simple(std::span<const unsigned char> packed, uint32_t bits, std::size_t points,
                   double reference, int32_t E, int32_t D, UnpackWork& work);

// The values of an unpacked field, one for each point (`missing` at points
// without one).
void complex_values(const UnpackWork& work, double missing, std::span<double> out);
// The values of its points from `from` on (out.size() of them), of a field
// with a value at every point (not work.flagged).
void complex_run(const UnpackWork& work, std::size_t from, std::span<double> out);

} // namespace nimbo::converters
