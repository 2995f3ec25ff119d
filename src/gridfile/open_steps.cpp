#include "gridfile/open_steps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>

#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "core/state/run_flags.h"
#include "gridfile/field_check.h"
#include "gridfile/grddir.h"
#include "gridfile/gridmatch.h"
#include "gridfile/levellists.h"
#include "gridfile/map_field_checks.h"
#include "gridfile/open_slots.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "gridfile/request_fit.h"
#include "gridfile/routes.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"
#include "kit/kit.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"

namespace fs = std::filesystem;
using namespace nimbo;

void nimbo::show_open_line(std::string_view text, int16_t row, int32_t mode) {
    C78 line;
    WTVLMMSG(line, text, row, mode);
}

std::optional<OpenExit> nimbo::check_open_slot(bool new_file) {
    C60& name = OPNSTA.name;
    if (new_file) {
        if (slots_in_use() >= kMaxSlots) {
            OPNSTA.message = "MAXIMUM FILES OPEN";
            return OpenExit::Plain;
        }
        if (slot_holding(C45(name.view().substr(0, 45))) != 0) {
            OPNSTA.message = "FILE ALREADY OPENED";
            return OpenExit::Plain;
        }
        STSBLK.file_added = true;
    } else {
        SlotRecord s;
        if (!read_slot(FILBLK.current_file, s) || s.name.blank()) {
            OPNSTA.message = "ERROR OPENING FORECAST FILE";
            return OpenExit::Plain;
        }
        name = s.name;
        OPNSTA.message = " Change forecast data file:";
    }
    show_open_line(OPNSTA.message.trimmed() + "  " + name.trimmed(), 2, 0);
    return std::nullopt;
}

std::optional<OpenExit> nimbo::check_file_size(const fs::path& file, const std::string& full,
                                               const C60& name) {
    MSCBLK.ENSPRBLTY = false;
    runlog::line("GRDOPN: CHECK TO MAKE SURE FILE SIZE IS NOT 0 BYTES.");
    runlog::line("FILE = " + full);
    std::error_code ec;
    const auto size = fs::is_regular_file(file, ec) ? fs::file_size(file, ec) : 0;
    if (!fs::is_regular_file(file, ec) || ec) return OpenExit::OpenFailure;
    if (size == 0) {
        runlog::line("ERROR OPENING DATA FILE - FILE SIZE 0 BYTES  FILE= " + name.trimmed());
        // The open's reason, in place of the name prompt it was given.
        OPNSTA.message = "ERROR OPENING DATA FILE - FILE SIZE 0 BYTES";
        WMessageBox(kButtonsOk, kIconNone, 1,
                    "ERROR OPENING DATA FILE - FILE SIZE 0 BYTES. \rCHECK FOR CORRECT DATA "
                    "PROCESSING.",
                    "Error");
        return OpenExit::Done; // kFileFailed
    }
    runlog::line((ListLine("FILE SIZE = ") << static_cast<long long>(size)).str());
    return std::nullopt;
}

namespace {

bool plan_view() {
    return MODBLK.xsect_size == 1 && MODBLK.tsect_size == 1;
}

// The grid change is said once with a pause of about a second: a file of
// another projection or longitude has had it with the grid matching's
// line; this line then stands without a pause of its own.
void show_other_grid(bool paused) {
    if (!OPNSTA.returning) {
        show_open_line(">>>>- Forecast data file                    different SIZE/TYPE -<<<< ", 2,
                       0);
        if (!paused && !is_headless()) TWAIT(-1);
    }
    MODBLK.new_grid = true;
}

MapGrid place_of_display_grid() {
    const NavBlk& n = NAVBLK;
    return {n.IPJTYP,      n.IMAX,        n.JMAX, n.ALAT11, n.ALON11, n.file.GMESHL,
            n.file.GLONVT, n.file.TRULAT, n.IXS,  n.IXE,    n.JYS,    n.JYE};
}

bool same_place(const MapGrid& a, const MapGrid& b) {
    const auto near = [](float x, float y) { return std::fabs(x - y) <= 1.0e-3f; };
    return a.IPJTYP == b.IPJTYP && a.IMAX == b.IMAX && a.JMAX == b.JMAX &&
           near(a.ALAT11, b.ALAT11) && near(a.ALON11, b.ALON11) && near(a.GMESHL, b.GMESHL) &&
           near(a.GLONVT, b.GLONVT) && near(a.TRULAT, b.TRULAT) && a.IXS == b.IXS &&
           a.IXE == b.IXE && a.JYS == b.JYS && a.JYE == b.JYE;
}

// A file of the projection on display but on another grid (other size,
// corner or mesh) gets a map of its own on a plan view: the map of the
// grid before would cut it, or miss it. A section keeps its line, which
// the new grid's window is taken along.
void take_other_grid_of_same_projection() {
    if (OPNSTA.grid_differs || OPNSTA.running_total <= 1 || KGDBLK.CGRFLG || !NAVBLK.own_format ||
        !plan_view())
        return;
    if (same_place(OPNSTA.map_grid, place_of_display_grid())) return;
    runlog::line("GRDOPN: GRID SIZE OR PLACE DIFFERENT - RECALCULATING GRID");
    show_other_grid(false);
    OPNSTA.grid_differs = true;
}

} // namespace

