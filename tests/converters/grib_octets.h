// The octets of a GRIB2 message, read and written in place: for tests that
// make a message say what it does not hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gribframe.h"

namespace nimbo::converters::testing {

// The n-octet number at octet `at` (big-endian), and the same written.
inline uint64_t octets_at(const Bytes& m, std::size_t at, int n) {
    uint64_t v = 0;
    for (int k = 0; k < n; ++k)
        v = (v << 8) | m[at + static_cast<std::size_t>(k)];
    return v;
}
inline void put_octets(Bytes& m, std::size_t at, int n, uint64_t v) {
    for (int k = n - 1; k >= 0; --k, v >>= 8)
        m[at + static_cast<std::size_t>(k)] = static_cast<unsigned char>(v & 0xFF);
}

// Offset of the first section `number` of a GRIB2 message.
inline std::size_t section_at(const Bytes& m, int number) {
    std::size_t at = 16;
    while (m[at + 4] != number)
        at += octets_at(m, at, 4);
    return at;
}

} // namespace nimbo::converters::testing
