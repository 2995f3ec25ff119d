// Version-1 processed grid data files and their directory builder. A
// version-1 file carries no grid description: its four-character model code
// names the grid, looked up whole in DATA\MAPTYPE.DAT or by its 4th
// character in GRIB\GRID.DAT. Header records are directories of 20-byte
// entries (entry 1 the file's lead); the grids are PAK181-packed as in
// version 2, but the record length has no 2000-point floor.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "gridfile/pgdfile.h"
#include "gridfile/statuses.h"

namespace nimbo {

inline constexpr int32_t kPgd1EntryBytes = 20;
// Bytes of record 1 the builder reads first: the lead and entry 2's date.
inline constexpr int32_t kPgd1FirstRead = 36;

// Entry 1 of a header record.
struct Pgd1Lead {
    C4 IMODEL;
    int32_t IGDSIZ = 0;
    int16_t IXS = 0, IXE = 0, JYS = 0, JYE = 0;
    int16_t NRECFL = 0, LSTREC = 0;
};
// Entries 2..NRECFL: one grid slot each.
struct Pgd1Entry {
    C4 param;                                       // four blanks, 0 or 9999: an empty slot
    C4 level;                                       // "0000" is the surface
    int16_t year = 0, month = 0, day = 0, hour = 0; // run date; the year may have two digits
    int16_t fhour = 0;
    int16_t count = 0; // record count; the last entry's is the file's last record
    bool empty() const;
};
Pgd1Lead pgd1_get_lead(std::span<const unsigned char> rec);
void pgd1_put_lead(std::span<unsigned char> rec, const Pgd1Lead& l);
// Entry k (2..NRECFL) of a header record.
Pgd1Entry pgd1_get_entry(std::span<const unsigned char> rec, int32_t k);
void pgd1_put_entry(std::span<unsigned char> rec, int32_t k, const Pgd1Entry& e);

// Records per grid and record length: the window's points with no floor,
// IFLNTH the even part of L.
PgdLayout pgd1_layout(const Pgd1Lead& l);

// The run year of a version-1 entry with four digits: two-digit years by
// the century rule, 100-199 as years since 1900, others as they stand.
int32_t pgd1_year(int32_t year);

// One line of DATA\MAPTYPE.DAT.
struct MapTypeLine {
    C4 code;
    float GLONVT = 0, GPOLEI = 0, GPOLEJ = 0, GMESHL = 0, TRULAT = 0;
    int32_t IMAX = 0, JMAX = 0;
    C4 IPJTYP;
};
std::optional<MapTypeLine> parse_maptype_line(std::string_view line);

} // namespace nimbo

// status out: kNoFailure, kFileOpenedOtherGrid (its navigation differs from
// the previous file's), kFileFailed (the reason is in the log).
void GRDDRX1(const nimbo::C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work,
             int32_t max_dir, int32_t& istart, int32_t& next_free, nimbo::FileStatus& status);
