/*
 * Opens and closes grid files and turns access numbers into file numbers. GD_OPEN looks for the
 * name among the entries of GDTBLK; for a new name it calls GD_OFIL, which opens the file through
 * the data-management layer, checks it step by step, fills its entry and builds the time list and
 * column lookup. Where GD_OFIL can name a reason for a refusal, it leaves it in
 * DMTBLK.refused_label. GD_CLOS finds its entry through GD_FCHK, and close_file resets it.
 */
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "core/format/fixed_text.h"
#include "core/format/fortran_format.h"
#include "gempak/dm/access.h"
#include "gempak/dm/search.h"
#include "gempak/grid/gd_file.h"
#include "gempak/grid/gd_internal.h"
#include "gempak/records.h"
#include "gempak/status_trace.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using nimbo::gd::GdFile;
using nimbo::gd::kMaxFiles;

namespace {

// The order counts as much as the names: the time list reads keys[0] and keys[1] as a column's
// time, and the sorted list takes keys[4] (GLV1) and keys[6] (GVCD).
constexpr std::array<std::string_view, nimbo::gd::kGridKeys> kColumnKeys = {
    "GDT1", "GTM1", "GDT2", "GTM2", "GLV1", "GLV2", "GVCD", "GPM1", "GPM2", "GPM3"};

// Why the file's keys are not a grid file's (one row key, the ten column
// keys above): the label words that count and place them (12-13 and 16-17)
// are damaged. Empty when they are.
std::string grid_keys_fault(int32_t iflno) {
    int32_t nrkeys = 0, nckeys = 0;
    nimbo::GempakStatus ier;
    std::array<nimbo::C4, nimbo::dm::kMaxKeys> rows{}, cols{};
    DM_KEYS(iflno, nrkeys, rows, nckeys, cols, ier);
    const bool grid =
        ier == nimbo::kNoFailure && nrkeys == 1 && nckeys == nimbo::gd::kGridKeys &&
        std::equal(kColumnKeys.begin(), kColumnKeys.end(), cols.begin(),
                   [](std::string_view want, const nimbo::C4& have) { return have == want; });
    if (grid) return {};
    return "ITS KEYS ARE NOT A GRID FILE'S: ITS LABEL COUNTS " + std::to_string(nrkeys) +
           " ROW KEYS AND " + std::to_string(nckeys) +
           " COLUMN KEYS (WORDS 12 AND 16, BYTES 44-47 AND 60-63), WHERE A GRID FILE HAS 1 AND " +
           std::to_string(nimbo::gd::kGridKeys) +
           " NAMED GDT1 TO GPM3, OR THEIR PLACES (WORDS 13 AND 17, BYTES 48-51 AND 64-67) ARE "
           "DAMAGED";
}

// The file number of the first entry that holds what is asked; 0 for none.
template <class Holds> int32_t entry_where(Holds&& holds) {
    const auto held = std::find_if(GDTBLK.files.begin(), GDTBLK.files.end(), holds);
    return held == GDTBLK.files.end() ? 0 : static_cast<int32_t>(held - GDTBLK.files.begin()) + 1;
}

// Copies min(room, the block's size, the span's size) words.
void copy_block(std::span<const float> block, int32_t room, std::span<float> out) {
    // A negative room is raised to 0 before the cast, which would otherwise make it a huge size.
    // For a block of 20 words, room 10 and a span of 4, 4 words are copied; an empty span, as
    // GD_OPEN passes to GD_OFIL, takes none.
    const auto n =
        std::min({static_cast<std::size_t>(std::max(room, 0)), block.size(), out.size()});
    std::copy_n(block.begin(), n, out.begin());
}

} // namespace

namespace nimbo::gd {

GempakStatus close_file(int32_t iflno) {
    nimbo::GempakStatus ier;
    DM_CLOS(iflno, ier);
    // The entry is reset even when the close fails, so anything still needed from it must be taken
    // before this call.
    GDTBLK.file(iflno) = GdFile{};
    return ier;
}

} // namespace nimbo::gd

