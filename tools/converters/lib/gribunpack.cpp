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

namespace {

// The words of a complex packing's representation section (template 5.2,
// or 5.3 with spatial differencing), and the sections they describe.
struct ComplexPacking {
    Sections s;
    uint32_t npoints = 0, nvalues = 0;
    float R = 0;
    int32_t E = 0, D = 0;
    uint32_t B = 0, mgmt = 0, ng = 0, wref = 0, WB = 0, lref = 0, lincr = 0, llast = 0, LB = 0;
    uint32_t order = 0, XB = 0;          // spatial differencing: its order and descriptors' bits
    std::span<const unsigned char> data; // the data section's values
    uint64_t p = 0;                      // the bit read next
};

// The packing's words, where they are of a field of `points` points that
// this decoder takes: a field without groups (ecCodes makes a constant of
// it) and values of more than 30 bits stay with ecCodes.
bool read_packing(std::span<const unsigned char> field, std::size_t points, ComplexPacking& c) {
    if (!find_sections(field, c.s)) return false;
    const std::span<const unsigned char> r = c.s.representation;
    if (c.s.grid.size() < 14 || r.size() < 11) return false;
    c.npoints = be32(c.s.grid.data() + 6);
    c.nvalues = be32(r.data() + 5);
    const uint16_t tmpl = be16(r.data() + 9);
    if (c.npoints != points || c.nvalues == 0 || c.nvalues > c.npoints) return false;
    if (!((tmpl == 2 && r.size() >= 47) || (tmpl == 3 && r.size() >= 49))) return false;
    c.R = std::bit_cast<float>(be32(r.data() + 11));
    c.E = signed16(r.data() + 15);
    c.D = signed16(r.data() + 17);
    c.B = r[19];
    c.mgmt = r[22];
    c.ng = be32(r.data() + 31);
    c.wref = r[35];
    c.WB = r[36];
    c.lref = be32(r.data() + 37);
    c.lincr = r[41];
    c.llast = be32(r.data() + 42);
    c.LB = r[46];
    c.order = tmpl == 3 ? r[47] : 0;
    c.XB = tmpl == 3 ? 8u * r[48] : 0;
    if (!std::isfinite(c.R) || c.B > 30 || c.WB > 32 || c.LB > 32 || c.mgmt > 2 || c.ng == 0 ||
        c.ng > c.nvalues)
        return false;
    // Differencing of order 0 (no descriptors) is none.
    if (tmpl == 3 && (c.order == 0 ? c.XB != 0 : c.order > 2 || c.XB == 0 || c.XB > 32))
        return false;
    c.data = c.s.data.subspan(5);
    return true;
}

// The bitmap: none, or one of its own with a bit for each point, checked
// whole before the points' flags are sized to it.
bool read_bitmap(const ComplexPacking& c, UnpackWork& work) {
    const uint32_t indicator = c.s.bitmap.size() >= 6 ? c.s.bitmap[5] : 256;
    if (indicator == 0) {
        const std::span<const unsigned char> bitmap = c.s.bitmap.subspan(6);
        if (bitmap.size() < (uint64_t{c.npoints} + 7) / 8 || c.mgmt != 0) return false;
    } else if (indicator != 255 || c.nvalues != c.npoints) {
        return false;
    }
    work.flagged = c.mgmt != 0 || indicator == 0;
    if (work.flagged) work.missing.resize(c.npoints);
    if (indicator != 0) return true;
    const std::span<const unsigned char> bitmap = c.s.bitmap.subspan(6);
    uint64_t set = 0;
    for (std::size_t i = 0; i < c.npoints; ++i) {
        const uint8_t bit = bitmap[i / 8] >> (7 - i % 8) & 1;
        work.missing[i] = bit ^ 1;
        set += bit;
    }
    return set == c.nvalues;
}

// The spatial differencing's first values and minimum.
struct Descriptors {
    int64_t v1 = 0, v2 = 0, minimum = 0;
};

// The descriptors of the differencing, where the section holds them and
// the lists of the groups; false where it does not, or a first value has
// its top bit set (read one way or the other by the decoders: left to
// ecCodes).
bool read_descriptors(ComplexPacking& c, Descriptors& d) {
    const uint32_t ndesc = c.order == 0 ? 0 : c.order == 2 ? 3 : 2;
    if (uint64_t{ndesc} * c.XB + octet_round(uint64_t{c.ng} * c.B) +
            octet_round(uint64_t{c.ng} * c.WB) + octet_round(uint64_t{c.ng} * c.LB) >
        uint64_t{c.data.size()} * 8)
        return false;
    if (c.order == 0) return true;
    const auto descriptor = [&] {
        const uint32_t v =
            nimbo::read_bits(c.data, static_cast<int64_t>(c.p), static_cast<int32_t>(c.XB));
        c.p += c.XB;
        return v;
    };
    const uint32_t first = descriptor(), second = c.order == 2 ? descriptor() : 0;
    const uint32_t least = descriptor();
    const uint32_t sign = uint32_t{1} << (c.XB - 1);
    if ((first & sign) || (second & sign)) return false;
    d.v1 = first;
    d.v2 = second;
    d.minimum = least & sign ? -static_cast<int64_t>(least & (sign - 1)) : least;
    return true;
}

// The groups' references, widths and lengths; false where the lengths do
// not add up to the values or their bits do not fit the section.
bool read_groups(ComplexPacking& c, UnpackWork& work) {
    work.refs.resize(c.ng);
    work.widths.resize(c.ng);
    work.lengths.resize(c.ng);
    const auto list = [&](uint32_t bits, std::vector<uint32_t>& into) {
        if (bits == 0)
            std::fill(into.begin(), into.end(), 0u);
        else
            nimbo::read_bits_many(c.data, static_cast<int64_t>(c.p), static_cast<int32_t>(bits), 0,
                                  into);
        c.p += octet_round(uint64_t{c.ng} * bits);
    };
    list(c.B, work.refs);
    list(c.WB, work.widths);
    list(c.LB, work.lengths);
    uint64_t total = 0, bits = 0;
    for (uint32_t k = 0; k < c.ng; ++k) {
        const uint64_t w = uint64_t{work.widths[k]} + c.wref;
        const uint64_t len =
            k + 1 == c.ng ? uint64_t{c.llast} : uint64_t{work.lengths[k]} * c.lincr + c.lref;
        if (w > 30 || len > c.nvalues) return false;
        work.widths[k] = static_cast<uint32_t>(w);
        work.lengths[k] = static_cast<uint32_t>(len);
        total += len;
        bits += w * len;
        if (total > c.nvalues) return false;
    }
    return total == c.nvalues && c.p + bits <= uint64_t{c.data.size()} * 8;
}

// The groups' values into work.x; with missing-value management, the
// missing ones flagged and taken out. The count of values kept.
std::size_t read_values(ComplexPacking& c, UnpackWork& work) {
    work.x.resize(c.nvalues);
    int32_t* x = work.x.data();
    std::size_t kept = 0, at = 0;
    for (uint32_t k = 0; k < c.ng; ++k) {
        const std::size_t len = work.lengths[k];
        const uint32_t w = work.widths[k];
        const auto ref = static_cast<int32_t>(work.refs[k]);
        if (c.mgmt == 0) {
            if (w == 0)
                std::fill_n(x + at, len, ref);
            else
                read_group(c.data, c.p, w, len, ref, x + at);
        } else if (w == 0) {
            const uint64_t ones = all_ones(c.B);
            const uint8_t kind = static_cast<uint64_t>(ref) == ones                      ? 1
                                 : c.mgmt == 2 && static_cast<uint64_t>(ref) == ones - 1 ? 2
                                                                                         : 0;
            std::fill_n(work.missing.begin() + static_cast<std::ptrdiff_t>(at), len, kind);
            if (kind == 0) {
                std::fill_n(x + kept, len, ref);
                kept += len;
            }
        } else {
            // Read in place after the values kept so far, then the missing
            // ones taken out.
            read_group(c.data, c.p, w, len, ref, x + kept);
            const int64_t primary = ref + static_cast<int64_t>(all_ones(w));
            const int64_t secondary = c.mgmt == 2 ? primary - 1 : primary;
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
        c.p += uint64_t{w} * len;
        at += len;
    }
    return c.mgmt == 0 ? c.nvalues : kept;
}

} // namespace

bool unpack_complex(std::span<const unsigned char> field, std::size_t points, UnpackWork& work) {
    ComplexPacking c;
    Descriptors d;
    if (!read_packing(field, points, c) || !read_bitmap(c, work) || !read_descriptors(c, d) ||
        !read_groups(c, work))
        return false;
    const std::size_t kept = read_values(c, work);
    if (c.order != 0 &&
        (kept < c.order || !undifference(work.x.data(), kept, c.order, d.v1, d.v2, d.minimum)))
        return false;
    work.reference = c.R;
    work.bscale = integer_power(c.E, 2.0);
    work.dscale = integer_power(-c.D, 10.0);
    return true;
}

void unpack_simple(std::span<const unsigned char> packed, uint32_t bits, std::size_t points,
                   double reference, int32_t E, int32_t D, UnpackWork& work) {
    work.flagged = false;
    work.x.resize(points);
    read_group(packed, 0, bits, points, 0, work.x.data());
    work.reference = reference;
    work.bscale = integer_power(E, 2.0);
    work.dscale = integer_power(-D, 10.0);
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
