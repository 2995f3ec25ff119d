#include "gribtwo.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

#include "core/io/big_endian.h"

namespace nimbo::converters {

namespace {

// A fixed surface's value in its unit, scaled value x 10^-factor; none
// where either is given as missing (every bit set), as ecCodes reads them:
// the factor signed, the scaled value not.
std::optional<double> surface(const unsigned char* factor, const unsigned char* scaled) {
    if (factor[0] == 0xff || be32(scaled) == 0xffffffffu) return std::nullopt;
    return static_cast<double>(be32(scaled)) *
           std::pow(10.0, -static_cast<double>(signed8(factor)));
}

constexpr long kGround = 1, kTopOfAtmosphere = 8, kEntireAtmosphere = 200, kNoSurface = 255;
constexpr unsigned kHour = 1; // the unit of the forecast time

} // namespace

bool read_grib2_field(std::span<const unsigned char> m, Grib2Field& f) {
    // Section 0, then sections 1 and 3 to 7 once each in their order, no
    // local section 2.
    if (m.size() < 16 + 4 || std::memcmp(m.data(), "GRIB", 4) != 0 || m[7] != 2 ||
        std::memcmp(m.data() + m.size() - 4, "7777", 4) != 0)
        return false;
    std::span<const unsigned char> s[8];
    std::size_t at = 16;
    for (int want : {1, 3, 4, 5, 6, 7}) {
        if (m.size() - 4 - at < 5) return false;
        const uint32_t length = be32(m.data() + at);
        if (length < 5 || length > m.size() - 4 - at || m[at + 4] != want) return false;
        s[want] = m.subspan(at, length);
        at += length;
    }
    if (at != m.size() - 4) return false;
    const std::span<const unsigned char> id = s[1], grid = s[3], product = s[4], rep = s[5];
    if (id.size() < 21 || grid.size() < 14 || rep.size() < 21 || s[6].size() < 6) return false;
    f.centre = be16(id.data() + 5);
    const long year = be16(id.data() + 12), month = id[14], day = id[15], hour = id[16],
               minute = id[17];
    f.date = year * 10000 + month * 100 + day;
    f.time = hour * 100 + minute;

    // One field at a fixed surface, no coordinate values: an analysis or
    // forecast at one hour (4.0), an ensemble member's (4.1), or one
    // processed over a single range of hours (4.8).
    const uint32_t pdt = product.size() >= 9 ? be16(product.data() + 7) : 0xffff;
    const std::size_t pdt_length = pdt == 0 ? 34 : pdt == 1 ? 37 : pdt == 8 ? 58 : 0;
    if (pdt_length == 0 || product.size() != pdt_length || be16(product.data() + 5) != 0)
        return false;
    const unsigned char* p = product.data();
    f.key = std::to_string(m[6]) + "." + std::to_string(p[9]) + "." + std::to_string(p[10]);
    f.process = p[13];
    if (p[17] != kHour || (p[18] & 0x80) != 0) return false;
    f.step = static_cast<long>(be32(p + 18));
    f.at = GribLevel{};
    f.at.type = p[22];
    if (f.at.type == kNoSurface) return false;
    f.at.value = surface(p + 23, p + 24).value_or(0.0);
    const long second = p[28];
    if (f.at.type == kGround && second == kTopOfAtmosphere) {
        f.at = GribLevel{};
        f.at.type = kEntireAtmosphere;
    } else if (second != kNoSurface) {
        f.at.second = surface(p + 29, p + 30);
        f.at.other_second = second != f.at.type;
        f.at.second_missing = !f.at.second;
    }
    // A member's template labels it whatever count of forecasts it gives;
    // a label given as missing is left to ecCodes.
    f.member = f.label = -1;
    if (pdt == 1 && p[35] == 0xff) return false;
    if (pdt == 1) f.member = f.label = p[35];
    // Over hours from the forecast time to its end, by a processing of a
    // known kind; its end date is not read, as ecCodes does not read it.
    f.over = {};
    if (pdt == 8) {
        constexpr long kKnownProcessings = 10;
        const long length = static_cast<long>(be32(p + 49));
        if (p[41] != 1 || p[48] != kHour || (p[49] & 0x80) != 0 || length == 0 ||
            p[46] > kKnownProcessings)
            return false;
        f.over = grib2_over_time(p[46], {}, f.step, f.step + length);
        f.step += length;
    }

    // Grid complex packing, with or without spatial differencing, of values
    // of at least one bit.
    const uint32_t drt = be16(rep.data() + 9);
    if (drt != 2 && drt != 3) return false;
    f.reference = std::bit_cast<float>(be32(rep.data() + 11));
    f.E = signed16(rep.data() + 15);
    f.D = signed16(rep.data() + 17);
    f.bits = rep[19];
    if (f.bits == 0) return false;
    f.points = be32(grid.data() + 6);
    f.grid = grid;
    return true;
}

std::span<const unsigned char> grib2_grid_section(std::span<const unsigned char> m) {
    if (m.size() < 16 + 4 || std::memcmp(m.data(), "GRIB", 4) != 0 || m[7] != 2) return {};
    for (std::size_t at = 16; m.size() - 4 - at >= 5;) {
        const uint32_t length = be32(m.data() + at);
        if (length < 5 || length > m.size() - 4 - at) return {};
        if (m[at + 4] == 3) return m.subspan(at, length);
        at += length;
    }
    return {};
}

} // namespace nimbo::converters
