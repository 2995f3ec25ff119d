// The open file's tables in the working directory (gridfile/workdir.h).
//
// GDFHRS, GDLVLS and GDPRMS read the hour, level and parameter tables of
// the open file (DIRSEL's ISTART and counts) into the caller's array, at
// most `capacity` entries. kNoFailure; kListEmpty when the file has no entries
// (or its table cannot be read); table_cut_at(capacity) when the table is
// longer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "core/io/binio.h"
#include "gridfile/statuses.h"

namespace nimbo {
// The statuses of the table reads and the look-ups that carry a count, the
// numbers they have always logged as the look-up's IER: a table longer than
// the room, cut at the `room` entries read; a key not in a table of `count`
// entries; a parameter listed in a table of `count` entries with no grid at
// the hour and level looked up.
constexpr FileListStatus table_cut_at(int32_t room) {
    return FileListStatus::from_number(room);
}
constexpr FileListStatus key_not_listed(int32_t count) {
    return FileListStatus::from_number(count);
}
constexpr FileListStatus listed_without_grid(int32_t count) {
    return FileListStatus::from_number(-count);
}
} // namespace nimbo

void GDFHRS(std::span<int16_t> hours, int32_t capacity, nimbo::FileListStatus& status);
void GDLVLS(std::span<nimbo::C4> codes, int32_t capacity, nimbo::FileListStatus& status);
void GDPRMS(std::span<nimbo::C8> names, int32_t capacity, nimbo::FileListStatus& status);

namespace nimbo {
// True when the open file's parameter table lists the name (at any level
// and hour); false too when the table cannot be read.
bool in_parameter_table(const C8& name);
// True when the converters' table DATA\GRIBPARM.DAT gives the name to a
// parameter (the name of a PARM or FIELD line): a field some data file may
// hold.
bool in_conversion_table(const C8& name);
// The unit in which the program shows the parameter `name`, as the first
// PARM or FIELD line of DATA\GRIBPARM.DAT naming it gives it after its "#"
// ("m", "hPa", "J/kg"), upper-cased; empty when no line gives one.
std::string conversion_table_unit(std::string_view name);
// Reads record n of GRIDRCTY.DAT as 64 two-byte words.
bool read_directory_words(int64_t n, std::span<int16_t, 64> words);

// The records of GRIDRCTY.DAT that one look-up reads, or one walk through
// many: the file opened at the first record that is not kept (while reads
// are kept, core/io/reads_kept.h), once.
class DirectoryRecords {
  public:
    // Whether record n can be had: kept, or the file open.
    bool ready(int64_t n);
    // Record n into rec (its 300 bytes); false when the file cannot be
    // opened or the record read.
    bool read(int64_t n, std::span<unsigned char> rec);
    // Record n as 64 two-byte words.
    bool words(int64_t n, std::span<int16_t, 64> words);
    // While reads are kept, records n to n + count - 1 read in one piece
    // and kept, for a walk through them to take from: one call to the
    // system in place of one a record. Nothing where the file ends first.
    void keep_ahead(int64_t n, int64_t count);

  private:
    DirectFile f_;
    bool tried_ = false, open_ = false;
};
} // namespace nimbo
