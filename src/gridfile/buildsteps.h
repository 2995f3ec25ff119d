// Steps the directory builders of every file version share: the data file's
// path, the slot record as state and back, the lists a group walk collects,
// the working-directory tables, navigation from a grid description and the
// common finish of a build.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "core/io/binio.h"
#include "gridfile/gridnav.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/own_files.h"
#include "gridfile/statuses.h"

namespace nimbo {

// The navigation noted at the start of a build, to tell whether the grid
// changed.
struct NavNote {
    C4 word;
    float GLONVT, GPOLEI, GPOLEJ, GMESHL, TRULAT;
    bool operator==(const NavNote&) const = default;
};
NavNote note_navigation();

// Longitude in thousandths of a degree, folded to -180000..180000.
inline int32_t fold_lon(int32_t x) {
    return x > 180000 ? x - 360000 : x;
}
inline constexpr float kNinth = 0.11111111f; // km from thousandths of a degree

// The data directory of the settings with a trailing separator.
std::string data_directory();
// The data file's full path: the name as it stands when it holds ":\",
// else below the data directory.
std::string data_file_path(const C60& name);

// The file's slot (FILBLK's slot name): its old slot or the first free one.
// An old slot whose directory can be reused has its slot record read back
// into the state, and its description and ISTART kept. False with the
// "LIMIT 99" box when all slots hold other files.
struct SlotStart {
    int32_t slot = 0;
    bool reusable = false;
    int32_t stored_lstrec = 0, stored_nrecfl = 0;
    Kgds stored_kgds{};
};
bool take_slot(SlotStart& s, int32_t& istart);

// The slot record as the state of the open file (a reused directory), and
// the state as a slot record.
void state_from_slot(const SlotRecord& s);
SlotRecord slot_from_state(const C60& name, int32_t istart, int32_t igdrec);

// The lead of a header record into GRDHDR (NRECFL excepted).
void header_to_state(const PgdHeader& h);

// A data file of version 2, 3 or 4 opened for its directory: its path, the
// file at its true record length, a record of it, its first header, the
// layout the header gives and whether it is an ensemble file.
struct OpenedFile {
    std::string full;
    DirectFile data;
    std::vector<unsigned char> rec;
    PgdHeader first;
    PgdLayout layout;
    bool ensemble = false;
    std::string fault; // why the header was refused
};

// How far opening a data file came.
enum class OpenStep {
    kDone,
    kFirstRecord, // record 1 cannot be opened or read
    kHeader,      // the header contradicts itself (`fault` says how)
    kReopen,      // the file cannot be opened at its record length
    kCutShort,    // the file ends before its records (refuse_cut_file said so)
};

// How a version lays its file out: the layout of a header's window, and
// the bytes of its header records.
struct PgdVersion {
    PgdLayout (*layout)(int16_t ixs, int16_t ixe, int16_t jys, int16_t jye, int32_t igdsiz,
                        bool ensemble);
    int64_t (*header_bytes)(int32_t nrecfl, bool ensemble);
};

// Opens the data file `name` of `version`: its path into FILBLK (not yet
// open), record 1 read and its header checked against the layout of its
// version; the header and layout become the state of the open file (header
// lead, NRECFL, packed words, ensemble flag, record lengths) and the file
// is opened at its true record length with `f.rec` sized to one record, and
// checked to hold the records its header names.
OpenStep open_data_file(const C60& name, const PgdVersion& version, OpenedFile& f);

// True when the directory the slot kept serves the opened file again (the
// file ends where it did, with as many slots per group, and is no
// ensemble file): the description is
// then the one kept, else the file's own (KGDBLK.KGDS).
bool keeps_directory(const SlotStart& start, const OpenedFile& f);

// A builder's exit when the data file cannot be opened or read: a pair of
// lines, the log's naming the builder, for each code from `code` (the step
// that failed) to 990, or one pair without a code; kOpenError.
FileStatus open_failure(std::string_view builder, const C60& name, int32_t code = 0);

// A file of the data file (`file`: "THE DATA FILE X", as the user is told)
// that ends before the records its header or inventory names: it was cut
// short, its last hours are gone. Said in a box, on the text rows and in
// the log; kCutShort, or 0 when it holds `need` bytes. `otherwise`: the
// other cause the user is told of ("ITS GRID SIZE ... IS DAMAGED").
FileStatus refuse_cut_file(const std::string& file, int64_t need, int64_t have,
                       std::string_view otherwise = {});
// The bytes of a file (0 when it cannot be read).
int64_t file_bytes(const std::filesystem::path& p);

// The run date of the header into FILBLK, and the window words on the log.
void note_run(const PgdHeader& first);

// Refuses a header whose words cannot describe a readable file: the reason,
// or empty when the header is sound. Record lengths must fit the 16-bit
// word of the slot record.
std::string header_fault(const PgdHeader& h, int32_t igdrec, int32_t iflnth, int64_t header_bytes);
// A header refused for `fault`: said in a box ("THE DATA FILE X CANNOT BE
// READ: " and the fault) and on the log, then the builder's open-error
// exit (open_failure) from `code`.
FileStatus refuse_header(std::string_view builder, const C60& name, const std::string& fault,
                     int32_t code);

void show_error(const std::string& text);

// A header's run date as its bytes give it ("(BYTES 24-31: YEAR, MONTH,
// DAY, HOUR) 2011 13 8 0"), and whether it is a date.
std::string run_date_words(int32_t year, int32_t month, int32_t day, int32_t hour);
bool is_run_date(int32_t year, int32_t month, int32_t day, int32_t hour);

// The fault of one slot k after the count: a field of printable text
// there, named; empty for an empty slot.
std::string slot_after_count(int32_t nrecfl, int64_t record_number, int32_t k,
                             std::string_view param, const C4& level, int16_t hour);
// Why header record `record_number`, whose groups hold `nrecfl` slots,
// goes on with a field after its last slot: the slot count (bytes 16-19)
// was made smaller and would leave the fields after it out of the
// directory, or read grids as headers. A record the converter wrote holds
// zeros or blanks there. `get(rec, k, ensemble)` reads slot k of the
// version, which needs `bytes(k, ensemble)` bytes of the record. Empty when
// no field follows.
template <class Entry>
std::string field_after_last_slot(std::span<const unsigned char> rec, int32_t nrecfl,
                                  bool ensemble, int64_t record_number,
                                  int64_t (*bytes)(int32_t, bool),
                                  Entry (*get)(std::span<const unsigned char>, int32_t, bool)) {
    for (int32_t k = std::max(nrecfl, 1) + 1; bytes(k, ensemble) <= static_cast<int64_t>(rec.size());
         ++k) {
        const Entry e = get(rec, k, ensemble);
        if (const std::string fault = slot_after_count(nrecfl, record_number, k, e.param.view(),
                                                       e.level, e.hour);
            !fault.empty())
            return fault;
    }
    return {};
}

// ENSPROB.DSP started afresh, and one of its lines.
nimbo::OwnFile start_ensprob();
std::string ensprob_line(int16_t hour, const C8& param, const C4& level, int16_t kind, float lower,
                         float upper);
// The description's words on one log line.
void log_description(std::string_view lead, const Kgds& K);

// One slot of the group walk.
struct SlotEntry {
    C8 param;
    C4 level;
    int16_t hour = 0;
    int64_t pointer = 0; // the grid pointer the directory gives the slot
    bool header = false; // slot 1 of its group
};

// What a group walk collects: every kept slot, and the distinct parameters,
// levels and hours in order of first appearance.
struct DirectoryLists {
    std::vector<SlotEntry> slots;
    std::vector<C8> params;
    std::vector<C4> levels;
    std::vector<int16_t> hours;

