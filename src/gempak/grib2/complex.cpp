// Complex packing (5.2) and complex packing with spatial differencing (5.3).
#include <algorithm>
#include <new>

#include "core/io/complex_packing.h"
#include "gempak/grib2/data.h"
#include "gempak/grib2/primitives.h"

using namespace nimbo::grib2;
namespace cp = nimbo::complex_packing;

// Works in three stages: checks the template, reads the group lists and sizes them, then unpacks
// integers and scales them to reals. Sizes are compared with the section before the values are
// read, so a damaged count gives a status and not a read past the data.
nimbo::Grib2Status comunpack(G2Trace& trace, G2Bytes data, int32_t sec_length, int32_t idrsnum,
                             std::span<const int32_t> drt, int32_t ndpts, std::span<float> values) {
    trace.line("comunpack start: ");
    const Scaling s = scaling_of(drt);
    const int32_t B = tv(drt, 3);
    const auto ng = static_cast<uint32_t>(tv(drt, 9));
    const std::size_t npts = std::min(static_cast<std::size_t>(std::max(ndpts, 0)), values.size());
    // With no groups the field is constant: each value is R as it stands, without the decimal
    // scale, and the data octets are not read.
    if (ng == 0) {
        std::fill_n(values.begin(), npts, s.R);
        return nimbo::kNoFailure;
    }
    const int32_t mgmt = tv(drt, 6);
    // A missing-value substitute is the bit pattern of a real when drt[4] is 0, otherwise a plain
    // integer: the word 9999 then gives 9999.0.
    const auto substitute = [&](int32_t word) {
        return tv(drt, 4) == 0 ? g2_ieee_word(word) : static_cast<float>(word);
    };
    const float primary = mgmt == 1 || mgmt == 2 ? substitute(tv(drt, 7)) : 0.0f;
    const float secondary = mgmt == 2 ? substitute(tv(drt, 8)) : 0.0f;
    const int32_t WB = tv(drt, 11), LB = tv(drt, 15);
    const int32_t order = idrsnum == 3 ? tv(drt, 16) : 0;
    // The template gives octets, the reader takes bits: 4 octets make 32 and pass the check below,
    // 5 make 40 and are refused.
    const int32_t XB = idrsnum == 3 ? 8 * tv(drt, 17) : 0;
    if (B > 32 || WB > 32 || LB > 32)
        return trace.damaged(
            "comunpack: bits per value %d, width bits %d or length bits %d above 32", B, WB, LB);
    if (XB > 32)
        return trace.damaged("comunpack: extra descriptors of %d bits do not fit 32 bits", XB);
    // ng is unsigned, so a negative count in the template turns into a huge one (-1 into
    // 4294967295) and is refused here, before the lists are read.
    if (ng > npts) return trace.damaged("comunpack: %u groups for %d values", ng, ndpts);
    cp::Words w;
    w.B = static_cast<uint32_t>(B);
    w.mgmt = mgmt == 1 || mgmt == 2 ? static_cast<uint32_t>(mgmt) : 0;
    w.ng = ng;
    w.wref = static_cast<uint32_t>(tv(drt, 10)) & 0xffu;
    w.WB = static_cast<uint32_t>(WB);
    w.lref = static_cast<uint32_t>(tv(drt, 12));
    w.lincr = static_cast<uint32_t>(tv(drt, 13));
    w.llast = static_cast<uint32_t>(tv(drt, 14));
    w.LB = static_cast<uint32_t>(LB);
    w.XB = static_cast<uint32_t>(XB);
    w.firsts = order == 2 ? 2 : 1;
    // Descriptors, then the three group lists, each ending on an octet.
    const auto data_bits = static_cast<uint64_t>(data.size()) * 8;
    if (cp::head_bits(w) > data_bits)
        return trace.damaged("comunpack: group fields outside section 7");
    cp::Descriptors d;
    cp::Groups g;
    std::vector<int64_t> x;
    std::vector<uint8_t> flags;
    try {
        uint64_t p = cp::read_descriptors(data, 0, w, d);
        p = cp::read_lists(data, p, w, g);
        const cp::Sized sized = cp::size_groups(w, g, 32, static_cast<uint64_t>(ndpts));
        if (sized.sizing == cp::Sizing::too_wide)
            return trace.damaged("comunpack: group width %lld above 32",
                                 static_cast<long long>(sized.widest));
        if (sized.sizing == cp::Sizing::wrong_count) return nimbo::kG2GroupsDoNotFit;
        // The packed values alone are held against the section length; the next test adds p, the
        // bit where they start. With 800 data bits and p = 100, 700 bits of values still fit and
        // 701 do not.
        if (sized.bits / 8 > static_cast<uint64_t>(sec_length)) return nimbo::kG2GroupsDoNotFit;
        if (p + sized.bits > data_bits) {
            trace.line("comunpack: packed values outside section 7");
            return nimbo::kG2GroupsDoNotFit;
        }
        x.resize(npts);
        // Flags stay empty without missing-value management, and the scaling below chooses its
        // loop by that.
        if (w.mgmt != 0) flags.assign(npts, 0);
        // Present values lie together at the front of x, nk of them; missing points take no place
        // there. Differences are therefore undone over nk values, not npts.
        const std::size_t nk = cp::read_values(data, p, w, g, x.data(), flags.data());
        if (idrsnum == 3 && (order == 1 || order == 2)) {
            if (nk < static_cast<std::size_t>(order))
                return trace.damaged("comunpack: %zu values below the differencing order %d", nk,
                                     order);
            cp::undifference(x.data(), nk, static_cast<uint32_t>(order), d.first, d.second,
                             d.minimum);
        }
        if (flags.empty()) {
            for (std::size_t i = 0; i < npts; ++i)
                values[i] = scaled(s, static_cast<float>(x[i]));
        } else {
            std::size_t next = 0;
            // Spreads the present values over the grid: flags 0, 1, 0 with x = 5, 8 give scaled 5,
            // the primary substitute, scaled 8. The index next moves only on flag 0.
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
