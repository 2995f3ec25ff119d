// Section 4: product definition and its coordinate values.
#include <new>
#include <vector>

#include "gempak/grib2/primitives.h"
#include "gempak/grib2/sections.h"

using namespace nimbo::grib2;

// The coordinate count precedes the template but the coordinates follow it, so the count is kept
// until read_template has moved pos past the template.
nimbo::Grib2Status g2_unpack4(G2Trace& trace, G2Bytes sec, int64_t& pos, GB2FLD& f) {
    if (const nimbo::Grib2Status st = section_start(trace, sec, pos, 4, "g2_unpack4", false);
        st != nimbo::kNoFailure)
        return st;
    if (bits_left(sec, pos) < 4 * 8) return trace.damaged("g2_unpack4: header outside section 4");
    int32_t ncoords = 0;
    g2_rdbit(sec, ncoords, pos, 16);
    g2_rdbit(sec, f.pdt_number, pos + 16, 16);
    pos += 32;
    int64_t octets = 0;
    if (const nimbo::Grib2Status st =
            read_template(trace, sec, pos, 4, f.pdt_number, nimbo::kG2TemplateMissing, f.pdt_values,
                          octets, "g2_unpack4");
        st != nimbo::kNoFailure)
        return st;
    f.coords.clear();
    if (ncoords == 0) return nimbo::kNoFailure;
    // Tested before allocating and reading: 10 coordinates need 320 bits after the template.
    if (static_cast<int64_t>(ncoords) * 32 > bits_left(sec, pos))
        return trace.damaged("g2_unpack4: %d coordinate values outside section 4", ncoords);
    try {
        // The values are first read as raw 32-bit words, which g2_rdieee then converts to reals.
        std::vector<int32_t> words(static_cast<std::size_t>(ncoords));
        g2_rdbits(sec, words, pos, 32, 0, ncoords);
        f.coords.resize(static_cast<std::size_t>(ncoords));
        g2_rdieee(words, f.coords, ncoords);
    } catch (const std::bad_alloc&) {
        // Either allocation can fail, so the list is emptied to leave no unconverted coordinates
        // with the failure status.
        f.coords.clear();
        return nimbo::kG2NoList;
    }
    pos += 32 * static_cast<int64_t>(ncoords);
    return nimbo::kNoFailure;
}
