// Big-endian words of GRIB messages, read from their first octet, and
// GRIB's signed numbers: the top bit the sign, the other bits the size.
#pragma once

#include <cstdint>

namespace nimbo {

inline uint32_t be16(const unsigned char* p) {
    return uint32_t{p[0]} << 8 | p[1];
}
inline uint32_t be24(const unsigned char* p) {
    return uint32_t{p[0]} << 16 | be16(p + 1);
}
inline uint32_t be32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | be24(p + 1);
}

// The signed numbers of 1, 2, 3 and 4 octets.
inline long signed8(const unsigned char* p) {
    const long v = p[0] & 0x7f;
    return p[0] & 0x80 ? -v : v;
}
inline long signed16(const unsigned char* p) {
    const long v = static_cast<long>(be16(p) & 0x7fffu);
    return p[0] & 0x80 ? -v : v;
}
inline long signed24(const unsigned char* p) {
    const long v = static_cast<long>(be24(p) & 0x7fffffu);
    return p[0] & 0x80 ? -v : v;
}
inline long signed32(const unsigned char* p) {
    const long v = static_cast<long>(be32(p) & 0x7fffffffu);
    return p[0] & 0x80 ? -v : v;
}

} // namespace nimbo
