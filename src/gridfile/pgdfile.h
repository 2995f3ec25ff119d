// The processed grid data file, version 2: the header record of a record
// group, its slot entries, and the arithmetic that turns the header words
// into records per grid, record length and record addresses.
//
// The file is a direct-access file of IFLNTH-byte records numbered from 1,
// in record groups of NRECFL slots: slot 1 is the group's header record,
// slots 2..NRECFL are grids of IGDREC records each. A grid pointer counts
// slots over all groups from 1, header slots included.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"
#include "core/io/binio.h"
#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h" // map_fields_exact
#include "gridfile/records.h"

namespace nimbo {

// The part of a packed grid to unpack, in stored-grid indices (column 1 is
// the stored window's first column), and the stride.
struct Pak181Window {
    int32_t nxs = 0, nys = 0; // stored grid
    int32_t istart = 1, iend = 0, jstart = 1, jend = 0;
    int32_t stride = 1;
};

// Bytes of a header record before its slot entries.
inline constexpr int32_t kPgdHeaderLead = 442;
// Bytes of record 1 the builder reads before it knows the record length.
inline constexpr int32_t kPgdFirstRead = 750;

// The lead and description of a header record.
struct PgdHeader {
    C4 IMODEL;          // model name; its 4th character is the grid-type letter
    int32_t IGDSIZ = 0; // values of one grid, or records of one grid
    int16_t IXS = 0, IXE = 0, JYS = 0, JYE = 0;     // stored window of the model grid
    int32_t NRECFL = 0;                             // slots per record group, header slot included
    int32_t LSTREC = 0;                             // last record in use
    int16_t year = 0, month = 0, day = 0, hour = 0; // run date, four-digit year
    Kgds kgds{};          // grid description; word 99 version, word 100 sub-kind
    int32_t spare432 = 0; // carried, not interpreted
    int32_t ensemble = 0; // 1: ensemble-probability file
    int16_t spare440 = 0; // carried, not interpreted
};

// One slot entry: 10 bytes, or 20 in an ensemble-probability file.
struct PgdEntry {
    C4 param; // four blanks: an empty slot
    C4 level; // "0000" is the surface
    int16_t hour = 0;
    int16_t kind = 0;           // ensemble files: event kind 1-5
    float lower = 0, upper = 0; // ensemble files: event bounds
};

// The level word under which the program knows a level code stored in a
// processed data file (of version 2, 3 or 4). Files converted before
// heights above the ground had words of their own keep such a height as
// "H" and tens of metres ("H008", 80 m): it reads as the height's own word
// (" 80M"), since "H030" names a height above sea level that the program
// computes and no file keeps. Every other code, and a height of 1000 m or
// more, stands as stored.
C4 stored_level_word(const C4& stored);

inline int32_t pgd_entry_bytes(bool ensemble) {
    return ensemble ? 20 : 10;
}
// Bytes the header record of a group of `nrecfl` slots needs (counted
// wide: a damaged count can be any 32-bit number).
inline int64_t pgd_header_bytes(int32_t nrecfl, bool ensemble) {
    return kPgdHeaderLead + int64_t{pgd_entry_bytes(ensemble)} * (int64_t{nrecfl} - 1);
}
// The largest NRECFL whose header fits in a record of `reclen` bytes.
inline int32_t pgd_max_slots(int32_t reclen, bool ensemble) {
    return reclen < kPgdHeaderLead ? 0 : (reclen - kPgdHeaderLead) / pgd_entry_bytes(ensemble) + 1;
}

// Blank-padded text of N bytes at p, and back.
template <std::size_t N> FixedText<N> get_chars(const unsigned char* p) {
    FixedText<N> t;
    std::memcpy(t.data(), p, N);
    return t;
}
template <std::size_t N> void put_chars(unsigned char* p, const FixedText<N>& t) {
    std::memcpy(p, t.data(), N);
}

// A slot entry at p of either layout: the parameter name (4 or 8 bytes), the
// level, the hour and, in an ensemble-probability file, the event kind and
// bounds.
template <class Entry> Entry get_slot_entry(const unsigned char* p, bool ensemble) {
    constexpr int32_t n = static_cast<int32_t>(decltype(Entry::param)::size());
    Entry e;
    e.param = get_chars<decltype(Entry::param)::size()>(p);
    e.level = get_chars<4>(p + n);
    e.hour = get_i16(p + n + 4);
    if (ensemble) {
        e.kind = get_i16(p + n + 6);
        e.lower = get_f32(p + n + 8);
        e.upper = get_f32(p + n + 12);
    }
    return e;
}
template <class Entry> void put_slot_entry(unsigned char* p, const Entry& e, bool ensemble) {
    constexpr int32_t n = static_cast<int32_t>(decltype(Entry::param)::size());
    put_chars(p, e.param);
    put_chars(p + n, e.level);
    put_i16(p + n + 4, e.hour);
    if (ensemble) {
        put_i16(p + n + 6, e.kind);
        put_f32(p + n + 8, e.lower);
        put_f32(p + n + 12, e.upper);
    }
}

// Records per grid and record length of a file, from its window and grid
// size word.
struct PgdLayout {
    int32_t npts = 0;   // points of the window
    int32_t Y = 0;      // npts, or 2000 for a window of up to 2000 points
    int32_t IGDREC = 0; // records per grid
    int32_t W = 0;      // 16-bit words of one packed grid
    int32_t IFLNTH = 0; // bytes per record (x4 for ensemble files)
};
PgdLayout pgd_layout(int16_t ixs, int16_t ixe, int16_t jys, int16_t jye, int32_t igdsiz,
                     bool ensemble);

// Record number of the header of group q (from 0), and of the first record
// of the grid with pointer p, for NRECFL g and IGDREC r.
int64_t pgd_header_record(int64_t q, int32_t g, int32_t r);
int64_t pgd_grid_record(int64_t p, int32_t g, int32_t r);

// Header records: `rec` holds at least kPgdHeaderLead bytes for the lead and
// as many entries as it has room for.
void pgd_get_header(std::span<const unsigned char> rec, PgdHeader& h);

// A version-1 file holds "MSG0" or "ALAT" within the first 80 bytes of
// record 1 (`lead` may be longer; only those bytes count).
bool pgd_is_version1(std::string_view lead);

// The window of a header's lead as the user is told it: "ITS WINDOW
// (BYTES 8-15: COLUMNS 1 TO 144, ROWS 1 TO 73)".
std::string window_words(int16_t ixs, int16_t ixe, int16_t jys, int16_t jye);
// Why a window (bytes 8-15) cannot be read: it is empty or runs backwards.
std::string window_fault(int16_t ixs, int16_t ixe, int16_t jys, int16_t jye);
// Why the lead of a header record cannot describe a readable file: a grid
// size word (bytes 4-7) beyond 1 to 999999, or a window (bytes 8-15) that
// is empty or runs backwards; the bytes at fault and their numbers, or
// empty when the lead can.
std::string lead_fault(int32_t igdsiz, int16_t ixs, int16_t ixe, int16_t jys, int16_t jye);
void pgd_put_header(std::span<unsigned char> rec, const PgdHeader& h);
// Entry of slot k (2..NRECFL); the record must hold it.
PgdEntry pgd_get_entry(std::span<const unsigned char> rec, int32_t k, bool ensemble);
void pgd_put_entry(std::span<unsigned char> rec, int32_t k, const PgdEntry& e, bool ensemble);

} // namespace nimbo
