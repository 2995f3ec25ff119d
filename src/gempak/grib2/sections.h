// Readers of sections 1 to 6 of a GRIB2 message into the unpacked field.
// Each takes exactly the bytes of its section (as the record's framing
// delimits them) and a bit position within it, advanced past what was read,
// and returns kNoFailure or a status (gempak/statuses.h):
//   kG2WrongSection: not this section (its message goes to the trace, and
//     for sections 1, 2 and 6 to the run log as well)
//   kG2TemplateMissing: grid or product template not in the table
//     (kG2DataTemplateMissing for data representation)
//   kG2NoList: a list that cannot be obtained, or an optional list whose
//     count is not positive
//   kG2Damaged: the section's own length differs from its length in the
//     framing, or a template, extension, list, coordinate or bit map does
//     not lie inside the section (the check is named in the trace).
#pragma once

#include <cstdint>
#include <span>

#include "gempak/grib2/g2trace.h"
#include "gempak/grib2/gb2fld.h"

using G2Bytes = std::span<const unsigned char>;

nimbo::Grib2Status g2_unpack1(G2Trace& trace, G2Bytes sec, int64_t& pos,
                              GB2FLD& f); // identification
nimbo::Grib2Status g2_unpack2(G2Trace& trace, G2Bytes sec, int64_t& pos, GB2FLD& f); // local use
nimbo::Grib2Status g2_unpack3(G2Trace& trace, G2Bytes sec, int64_t& pos, GB2FLD& f); // grid
nimbo::Grib2Status g2_unpack4(G2Trace& trace, G2Bytes sec, int64_t& pos, GB2FLD& f); // product
nimbo::Grib2Status g2_unpack5(G2Trace& trace, G2Bytes sec, int64_t& pos,
                              GB2FLD& f); // data representation
// Bit map of f.npoints points (section 3 must have been read).
nimbo::Grib2Status g2_unpack6(G2Trace& trace, G2Bytes sec, int64_t& pos, GB2FLD& f);

namespace nimbo::grib2 {

// The common start of every section reader: length and number. Returns
// kNoFailure, kG2WrongSection (nothing else read) or kG2Damaged; `who` names
// the reader
// ("g2_unpack3") in the lines it writes.
nimbo::Grib2Status section_start(G2Trace& trace, G2Bytes sec, int64_t& pos, int32_t number,
                                 const char* who, bool to_log);
// Reads the entries of template `number` of `kind` (and its extension) at
// pos; `missing` is the status for a number not in the table. `octets`
// receives the octets of all entries.
nimbo::Grib2Status read_template(G2Trace& trace, G2Bytes sec, int64_t& pos, int32_t kind,
                                 int32_t number, nimbo::Grib2Status missing,
                                 std::vector<int32_t>& values, int64_t& octets, const char* who);
// Bits left in the section after pos.
inline int64_t bits_left(G2Bytes sec, int64_t pos) {
    return static_cast<int64_t>(sec.size()) * 8 - pos;
}

} // namespace nimbo::grib2
