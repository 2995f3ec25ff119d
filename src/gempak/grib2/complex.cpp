// Complex packing (5.2) and complex packing with spatial differencing (5.3).
#include <algorithm>
#include <new>

#include "core/io/bits.h"
#include "gempak/grib2/data.h"
#include "gempak/grib2/primitives.h"

using namespace nimbo::grib2;

namespace {

int64_t octet_round(int64_t bits) {
    return (bits + 7) / 8 * 8;
}

uint64_t all_ones(int32_t bits) {
    return (uint64_t{1} << bits) - 1;
}

// Spatial differencing undone on the kept values, wrapping (never
// overflowing) in 64 bits.
void undifference(std::span<int64_t> x, int32_t order, int64_t v1, int64_t v2, int64_t minimum) {
    const auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
    if (order == 1) {
        x[0] = v1;
        for (std::size_t k = 1; k < x.size(); ++k)
            x[k] = static_cast<int64_t>(u(x[k]) + u(minimum) + u(x[k - 1]));
    } else if (order == 2) {
        x[0] = v1;
        x[1] = v2;
        for (std::size_t k = 2; k < x.size(); ++k)
            x[k] = static_cast<int64_t>(u(x[k]) + u(minimum) + 2 * u(x[k - 1]) - u(x[k - 2]));
    }
}

struct Groups {
    std::vector<uint32_t> refs, widths, lengths;
};

} // namespace

