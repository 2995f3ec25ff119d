/*
 * Turns the inventory of a GEMPAK grid file into a directory and sets the shared navigation, grid
 * and file records to match. GRDDRXGEMPAK copies those records, has build do the work, and puts
 * them back if it fails. build keeps a fixed order: refusals drawn from the inventory, then a
 * slot, the records, the navigation and the directory itself. The reason for a refusal travels
 * back in a string, which ends up in the run log and in OPNSTA.
 */
#include "gempak/frontend/directory.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "core/console/statuses.h"
#include "core/format/fortran_format.h"
#include "core/nav/kgds_words.h"
#include "core/text/datetime.h"
#include "gempak/frontend/inventory.h"
#include "gempak/records.h"
#include "gridfile/buildsteps.h"
#include "gridfile/gridnav.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

// The records a build changes, put back when the file is refused.
struct Snapshot {
    // The initialisers copy the global records at the moment the object is made, so it must exist
    // before build writes to any of them. A further record that build comes to change needs a
    // member here and a line in restore.
    NavBlk nav = NAVBLK;
    KgdBlk kgd = KGDBLK;
    GrdHdr hdr = GRDHDR;
    DirSel dir = DIRSEL;
    FilBlk fil = FILBLK;
    SubWin sub = SUBWIN;
    CntBlk cnt = CNTBLK;
    int32_t obs = OBSFLG;
    void restore() const {
        NAVBLK = nav;
        KGDBLK = kgd;
        GRDHDR = hdr;
        DIRSEL = dir;
        FILBLK = fil;
        SUBWIN = sub;
        CNTBLK = cnt;
        OBSFLG = obs;
    }
};

// The most columns or rows a grid can have.
constexpr int32_t kMaxGridSide = 32767;

// A parameter name that takes part in the directory.
bool valid_name(const C8& p) {
    static constexpr char zeros[8] = {};
    return !p.blank() && std::memcmp(p.data(), zeros, 8) != 0 && p.trimmed() != "9999";
}

// Characters [first, first + n) of the name (1-based).
std::string name_part(const C60& name, std::size_t first, std::size_t n) {
    // build takes the model from characters 12 to 14 this way: a name starting 2024011500_GFS
    // gives GFS, which it pads with a blank to four characters.
    return std::string(name.view().substr(first - 1, n));
}

// Why the inventory cannot become a directory; empty when it can.
std::string refusal(const gempak::Inventory& inv) {
    if (inv.open_status == kGdCutShort)
        return "THE FILE ENDS BEFORE ITS RECORDS DO: IT WAS CUT SHORT";
    // The first reason met wins, so the particular ones stand before the general one. The label's
    // reason belongs to the file opened last and is looked at only when opening failed.
    if (inv.open_status != kNoFailure && !DMTBLK.refused_label.empty()) return DMTBLK.refused_label;
    if (inv.open_status != kNoFailure) return "NOT A READABLE GEMPAK GRID FILE";
    if (!inv.converted)
        return "GRID PROJECTION " + inv.projection.substr(0, len_trim(inv.projection)) +
               " IS NOT SUPPORTED";
    if (inv.navigation_status != kNoFailure) return "GRID NAVIGATION CANNOT BE USED";
    if (inv.list_status != kNoFailure) return "GRID LIST CANNOT BE READ";
    return {};
}

