#include "gribunpack.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/io/big_endian.h"
#include "core/io/bits.h"
#include "core/io/complex_packing.h"

namespace nimbo::converters {

namespace cp = nimbo::complex_packing;

namespace {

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

// ecCodes' integer powers: the base multiplied or divided in turn.
double integer_power(int32_t exponent, double base) {
    double p = 1.0;
    for (; exponent < 0; ++exponent)
        p /= base;
    for (; exponent > 0; --exponent)
        p *= base;
    return p;
}

// The words of a complex packing's representation section (template 5.2,
// or 5.3 with spatial differencing), and the sections they describe.
struct ComplexPacking {
    Sections s;
    uint32_t npoints = 0, nvalues = 0;
    float R = 0;
    int32_t E = 0, D = 0;
    uint32_t order = 0;                  // of the spatial differencing
    cp::Words w;                         // what the groups need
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
    const uint32_t tmpl = be16(r.data() + 9);
    if (c.npoints != points || c.nvalues == 0 || c.nvalues > c.npoints) return false;
    if (!((tmpl == 2 && r.size() >= 47) || (tmpl == 3 && r.size() >= 49))) return false;
    cp::Words& w = c.w;
    c.R = std::bit_cast<float>(be32(r.data() + 11));
    c.E = static_cast<int32_t>(signed16(r.data() + 15));
    c.D = static_cast<int32_t>(signed16(r.data() + 17));
    w.B = r[19];
    w.mgmt = r[22];
    w.ng = be32(r.data() + 31);
    w.wref = r[35];
    w.WB = r[36];
    w.lref = be32(r.data() + 37);
    w.lincr = r[41];
    w.llast = be32(r.data() + 42);
    w.LB = r[46];
    c.order = tmpl == 3 ? r[47] : 0;
    w.XB = tmpl == 3 ? 8u * r[48] : 0;
    w.firsts = c.order == 2 ? 2 : 1;
    if (!std::isfinite(c.R) || w.B > 30 || w.WB > 32 || w.LB > 32 || w.mgmt > 2 || w.ng == 0 ||
        w.ng > c.nvalues)
        return false;
    // Differencing of order 0 (no descriptors) is none.
    if (tmpl == 3 && (c.order == 0 ? w.XB != 0 : c.order > 2 || w.XB == 0 || w.XB > 32))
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
        if (bitmap.size() < (uint64_t{c.npoints} + 7) / 8 || c.w.mgmt != 0) return false;
    } else if (indicator != 255 || c.nvalues != c.npoints) {
        return false;
    }
    work.flagged = c.w.mgmt != 0 || indicator == 0;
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

// The descriptors of the differencing and the groups' lists, where the
// section holds them; false where it does not, where a first value has
// its top bit set (read one way or the other by the decoders: left to
// ecCodes), or where the groups' lengths do not add up to the values or
// their bits do not fit the section.
bool read_groups(ComplexPacking& c, cp::Descriptors& d, UnpackWork& work) {
    const uint64_t data_bits = uint64_t{c.data.size()} * 8;
    if (cp::head_bits(c.w) > data_bits) return false;
    c.p = cp::read_descriptors(c.data, c.p, c.w, d);
    const uint32_t sign = c.w.XB == 0 ? 0 : uint32_t{1} << (c.w.XB - 1);
    if ((d.first & sign) || (d.second & sign)) return false;
    c.p = cp::read_lists(c.data, c.p, c.w, work.groups);
    const cp::Sized sized = cp::size_groups(c.w, work.groups, 30, c.nvalues);
    return sized.sizing == cp::Sizing::fits && c.p + sized.bits <= data_bits;
}

} // namespace

bool unpack_complex(std::span<const unsigned char> field, std::size_t points, UnpackWork& work) {
    ComplexPacking c;
    cp::Descriptors d;
    if (!read_packing(field, points, c) || !read_bitmap(c, work) || !read_groups(c, d, work))
        return false;
    work.x.resize(c.nvalues);
    const std::size_t kept =
        cp::read_values(c.data, c.p, c.w, work.groups, work.x.data(), work.missing.data());
    if (c.order != 0 && (kept < c.order || !cp::undifference(work.x.data(), kept, c.order, d.first,
                                                             d.second, d.minimum)))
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
    cp::read_group(packed, 0, bits, points, 0, work.x.data());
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