bool nimbo::files_share_map(int16_t a, int16_t b) {
    if (a == b || KGDBLK.CGRFLG) return true;
    SlotRecord sa, sb;
    // A slot without a file is the file word's to refuse.
    if (!read_slot(a, sa) || !read_slot(b, sb) || sa.name.blank() || sb.name.blank()) return true;
    const auto place = [](const SlotRecord& s) {
        return MapGrid{s.IPJTYP, s.IMAX,   s.JMAX, s.ALAT11, s.ALON11, s.GMESHL,
                       s.GLONVT, s.TRULAT, s.IXS,  s.IXE,    s.JYS,    s.JYE};
    };
    return same_place(place(sa), place(sb));
}

std::vector<int16_t> nimbo::files_off_common_map() {
    const int16_t n = FILBLK.open_count;
    int16_t common = 1;
    int32_t most = 0;
    for (int16_t a = 1; a <= n; ++a) {
        int32_t sharing = 0;
        for (int16_t b = 1; b <= n; ++b)
            sharing += files_share_map(a, b) ? 1 : 0;
        if (sharing > most) {
            most = sharing;
            common = a;
        }
    }
    std::vector<int16_t> apart;
    for (int16_t f = 1; f <= n; ++f)
        if (!files_share_map(common, f)) apart.push_back(f);
    return apart;
}

std::optional<OpenExit> nimbo::match_display_grid(bool new_file, C60& name,
                                                  const std::string& full) {
    // A GEMPAK file's grid is known once its directory is built.
    if (OPNSTA.running_total >= 1 && !NAVBLK.gempak) {
        nimbo::GridFitStatus match = kGridsNotCompared;
        GRIDMATCH(new_file ? 1 : 0, name, 0, full, match);
        if (match == kGridsFit) OPNSTA.grid_differs = false;
        if (match == kGridsDiffer) OPNSTA.grid_differs = true;
        if (OPNSTA.grid_differs) {
            if (plan_view()) {
                show_other_grid(match == kGridsDiffer);
            } else {
                name = new_file ? "SELECT FILE" : "CHANGE FILE";
                return OpenExit::Plain;
            }
        }
    }
    return std::nullopt;
}

void nimbo::place_file(bool new_file, const FileLead& lead, const C45& slot_name, int32_t& nx,
                       int32_t& ny, bool& slot_given) {
    if (KGDBLK.CGRFLG) {
        nx = KGDBLK.custom_nx;
        ny = KGDBLK.custom_ny;
    } else {
        nx = lead.IXE - lead.IXS + 1;
        ny = lead.JYE - lead.JYS + 1;
    }
    GRDHDR.nx = nx;
    GRDHDR.ny = ny;

    if (new_file) {
        ++OPNSTA.running_total;
        // The directory builders take the first free slot; so does the opener.
        const SlotChoice choice = DIRBUILD.started ? find_slot(slot_name) : SlotChoice{1, false};
        FILBLK.current_file = static_cast<int16_t>(choice.slot);
        FILBLK.file_open_word = static_cast<int16_t>(choice.slot);
        FILBLK.slot_name = slot_name;
        slot_given = true;
    }
    FILBLK.grid_pointer = 2;
}

