// Sections 5 (data representation) and 6 (bit map).
#include <new>
#include <string>

#include "gempak/grib2/data.h"
#include "gempak/grib2/primitives.h"
#include "gempak/grib2/scaling_check.h"
#include "gempak/grib2/sections.h"

using namespace nimbo::grib2;

// The template number has to be read before the template, because read_template uses it to find
// the layout. The point count is stored as read; g2_unpack7 refuses a negative one.
nimbo::Grib2Status g2_unpack5(G2Trace& trace, G2Bytes sec, int64_t& pos, GB2FLD& f) {
    if (const nimbo::Grib2Status st = section_start(trace, sec, pos, 5, "g2_unpack5", false);
        st != nimbo::kNoFailure)
        return st;
    if (bits_left(sec, pos) < 6 * 8) return trace.damaged("g2_unpack5: header outside section 5");
    g2_rdbit(sec, f.ndpts, pos, 32);
    g2_rdbit(sec, f.idrsnum, pos + 32, 16);
    pos += 48;
    int64_t octets = 0;
    if (const nimbo::Grib2Status st =
            read_template(trace, sec, pos, 5, f.idrsnum, nimbo::kG2DataTemplateMissing,
                          f.drt_values, octets, "g2_unpack5");
        st != nimbo::kNoFailure)
        return st;
    if (!scales_packed_integers(f.idrsnum)) return nimbo::kNoFailure;
    // The first template value is passed as its raw 32-bit pattern, the next three as signed
    // integers. An empty text means the scaling is accepted.
    const std::string why =
        scaling_error(static_cast<uint32_t>(tv(f.drt_values, 0)), tv(f.drt_values, 1),
                      tv(f.drt_values, 2), tv(f.drt_values, 3));
    if (!why.empty()) return trace.damaged("g2_unpack5: %s", why.c_str());
    return nimbo::kNoFailure;
}

nimbo::Grib2Status g2_unpack6(G2Trace& trace, G2Bytes sec, int64_t& pos, GB2FLD& f) {
    if (const nimbo::Grib2Status st = section_start(trace, sec, pos, 6, "g2_unpack6", true);
        st != nimbo::kNoFailure)
        return st;
    if (bits_left(sec, pos) < 8) return trace.damaged("g2_unpack6: indicator outside section 6");
    g2_rdbit(sec, f.bitmap_indicator, pos, 8);
    pos += 8;
    // Cleared before the indicator is tested, so a field without its own map never keeps the bits
    // of an earlier one.
    f.bitmap.clear();
    if (f.bitmap_indicator != 0) return nimbo::kNoFailure;
    // Needs f.npoints from section 3, so g2_unpack3 must have run first. At one bit per point,
    // this test keeps the loop below inside the section.
    if (f.npoints < 0 || f.npoints > bits_left(sec, pos))
        return trace.damaged("g2_unpack6: bit map of %d points outside section 6", f.npoints);
    try {
        f.bitmap.resize(static_cast<std::size_t>(f.npoints));
    } catch (const std::bad_alloc&) {
        return nimbo::kG2NoList;
    }
    // The map starts on an octet boundary (pos is 48 here).
    const unsigned char* octet = sec.data() + pos / 8;
    // Bits run from the highest of each octet: point 10 is in octet[1], shifted right by 7 - 2 =
    // 5.
    for (std::size_t i = 0; i < f.bitmap.size(); ++i)
        f.bitmap[i] = static_cast<uint8_t>(octet[i / 8] >> (7 - i % 8) & 1u);
    pos += f.npoints;
    return nimbo::kNoFailure;
}
