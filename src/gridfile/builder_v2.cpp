/*
 * Builds the directory and navigation of a version-2 grid data file, whose grid description,
 * unlike version 1's, needs no model-code table here. GRDDRX2 resets the shared flags and calls
 * build, which takes a slot, opens and checks the file, then either keeps the old directory or
 * walks the header records into a DirectoryLists and writes a new one. Both ways meet in a common
 * finish. For observation files match_fronts then looks for a front bulletin, using the run date
 * held in FILBLK.
 */
#include "gridfile/builder_v2.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "core/nav/earth.h"
#include "core/nav/kgds_words.h"
#include "core/text/charpack.h"
#include "gridfile/buildsteps.h"
#include "gridfile/front_folder.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"
#include "kit/messagebox.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

// The navigation of the file's grid; the 144-column global grid at
// longitude 0 gets its scanning mode first. Returns 0 or a build status.
nimbo::FileStatus derive_navigation(Kgds& K, const C60& name) {
    // Gives the words their one-based numbers: k(11) is K[10].
    auto k = [&](int n) -> int32_t& { return K[n - 1]; };
    const std::string_view m = GRDHDR.IMODEL.view().substr(0, 3);
    // A model code starting with ECW takes this branch whatever word 100 holds. The mode is filled
    // in only when it is 0, and before navigate_file_grid is given the description.
    if (wafs_kind(K, GRDHDR.IMODEL, NavRules::Version2) == 0 && (k(100) == 2 || m == "ECW")) {
        runlog::line("GRDDRX2: GFS GRID 002 TEST...");
        if (k(11) == 0) k(11) = 192;
        runlog::line((ListLine("FINAL SCANNING MODE FLAG: ") << k(11)).str());
    }
    return navigate_file_grid(K, NavRules::Version2, name);
}

// Looks for the front bulletin of an observation file's run time under the
// front folder of the settings (line 4), allowing for a bulletin up to three
// hours older; keeps its name and the valid time it matched with.
void match_fronts() {
    // Cleared first so that a match from an earlier file cannot remain when this one finds none.
    FRNMATCH = {};
    const std::string folder = front_folder();
    if (folder.empty()) return;
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception, and the search ends without a match.
    for (const auto& e : fs::directory_iterator(resolve(folder), ec))
        if (e.is_regular_file(ec)) files.push_back(e.path());
    // Directory order is unspecified, so the names are sorted before the list is cut to 100 and
    // before a file's place in it is kept as its number.
    std::sort(files.begin(), files.end());
    if (files.size() > 100) files.resize(100);

    // The first line starting with VALID decides for the whole file. Its digits are read from
    // column 6 in pairs: "VALID 051218" gives month 5, day 12 and hour 18. A short line or one
    // without digits there makes the file no candidate.
    auto valid_time = [](const fs::path& p, int& month, int& day, int& hour) {
        FileReader in(p);
        for (std::string l; std::getline(in, l);) {
            if (l.rfind("VALID", 0) != 0) continue;
            if (l.size() < 12) return false;
            try {
                month = std::stoi(l.substr(6, 2));
                day = std::stoi(l.substr(8, 2));
                hour = std::stoi(l.substr(10, 2));
            } catch (...) {
                return false;
            }
            return true;
        }
        return false;
    };
    // The hour is the outer loop, so an exact match in any file beats an older bulletin earlier in
    // the list. A run hour of 12 tries 12, 11, 10 and 9.
    for (int t = 0; t < 4; ++t) {
        const int want_hour = FILBLK.run_hour - t;
        for (std::size_t i = 0; i < files.size(); ++i) {
            int month = 0, day = 0, hour = 0;
            if (!valid_time(files[i], month, day, hour)) continue;
            if (month == FILBLK.run_month && day == FILBLK.run_day && hour == want_hour) {
                runlog::line("grddrx2 : FOUND A FRONT MATCH!!!");
                FRNMATCH.matched = true;
                FRNMATCH.number = static_cast<int32_t>(i + 1);
                FRNMATCH.name = files[i].filename().string();
                FRNMATCH.month = month;
                FRNMATCH.day = day;
                FRNMATCH.hour = want_hour;
                return;
            }
        }
    }
}