std::optional<OpenExit> nimbo::build_file_directory(const C60& name, const C45& slot_name,
                                                    int32_t& nx, int32_t& ny,
                                                    nimbo::FileStatus& status) {
    status = nimbo::kNoFailure;
    // The builders fill what they use of it: not cleared, its pages are
    // touched only as far as a directory reaches.
    const auto work = std::make_unique_for_overwrite<int16_t[]>(kMaxDirectory);
    GRDDIR(name, nx, ny, {work.get(), kMaxDirectory}, NAVBLK.version, status);
    // A GEMPAK file the program cannot display is refused with its reason;
    // it is not offered for deletion.
    if (build_failed(status)) return NAVBLK.gempak ? OpenExit::Plain : OpenExit::ReadFailure;
    if (NAVBLK.gempak) {
        GRDHDR.nx = nx;
        GRDHDR.ny = ny;
        if (status == kFileOpenedOtherGrid) OPNSTA.grid_differs = true;
    }
    // A kind without a builder yet leaves no directory behind; the file may
    // be sound, so it is not offered for deletion.
    const bool built = NAVBLK.own_format ? slot_holding(slot_name) != 0 : NAVBLK.gempak_dir;
    if (!built) {
        status = kFileFailed;
        OPNSTA.message = "ERROR READING FORECAST FILE";
        return OpenExit::Plain;
    }
    return std::nullopt;
}

std::optional<OpenExit> nimbo::check_map_fields(const C60& name, int32_t nx, int32_t ny,
                                                nimbo::FileStatus& status) {
    if (NAVBLK.own_format) {
        // A file that leaves its map fields to its description lacks none:
        // only its navigation can fail. Its latitudes are asked for into no
        // memory: the navigation says whether it places every point,
        // without placing a large grid's every point. A file that stores
        // them has them read and checked a band of rows at a time.
        const bool navigated = KGDBLK.saved_KGDS[kgds::kMapFields] == kNavigatedMapFields;
        const StoredMapFields stored =
            navigated ? StoredMapFields{} : read_stored_map_fields(nx, ny);
        FieldStatus ier = stored.latitudes;
        if (navigated) CHEKIT(C8("ALAT"), {}, nx, ny, C4(" SFC"), 0, ier);
        runlog::line(
            (ListLine("grdopn: CHECKIT IER,NEWSZTP = ") << ier.number() << OPNSTA.grid_differs)
                .str());
        if (ier != kNoFailure) {
            status = kFileNoLatLon;
            OPNSTA.message = navigated
                                 ? "THE GRID'S NAVIGATION CANNOT PLACE ITS POINTS"
                                 : "ATTEMPTED TO OPEN A DATA FILE WITHOUT  INTERNAL LAT/LON VALUES";
            OPNSTA.refusal = missing_latitudes_reason() + " - " + name.trimmed();
            runlog::line(OPNSTA.refusal);
            return OpenExit::Done;
        }
        // Stored map fields that no grid has, or that put the points
        // elsewhere than the description does, would draw every field
        // wrongly.
        if (!stored.positions.empty()) runlog::line(stored.positions);
        if (const std::string& why = stored.fault; !why.empty()) {
            status = kFileNoLatLon;
            OPNSTA.message = "ITS MAP FIELDS CANNOT BE ITS GRID'S";
            OPNSTA.refusal = "THE DATA FILE " + name.trimmed() + " CANNOT BE DRAWN: " + why;
            runlog::line(OPNSTA.refusal);
            return OpenExit::Done;
        }
    }
    return std::nullopt;
}

void nimbo::show_file_map(bool new_file, const C60& name, nimbo::FileStatus& status) {
    take_other_grid_of_same_projection();
    if (!OPNSTA.grid_differs && OPNSTA.running_total == 1) {
        status = nimbo::kNoFailure;
        gridfile_routes().setqcn(999, 999, 999);
    } else if (!OPNSTA.grid_differs) {
        gridfile_routes().subset();
    } else {
        status = nimbo::kNoFailure;
        gridfile_routes().setqcn(999, 999, 999);
        status = kFileOpenedOtherGrid;
    }
    OPNSTA.map_grid = place_of_display_grid();

    FILBLK.grid_pointer = 2;
    WRKNAM.data_open = true;
    SlotRecord current;
    if (read_slot(FILBLK.current_file, current)) {
        char lists = '0';
        SAVLVTM(lists);
        if (new_file) fit_request_to_file();
    }
    if (const std::string told =
            new_file && NAVBLK.own_format ? reconversion_notice(name.trimmed()) : std::string();
        !told.empty()) {
        runlog::line(told);
        WTVLMLN(2, told);
        outcome::notice(told);
    }
}
