// The records of version-3 data files as bytes: layouts, slot entries,
// inventory records and names, in a file of their own: the converters
// write them without the program's reading of a run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/io/binio.h"
#include "gridfile/pgdfile_v3.h"

namespace nimbo {

// Sizes the packed grid in 16-bit words, then spreads it over its records. With Y 7000, igdsiz 10
// and unit 4, W is 3500, the length is 7021 / 10 + 1.02 = 703.12, L is 703, and 351 pairs give
// 1404 bytes.
PgdLayout pgd_record_rule(int32_t npts, int32_t Y, int32_t igdsiz, int32_t unit) {
    PgdLayout l;
    l.npts = npts;
    l.Y = Y;
    // A size word equal to Y counts values, so the grid is one record; any other word is itself
    // the number of records.
    l.IGDREC = std::fabs(static_cast<float>(igdsiz) - static_cast<float>(Y)) <= 0.1f ? 1 : igdsiz;
    l.W = static_cast<int32_t>((static_cast<float>(Y) + 1.02f) * 0.5f);
    // Leaves IFLNTH at 0 and keeps a zero divisor out of the division below.
    if (l.IGDREC < 1) return l; // no record length for a grid of no records
    const float len = static_cast<float>(11 + l.IGDREC + 2 * static_cast<int64_t>(l.W)) /
                          static_cast<float>(l.IGDREC) +
                      1.02f;
    const auto L = static_cast<int64_t>(len);
    // Multiplied in 64 bits, so an oversized length is capped below instead of wrapping.
    const int64_t bytes = unit * (L / 2);
    l.IFLNTH = bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
    return l;
}

PgdLayout pgd3_layout(int16_t ixs, int16_t ixe, int16_t jys, int16_t jye, int32_t igdsiz,
                      bool ensemble) {
    const auto nx = static_cast<int16_t>(ixe - ixs + 1);
    const auto ny = static_cast<int16_t>(jye - jys + 1);
    // Both ends count: columns 1 to 144 and rows 1 to 73 give 10512 points, which stand, while 60
    // x 50 = 3000 are sized as 7000.
    const int32_t npts = static_cast<int32_t>(nx) * static_cast<int32_t>(ny);
    return pgd_record_rule(npts, npts >= 5000 ? npts : 7000, igdsiz, ensemble ? 16 : 4);
}

bool Pgd3Entry::empty() const {
    if (param.blank()) return true;
    const auto* p = reinterpret_cast<const unsigned char*>(param.data());
    // The name's bytes as two words: 9999 marks an empty slot only in the first, with the second
    // zero.
    const int32_t lo = get_i32(p), hi = get_i32(p + 4);
    return hi == 0 && (lo == 0 || lo == 9999);
}

// Slot 1 is the header itself, so slot 2 starts at byte 442 and slot 3 at 456, or 466 in an
// ensemble file. k is not checked here.
Pgd3Entry pgd3_get_entry(std::span<const unsigned char> rec, int32_t k, bool ensemble) {
    return get_slot_entry<Pgd3Entry>(
        rec.data() + kPgdHeaderLead + pgd3_entry_bytes(ensemble) * (k - 2), ensemble);
}

void pgd3_put_entry(std::span<unsigned char> rec, int32_t k, const Pgd3Entry& e, bool ensemble) {
    put_slot_entry(rec.data() + kPgdHeaderLead + pgd3_entry_bytes(ensemble) * (k - 2), e, ensemble);
}

// The count lies at byte 25, where an hour-index record has its hour.
int32_t inv_get_count(std::span<const unsigned char> rec) {
    return get_i32(rec.data() + 25);
}
void inv_put_count(std::span<unsigned char> rec, int32_t m) {
    put_i32(rec.data() + 25, m);
}

InvHourRecord inv_get_hour(std::span<const unsigned char> rec) {
    const unsigned char* p = rec.data();
    // The order must follow the members of InvHourRecord.
    return {get_chars<25>(p), get_i32(p + 25), get_i32(p + 29), get_i32(p + 33)};
}
// Writes bytes 0 to 36; the rest of the record stays as the caller left it.
void inv_put_hour(std::span<unsigned char> rec, const InvHourRecord& h) {
    unsigned char* p = rec.data();
    put_chars(p, h.file);
    put_i32(p + 25, h.hour);
    put_i32(p + 29, h.first);
    put_i32(p + 33, h.last);
}

// Fields are packed without padding, hence the reads by byte offset. The record must hold 57
// bytes, or 85 with v4; otherwise e.v4 stays zero.
InvEntry inv_get_entry(std::span<const unsigned char> rec, bool v4) {
    const unsigned char* p = rec.data();
    InvEntry e;
    e.text = get_chars<25>(p);
    e.hour = get_i32(p + 25);
    e.level = get_chars<4>(p + 29);
    e.param = get_chars<8>(p + 33);
    e.word1 = get_i32(p + 41);
    e.real1 = get_f32(p + 45);
    e.real2 = get_f32(p + 49);
    e.record = get_i32(p + 53);
    if (v4)
        for (int n = 0; n < 7; ++n)
            e.v4[n] = get_i32(p + 57 + 4 * n);
    return e;
}
void inv_put_entry(std::span<unsigned char> rec, const InvEntry& e, bool v4) {
    unsigned char* p = rec.data();
    put_chars(p, e.text);
    put_i32(p + 25, e.hour);
    put_chars(p + 29, e.level);
    put_chars(p + 33, e.param);
    put_i32(p + 41, e.word1);
    put_f32(p + 45, e.real1);
    put_f32(p + 49, e.real2);
    put_i32(p + 53, e.record);
    if (v4)
        for (int n = 0; n < 7; ++n)
            put_i32(p + 57 + 4 * n, e.v4[n]);
}

std::string run_directory_name(int32_t year, int32_t month, int32_t day, int32_t hour) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d-%02d", year, month, day, hour);
    // A date such as 2024-03-07-06 fills the 13 characters; wider numbers are cut.
    return std::string(buf).substr(0, 13);
}

FixedText<25> inventory_name(const C45& name) {
    std::string n = name.left_justified().trimmed();
    if (const auto dot = n.rfind('.'); dot != std::string::npos) n = n.substr(dot + 1);
    n = FixedText<25>(n).trimmed();
    // Cut to 25 again: a part of up to 21 characters keeps all of ".INV", one of 23 only ".I".
    return FixedText<25>(n + ".INV");
}

} // namespace nimbo
