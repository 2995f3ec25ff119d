/*
 * Checks a section's header, then reads its template as a list of integers whose octet widths come
 * from a table. Both steps share the bit position pos, which moves only past what was read. Sizes
 * are compared with the section before the base entries are read, because a read beyond the buffer
 * gives 0 instead of failing.
 */
#include <new>

#include "gempak/grib2/primitives.h"
#include "gempak/grib2/sections.h"
#include "gempak/grib2/templates.h"

namespace nimbo::grib2 {

nimbo::Grib2Status section_start(G2Trace& trace, G2Bytes sec, int64_t& pos, int32_t number,
                                 const char* who, bool to_log) {
    if (sec.size() < 5) return trace.damaged("%s: section shorter than its header", who);
    int32_t length = 0, found = 0;
    g2_rdbit(sec, length, pos, 32);
    g2_rdbit(sec, found, pos + 32, 8);
    // The number is tested before the length, so another section is reported as such whatever its
    // length, and pos stays where it was.
    if (found != number) {
        trace.line("%s: Not Section %d data.", who, number);
        if (to_log) g2_console("%s: Not Section %d data.", who, number);
        return nimbo::kG2WrongSection;
    }
    // A length word with its top bit set reads as negative and so can never match the size.
    if (static_cast<int64_t>(length) != static_cast<int64_t>(sec.size()))
        return trace.damaged("%s: section length %d differs from its length word %zu", who, length,
                             sec.size());
    pos += 40;
    return nimbo::kNoFailure;
}

namespace {

// Appends to values, so extension entries follow the base ones. A negative width marks a sign bit
// followed by the magnitude, not two's complement: width -2 over octets 80 05 gives -5.
void read_entries(G2Bytes sec, int64_t& pos, std::span<const int32_t> widths,
                  std::vector<int32_t>& values) {
    for (int32_t w : widths) {
        int32_t v = 0;
        if (w >= 0) {
            g2_rdbit(sec, v, pos, 8 * w);
        } else {
            int32_t sign = 0;
            g2_rdbit(sec, sign, pos, 1);
            g2_rdbit(sec, v, pos + 1, -8 * w - 1);
            if (sign == 1) v = static_cast<int32_t>(0u - static_cast<uint32_t>(v));
        }
        values.push_back(v);
        pos += 8 * static_cast<int64_t>(w < 0 ? -w : w);
    }
}

// Signed widths count by their size: 1, -2 and 4 make 7 octets.
int64_t octets_of(std::span<const int32_t> widths) {
    int64_t n = 0;
    for (int32_t w : widths)
        n += w < 0 ? -w : w;
    return n;
}

} // namespace

nimbo::Grib2Status read_template(G2Trace& trace, G2Bytes sec, int64_t& pos, int32_t kind,
                                 int32_t number, nimbo::Grib2Status missing,
                                 std::vector<int32_t>& values, int64_t& octets, const char* who) {
    const auto base = kind == 3   ? getgridtemplate(number)
                      : kind == 4 ? getpdstemplate(number)
                                  : getdrstemplate(number);
    if (!base) return missing;
    octets = octets_of(base->widths);
    if (octets * 8 > bits_left(sec, pos))
        return trace.damaged("%s: template %d.%d outside the section", who, kind, number);
    try {
        values.clear();
        values.reserve(base->widths.size());
        read_entries(sec, pos, base->widths, values);
        if (!base->extension) return nimbo::kNoFailure;
        // The extension's layout depends on the base entries just read, so they must come first;
        // the limit passed is the whole octets left after them.
        const auto ext = g2_tplext(*base, values, bits_left(sec, pos) / 8);
        if (!ext)
            return trace.damaged("%s: extension of template %d.%d outside the section", who, kind,
                                 number);
        octets += octets_of(ext->ext_widths);
        read_entries(sec, pos, ext->ext_widths, values);
    } catch (const std::bad_alloc&) {
        // A half-read template is not left behind for the caller, though pos may already have
        // moved.
        values.clear();
        return nimbo::kG2NoList;
    }
    return nimbo::kNoFailure;
}

} // namespace nimbo::grib2