// Prints the global records as they stand at the call, so build calls it after the lists, the
// navigation and istart are settled; called sooner, it would log values of the grid before.
void log_slot(const C60& name, int32_t istart) {
    const GridNav& f = NAVBLK.file;
    const auto log = [](std::string_view lead, ListLine values) {
        runlog::line("GRDDRXGEMPAK: " + std::string(lead) + values.str());
    };
    log("NFILE  = ", ListLine(name.trimmed()));
    log("NRECFL = ", ListLine() << GRDHDR.NRECFL);
    log("ISTART = ", ListLine() << istart);
    log("IMODEL = ", ListLine(GRDHDR.IMODEL.str()));
    log("LYT = ", ListLine() << FILBLK.run_year);
    log("LMT = ", ListLine() << FILBLK.run_month);
    log("LDT = ", ListLine() << FILBLK.run_day);
    log("IGDSIZ = ", ListLine() << GRDHDR.IGDSIZ);
    log("IXS,IXE = ", ListLine() << GRDHDR.IXS << GRDHDR.IXE);
    log("JYS,JYE = ", ListLine() << GRDHDR.JYS << GRDHDR.JYE);
    log("LSTREC = ", ListLine() << GRDHDR.LSTREC);
    log("IFLNTH = ", ListLine() << FILBLK.IFLNTH);
    log("IGDREC = ", ListLine() << 1);
    log("IPJTYP = ", ListLine(NAVBLK.IPJTYP.str()));
    log("GLONVT = ", ListLine() << f.GLONVT);
    log("GPOLEI,GPOLEJ = ", ListLine() << f.GPOLEI << f.GPOLEJ);
    log("GMESHL = ", ListLine() << f.GMESHL);
    log("TRULAT = ", ListLine() << f.TRULAT);
    log("ALAT11,ALON11 = ", ListLine() << NAVBLK.ALAT11 << NAVBLK.ALON11);
    log("IMAX,JMAX = ", ListLine() << NAVBLK.IMAX << NAVBLK.JMAX);
    log("NBRPRM = ", ListLine() << DIRSEL.NBRPRM);
    log("NBRLVL = ", ListLine() << DIRSEL.NBRLVL);
    log("NBRFHR = ", ListLine() << DIRSEL.NBRFHR);
    log("WAFSFLG = ", ListLine() << KGDBLK.WAFSFLG);
    log("OBSFLG = ", ListLine() << OBSFLG);
    log("ENSPRBLTY = ", ListLine() << MSCBLK.ENSPRBLTY);
}

