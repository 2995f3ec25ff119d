// Section 3: grid definition, with the optional list of a thinned grid.
#include <new>

#include "gempak/grib2/primitives.h"
#include "gempak/grib2/sections.h"

using namespace nimbo::grib2;

// Stores f.npoints, which g2_unpack6 needs to size the bit map. The nine octets checked below are
// the fixed fields: 1 + 4 + 1 + 1 + 2.
nimbo::Grib2Status g2_unpack3(G2Trace& trace, G2Bytes sec, int64_t& pos, GB2FLD& f) {
    if (const nimbo::Grib2Status st = section_start(trace, sec, pos, 3, "g2_unpack3", false);
        st != nimbo::kNoFailure)
        return st;
    if (bits_left(sec, pos) < 9 * 8) return trace.damaged("g2_unpack3: header outside section 3");
    g2_rdbit(sec, f.grid_source, pos, 8);
    g2_rdbit(sec, f.npoints, pos + 8, 32);
    g2_rdbit(sec, f.list_octets, pos + 40, 8);
    g2_rdbit(sec, f.list_interp, pos + 48, 8);
    g2_rdbit(sec, f.gdt_number, pos + 56, 16);
    pos += 72;
    int64_t octets = 0;
    f.gdt_values.clear();
    // Number 65535 means that no grid template is given: gdt_values stays empty and octets stays
    // 0.
    if (f.gdt_number != 65535) {
        if (const nimbo::Grib2Status st =
                read_template(trace, sec, pos, 3, f.gdt_number, nimbo::kG2TemplateMissing,
                              f.gdt_values, octets, "g2_unpack3");
            st != nimbo::kNoFailure)
            return st;
    }
    f.opt_list.clear();
    if (f.list_octets == 0) return nimbo::kNoFailure;
    if (f.list_octets > 4)
        return trace.damaged("g2_unpack3: optional-list entries of %d octets do not fit 32 bits",
                             f.list_octets);
    // The 14 octets are the 5 of the section header and the 9 fixed ones. A section of 218 octets
    // with a 58-octet template and 2-octet entries gives (218 - 14 - 58) / 2 = 73 entries.
    const int64_t count = (static_cast<int64_t>(sec.size()) - 14 - octets) / f.list_octets;
    // An entry width was given but no entry fits after the template, which counts as a failure and
    // not as an empty list.
    if (count <= 0) return nimbo::kG2NoList;
    try {
        f.opt_list.assign(static_cast<std::size_t>(count), 0);
    } catch (const std::bad_alloc&) {
        return nimbo::kG2NoList;
    }
    g2_rdbits(sec, f.opt_list, pos, 8 * f.list_octets, 0, static_cast<int32_t>(count));
    pos += count * 8 * f.list_octets;
    return nimbo::kNoFailure;
}