void GD_OPEN(std::string_view filnam, bool wrtflg, int32_t ianlsz, int32_t inavsz, int32_t& iacss,
             std::span<float> anlblk, std::span<float> rnvblk, int32_t& maxgrd,
             nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("GD_OPEN", iret);
    iacss = 0;
    maxgrd = 0;
    iret = nimbo::kNoFailure;
    const std::string name(filnam.substr(0, nimbo::len_trim(filnam)));
    if (name.empty()) {
        iret = nimbo::kGdBlankName;
        return;
    }
    // The name is compared without its trailing blanks. A match skips the open: the caller gets
    // the access number the file already has, and the entry's write flag stays as it was.
    int32_t iflno = entry_where([&](const GdFile& f) { return f.name == name; });
    if (iflno == 0) {
        int32_t navsz = 0, anlsz = 0, hdrsz = 0, ncol = 0;
        nimbo::GempakStatus ier;
        GD_OFIL(name, wrtflg, false, iflno, navsz, {}, anlsz, {}, hdrsz, ncol, ier);
        if (ier != nimbo::kNoFailure) {
            // Only the cut-short status passes through. Other refusals, such as kGdNoNavigation,
            // reach the caller as kGdCannotOpen, and the finer reason is left to refused_label.
            iret = ier == nimbo::kGdCutShort ? nimbo::kGdCutShort : nimbo::kGdCannotOpen;
            return;
        }
        // The file is already open at this point, so it has to be closed again. Closing does not
        // lower the counter: the limit is on access numbers given out in total, not on files open
        // at once.
        if (GDTBLK.last_access >= nimbo::gd::kMaxAccess) {
            // The refusal is the status; a failing close adds nothing to it.
            nimbo::ignore_status(nimbo::gd::close_file(iflno));
            iret = nimbo::kGdAccessExhausted;
            return;
        }
        GdFile& f = GDTBLK.file(iflno);
        f.max_grids = ncol;
        f.access = ++GDTBLK.last_access;
        f.name = name;
    }
    const GdFile& f = GDTBLK.file(iflno);
    iacss = f.access;
    maxgrd = f.max_grids;
    copy_block(f.analysis, std::min(ianlsz, nimbo::gd::kAnalysisWords), anlblk);
    copy_block(f.navigation, std::min(inavsz, nimbo::gd::kNavWords), rnvblk);
}