// The work of one build; returns the status before the end step.
nimbo::FileStatus build(const C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work,
                    int32_t max_dir, int32_t& istart, int32_t& next_free) {
    const NavNote before = note_navigation();
    FILBLK.slot_name = C45(name.view().substr(0, 45));

    auto open_error = [&] { return open_failure("grddrx2", name); };

    // The slot: the file's old slot or the first free one.
    SlotStart start;
    if (!take_slot(start, istart)) return kFileFailed;

    // Record 1, then the file with its true record length.
    OpenedFile file;
    const OpenStep step = open_data_file(name, {pgd_layout, pgd_header_bytes}, file);
    // A file cut short keeps its own status and a bad header is refused with its reason; every
    // other failure counts as an open error.
    if (step == OpenStep::kCutShort) return kCutShort;
    if (step == OpenStep::kHeader) return refuse_header("grddrx2", name, file.fault, 0);
    if (step != OpenStep::kDone) return open_error();
    const PgdHeader& first = file.first;
    const bool ensemble = file.ensemble;
    std::vector<unsigned char>& rec = file.rec;
    // The run date titles every picture of the file: one that is no date
    // is refused, as a version-3 file's is.
    if (!is_run_date(first.year, first.month, first.day, first.hour))
        return refuse_header("grddrx2", name,
                             "ITS RUN DATE " +
                                 run_date_words(first.year, first.month, first.day, first.hour) +
                                 " IS NO DATE",
                             0);

    // A kept directory needs no walk, but the common finish below still runs for it.
    if (keeps_directory(start, file)) {
    } else {
        nimbo::OwnFile ensprob;
        if (ensemble) ensprob = start_ensprob();
        NAVBLK.fixed_interval = 0;

        // The group walk.
        note_run(first);
        const int32_t G = first.NRECFL;
        const int32_t R = file.layout.IGDREC;
        DirectoryLists d;
        // A copy, because each group's header is read over it while first must keep the values of
        // record 1.
        PgdHeader h = first;
        // G and R stay those of record 1 for the whole walk: with G = 50 and R = 3 the headers are
        // records 1, 149 and 297. The end is tested against the last record named by the header
        // just read.
        for (int64_t r = 1, q = 0;; ++q) {
            if (!file.data.read(static_cast<std::size_t>(r), rec)) return open_error();
            // Tested before the group is decoded, so none of its entries are listed when the file
            // is refused.
            if (const std::string fault =
                    field_after_last_slot(rec, G, ensemble, r, pgd_header_bytes, pgd_get_entry);
                !fault.empty())
                return refuse_header("grddrx2", name, fault, 0);
            pgd_get_header(rec, h);
            header_to_state(h);
            // Keeps the shared entry count equal to the G that the walk steps by, whatever this
            // header says.
            GRDHDR.NRECFL = G;
            d.add_header(h.IMODEL, h.IGDSIZ, h.JYE, q * G + 1);
            for (int32_t k = 2; k <= G; ++k) {
                const PgdEntry e = pgd_get_entry(rec, k, ensemble);
                // Written before the blank test, so the ensemble list has a line for empty slots
                // too.
                if (ensemble)
                    ensprob << ensprob_line(e.hour, C8(e.param.view()), e.level, e.kind, e.lower,
                                            e.upper)
                            << '\n';
                if (e.param.blank()) continue;
                // Skipped slots still count in the pointer q x G + k, which is a place among all
                // slots.
                d.add_field(C8(e.param.view()), stored_level_word(e.level), e.hour, q * G + k);
            }
            r += static_cast<int64_t>(G - 1) * R + 1;
            if (r > h.LSTREC) break;
        }
        if (settle_lists(d, max_dir, work, name) != nimbo::kNoFailure) return kFileFailed;

        // A reference, so a scanning mode set by derive_navigation lands in the shared description
        // and in the copy saved below. The log line comes first and shows the words before that
        // change.
        Kgds& K = KGDBLK.KGDS;
        log_description(" GRID DESCRIPTION SECTION =        ", K);
        if (const nimbo::FileStatus s = derive_navigation(K, name); s != nimbo::kNoFailure) return s;

        // The version word counts as an observation kind only when the sub-kind is 0; the values 1
        // to 3 start the front search below.
        OBSFLG = K[kgds::kSubKind] == 0 ? K[kgds::kVersion] : 0;
        NAVBLK.projection_copy = NAVBLK.IPJTYP;
        istart = next_free;
        write_directory(start.slot, name, istart, R, d, work, next_free);
    }

    // Common finish, also for a reused directory.
    KGDBLK.saved_KGDS = KGDBLK.KGDS;
    const GridNav& f = NAVBLK.file;
    runlog::line((ListLine("GRDDRX2: GMESHL,GLONVT,ALAT11,ALON11,TRULAT 1 = ")
                  << f.GMESHL << f.GLONVT << NAVBLK.ALAT11 << NAVBLK.ALON11 << f.TRULAT)
                     .str());
    const nimbo::FileStatus status = finish_build(before, istart, true, nx, ny);
    NAVBLK.build_word = 1;
    // Runs after the status is settled, so a missing bulletin never makes the build fail.
    if (OBSFLG >= 1 && OBSFLG <= 3) match_fronts();
    return status;
}

} // namespace

void GRDDRX2(const C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work, int32_t max_dir,
             int32_t& istart, int32_t& next_free, nimbo::FileStatus& status) {
    trace("grddrx2 (grddir) start ");
    GRDHDR.LSTREC = 0;
    KGDBLK.WAFSFLG = 0;
    status = build(name, nx, ny, work, max_dir, istart, next_free);
    // The detailed number goes to the log and the caller sees only kFileFailed; other statuses
    // pass through unchanged.
    if (builder_failure(status)) {
        runlog::line(
            (ListLine("grddrx2: ERROR OPENING GRID FILE - ERROR = ") << status.number()).str());
        status = kFileFailed;
    }
    trace((ListLine("grddrx2 (grddir) end ") << DIRSEL.NBRLVL).str());
}
