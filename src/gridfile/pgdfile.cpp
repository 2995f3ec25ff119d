/*
 * Does the record arithmetic of a grid file laid out in groups, one header record followed by the
 * records of its grids, and moves header and entry fields between raw bytes and structs. Group
 * size g and records per grid r fix the record numbers; index k starts at 2 for both grids and
 * entries. The fault functions return a reason, empty when the values pass.
 */
#include "gridfile/pgdfile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/io/binio.h"

namespace nimbo {

PgdLayout pgd_layout(int16_t ixs, int16_t ixe, int16_t jys, int16_t jye, int32_t igdsiz,
                     bool ensemble) {
    PgdLayout l;
    // The two counts are 16-bit values, their product a 32-bit one.
    const auto nx = static_cast<int16_t>(ixe - ixs + 1);
    const auto ny = static_cast<int16_t>(jye - jys + 1);
    l.npts = static_cast<int32_t>(nx) * static_cast<int32_t>(ny);
    // A small grid is laid out as 2000 points: a 50 by 30 window has npts 1500 but Y 2000.
    l.Y = l.npts > 2000 ? l.npts : 2000;
    // A size word equal to Y means one record per grid; otherwise the word is itself the record
    // count.
    l.IGDREC = std::fabs(static_cast<float>(igdsiz) - static_cast<float>(l.Y)) <= 0.1f ? 1 : igdsiz;
    // Half of Y rounded up: 2000 gives 1000, 2001 gives 1001.
    l.W = static_cast<int32_t>((static_cast<float>(l.Y) + 1.02f) * 0.5f);
    if (l.IGDREC == 0) return l; // no record length for a grid of no records
    const float len =
        static_cast<float>(11 + l.IGDREC + 2 * l.W) / static_cast<float>(l.IGDREC) + 1.02f;
    const auto L = static_cast<int32_t>(len);
    // Drops an odd length to the even one below: Y 2000 with IGDREC 1 gives len 2013.02, L 2013
    // and IFLNTH 2012, or 8048 for an ensemble.
    l.IFLNTH = L - L % 2;
    if (ensemble) l.IFLNTH *= 4;
    return l;
}

int64_t pgd_header_record(int64_t q, int32_t g, int32_t r) {
    return q * (static_cast<int64_t>(r) * (g - 1) + 1) + 1;
}

// With g 10 and r 3 a group spans 28 records, so p 12 gives q 1, k 2 and record 30, right after
// the header at 29. A p with k 1 is the header's own place and has no grid record.
int64_t pgd_grid_record(int64_t p, int32_t g, int32_t r) {
    const int64_t q = (p - 1) / g;
    const int64_t k = p - static_cast<int64_t>(g) * q;
    return q * (static_cast<int64_t>(r) * (g - 1) + 1) + static_cast<int64_t>(r) * (k - 2) + 2;
}

// Reads up to byte 441 without checking the length, so rec must hold at least 442 bytes.
void pgd_get_header(std::span<const unsigned char> rec, PgdHeader& h) {
    const unsigned char* p = rec.data();
    h.IMODEL = get_chars<4>(p);
    h.IGDSIZ = get_i32(p + 4);
    h.IXS = get_i16(p + 8);
    h.IXE = get_i16(p + 10);
    h.JYS = get_i16(p + 12);
    h.JYE = get_i16(p + 14);
    h.NRECFL = get_i32(p + 16);
    h.LSTREC = get_i32(p + 20);
    h.year = get_i16(p + 24);
    h.month = get_i16(p + 26);
    h.day = get_i16(p + 28);
    h.hour = get_i16(p + 30);
    for (int n = 0; n < 100; ++n)
        h.kgds[n] = get_i32(p + 32 + 4 * n);
    h.spare432 = get_i32(p + 432);
    h.ensemble = get_i32(p + 436);
    h.spare440 = get_i16(p + 440);
}

// The offsets must stay those of pgd_get_header, or a written header reads back wrongly.
void pgd_put_header(std::span<unsigned char> rec, const PgdHeader& h) {
    unsigned char* p = rec.data();
    put_chars(p, h.IMODEL);
    put_i32(p + 4, h.IGDSIZ);
    put_i16(p + 8, h.IXS);
    put_i16(p + 10, h.IXE);
    put_i16(p + 12, h.JYS);
    put_i16(p + 14, h.JYE);
    put_i32(p + 16, h.NRECFL);
    put_i32(p + 20, h.LSTREC);
    put_i16(p + 24, h.year);
    put_i16(p + 26, h.month);
    put_i16(p + 28, h.day);
    put_i16(p + 30, h.hour);
    for (int n = 0; n < 100; ++n)
        put_i32(p + 32 + 4 * n, h.kgds[n]);
    put_i32(p + 432, h.spare432);
    put_i32(p + 436, h.ensemble);
    put_i16(p + 440, h.spare440);
}

// The ensemble flag sets the entry size, so it must match the one used in writing.
PgdEntry pgd_get_entry(std::span<const unsigned char> rec, int32_t k, bool ensemble) {
    return get_slot_entry<PgdEntry>(
        rec.data() + kPgdHeaderLead + pgd_entry_bytes(ensemble) * (k - 2), ensemble);
}

void pgd_put_entry(std::span<unsigned char> rec, int32_t k, const PgdEntry& e, bool ensemble) {
    put_slot_entry(rec.data() + kPgdHeaderLead + pgd_entry_bytes(ensemble) * (k - 2), e, ensemble);
}

bool pgd_is_version1(std::string_view lead) {
    lead = lead.substr(0, 80);
    return lead.find("MSG0") != std::string_view::npos ||
           lead.find("ALAT") != std::string_view::npos;
}

// H010 becomes 100M and H001 a right-justified 10M; H100 stays as stored, since 1000M would not
// fit four characters.
C4 stored_level_word(const C4& stored) {
    const std::string_view v = stored.view();
    if (v[0] != 'H' || v.substr(1).find_first_not_of("0123456789") != std::string_view::npos)
        return stored;
    const int32_t metres = 10 * ((v[1] - '0') * 100 + (v[2] - '0') * 10 + (v[3] - '0'));
    if (metres > 999) return stored;
    const std::string word = std::to_string(metres) + "M";
    return C4(std::string(4 - word.size(), ' ') + word);
}

std::string window_words(int16_t ixs, int16_t ixe, int16_t jys, int16_t jye) {
    return "ITS WINDOW (BYTES 8-15: COLUMNS " + std::to_string(ixs) + " TO " + std::to_string(ixe) +
           ", ROWS " + std::to_string(jys) + " TO " + std::to_string(jye) + ")";
}

std::string window_fault(int16_t ixs, int16_t ixe, int16_t jys, int16_t jye) {
    // Both comparisons are strict, so a single column, such as 5 to 5, is refused too.
    if (ixe > ixs && jye > jys) return {};
    return window_words(ixs, ixe, jys, jye) +
           " IS EMPTY OR RUNS BACKWARDS: ITS LAST COLUMN AND ROW LIE BEYOND ITS FIRST";
}

std::string lead_fault(int32_t igdsiz, int16_t ixs, int16_t ixe, int16_t jys, int16_t jye) {
    if (igdsiz < 1 || igdsiz > 999999)
        return "ITS GRID SIZE (BYTES 4-7) IS " + std::to_string(igdsiz) +
               ": A GRID HOLDS 1 TO 999999 VALUES OR RECORDS";
    return window_fault(ixs, ixe, jys, jye);
}

} // namespace nimbo
