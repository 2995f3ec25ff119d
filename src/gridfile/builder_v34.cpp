/*
 * Turns the header file of one processed grid data set into working directory entries, shared
 * navigation state and an hour index of its field files. GRDDRX3 clears the shared flags and calls
 * build, which takes a slot, opens the file, and then either keeps the stored directory or walks
 * the record groups into lists and writes a new one. Both ways fill INVTAB through
 * read_hour_index, which must come before check_field_files because that takes its hour count and
 * inventory name from INVTAB. Results pass mostly through the global blocks FILBLK, GRDHDR,
 * NAVBLK, KGDBLK and DIRSEL, so the order of the steps matters.
 */
#include "gridfile/builder_v34.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "core/nav/kgds_words.h"
#include "core/text/datetime.h"
#include "gridfile/buildsteps.h"
#include "gridfile/pgdfile_v3.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

// Why the run directory of a run date holds no inventory `inv_name`: the
// run directory follows from the header's run date, and a damaged date
// names no directory or one that does not hold the run.
std::string missing_inventory(const std::string& inv_name, int32_t year, int32_t month, int32_t day,
                              int32_t hour) {
    const std::string date = run_date_words(year, month, day, hour);
    if (!is_run_date(year, month, day, hour))
        return "ITS RUN DATE " + date +
               " IS NO DATE, SO NO RUN DIRECTORY HOLDS ITS FIELD INVENTORY " + inv_name;
    return "ITS FIELD INVENTORY " + inv_name + " IS NOT IN MODEL\\" +
           run_directory_name(year, month, day, hour) + ", THE RUN DIRECTORY OF ITS RUN DATE " +
           date;
}

} // namespace

namespace nimbo {

nimbo::FileStatus read_hour_index(const C45& name, int32_t year, int32_t month, int32_t day,
                              int32_t hour) {
    // Cleared before anything can fail, so a missing or short inventory leaves no hours of the
    // previous file behind. With K at 0 the loop of check_field_files does not run.
    INVTAB.hour.fill(0);
    INVTAB.first.fill(0);
    INVTAB.last.fill(0);
    INVTAB.K = 0;
    INVTAB.run_dir = run_directory_name(year, month, day, hour);
    INVTAB.inventory = inventory_name(name);

    const std::string inv_name = INVTAB.inventory.trimmed();
    const auto path = resolve_inside(run_directory_path(), inv_name);
    DirectFile inv;
    std::vector<unsigned char> rec(kInventoryRecordBytes);
    // Reading record 1 belongs to the open test: a file too short to hold it is refused in the
    // same way as a missing one.
    if (!path || !inv.open(*path, kInventoryRecordBytes, DirectFile::Mode::Read) ||
        !inv.read(1, rec)) {
        runlog::line("grddrx3 : ERROR OPENING INVENTORY FILE:  " + inv_name);
        WTVLMLN(1, " ERROR OPENING INVENTORY FILE:  " + inv_name);
        const std::string text = "THE DATA FILE " + name.trimmed() + " CANNOT BE READ: " +
                                 missing_inventory(inv_name, year, month, day, hour);
        runlog::line(text);
        show_error(text);
        return kInventoryMissing;
    }
    // The count takes in record 1 itself, so the hours lie in records 2 to m. With m = 5, records
    // 2 to 5 go to subscripts 1 to 4 and K ends at 4; with m of 0 or 1 no hour is read, and that
    // is no failure.
    int32_t m = inv_get_count(rec);
    if (m > kInventorySteps) {
        runlog::line("NIMBOSCAN UNABLE TO PROCESS MORE THAN               2000 FORECAST STEPS");
        m = kInventorySteps;
    }
    for (int32_t j = 2; j <= m; ++j) {
        // K follows each record read, so an inventory that ends early still gives a usable index
        // of the hours before the break.
        if (!inv.read(static_cast<std::size_t>(j), rec)) {
            runlog::line((ListLine("grddrx3 : FIELD INVENTORY ENDS AT RECORD ") << j).str());
            break;
        }
        const InvHourRecord h = inv_get_hour(rec);
        const auto at = static_cast<std::size_t>(j - 1);
        INVTAB.hour[at] = h.hour;
        INVTAB.first[at] = h.first;
        INVTAB.last[at] = h.last;
        INVTAB.K = j - 1;
    }
    return nimbo::kNoFailure;
}

nimbo::FileStatus check_field_files(const C60& name, const PgdHeader& first) {
    // Four bytes for each point of the window, both ends counted: columns 1 to 93 and rows 1 to 65
    // give 4 * 93 * 65 = 24180 bytes.
    const int64_t record_bytes =
        4 * int64_t{first.IXE - first.IXS + 1} * int64_t{first.JYE - first.JYS + 1};
    const std::string inv_name = INVTAB.inventory.trimmed();
    const auto path = resolve_inside(run_directory_path(), inv_name);
    FileReader in(path ? *path : std::filesystem::path(), std::ios::binary);
    const std::vector<unsigned char> inv{std::istreambuf_iterator<char>(in), {}};
    // Gives record n, counted from 1, or an empty span when it does not lie whole in the
    // inventory. For n = 0 the unsigned offset wraps, but n < 1 is tested first and the offset is
    // not used.
    const auto record = [&](int64_t n) -> std::span<const unsigned char> {
        const auto at = static_cast<std::size_t>(n - 1) * kInventoryRecordBytes;
        if (n < 1 || at + kInventoryRecordBytes > inv.size()) return {};
        return std::span(inv).subspan(at, kInventoryRecordBytes);
    };
    for (int32_t j = 2; j <= INVTAB.K + 1; ++j) {
        const auto index = record(j);
        if (index.empty()) break;
        const InvHourRecord h = inv_get_hour(index);
        int64_t last = 0;
        // The entries need not be in record order, so the highest record number is sought: entries
        // pointing to records 3, 7 and 5 give last = 7, and the field file must hold 7 * 24180 =
        // 169260 bytes.
        for (int64_t r = std::max(1, h.first); r <= h.last; ++r) {
            const auto entry = record(r);
            if (entry.empty()) break;
            last = std::max<int64_t>(last, inv_get_entry(entry, false).record);
        }
        const auto field = resolve_inside(run_directory_path(), h.file.trimmed());
        if (last < 1 || !field) continue;
        // A file whose size cannot be read counts as 0 bytes, and since last is at least 1 here it
        // is refused as cut short.
        const int64_t bytes = file_bytes(*field);
        if (const nimbo::FileStatus s =
                refuse_cut_file("THE FIELD FILE " + h.file.trimmed() + " OF " + name.trimmed(),
                                last * record_bytes, bytes);
            s != nimbo::kNoFailure)
            return s;
        // Long enough is not sufficient: 170000 bytes hold seven grids of 24180 and 740 bytes
        // over, which shows that the window and the records disagree.
        if (bytes % record_bytes != 0) {
            const std::string text =
                "THE DATA FILE " + name.trimmed() +
                " CANNOT BE READ: " + window_words(first.IXS, first.IXE, first.JYS, first.JYE) +
                " GIVES GRIDS OF " + std::to_string(record_bytes) + " BYTES, BUT ITS FIELD FILE " +
                h.file.trimmed() + " HOLDS " + std::to_string(bytes) +
                " BYTES, NO WHOLE NUMBER OF THEM";
            runlog::line(text);
            WTVLMLN(1, text);
            show_error(text);
            return kOpenError;
        }
    }
    return nimbo::kNoFailure;
}

} // namespace nimbo

