#include "gribone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/io/big_endian.h"

namespace nimbo::converters {

namespace {

// An IBM single-precision real: 24 bits of fraction times a power of 16
// (exact in a double), 0 where ecCodes takes it for 0.
double ibm_real(uint32_t w) {
    const uint32_t c = w >> 24 & 0x7f, m = w & 0xffffff;
    if (c == 0 && m <= 1) return 0;
    const double v = std::ldexp(static_cast<double>(m), 4 * (static_cast<int>(c) - 70));
    return w & 0x80000000u ? -v : v;
}

// The level types whose level is a layer (a top and a bottom octet): their
// fields are left to ecCodes.
bool layer_level(long type) {
    static constexpr long kLayers[] = {101, 104, 106, 108, 110, 112, 114, 116, 120, 121, 128, 141};
    return std::find(std::begin(kLayers), std::end(kLayers), type) != std::end(kLayers);
}

constexpr long kEcmwf = 98;

// The ensemble member of a product definition section of `length` octets
// (`p` its first), and the perturbation number it labels the field with:
// none without a local part; ECMWF's local definition 1 labels every
// forecast, and a member where it counts the ensemble's forecasts. False
// for any other local part.
bool member_of(const unsigned char* p, uint32_t length, long centre, long& member, long& label) {
    member = label = -1;
    if (length == 28) return true;
    if (centre != kEcmwf || length != 52 || p[40] != 1) return false;
    label = p[49];
    if (p[50] != 0) member = p[49];
    return true;
}

} // namespace

bool read_grib1_field(std::span<const unsigned char> m, Grib1Field& f) {
    constexpr std::size_t kHead = 8, kEnd = 4;
    if (m.size() < kHead + 28 + kEnd || std::memcmp(m.data(), "GRIB", 4) != 0 || m[7] != 1 ||
        be24(m.data() + 4) != m.size() || std::memcmp(m.data() + m.size() - kEnd, "7777", 4) != 0)
        return false;
    const unsigned char* p = m.data() + kHead;
    const uint32_t pds = be24(p);
    const std::size_t room = m.size() - kHead - kEnd;
    // A grid description, no bitmap.
    if (pds < 28 || pds > room || (p[7] & 0xc0) != 0x80) return false;
    f.table = p[3];
    f.centre = p[4];
    f.process = p[5];
    f.grid_number = p[6];
    f.parameter = p[8];
    f.level_type = p[9];
    if (layer_level(f.level_type)) return false;
    f.level = long{p[10]} << 8 | p[11];
    const long year = p[12], month = p[13], day = p[14], hour = p[15], minute = p[16];
    const long century = p[24];
    if (year < 1 || year > 100 || month < 1 || month > 12 || day < 1 || day > 31 || century < 1 ||
        hour > 23 || minute > 59)
        return false;
    f.date = ((century - 1) * 100 + year) * 10000 + month * 100 + day;
    f.time = hour * 100 + minute;
    // In hours, at one hour: a forecast, or an analysis at hour 0.
    constexpr long kHour = 1;
    if (p[17] != kHour || p[20] > 1 || (p[20] == 1 && p[18] != 0)) return false;
    f.step = p[18];
    f.D = signed16(p + 26);
    if (!member_of(p, pds, f.centre, f.member, f.label)) return false;

    // A regular latitude/longitude grid of Ni x Nj points.
    const unsigned char* g = p + pds;
    if (room - pds < 32) return false;
    const uint32_t gds = be24(g);
    if (gds < 32 || gds > room - pds || g[5] != 0) return false;
    const uint32_t ni = uint32_t{g[6]} << 8 | g[7], nj = uint32_t{g[8]} << 8 | g[9];
    if (ni == 0 || nj == 0 || ni == 0xffff || nj == 0xffff) return false;
    f.grid = std::span(g, gds);
    f.points = std::size_t{ni} * nj;

    // Simple packing of grid-point reals, no further flags, and the whole
    // rest of the message.
    const unsigned char* b = g + gds;
    if (room - pds - gds < 11) return false;
    const uint32_t bds = be24(b);
    if (bds != room - pds - gds || (b[3] & 0xf0) != 0) return false;
    f.E = signed16(b + 4);
    f.reference = ibm_real(be32(b + 6));
    f.bits = b[10];
    const int64_t packed_bits = int64_t{bds - 11} * 8 - (b[3] & 0x0f);
    if (f.bits < 1 || f.bits > 30 || packed_bits < 0 ||
        static_cast<uint64_t>(packed_bits / f.bits) != f.points)
        return false;
    f.values = std::span(b + 11, bds - 11);
    return true;
}

std::span<const unsigned char> grib1_grid_section(std::span<const unsigned char> m) {
    constexpr std::size_t kHead = 8;
    if (m.size() < kHead + 28 || std::memcmp(m.data(), "GRIB", 4) != 0 || m[7] != 1) return {};
    const unsigned char* p = m.data() + kHead;
    const std::size_t pds = be24(p);
    if (pds < 28 || pds > m.size() - kHead || (p[7] & 0x80) == 0 || m.size() - kHead - pds < 3)
        return {};
    const std::size_t gds = be24(p + pds);
    if (gds < 32 || gds > m.size() - kHead - pds) return {};
    return m.subspan(kHead + pds, gds);
}

} // namespace nimbo::converters
