#include "gribunpack.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/io/bits.h"

namespace nimbo::converters {

namespace {

uint32_t be32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint16_t be16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
// GRIB's signed numbers: the top bit is the sign, the rest the size.
int32_t signed16(const unsigned char* p) {
    const uint16_t v = be16(p);
    return v & 0x8000u ? -static_cast<int32_t>(v & 0x7fffu) : static_cast<int32_t>(v);
}
uint64_t all_ones(uint32_t bits) {
    return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
}
uint64_t octet_round(uint64_t bits) {
    return (bits + 7) / 8 * 8;
}

// The sections of a one-field GRIB2 message that the values need.
struct Sections {
    std::span<const unsigned char> grid, representation, bitmap, data;
};

bool find_sections(std::span<const unsigned char> m, Sections& s) {
    if (m.size() < 16 + 4 || std::memcmp(m.data(), "GRIB", 4) != 0 || m[7] != 2) return false;
    std::span<const unsigned char>* const slots[8] = {
        nullptr, nullptr, nullptr, &s.grid, nullptr, &s.representation, &s.bitmap, &s.data};
    std::size_t at = 16;
    while (at + 4 <= m.size() && std::memcmp(m.data() + at, "7777", 4) != 0) {
        if (m.size() - at < 5) return false;
        const uint32_t length = be32(m.data() + at);
        if (length < 5 || length > m.size() - at) return false;
        const std::span<const unsigned char> section = m.subspan(at, length);
        std::span<const unsigned char>* slot = section[4] < 8 ? slots[section[4]] : nullptr;
        if (slot) {
            if (!slot->empty()) return false; // a field's section once only
            *slot = section;
        }
        at += length;
    }
    return !s.grid.empty() && !s.representation.empty() && !s.bitmap.empty() && !s.data.empty();
}

// The n fields of w bits (1 to 30) from bit p of `data`, each added to
// ref (below 2^30), into out; every bit of them lies inside `data`.
void read_group(std::span<const unsigned char> data, uint64_t p, uint32_t w, std::size_t n,
                int32_t ref, int32_t* out) {
    // A field is read as the 8 octets from its first when they all lie in
    // the data: p + i w below `fast_end`.
    const uint64_t fast_end = data.size() >= 8 ? (data.size() - 7) * 8 : 0;
    std::size_t fast = 0;
    if (p < fast_end) fast = std::min<std::size_t>(n, (fast_end - p + w - 1) / w);
    const unsigned char* d = data.data();
    const unsigned drop = 64 - w;
    uint64_t q = p;
    for (std::size_t i = 0; i < fast; ++i, q += w) {
        uint64_t word;
        std::memcpy(&word, d + (q >> 3), 8);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        out[i] = ref + static_cast<int32_t>((word << (q & 7)) >> drop);
    }
    for (std::size_t i = fast; i < n; ++i)
        out[i] = ref + static_cast<int32_t>(nimbo::read_bits(data, static_cast<int64_t>(p + i * w),
                                                             static_cast<int32_t>(w)));
}

// Spatial differencing undone on the n values kept, in 64 bits that wrap
// (never overflow) on damaged values: the second order as a running sum of
// running sums. False where a value comes out beyond 32 bits.
bool undifference(int32_t* x, std::size_t n, uint32_t order, int64_t v1, int64_t v2,
                  int64_t minimum) {
    const auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
    uint64_t at = u(order == 2 ? v2 : v1), step = order == 2 ? u(v2) - u(v1) : 0;
    int64_t lo = std::min(v1, order == 2 ? v2 : v1), hi = std::max(v1, order == 2 ? v2 : v1);
    x[0] = static_cast<int32_t>(v1);
    if (order == 2) x[1] = static_cast<int32_t>(v2);
    for (std::size_t k = order; k < n; ++k) {
        if (order == 2) {
            step += u(x[k]) + u(minimum);
            at += step;
        } else {
            at += u(x[k]) + u(minimum);
        }
        const auto v = static_cast<int64_t>(at);
        x[k] = static_cast<int32_t>(v);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    return lo >= INT32_MIN && hi <= INT32_MAX;
}

// ecCodes' integer powers: the base multiplied or divided in turn.
double integer_power(int32_t exponent, double base) {
    double p = 1.0;
    for (; exponent < 0; ++exponent)
        p /= base;
    for (; exponent > 0; --exponent)
        p *= base;
    return p;
}

} // namespace

bool unpack_complex(std::span<const unsigned char> field, std::size_t points, UnpackWork& work) {
    Sections s;
    if (!find_sections(field, s)) return false;
    const std::span<const unsigned char> r = s.representation;
    if (s.grid.size() < 14 || r.size() < 11) return false;
    const uint32_t npoints = be32(s.grid.data() + 6);
    const uint32_t nvalues = be32(r.data() + 5);
    const uint16_t tmpl = be16(r.data() + 9);
    if (npoints != points || nvalues == 0 || nvalues > npoints) return false;
    if (!((tmpl == 2 && r.size() >= 47) || (tmpl == 3 && r.size() >= 49))) return false;

    const float R = std::bit_cast<float>(be32(r.data() + 11));
    const int32_t E = signed16(r.data() + 15), D = signed16(r.data() + 17);
    const uint32_t B = r[19];
    const uint32_t mgmt = r[22];
    const uint32_t ng = be32(r.data() + 31);
    const uint32_t wref = r[35], WB = r[36];
    const uint32_t lref = be32(r.data() + 37), lincr = r[41], llast = be32(r.data() + 42);
    const uint32_t LB = r[46];
    const uint32_t order = tmpl == 3 ? r[47] : 0;
    const uint32_t XB = tmpl == 3 ? 8u * r[48] : 0;
    // A field without groups (ecCodes makes a constant of it) and values
    // of more than 30 bits stay with ecCodes.
    if (!std::isfinite(R) || B > 30 || WB > 32 || LB > 32 || mgmt > 2 || ng == 0 || ng > nvalues)
        return false;
    // Differencing of order 0 (no descriptors) is none.
    if (tmpl == 3 && (order == 0 ? XB != 0 : order > 2 || XB == 0 || XB > 32)) return false;

    // The bitmap: none, or one of its own with a bit for each point.
    const uint32_t indicator = s.bitmap.size() >= 6 ? s.bitmap[5] : 256;
    work.flagged = mgmt != 0 || indicator == 0;
    if (work.flagged) work.missing.resize(npoints);
    if (indicator == 0) {
        const std::span<const unsigned char> bitmap = s.bitmap.subspan(6);
        if (bitmap.size() < (uint64_t{npoints} + 7) / 8 || mgmt != 0) return false;
        uint64_t set = 0;
        for (std::size_t i = 0; i < npoints; ++i) {
            const uint8_t bit = bitmap[i / 8] >> (7 - i % 8) & 1;
            work.missing[i] = bit ^ 1;
            set += bit;
        }
        if (set != nvalues) return false;
    } else if (indicator != 255 || nvalues != npoints) {
        return false;
    }

    const std::span<const unsigned char> data = s.data.subspan(5);
    const uint64_t data_bits = uint64_t{data.size()} * 8;
    uint64_t p = 0;
    int64_t v1 = 0, v2 = 0, minimum = 0;
    const uint32_t ndesc = order == 0 ? 0 : order == 2 ? 3 : 2;
    if (uint64_t{ndesc} * XB + octet_round(uint64_t{ng} * B) + octet_round(uint64_t{ng} * WB) +
            octet_round(uint64_t{ng} * LB) >
        data_bits)
        return false;
    if (order != 0) {
        const auto descriptor = [&] {
            const uint32_t v =
                nimbo::read_bits(data, static_cast<int64_t>(p), static_cast<int32_t>(XB));
            p += XB;
            return v;
        };
        const uint32_t first = descriptor(), second = order == 2 ? descriptor() : 0;
        const uint32_t least = descriptor();
        const uint32_t sign = uint32_t{1} << (XB - 1);
        // A first value with its top bit set is read one way or the other
        // by the decoders: left to ecCodes.
        if ((first & sign) || (second & sign)) return false;
        v1 = first;
        v2 = second;
        minimum = least & sign ? -static_cast<int64_t>(least & (sign - 1)) : least;
    }

    work.refs.resize(ng);
    work.widths.resize(ng);
    work.lengths.resize(ng);
    const auto list = [&](uint32_t bits, std::vector<uint32_t>& into) {
        if (bits == 0)
            std::fill(into.begin(), into.end(), 0u);
        else
            nimbo::read_bits_many(data, static_cast<int64_t>(p), static_cast<int32_t>(bits), 0,
                                  into);
        p += octet_round(uint64_t{ng} * bits);
    };
    list(B, work.refs);
    list(WB, work.widths);
    list(LB, work.lengths);

    // The groups' lengths must add up to the values, their bits fit the
    // section.
    uint64_t total = 0, bits = 0;
    for (uint32_t k = 0; k < ng; ++k) {
        const uint64_t w = uint64_t{work.widths[k]} + wref;
        const uint64_t len =
            k + 1 == ng ? uint64_t{llast} : uint64_t{work.lengths[k]} * lincr + lref;
        if (w > 30 || len > nvalues) return false;
        work.widths[k] = static_cast<uint32_t>(w);
        work.lengths[k] = static_cast<uint32_t>(len);
        total += len;
        bits += w * len;
        if (total > nvalues) return false;
    }
    if (total != nvalues || p + bits > data_bits) return false;

    work.x.resize(nvalues);
    int32_t* x = work.x.data();
    std::size_t kept = 0, at = 0;
    for (uint32_t k = 0; k < ng; ++k) {
        const std::size_t len = work.lengths[k];
        const uint32_t w = work.widths[k];
        const auto ref = static_cast<int32_t>(work.refs[k]);
        if (mgmt == 0) {
            if (w == 0)
                std::fill_n(x + at, len, ref);
            else
                read_group(data, p, w, len, ref, x + at);
        } else if (w == 0) {
            const uint64_t ones = all_ones(B);
            const uint8_t kind = static_cast<uint64_t>(ref) == ones                    ? 1
                                 : mgmt == 2 && static_cast<uint64_t>(ref) == ones - 1 ? 2
                                                                                       : 0;
            std::fill_n(work.missing.begin() + static_cast<std::ptrdiff_t>(at), len, kind);
            if (kind == 0) {
                std::fill_n(x + kept, len, ref);
                kept += len;
            }
        } else {
            // Read in place after the values kept so far, then the missing
            // ones taken out.
            read_group(data, p, w, len, ref, x + kept);
            const int64_t primary = ref + static_cast<int64_t>(all_ones(w));
            const int64_t secondary = mgmt == 2 ? primary - 1 : primary;
            std::size_t to = kept;
            for (std::size_t i = 0; i < len; ++i) {
                const int64_t v = x[kept + i];
                const uint8_t kind = v == primary ? 1 : v == secondary ? 2 : 0;
                work.missing[at + i] = kind;
                x[to] = static_cast<int32_t>(v);
                to += kind == 0;
            }
            kept = to;
        }
        p += uint64_t{w} * len;
        at += len;
    }
    if (mgmt == 0) kept = nvalues;
    if (order != 0 && (kept < order || !undifference(x, kept, order, v1, v2, minimum)))
        return false;
    work.reference = R;
    work.bscale = integer_power(E, 2.0);
    work.dscale = integer_power(-D, 10.0);
    return true;
}

namespace {

// ecCodes' arithmetic: the binary scale, then the reference, then the
// decimal scale (the factors held apart from the values written, so that
// the loops keep them in registers).
struct Scaling {
    double bscale, reference, dscale;
    double operator()(int32_t x) const {
        return (static_cast<double>(x) * bscale + reference) * dscale;
    }
};

} // namespace

void complex_run(const UnpackWork& work, std::size_t from, std::span<double> out) {
    const Scaling scaled{work.bscale, work.reference, work.dscale};
    const int32_t* x = work.x.data() + from;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = scaled(x[i]);
}

void complex_values(const UnpackWork& work, double missing, std::span<double> out) {
    if (!work.flagged) return complex_run(work, 0, out);
    const Scaling scaled{work.bscale, work.reference, work.dscale};
    for (std::size_t i = 0, next = 0; i < out.size(); ++i)
        out[i] = work.missing[i] != 0 ? missing : scaled(work.x[next++]);
}

} // namespace nimbo::converters
