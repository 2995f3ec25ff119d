// The groups of GRIB2's complex packing (data representation templates 5.2
// and 5.3), read from the data section: the spatial differencing's
// descriptors, the three group lists, the groups' values with the missing
// ones flagged, and the differencing undone. The one decoder of this
// packing; what a caller does with a message that does not fit (a
// numbered failure, or another decoder) stays the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace nimbo::complex_packing {

using Bytes = std::span<const unsigned char>;

// The `bits` rounded up to whole octets, as each list ends on one.
constexpr uint64_t octet_round(uint64_t bits) {
    return (bits + 7) / 8 * 8;
}
// The value of `bits` set bits (0 to 63): a missing value's mark.
constexpr uint64_t all_ones(uint32_t bits) {
    return (uint64_t{1} << bits) - 1;
}

// The words of the representation section that the groups need.
struct Words {
    uint32_t B = 0;      // bits of a group's reference
    uint32_t mgmt = 0;   // missing-value management: 0 none, 1 primary, 2 and secondary
    uint32_t ng = 0;     // groups
    uint32_t wref = 0;   // reference of the widths
    uint32_t WB = 0;     // bits of a width
    uint32_t lref = 0;   // reference of the lengths
    uint32_t lincr = 0;  // increment of the lengths
    uint32_t llast = 0;  // length of the last group
    uint32_t LB = 0;     // bits of a length
    uint32_t XB = 0;     // bits of each differencing descriptor (0: none)
    uint32_t firsts = 0; // first values among the descriptors (1, or 2 for the second order)
};

// The bits of the descriptors and the three lists.
uint64_t head_bits(const Words& w);

// The spatial differencing's descriptors: its first values as stored (no
// sign) and the least difference, of sign and size.
struct Descriptors {
    uint32_t first = 0, second = 0;
    int64_t minimum = 0;
};
// Reads them from bit p (none where w.XB is 0); the bit after them.
uint64_t read_descriptors(Bytes data, uint64_t p, const Words& w, Descriptors& d);

struct Groups {
    std::vector<uint32_t> refs, widths, lengths;
};
// Reads the three lists from bit p; the bit after them.
uint64_t read_lists(Bytes data, uint64_t p, const Words& w, Groups& g);

// The lists made widths and lengths in bits and values. `too_wide` where a
// width exceeds `max_width` (`widest` then that width; the lists are left
// half made), `wrong_count` where the lengths do not add up to `values`.
enum class Sizing { fits, too_wide, wrong_count };
struct Sized {
    Sizing sizing = Sizing::fits;
    uint64_t widest = 0; // the width that was too wide
    uint64_t bits = 0;   // of the groups' values, where they fit
};
Sized size_groups(const Words& w, Groups& g, uint32_t max_width, uint64_t values);

// One group's n fields of w bits (1 to 32) from bit p of `data`, each
// added to ref, into out; every bit of them lies inside `data`. A simple
// packing is one such group.
template <class Int>
void read_group(Bytes data, uint64_t p, uint32_t w, std::size_t n, int64_t ref, Int* out);

// The groups' values from bit p (sized groups, whose bits lie inside
// `data`) into x (one for each value), the missing ones (with missing-value
// management) flagged in `missing` (1 primary, 2 secondary, 0 none; one
// for each value) and taken out of x. The count of values kept in x.
template <class Int>
std::size_t read_values(Bytes data, uint64_t p, const Words& w, const Groups& g, Int* x,
                        uint8_t* missing);

// Spatial differencing of order 1 or 2 undone on the n values kept (at
// least `order`), in 64 bits that wrap (never overflow) on damaged values.
// False where a value comes out beyond the range of Int.
template <class Int>
bool undifference(Int* x, std::size_t n, uint32_t order, int64_t v1, int64_t v2, int64_t minimum);

} // namespace nimbo::complex_packing
