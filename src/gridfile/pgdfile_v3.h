// Processed grid data files of versions 3 and 4: the header file (record
// groups as in version 2, slot entries with 8-character parameter names, a
// record length of its own), the run directory MODEL\YYYY-MM-DD-HH below
// the data directory, the field inventory <name>.INV in it, and the field
// files that hold the values (version 3: one grid of 4-byte reals per
// record; version 4: a compressed layout this program does not decode).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/format/fixed_text.h"
#include "gridfile/pgdfile.h"
#include "gridfile/statuses.h"

namespace nimbo {

// The record-length rule of versions 1, 3 and 4: Y values per grid (the
// window's points, or a floor), IGDREC records per grid, W words, and
// IFLNTH = unit x (L div 2) with L = trunc((11 + IGDREC + 2W)/IGDREC + 1.02).
PgdLayout pgd_record_rule(int32_t npts, int32_t Y, int32_t igdsiz, int32_t unit);

// Version 3/4 header file: a window under 5000 points is sized as 7000;
// unit 4, or 16 for an ensemble-probability file.
PgdLayout pgd3_layout(int16_t ixs, int16_t ixe, int16_t jys, int16_t jye, int32_t igdsiz,
                      bool ensemble);

// Slot entry of a version-3/4 header record: 14 bytes, 24 in an
// ensemble-probability file.
struct Pgd3Entry {
    C8 param; // eight blanks, eight zero bytes or 9999: an empty slot
    C4 level; // "0000" is the surface
    int16_t hour = 0;
    int16_t kind = 0;           // ensemble files: event kind
    float lower = 0, upper = 0; // ensemble files: event bounds
    bool empty() const;
};
inline int32_t pgd3_entry_bytes(bool ensemble) {
    return ensemble ? 24 : 14;
}
inline int64_t pgd3_header_bytes(int32_t nrecfl, bool ensemble) {
    return kPgdHeaderLead + int64_t{pgd3_entry_bytes(ensemble)} * (int64_t{nrecfl} - 1);
}
Pgd3Entry pgd3_get_entry(std::span<const unsigned char> rec, int32_t k, bool ensemble);
void pgd3_put_entry(std::span<unsigned char> rec, int32_t k, const Pgd3Entry& e, bool ensemble);

// The field inventory: 100-byte records. Record 1 holds M (hour-index
// records 2..M); each hour-index record names the field file of one
// forecast hour and its entry records.
inline constexpr int32_t kInventoryRecordBytes = 100;
struct InvHourRecord {
    FixedText<25> file; // field file of this hour, in the run directory
    int32_t hour = 0;
    int32_t first = 0, last = 0; // entry records of this hour
};
struct InvEntry {
    FixedText<25> text; // not used to find the field
    int32_t hour = 0;
    C4 level;
    C8 param;
    int32_t word1 = 0;
    float real1 = 0, real2 = 0;
    int32_t record = 0;          // record of the grid in the field file
    std::array<int32_t, 7> v4{}; // version 4 only; v4[1] is the compression word
};
int32_t inv_get_count(std::span<const unsigned char> rec);
void inv_put_count(std::span<unsigned char> rec, int32_t m);
InvHourRecord inv_get_hour(std::span<const unsigned char> rec);
void inv_put_hour(std::span<unsigned char> rec, const InvHourRecord& h);
InvEntry inv_get_entry(std::span<const unsigned char> rec, bool v4);
void inv_put_entry(std::span<unsigned char> rec, const InvEntry& e, bool v4);

// "YYYY-MM-DD-HH" of a run.
std::string run_directory_name(int32_t year, int32_t month, int32_t day, int32_t hour);
// The data-file name's part after its last ".", cut to 25 characters, with
// ".INV" after it when there is room.
FixedText<25> inventory_name(const C45& name);
// The run directory of the open file (INVTAB) below the data directory, as
// a program path.
std::string run_directory_path();
// True when the run directory of the run date holds an inventory of the
// data file `name`, as the run of a version-3 or version-4 file does.
bool run_inventory_exists(const C45& name, int32_t year, int32_t month, int32_t day, int32_t hour);

// Stores the window of a whole field of w.nxs x w.nys values: the rows and
// columns at positions 1, 1+s, 1+2s ... that lie inside the window. An
// exact 0.0 of an ensemble probability becomes -0.0001; with `pres_msl`
// values above 2000 are taken from pascals to hectopascals. `field` holds
// the stored rows from `first_row` on (from 1), as many as it has room for.
void store_window(std::span<const float> field, const Pak181Window& w, bool pres_msl,
                  std::span<float> grid, int32_t ld, int32_t nrows, int32_t first_row = 1);

// The field-file path of the grid reader: finds (hour, level, param) in the
// open file's inventory and stores the window `w` of its field into grid
// (ld x nrows), reading the window's rows alone. kNoFailure, or
// kFieldUnreadable when the field cannot be read (inventory or field file missing, hour or entry not
// in the inventory, a version-4 field).
FieldStatus read_field_file(const C8& param, const C4& level, int16_t hour, const Pak181Window& w,
                            std::span<float> grid, int32_t ld, int32_t nrows);

} // namespace nimbo
