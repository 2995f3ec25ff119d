/*
 * Unpacks grouped values in stages that hand a bit position along: the descriptors, the three
 * lists, then the groups, with the differencing undone in place at the end. size_groups has to run
 * exactly once between read_lists and read_values, because it replaces the stored widths and
 * lengths in Groups with real ones. It also totals the bits of the values, and read_values relies
 * on those ranges being settled beforehand.
 */
#include "core/io/complex_packing.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "core/io/bits.h"

namespace nimbo::complex_packing {

template <class Int>
void read_group(Bytes data, uint64_t p, uint32_t w, std::size_t n, int64_t ref, Int* out) {
    // A field is read as the 8 octets from its first when they all lie in
    // the data: p + i w below `fast_end`.
    const uint64_t fast_end = data.size() >= 8 ? (data.size() - 7) * 8 : 0;
    std::size_t fast = 0;
    // Rounded up, this counts the fields that start before fast_end: for 10 octets fast_end is 24,
    // and from p 0 with w 5 the five fields at 0, 5, 10, 15 and 20 qualify. The division needs w
    // above 0, and read_values handles zero-width groups apart.
    if (p < fast_end) fast = std::min<std::size_t>(n, (fast_end - p + w - 1) / w);
    const unsigned char* d = data.data();
    const unsigned drop = 64 - w;
    uint64_t q = p;
    for (std::size_t i = 0; i < fast; ++i, q += w) {
        uint64_t word;
        std::memcpy(&word, d + (q >> 3), 8);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        out[i] = static_cast<Int>(ref + static_cast<int64_t>((word << (q & 7)) >> drop));
    }
    for (std::size_t i = fast; i < n; ++i)
        out[i] = static_cast<Int>(ref + int64_t{read_bits(data, static_cast<int64_t>(p + i * w),
                                                          static_cast<int32_t>(w))});
}

uint64_t head_bits(const Words& w) {
    const uint64_t descriptors = w.XB == 0 ? 0 : uint64_t{w.firsts + 1} * w.XB;
    return descriptors + octet_round(uint64_t{w.ng} * w.B) + octet_round(uint64_t{w.ng} * w.WB) +
           octet_round(uint64_t{w.ng} * w.LB);
}

uint64_t read_descriptors(Bytes data, uint64_t p, const Words& w, Descriptors& d) {
    if (w.XB == 0) return p;
    const auto descriptor = [&](uint32_t bits) {
        const uint32_t v = read_bits(data, static_cast<int64_t>(p), static_cast<int32_t>(bits));
        p += bits;
        return v;
    };
    d.first = descriptor(w.XB);
    d.second = w.firsts == 2 ? descriptor(w.XB) : 0;
    // The least difference is stored as sign and size, not two's complement: with XB 16, 0x8005
    // gives -5.
    const uint32_t sign = read_bits(data, static_cast<int64_t>(p), 1);
    const int64_t size =
        read_bits(data, static_cast<int64_t>(p + 1), static_cast<int32_t>(w.XB - 1));
    d.minimum = sign ? -size : size;
    return p + w.XB;
}

uint64_t read_lists(Bytes data, uint64_t p, const Words& w, Groups& g) {
    const auto list = [&](uint32_t bits, std::vector<uint32_t>& into) {
        into.resize(w.ng);
        if (bits == 0)
            std::fill(into.begin(), into.end(), 0u);
        else
            read_bits_many(data, static_cast<int64_t>(p), static_cast<int32_t>(bits), 0, into);
        p += octet_round(uint64_t{w.ng} * bits);
    };
    list(w.B, g.refs);
    list(w.WB, g.widths);
    list(w.LB, g.lengths);
    return p;
}

Sized size_groups(const Words& w, Groups& g, uint32_t max_width, uint64_t values) {
    Sized s;
    uint64_t total = 0;
    bool over = false; // a length beyond the values: no sum needed
    for (uint32_t k = 0; k < w.ng; ++k) {
        const uint64_t width = uint64_t{g.widths[k]} + w.wref;
        if (width > max_width) return {Sizing::too_wide, width, 0};
        // The last group's length comes from llast and its list entry is ignored; for the others a
        // stored 3 with lincr 2 and lref 10 makes 16.
        const uint64_t len =
            k + 1 == w.ng ? uint64_t{w.llast} : uint64_t{g.lengths[k]} * w.lincr + w.lref;
        g.widths[k] = static_cast<uint32_t>(width);
        over = over || len > values || total + len > values;
        // The loop goes on after an excess, so a later group that is too wide is still reported
        // ahead of the wrong count.
        if (over) continue;
        g.lengths[k] = static_cast<uint32_t>(len);
        total += len;
        s.bits += width * len;
    }
    if (over || total != values) return {Sizing::wrong_count, 0, 0};
    return s;
}

template <class Int>
std::size_t read_values(Bytes data, uint64_t p, const Words& w, const Groups& g, Int* x,
                        uint8_t* missing) {
    // kept indexes x and at indexes missing; kept never passes at, so reading a whole group at x +
    // kept stays within the room for all values.
    std::size_t kept = 0, at = 0;
    for (uint32_t k = 0; k < w.ng; ++k) {
        const std::size_t len = g.lengths[k];
        const uint32_t width = g.widths[k];
        const int64_t ref = g.refs[k];
        if (w.mgmt == 0) {
            if (width == 0)
                std::fill_n(x + at, len, static_cast<Int>(ref));
            else
                read_group(data, p, width, len, ref, x + at);
        } else if (width == 0) {
            // A zero-width group has only its reference to carry the mark: with B 8, 255 is
            // primary and, under mgmt 2, 254 secondary.
            const uint64_t ones = all_ones(w.B);
            const auto r = static_cast<uint64_t>(ref);
            const uint8_t kind = r == ones ? 1 : w.mgmt == 2 && r == ones - 1 ? 2 : 0;
            std::fill_n(missing + at, len, kind);
            if (kind == 0) {
                std::fill_n(x + kept, len, static_cast<Int>(ref));
                kept += len;
            }
        } else {
            // Read in place after the values kept so far, then the missing
            // ones taken out.
            read_group(data, p, width, len, ref, x + kept);
            // The marks are compared after ref was added: width 4 and ref 100 give 115 and, under
            // mgmt 2, 114. Under mgmt 1 both are equal, so the secondary test cannot match.
            const int64_t primary = ref + static_cast<int64_t>(all_ones(width));
            const int64_t secondary = w.mgmt == 2 ? primary - 1 : primary;
            std::size_t to = kept;
            for (std::size_t i = 0; i < len; ++i) {
                const int64_t v = x[kept + i];
                const uint8_t kind = v == primary ? 1 : v == secondary ? 2 : 0;
                missing[at + i] = kind;
                // Every value is written but to advances only for kept ones; as to never passes
                // kept + i, no unread value is lost.
                x[to] = static_cast<Int>(v);
                to += kind == 0;
            }
            kept = to;
        }
        p += uint64_t{width} * len;
        at += len;
    }
    return w.mgmt == 0 ? at : kept;
}

template <class Int>
bool undifference(Int* x, std::size_t n, uint32_t order, int64_t v1, int64_t v2, int64_t minimum) {
    // The second order as a running sum of running sums.
    const auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
    // For order 2, v1 10, v2 13, minimum -1 and a stored 2 give a step of 3 + 2 - 1 = 4 and the
    // value 17.
    uint64_t at = u(order == 2 ? v2 : v1), step = order == 2 ? u(v2) - u(v1) : 0;
    int64_t lo = std::min(v1, order == 2 ? v2 : v1), hi = std::max(v1, order == 2 ? v2 : v1);
    x[0] = static_cast<Int>(v1);
    if (order == 2) x[1] = static_cast<Int>(v2);
    for (std::size_t k = order; k < n; ++k) {
        if (order == 2) {
            step += u(x[k]) + u(minimum);
            at += step;
        } else {
            at += u(x[k]) + u(minimum);
        }
        const auto v = static_cast<int64_t>(at);
        x[k] = static_cast<Int>(v);
        // The range is followed on the 64-bit values, as x already holds the narrowed ones; on
        // false x has been overwritten all the same.
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return lo >= std::numeric_limits<Int>::min() && hi <= std::numeric_limits<Int>::max();
}

template void read_group(Bytes, uint64_t, uint32_t, std::size_t, int64_t, int32_t*);
template void read_group(Bytes, uint64_t, uint32_t, std::size_t, int64_t, int64_t*);
template std::size_t read_values(Bytes, uint64_t, const Words&, const Groups&, int32_t*, uint8_t*);
template std::size_t read_values(Bytes, uint64_t, const Words&, const Groups&, int64_t*, uint8_t*);
template bool undifference(int32_t*, std::size_t, uint32_t, int64_t, int64_t, int64_t);
template bool undifference(int64_t*, std::size_t, uint32_t, int64_t, int64_t, int64_t);

} // namespace nimbo::complex_packing