nimbo::Grib2Status comunpack(G2Trace& trace, G2Bytes data, int32_t sec_length, int32_t idrsnum,
                             std::span<const int32_t> drt, int32_t ndpts, std::span<float> values) {
    trace.line("comunpack start: ");
    const Scaling s = scaling_of(drt);
    const int32_t B = tv(drt, 3);
    const auto ng = static_cast<uint32_t>(tv(drt, 9));
    const std::size_t npts = std::min(static_cast<std::size_t>(std::max(ndpts, 0)), values.size());
    if (ng == 0) {
        std::fill_n(values.begin(), npts, s.R);
        return nimbo::kNoFailure;
    }
    const int32_t mgmt = tv(drt, 6);
    const auto substitute = [&](int32_t word) {
        return tv(drt, 4) == 0 ? g2_ieee_word(word) : static_cast<float>(word);
    };
    const float primary = mgmt == 1 || mgmt == 2 ? substitute(tv(drt, 7)) : 0.0f;
    const float secondary = mgmt == 2 ? substitute(tv(drt, 8)) : 0.0f;
    const int32_t WB = tv(drt, 11), LB = tv(drt, 15);
    const int32_t order = idrsnum == 3 ? tv(drt, 16) : 0;
    const int32_t XB = idrsnum == 3 ? 8 * tv(drt, 17) : 0;
    if (B > 32 || WB > 32 || LB > 32)
        return trace.damaged(
            "comunpack: bits per value %d, width bits %d or length bits %d above 32", B, WB, LB);
    if (XB > 32)
        return trace.damaged("comunpack: extra descriptors of %d bits do not fit 32 bits", XB);
    if (ng > npts) return trace.damaged("comunpack: %u groups for %d values", ng, ndpts);
    // Descriptors, then the three group lists, each ending on an octet.
    const int32_t ndesc = XB == 0 ? 0 : (order == 2 ? 3 : 2);
    const int64_t lists = octet_round(int64_t{ng} * B) + octet_round(int64_t{ng} * WB) +
                          octet_round(int64_t{ng} * LB);
    const auto data_bits = static_cast<int64_t>(data.size()) * 8;
    if (int64_t{ndesc} * XB + lists > data_bits)
        return trace.damaged("comunpack: group fields outside section 7");
    int64_t p = 0;
    int64_t v1 = 0, v2 = 0, minimum = 0;
    if (XB != 0) {
        v1 = nimbo::read_bits(data, p, XB);
        p += XB;
        if (order == 2) {
            v2 = nimbo::read_bits(data, p, XB);
            p += XB;
        }
        const uint32_t sign = nimbo::read_bits(data, p, 1);
        const int64_t magnitude = nimbo::read_bits(data, p + 1, XB - 1);
        minimum = sign ? -magnitude : magnitude;
        p += XB;
    }
    Groups g;
    std::vector<int64_t> x;
    std::vector<uint8_t> flags;
    std::vector<uint32_t> field;
    try {
        g.refs.resize(ng);
        g.widths.resize(ng);
        g.lengths.resize(ng);
        nimbo::read_bits_many(data, p, B, 0, g.refs);
        p += octet_round(int64_t{ng} * B);
        nimbo::read_bits_many(data, p, WB, 0, g.widths);
        p += octet_round(int64_t{ng} * WB);
        nimbo::read_bits_many(data, p, LB, 0, g.lengths);
        p += octet_round(int64_t{ng} * LB);

        const auto wref = static_cast<uint32_t>(tv(drt, 10)) & 0xffu;
        const auto lref = static_cast<uint32_t>(tv(drt, 12));
        const auto lincr = static_cast<uint32_t>(tv(drt, 13));
        const auto llast = static_cast<uint32_t>(tv(drt, 14));
        int64_t total = 0, bits = 0, longest = 0;
        std::vector<int64_t> lengths(ng);
        for (uint32_t k = 0; k < ng; ++k) {
            const int64_t w = int64_t{g.widths[k]} + wref;
            if (w > 32) return trace.damaged("comunpack: group width %lld above 32", (long long)w);
            g.widths[k] = static_cast<uint32_t>(w);
            lengths[k] = k + 1 == ng ? int64_t{llast} : int64_t{g.lengths[k]} * lincr + lref;
            total += lengths[k];
            bits += w * lengths[k];
            longest = std::max(longest, lengths[k]);
        }
        if (total != ndpts) return nimbo::kG2GroupsDoNotFit;
        if (bits / 8 > sec_length) return nimbo::kG2GroupsDoNotFit;
        if (p + bits > data_bits) {
            trace.line("comunpack: packed values outside section 7");
            return nimbo::kG2GroupsDoNotFit;
        }

        x.resize(npts);
        field.resize(static_cast<std::size_t>(longest));
        std::size_t nk = 0; // values kept
        if (mgmt == 1 || mgmt == 2) flags.assign(npts, 0);
        std::size_t at = 0; // point
        for (uint32_t k = 0; k < ng; ++k) {
            const auto len = static_cast<std::size_t>(lengths[k]);
            const int32_t w = static_cast<int32_t>(g.widths[k]);
            const int64_t ref = g.refs[k];
            std::span<uint32_t> f(field.data(), len);
            if (w != 0) nimbo::read_bits_many(data, p, w, 0, f);
            p += int64_t{w} * lengths[k];
            if (flags.empty()) {
                if (w == 0)
                    std::fill_n(x.begin() + static_cast<std::ptrdiff_t>(at), len, ref);
                else
                    for (std::size_t i = 0; i < len; ++i)
                        x[at + i] = ref + f[i];
                at += len;
                continue;
            }
            if (w == 0) {
                const uint64_t r = static_cast<uint64_t>(ref);
                const uint8_t flag =
                    r == all_ones(B) ? 1 : (mgmt == 2 && r == all_ones(B) - 1 ? 2 : 0);
                std::fill_n(flags.begin() + static_cast<std::ptrdiff_t>(at), len, flag);
                if (flag == 0)
                    for (std::size_t i = 0; i < len; ++i)
                        x[nk++] = ref;
            } else {
                const uint64_t miss1 = all_ones(w), miss2 = all_ones(w) - 1;
                for (std::size_t i = 0; i < len; ++i) {
                    if (f[i] == miss1) {
                        flags[at + i] = 1;
                    } else if (mgmt == 2 && f[i] == miss2) {
                        flags[at + i] = 2;
                    } else {
                        x[nk++] = ref + f[i];
                    }
                }
            }
            at += len;
        }
        if (flags.empty()) nk = npts;
        if (idrsnum == 3 && (order == 1 || order == 2)) {
            if (nk < static_cast<std::size_t>(order))
                return trace.damaged("comunpack: %zu values below the differencing order %d", nk,
                                     order);
            undifference(std::span(x).first(nk), order, v1, v2, minimum);
        }
        if (flags.empty()) {
            for (std::size_t i = 0; i < npts; ++i)
                values[i] = scaled(s, static_cast<float>(x[i]));
        } else {
            std::size_t next = 0;
            for (std::size_t i = 0; i < npts; ++i)
                values[i] = flags[i] == 0   ? scaled(s, static_cast<float>(x[next++]))
                            : flags[i] == 1 ? primary
                                            : secondary;
        }
    } catch (const std::bad_alloc&) {
        return nimbo::kG2NoList;
    }
    trace.line("comunpack end ");
    return nimbo::kNoFailure;
}