    // Slot 1 of a group: the model name, the grid-size word and JYE stand in
    // the slot; never in the distinct lists.
    void add_header(const C4& model, int32_t igdsiz, int16_t jye, int64_t pointer);
    // A grid slot; a level "0000" is entered as " SFC".
    void add_field(const C8& param, C4 level, int16_t hour, int64_t pointer);
};

// Counts into DIRSEL, the 16-bit limits of the tables checked (refusals go
// to the log and the text band), the lists sorted. 0 or 999.
FileStatus settle_lists(DirectoryLists& d, int32_t max_dir, std::span<int16_t> work, const C60& name);

// Writes the slot record, the description, the tables and one presence
// block per hour. A field missing from the sorted lists is logged with
// "ERROR CREATING FIELD INVENTORY -- " and shown once in a box.
void write_directory(int32_t slot, const C60& name, int32_t istart, int32_t igdrec,
                     const DirectoryLists& d, std::span<int16_t> work, int32_t& next_free);

// A projection (word 1) refused, or empty when the navigation draws it. The
// stored window outside the grid its description gives (words 2 and 3),
// or empty when it lies within.
std::string projection_fault(const Kgds& K);
std::string window_outside_grid(const Kgds& K, int16_t ixs, int16_t ixe, int16_t jys, int16_t jye);

// Navigation of a version-2 to -4 file's grid from its description through
// the shared derivation (gridfile/gridnav.h): WAFS grids by word 100 (with
// their "WAFS GRID VERSION n" line), all others once the model word's
// grid-type letter is listed in GRIB\GRID.DAT. A description, projection or
// window that cannot place the points is refused with the word at fault
// (in a box and on the log). Returns kNoFailure or a build status.
FileStatus navigate_file_grid(Kgds& K, NavRules rules, const C60& name);

// The common finish: CNTBLK's copies and window corners, the navigation of
// a custom display grid when one is active and `custom` allows it, the
// window into NAVBLK and SUBWIN, the model word and ISTART; the look-up
// cache is reset. Returns kNoFailure, or kFileOpenedOtherGrid when the
// navigation differs from `before`.
FileStatus finish_build(const NavNote& before, int32_t istart, bool custom, int32_t& nx, int32_t& ny);

} // namespace nimbo