// The work of one build: 0, -1, or a refusal's reason in `why`.
nimbo::FileStatus build(const C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work,
                        int32_t& istart, int32_t& next_free, std::string& why) {
    const NavNote before = note_navigation();
    KGDBLK.WAFSFLG = 0;
    FILBLK.slot_name = C45(name.view().substr(0, 45));
    const std::string full = data_file_path(name);
    runlog::line("GRDDRXGEMPAK: NFILE = " + full);
    FILBLK.full_path = full;

    // A working copy: the global description is replaced only once a slot has been taken, so the
    // tests on size and lists run on this one.
    Kgds K = KGDBLK.KGDS;
    gempak::Inventory inv;
    nimbo::GempakStatus ier;
    GDINFO(resolve(full).string(), K, inv, ier);
    nimbo::ignore_status(ier); // the statuses met are in the inventory
    if (why = refusal(inv); !why.empty()) return kFileFailed;
    // A GEMPAK grid has no processed-file version or kind.
    K[kgds::kVersion] = K[kgds::kSubKind] = 0;
    // The limits also protect the arithmetic below: both sides fit the casts to int16_t, and NX *
    // NY is at most 32767 x 32767 = 1,073,676,289, which fits 32 bits.
    const int32_t NX = K[kgds::kNx], NY = K[kgds::kNy];
    // Columns and rows are 16-bit words of the directory and the display.
    if (NX < 2 || NY < 2 || NX > kMaxGridSide || NY > kMaxGridSide)
        return why = "GRID OF " + std::to_string(NX) + " X " + std::to_string(NY) +
                     " POINTS CANNOT BE DISPLAYED",
               kFileFailed;

    // The directory's lists; ordinals count the header entry as 1.
    const C4 model(name_part(name, 12, 3) + " ");
    DirectoryLists d;
    d.add_header(model, NX * NY, static_cast<int16_t>(NY), 1);
    int64_t ordinal = 1;
    // Entry 0 is passed over because add_header has already taken ordinal 1. A skipped name uses
    // up no ordinal: a valid, a blank and a valid name after the header give 2, none and 3.
    for (std::size_t k = 1; k < inv.entries.size(); ++k) {
        const gempak::InventoryEntry& e = inv.entries[k];
        if (!valid_name(e.param)) continue;
        d.add_field(e.param, e.level, e.hour, ++ordinal);
    }
    if (d.params.empty()) return why = "NO GRIDS ON LEVELS THE PROGRAM KNOWS", kFileFailed;
    // Tested before take_slot, so a directory that is too large is refused without a slot being
    // asked for.
    if (pointer_words(static_cast<int32_t>(d.params.size()),
                      static_cast<int32_t>(d.levels.size())) > kMaxDirectory) {
        runlog::line((ListLine(" MAX DIRECTORY SIZE EXCEEDED >>") << kMaxDirectory).str());
        return why = (ListLine("MAX DIRECTORY SIZE EXCEEDED >>") << kMaxDirectory).str(),
               kFileFailed;
    }

    SlotStart start;
    if (!take_slot(start, istart))
        return why = "ERROR - FILE NOT FOUND - LIMIT 99", kFileNoFreeSlot;
    NAVBLK.gempak = true;
    KGDBLK.KGDS = K;

    GRDHDR.IXS = 1;
    GRDHDR.IXE = static_cast<int16_t>(NX);
    GRDHDR.JYS = 1;
    GRDHDR.JYE = static_cast<int16_t>(NY);
    NAVBLK.fixed_interval = 0;
    NAVBLK.build_word = 1;
    runlog::line((ListLine(" GSZ,XS/E,YS/E=") << GRDHDR.IGDSIZ << 1 << NX << 1 << NY).str());

    int32_t date = 0;
    nimbo::TimeStatus st;
    // The date goes in as one number: year 24, month 1, day 15 makes 240115. Widened to 20240115,
    // it gives the year 2024 when divided by 10000; month and day are taken from the inventory.
    TI_YYMD(inv.year * 10000 + inv.month * 100 + inv.day, date, st);
    nimbo::ignore_status(st); // a year not widened is kept as the file gives it
    FILBLK.run_year = static_cast<int16_t>(date / 10000);
    FILBLK.run_month = inv.month;
    FILBLK.run_day = inv.day;
    FILBLK.run_hour = inv.hour;
    runlog::line((ListLine("GRDDRXGEMPAK: YR,MO,DA,HR = ")
                  << FILBLK.run_year << FILBLK.run_month << FILBLK.run_day << FILBLK.run_hour)
                     .str());
    GRDHDR.IMODEL = model;

    runlog::line((ListLine("GRDDRXGEMPAK: NPM,NLV,NFH = ")
                  << static_cast<int32_t>(d.params.size()) << static_cast<int32_t>(d.levels.size())
                  << static_cast<int32_t>(d.hours.size()))
                     .str());
    if (settle_lists(d, kMaxDirectory, work, name) != nimbo::kNoFailure)
        return why = "DIRECTORY TOO LARGE", kFileFailed;

    // Needs IMODEL, so the model is stored in GRDHDR before this step.
    apply_grid_navigation(derive_grid_navigation(K, GRDHDR.IMODEL, NavRules::Version34));
    // Must follow the navigation step, so that the test sees this grid's projection; a fixed
    // interval is kept for LTLN alone.
    if (NAVBLK.IPJTYP != "LTLN") NAVBLK.fixed_interval = 0;
    OBSFLG = 0;
    log_description("GRDDRXGEMPAK: GRID DESCRIPTION SECTION =", K);
    // Keeps the place where this directory begins before next_free is handed to write_directory.
    istart = next_free;
    NAVBLK.projection_copy = NAVBLK.IPJTYP;
    log_slot(name, istart);
    write_directory(start.slot, name, istart, 1, d, work, next_free);

    KGDBLK.saved_KGDS = KGDBLK.KGDS;
    const nimbo::FileStatus status = finish_build(before, istart, false, nx, ny);
    // Both flags are set even when finish_build fails. They lie in FILBLK and NAVBLK, which the
    // caller then restores from its snapshot.
    FILBLK.data_open = false;
    NAVBLK.gempak_dir = true;
    return status;
}

} // namespace

void GRDDRXGEMPAK(const C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work,
                  int32_t& istart, int32_t& next_free, nimbo::FileStatus& status) {
    trace("GRDDRXGEMPAK start");
    const Snapshot kept;
    std::string why;
    status = build(name, nx, ny, work, istart, next_free, why);
    if (nimbo::build_failed(status)) {
        kept.restore();
        runlog::line("GRDDRXGEMPAK: " + name.trimmed() + " NOT OPENED - " + why);
        // The slot search shows its own box.
        if (status != kFileNoFreeSlot)
            show_error("ERROR OPENING GEMPAK FILE " + name.trimmed() + "\r" + why);
        // OPNSTA is not part of the snapshot, so the reason outlives the restore.
        OPNSTA.message = C78(why);
        // A missing slot becomes an ordinary failure for the caller. This has to come after the
        // error box is decided, which still needs to tell the two apart.
        status = kFileFailed;
    }
    trace((ListLine("GRDDRXGEMPAK end ") << status.number()).str());
}
