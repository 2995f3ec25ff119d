// The working directory of the open data files: GRIDRCTY.DAT (one slot
// record per open file, then each file's tables of hours, levels, parameters
// and grid pointers) and GRIDGDS.DAT (each slot's grid description), both in
// the program folder. GRDDIR, which hands a build to the builder of the
// file's kind, is gridfile/grddir.h's.
//
// GRIDRCTY.DAT has 300-byte records: records 1-99 are the slots, tables
// begin at record 100. GRIDGDS.DAT has 400-byte records: record n is the
// description of slot n.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/io/binio.h"
#include "gridfile/records.h"

namespace nimbo {

inline constexpr int32_t kSlotRecordBytes = 300;
inline constexpr int32_t kGdsRecordBytes = 400;
inline constexpr int32_t kMaxSlots = 99;
inline constexpr int32_t kFirstTableRecord = 100;
// Pointer words of one hour's block that a build may use.
inline constexpr int32_t kMaxDirectory = 100000;

// One slot record of GRIDRCTY.DAT.
struct SlotRecord {
    C60 name;           // blank: a free slot
    int32_t NRECFL = 0; // below 3: never reused
    int32_t ISTART = 0; // first table record of the file
    C4 IMODEL;
    int16_t LYT = 0, LMT = 0, LDT = 0, HR = 0; // run date
    int32_t IGDSIZ = 0;
    int16_t IXS = 0, IXE = 0, JYS = 0, JYE = 0;
    int32_t LSTREC = 0; // last record of the file when the directory was built
    int16_t IFLNTH = 0; // record length of the data file
    int16_t IGDREC = 0; // records per grid
    C4 IPJTYP;
    float GLONVT = 0, GPOLEI = 0, GPOLEJ = 0, GMESHL = 0, TRULAT = 0, ALAT11 = 0, ALON11 = 0;
    int16_t IMAX = 0, JMAX = 0;
    int32_t NBRPRM = 0, NBRLVL = 0, NBRFHR = 0;
    int32_t WAFSFLG = 0, OBSFLG = 0;
    bool ENSPRBLTY = false;
};

void pack_slot(std::span<unsigned char> rec, const SlotRecord& s);
SlotRecord unpack_slot(std::span<const unsigned char> rec);

// The working files, opened for one piece of work (created when missing).
bool open_directory_file(DirectFile& f);
bool open_gds_file(DirectFile& f);

// Slot n (1..99). A record that cannot be read reads as a free slot.
bool read_slot(int32_t n, SlotRecord& s);
bool write_slot(int32_t n, const SlotRecord& s);
bool read_gds(int32_t n, Kgds& kgds);
bool write_gds(int32_t n, const Kgds& kgds);

// The one slot allocator of the opener and the builders: the first slot
// whose name is blank, or whose name equals `name` on its first 45
// characters, whichever comes first. slot 0: all 99 slots hold other files.
struct SlotChoice {
    int32_t slot = 0;
    bool existing = false; // the slot already holds the file
};
SlotChoice find_slot(const C45& name);

// Blanks slots 1-99 (60 blanks, NRECFL 0).
bool clear_slots();

// Table arithmetic: records of each table and pointer words per hour block.
inline int32_t hour_records(int32_t nbrfhr) {
    return (nbrfhr + 63) / 64;
}
inline int32_t level_records(int32_t nbrlvl) {
    return (nbrlvl + 31) / 32;
}
inline int32_t param_records(int32_t nbrprm) {
    return (nbrprm + 31) / 32;
}
inline int64_t pointer_words(int32_t nbrprm, int32_t nbrlvl) {
    return (static_cast<int64_t>(nbrprm) * nbrlvl + 63) / 64 * 64;
}
// Record of the pointer word for hour index h, level index l and parameter
// index p (all from 1), and its position (1..64) in the record.
struct PointerPlace {
    int64_t record = 0;
    int32_t position = 0;
};
PointerPlace pointer_place(int32_t istart, int32_t nbrfhr, int32_t nbrlvl, int32_t nbrprm,
                           int32_t h, int32_t l, int32_t p);

// Appends the tables of one file at `next_free` (advanced past them): the
// hour, level and parameter tables, then one pointer block per hour (each
// block NPW words; blocks.size() == hours.size() * NPW).
bool write_tables(int32_t& next_free, std::span<const int16_t> hours, std::span<const C4> levels,
                  std::span<const C8> params, std::span<const int16_t> blocks);

// Reads the tables of the file whose slot record is `s` (for listings and
// tests).
struct DirectoryTables {
    std::vector<int16_t> hours;
    std::vector<C4> levels;
    std::vector<C8> params;
    std::vector<int16_t> pointers; // hour blocks one after the other, NPW words each
};
bool read_tables(const SlotRecord& s, DirectoryTables& t);

} // namespace nimbo
