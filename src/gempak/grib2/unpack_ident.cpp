// Sections 1 (identification) and 2 (local use).
#include <new>

#include "gempak/grib2/primitives.h"
#include "gempak/grib2/sections.h"

using namespace nimbo::grib2;

nimbo::Grib2Status g2_unpack1(G2Trace& trace, G2Bytes sec, int64_t& pos, GB2FLD& f) {
    if (const nimbo::Grib2Status st = section_start(trace, sec, pos, 1, "g2_unpack1", true);
        st != nimbo::kNoFailure)
        return st;
    // Octet widths of the 13 identification values in file order. They add up to the 16 octets
    // tested below, so a changed width needs a changed test.
    static constexpr int32_t kMap[13] = {2, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1};
    if (bits_left(sec, pos) < 16 * 8)
        return trace.damaged("g2_unpack1: identification outside section 1");
    f.ident.assign(13, 0);
    for (int k = 0; k < 13; ++k) {
        g2_rdbit(sec, f.ident[static_cast<std::size_t>(k)], pos, 8 * kMap[k]);
        pos += 8 * kMap[k];
    }
    return nimbo::kNoFailure;
}

// Expects section_start to have refused anything shorter than five octets, since the unsigned
// subtraction below would wrap round.
nimbo::Grib2Status g2_unpack2(G2Trace& trace, G2Bytes sec, int64_t& pos, GB2FLD& f) {
    if (const nimbo::Grib2Status st = section_start(trace, sec, pos, 2, "g2_unpack2", true);
        st != nimbo::kNoFailure)
        return st;
    // The section's length equals its bytes, so the local-use octets are the rest.
    const std::size_t count = sec.size() - 5;
    f.local.clear();
    // A section of only its header is valid and leaves the local list empty.
    if (count == 0) return nimbo::kNoFailure;
    try {
        // Copied from octet 5 of the section and not by way of pos, which is moved past the octets
        // only after the copy succeeds.
        f.local.assign(sec.begin() + 5, sec.end());
    } catch (const std::bad_alloc&) {
        return nimbo::kG2NoList;
    }
    pos += 8 * static_cast<int64_t>(count);
    return nimbo::kNoFailure;
}