namespace {

// The work of one build; returns the status before the end step.
nimbo::FileStatus build(const C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work,
                    int32_t max_dir, int32_t& istart, int32_t& next_free) {
    // Taken before take_slot, which may already overwrite NAVBLK.IPJTYP from a stored slot;
    // finish_build compares against this note.
    const NavNote before = note_navigation();
    FILBLK.slot_name = C45(name.view().substr(0, 45));

    // The open-error exit writes its pairs of lines from the code of the
    // step that failed on.
    auto open_error = [&](int32_t code) { return open_failure("grddrx3", name, code); };

    SlotStart start;
    if (!take_slot(start, istart)) return kFileFailed;

    // Record 1, then the header file with its true record length.
    OpenedFile file;
    const OpenStep step = open_data_file(name, {pgd3_layout, pgd3_header_bytes}, file);
    if (step == OpenStep::kCutShort) return kCutShort;
    if (step == OpenStep::kHeader) return refuse_header("grddrx3", name, file.fault, 989);
    // The code sets how many pairs of lines open_failure writes: 988 gives three, 989 gives two.
    if (step != OpenStep::kDone) return open_error(step == OpenStep::kFirstRecord ? 988 : 989);
    const PgdHeader& first = file.first;
    const bool ensemble = file.ensemble;
    std::vector<unsigned char>& rec = file.rec;

    // The call also puts the description in force into KGDBLK.KGDS, whichever way it decides. On
    // the kept path the run date and navigation are those take_slot restored from the slot record,
    // so neither the walk nor navigate_file_grid runs.
    if (keeps_directory(start, file)) {
        if (const nimbo::FileStatus s =
                read_hour_index(FILBLK.slot_name, FILBLK.run_year, FILBLK.run_month, FILBLK.run_day,
                                FILBLK.run_hour);
            s != nimbo::kNoFailure)
            return s;
    } else {
        FILBLK.data_open = true;
        nimbo::OwnFile ensprob;
        if (ensemble) ensprob = start_ensprob();
        NAVBLK.fixed_interval = 0;
        NAVBLK.build_word = 1;
        note_run(first);

        // The group walk: the groups follow each other NRECFL records
        // apart. A kept slot's pointer is its place among the kept slots.
        DirectoryLists d;
        // Headers and fields share one count. A named header, two fields and an empty slot use up
        // 1, 2 and 3, and the next named header gets 4.
        int64_t kept = 0;
        PgdHeader h = first;
        const std::size_t records = file.data.records();
        for (int64_t S = 1, group = 1; S <= static_cast<int64_t>(records); ++group) {
            // The comma expression decodes the header between the two tests. NRECFL of at least 2
            // makes S advance on each pass, and the header must fit the record because the slot
            // entries are read from rec alone.
            if (!file.data.read(static_cast<std::size_t>(S), rec) ||
                (pgd_get_header(rec, h), h.NRECFL < 2) ||
                pgd3_header_bytes(h.NRECFL, ensemble) > file.layout.IFLNTH) {
                runlog::line("grddrx3 : ERROR READING GRID FILE:  " + name.trimmed() +
                             fmt_i(group, 6));
                WTVLMLN(1, " ERROR READING GRID FILE:  " + name.trimmed());
                return kOpenError;
            }
            if (const std::string fault = field_after_last_slot(rec, h.NRECFL, ensemble, S,
                                                                pgd3_header_bytes, pgd3_get_entry);
                !fault.empty())
                return refuse_header("grddrx3", name, fault, 989);
            // A model of blanks or of four zero bytes marks a header that is not counted, so the
            // pointers after it do not move up.
            const bool no_model =
                h.IMODEL.blank() ||
                get_i32(reinterpret_cast<const unsigned char*>(h.IMODEL.data())) == 0;
            if (!no_model) d.add_header(h.IMODEL, h.IGDSIZ, h.JYE, ++kept);
            for (int32_t k = 2; k <= h.NRECFL; ++k) {
                const Pgd3Entry e = pgd3_get_entry(rec, k, ensemble);
                // Written ahead of the empty test, so an empty slot of an ensemble file gets its
                // line too.
                if (ensemble)
                    ensprob << ensprob_line(e.hour, e.param, e.level, e.kind, e.lower, e.upper)
                            << '\n';
                if (e.empty()) continue;
                d.add_field(e.param, stored_level_word(e.level), e.hour, ++kept);
            }
            S += h.NRECFL;
            // Records after the last one in use are not walked: with NRECFL = 8 and LSTREC = 16
            // the groups start at 1 and 9, and S = 17 ends the walk.
            if (S > h.LSTREC) break;
        }
        if (settle_lists(d, max_dir, work, name) != nimbo::kNoFailure) return kFileFailed;
        runlog::line(
            (ListLine("GRDDRX3: NPM,NLV,NFH = ") << DIRSEL.NBRPRM << DIRSEL.NBRLVL << DIRSEL.NBRFHR)
                .str());
        // The run directory follows the header read last.
        if (const nimbo::FileStatus s =
                read_hour_index(FILBLK.slot_name, h.year, h.month, h.day, h.hour);
            s != nimbo::kNoFailure)
            return s;
        if (DIRSEL.NBRFHR == 0) {
            runlog::line("grddrx3 : NO FIELDS IN GRID FILE:  " + name.trimmed());
            WTVLMLN(1, " NO FIELDS IN GRID FILE:  " + name.trimmed());
            return kFileFailed;
        }

        Kgds& K = KGDBLK.KGDS;
        log_description(" GRID DESCRIPTION SECTION =        ", K);
        if (const nimbo::FileStatus s = navigate_file_grid(K, NavRules::Version34, name);
            s != nimbo::kNoFailure)
            return s;
        // Settled before write_directory, which copies OBSFLG into the slot record.
        OBSFLG = K[kgds::kSubKind] == 0 ? K[kgds::kVersion] : 0;
        NAVBLK.projection_copy = NAVBLK.IPJTYP;
        // Noted first, since write_directory receives next_free by reference and istart must stay
        // at the beginning of this directory.
        istart = next_free;
        write_directory(start.slot, name, istart, file.layout.IGDREC, d, work, next_free);
    }
    // A version-3 field file holds one record of the stored window's reals
    // per field.
    if (NAVBLK.version == 3 && !KGDBLK.CGRFLG) {
        if (const nimbo::FileStatus s = check_field_files(name, first); s != nimbo::kNoFailure)
            return s;
    }

    KGDBLK.saved_KGDS = KGDBLK.KGDS;
    const nimbo::FileStatus status = finish_build(before, istart, true, nx, ny);
    FILBLK.data_open = false;
    return status;
}

} // namespace

void GRDDRX3(const C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work, int32_t max_dir,
             int32_t& istart, int32_t& next_free, nimbo::FileStatus& status) {
    trace((ListLine("grddrx3 (grddir) start ") << KGDBLK.CGRFLG).str());
    // Cleared ahead of build, because a reusable slot puts its own stored WAFSFLG and LSTREC back
    // during take_slot.
    FILBLK.data_open = false;
    KGDBLK.WAFSFLG = 0;
    GRDHDR.LSTREC = 0;
    status = build(name, nx, ny, work, max_dir, istart, next_free);
    FILBLK.data_open = false;
    // The particular failure number survives only in this log line; the caller gets kFileFailed.
    if (builder_failure(status)) {
        runlog::line(
            (ListLine("grddrx3 : ERROR OPENING GRID FILE - ERROR = ") << status.number()).str());
        status = kFileFailed;
    }
    trace((ListLine("grddrx3 (grddir) end ") << status.number()).str());
}