void GD_OFIL(std::string_view filnam, bool wrtflg, bool shrflg, int32_t& igdfln, int32_t& navsz,
             std::span<float> rnvblk, int32_t& ianlsz, std::span<float> anlblk, int32_t& ihdrsz,
             int32_t& maxgrd, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("GD_OFIL", iret);
    (void)shrflg; // files are never shared
    igdfln = navsz = ianlsz = ihdrsz = maxgrd = 0;
    iret = nimbo::kNoFailure;
    int32_t iflno = 0, iftype = 0, ifsrce = 0, nrow = 0, ncol = 0, nprt = 0, nfhdrs = 0;
    nimbo::GempakStatus ier;
    DM_OPEN(filnam, wrtflg, false, iflno, iftype, ifsrce, nrow, ncol, nprt, nfhdrs, ier);
    // The file number now holds another file, or none: its entry is void.
    if (iflno >= 1 && iflno <= kMaxFiles) GDTBLK.file(iflno) = GdFile{};
    // What of the label was damaged, where the label reader named nothing.
    std::string& why = DMTBLK.refused_label;
    // Words are counted from 1 and bytes from 0, with four bytes to a word: word 8 starts at byte
    // 4 * 7 = 28, and word 25 ends at byte 99. The same sum gives the other byte ranges in these
    // texts.
    if (ier == nimbo::kDmBadCount && why.empty())
        why = "ITS LABEL (WORDS 8-25, BYTES 28-99) COUNTS FILE HEADERS, ROWS, COLUMNS, KEYS OR "
              "PARTS BELOW 0 OR BEYOND WHAT A FILE HOLDS";
    else if (ier == nimbo::kDmBadMachineKind && why.empty())
        why = "ITS MACHINE KIND (LABEL WORD 26, BYTES 100-103) IS NONE OF 2 TO 11";
    else if (ier != nimbo::kNoFailure && ier != nimbo::kDmOutsideFile &&
             ier != nimbo::kDmCannotOpen && why.empty())
        why = "ITS LABEL (BYTES 28-123) POINTS TO TABLES THAT DO NOT READ (STATUS " +
              std::to_string(ier.number()) + ")";
    if (ier != nimbo::kNoFailure) {
        // -7: its tables or records run past its end.
        iret = ier == nimbo::kDmOutsideFile ? nimbo::kGdCutShort : nimbo::kGdCannotOpen;
        return;
    }
    GdFile& f = GDTBLK.file(iflno);
    f.marker = iflno;
    f.write = wrtflg;
    f.max_grids = ncol;
    // Serves the refusals once the file is open. close_file resets the entry that f refers to, so
    // a refusal must be the last step; the output arguments then still hold the zeros set at the
    // start.
    const auto refuse = [&](nimbo::GempakStatus status) {
        // The refusal is the status; a failing close adds nothing to it.
        nimbo::ignore_status(nimbo::gd::close_file(iflno));
        iret = status;
    };

    nimbo::dm::DmPart part;
    DM_PART(iflno, "GRID", part, ier);
    if (iftype != 3)
        DMTBLK.refused_label = "ITS FILE TYPE (LABEL WORD 24, BYTES 92-95) IS " +
                               std::to_string(iftype) + ", NOT A GRID FILE'S 3";
    else if (ier != nimbo::kNoFailure)
        DMTBLK.refused_label =
            "IT HOLDS NO GRID PART: ITS PART TABLE (LABEL WORDS 19-20) IS DAMAGED";
    if (iftype != 3 || ier != nimbo::kNoFailure) return refuse(nimbo::kGdNotGridFile);
    // KX and KY at least.
    if (part.lenhdr < 2 || part.lenhdr > nimbo::gd::kMaxGridHeader) {
        DMTBLK.refused_label = "ITS GRID HEADERS ARE " + std::to_string(part.lenhdr) +
                               " WORDS LONG, NOT 2 TO " +
                               std::to_string(nimbo::gd::kMaxGridHeader) +
                               ": ITS PART TABLE (LABEL WORDS 19-20) IS DAMAGED";
        return refuse(part.lenhdr < 2 ? nimbo::kGdNotGridFile : nimbo::kGdHeaderTooLong);
    }
    if (std::string fault = grid_keys_fault(iflno); !fault.empty()) {
        DMTBLK.refused_label = std::move(fault);
        return refuse(nimbo::kGdNotGridFile);
    }
    // KX and KY count in the stored length but not in the entry's: a part with 4 header words
    // gives 2 here.
    f.header_length = part.lenhdr - 2;

    DM_RFHR(iflno, "NAVB", f.navigation, f.navigation_count, ier);
    if (ier != nimbo::kNoFailure) {
        DMTBLK.refused_label = "ITS NAVIGATION (FILE HEADER NAVB) DOES NOT READ: ITS FILE-HEADER "
                               "TABLE (LABEL WORDS 9-10, BYTES 32-39) IS DAMAGED";
        return refuse(nimbo::kGdNoNavigation);
    }
    DM_RFHR(iflno, "ANLB", f.analysis, f.analysis_count, ier);
    if (ier != nimbo::kNoFailure) {
        // Unlike the navigation, the analysis block may be missing: the file is still accepted,
        // with a block of zeros and a count of 0.
        f.analysis.fill(0.0f);
        f.analysis_count = 0;
    }

    const nimbo::gd::TimeCount count = nimbo::gd::build_time_list(iflno);
    // The counts are needed because f.times stops growing at kMaxTimes and cannot show that a file
    // goes past it. A file exactly at a limit passes this test.
    if (count.times > nimbo::gd::kMaxTimes || count.grids > nimbo::gd::kMaxGrids) {
        nimbo::runlog::line(nimbo::ListLine("GD_OFIL: ")
                            << std::string(filnam) << " holds" << count.times << " grid times and"
                            << count.grids
                            << " grids; at most 2000 times and 32000 grids can be read");
        DMTBLK.refused_label = "IT HOLDS " + std::to_string(count.times) + " GRID TIMES AND " +
                               std::to_string(count.grids) + " GRIDS; AT MOST " +
                               std::to_string(nimbo::gd::kMaxTimes) + " TIMES AND " +
                               std::to_string(nimbo::gd::kMaxGrids) + " GRIDS CAN BE READ";
        return refuse(nimbo::kGdCannotOpen);
    }
    nimbo::gd::build_lookup(iflno);

    igdfln = iflno;
    navsz = f.navigation_count;
    ianlsz = f.analysis_count;
    ihdrsz = f.header_length;
    maxgrd = f.max_grids;
    copy_block(f.navigation, navsz, rnvblk);
    copy_block(f.analysis, ianlsz, anlblk);
}

void GD_CLOS(int32_t iacss, nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    // GD_OPEN gives access number 0 when it fails, so closing that number does nothing and
    // succeeds.
    if (iacss == 0) return;
    int32_t iflno = 0;
    GD_FCHK(iacss, iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    if (nimbo::gd::close_file(iflno) != nimbo::kNoFailure) iret = nimbo::kGdCloseFailed;
}

void GD_FCHK(int32_t iacss, int32_t& igdfln, nimbo::GempakStatus& iret) {
    igdfln = 0;
    iret = nimbo::kNoFailure;
    if (iacss <= 0) {
        iret = nimbo::kGdNotOpen;
        return;
    }
    int32_t iflno = entry_where([&](const GdFile& f) { return f.access == iacss; });
    // Access numbers are tried first. A number that no entry holds may still be a file number, as
    // GD_OFIL returns: up to kMaxFiles it is used as it stands, provided that its entry is marked
    // open, and above that it is unknown.
    if (iflno == 0) {
        if (iacss > kMaxFiles) {
            iret = nimbo::kGdNoSuchAccess;
            return;
        }
        iflno = iacss;
    }
    if (GDTBLK.file(iflno).marker < 0) {
        iret = nimbo::kGdNotOpen;
        return;
    }
    igdfln = iflno;
}
