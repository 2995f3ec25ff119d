// The inventory of a GEMPAK grid file: its navigation as a grid
// description, its general information and its grid list.
#include "gempak/frontend/inventory.h"

#include <array>
#include <cstring>
#include <vector>

#include "core/format/fortran_format.h"
#include "gempak/frontend/navigation.h"
#include "gempak/grid/dg_fetch.h"
#include "gempak/grid/gd_file.h"
#include "gempak/grid/levels.h"
#include "gempak/grid/tables.h"
#include "gempak/status_trace.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using nimbo::ListLine;
namespace runlog = nimbo::runlog;

namespace {

// Words are counted from 1, as in the block's numbering, so `n` must be at least 1. A word beyond
// a short block reads as 0.
float word(std::span<const float> b, std::size_t n) {
    return n <= b.size() ? b[n - 1] : 0.0f;
}

// Hands the line back, so that the next label can be chained on after the values.
template <std::size_t N> ListLine& values(ListLine& l, const std::array<float, N>& v) {
    for (const float x : v)
        l << x;
    return l;
}

} // namespace

// Only writes to the log and reports no failure: blocks it cannot make out are listed as unknown,
// and the statuses met inside stay local.
void GDIGEN(std::string_view path, std::span<const float> anlblk, std::span<const float> rnvblk,
            int32_t ngrid, int32_t maxgrd, nimbo::GempakStatus& iret) {
    (void)path;
    iret = nimbo::kNoFailure;
    runlog::line(" GRID NAVIGATION: ");
    const float type = word(rnvblk, 1);
    // The range is tested before the conversion, because turning a float too large for the
    // integer, or one that is no number, is undefined in C++. Such values fail the test and give
    // 0, which is listed as unknown.
    const int32_t kind = type > -3.0f && type < 4.0f ? static_cast<int32_t>(type) : 0;
    if (kind >= 1 && kind <= 3) {
        char name[4];
        const float w2 = word(rnvblk, 2);
        // The word holds four characters, not a number, so its bytes are copied as they are. There
        // is no closing null, hence the explicit length of 4 below.
        std::memcpy(name, &w2, 4);
        runlog::line("PROJECTION:" + std::string(name, 4));
        if (kind == 2)
            runlog::line(
                (ListLine("ANGLES:") << word(rnvblk, 11) << word(rnvblk, 12) << word(rnvblk, 13))
                    .str());
        int32_t kx = 0, ky = 0;
        nimbo::GempakStatus ier;
        std::string proj;
        GR_RNAV(rnvblk, proj, 4, kx, ky, ier);
        nimbo::ignore_status(ier); // a listing: sizes not read are listed as zero
        runlog::line((ListLine("GRID SIZE:") << kx << ky).str());
        runlog::line((ListLine("LL CORNER:") << word(rnvblk, 7) << word(rnvblk, 8)).str());
        runlog::line((ListLine("UR CORNER:") << word(rnvblk, 9) << word(rnvblk, 10)).str());
    } else {
        runlog::line(" UNKNOWN GRID NAVIGATION ");
    }
    runlog::line(" GRID ANALYSIS BLOCK: ");
    AnalysisBlock a;
    nimbo::GempakStatus ier;
    // The status decides the type: a block that is read without failure is listed as Barnes, any
    // other as unknown.
    GR_RBAN(anlblk, a, ier);
    if (ier == nimbo::kNoFailure) {
        runlog::line("ANALYSIS TYPE:BARNES");
        runlog::line(
            (ListLine("DELTAN:") << a.deltan << "DELTAX:" << a.deltax << "DELTAY:" << a.deltay)
                .str());
        ListLine areas("GRID AREA:");
        values(areas, a.grid) << "EXTEND AREA:";
        values(areas, a.extended) << "DATA AREA:";
        values(areas, a.data);
        runlog::line(areas.str());
    } else {
        runlog::line(" UNKNOWN ANALYSIS TYPE ");
    }
    runlog::line((ListLine(" Number of grids in file: ") << ngrid).str());
    runlog::line((ListLine(" Maximum number of grids in file: ") << maxgrd).str());
}

// Fills the inventory step by step, each with its own status. Opening and listing decide `iret`;
// trouble with the navigation is left in `navigation_status`, so the caller must look there too.
void GDINFO(std::string_view path, nimbo::Kgds& kgds, nimbo::gempak::Inventory& inv,
            nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("GDINFO", iret);
    inv = nimbo::gempak::Inventory{};
    iret = nimbo::kNoFailure;

    // The front end's own view of the file: every level, every time.
    std::vector<float> levels(1000);
    int32_t count = 0, kind = 0, vnumber = 0;
    nimbo::GempakStatus ier;
    std::string vname;
    // A failure in this part is not passed on: the file is opened again below, and that status
    // counts. The file must be named by DG_NFIL before its times are set and queried, since those
    // calls take no path.
    GDU_GLEV("ALL", 500, "ALL", count, levels, kind, vname, vnumber, ier);
    if (ier == nimbo::kNoFailure) {
        DG_NFIL(path, "", ier);
        if (ier == nimbo::kNoFailure) {
            DG_NDTM("FIRST-LAST", ier);
            std::vector<std::string> times;
            std::string range;
            int32_t ntime = 0;
            DG_QTMS(nimbo::gd::kMaxTimes, false, times, ntime, range, ier);
        }
    }

    std::array<float, nimbo::gd::kAnalysisWords> anlblk{};
    std::array<float, nimbo::gd::kNavWords> rnvblk{};
    int32_t iacss = 0, maxgrd = 0;
    GD_OPEN(path, false, nimbo::gd::kAnalysisWords, nimbo::gd::kNavWords, iacss, anlblk, rnvblk,
            maxgrd, inv.open_status);
    // Without an open file there is nothing to walk: the inventory keeps its header entry alone
    // and `kgds` stays as it was.
    if (inv.open_status != nimbo::kNoFailure) {
        iret = inv.open_status;
        return;
    }

    int32_t kx = 0, ky = 0;
    GR_RNAV(rnvblk, inv.projection, 4, kx, ky, inv.navigation_status);
    // `converted` says that a converter ran, not that it succeeded. Its failure replaces the
    // status of GR_RNAV, while its success leaves an earlier failure standing.
    if (const auto convert = nimbo::gempak::converter_for(inv.projection)) {
        convert(rnvblk, kgds, ier);
        inv.converted = true;
        if (ier != nimbo::kNoFailure) inv.navigation_status = ier;
    }

    int32_t ngrd = 0;
    std::string first, last;
    // The count serves the log only; GR_LIST finds the end of the grids by itself.
    GD_NGRD(iacss, ngrd, first, last, ier);
    GDIGEN(path, anlblk, rnvblk, ngrd, maxgrd, ier);
    nimbo::ignore_status(ier); // the general lines are a log: the list follows
    GR_LIST(iacss, inv, inv.list_status);
    iret = inv.list_status;
}
