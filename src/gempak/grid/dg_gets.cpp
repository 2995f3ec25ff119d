// Fetching one grid of file 1: the request resolved at the top of the stack
// and the grid read from the file.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "gempak/grid/dg_fetch.h"
#include "gempak/grid/gd_file.h"
#include "gempak/grid/levels.h"
#include "gempak/grid/vcoord.h"
#include "gempak/records.h"
#include "gempak/status_trace.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using nimbo::gd::GridLevels;
using nimbo::gd::GridTimes;

namespace {

// The run-log lines of the fetch's statuses.
constexpr std::array<std::pair<nimbo::GempakStatus, std::string_view>, 13> kStatusLines = {{
    {nimbo::kDgGridNotRead, "-7 = grid cannot be found"},
    {nimbo::kDgWrongSize, "-8 = grid is the wrong size"},
    {nimbo::kDgGridListFull, "-10 = internal grid list full"},
    {nimbo::kDgNotScalar, "-12 = grid must be a scalar"},
    {nimbo::kDgNotInFile, "-13 = grid must be in file"},
    {nimbo::kDgBadProjection, "-16 = map proj is invalid"},
    {nimbo::kDgNotLayer, "-17 = LEVEL must be a layer"},
    {nimbo::kDgStackFull, "-20 = stack is full"},
    {nimbo::kDgStackEmpty, "-21 = stack is empty"},
    {nimbo::kDgBadTime, "-22 = TIME is invalid"},
    {nimbo::kDgBadLevel, "-23 = LEVEL is invalid"},
    {nimbo::kDgBadVcoord, "-24 = IVCORD is invalid"},
    {nimbo::kDgBadFileEntry, "-32 = invalid file number"},
}};

// File numbers count from 1, so 0 is refused as well as numbers past kMaxFiles; DG_TOPS and
// DG_NRDT test here before they look a record up by its number.
bool valid_file(int32_t n) {
    return n >= 1 && n <= nimbo::gd::kMaxFiles;
}

} // namespace

// Sets up a stack of one entry for file 1, lets DG_TOPS turn that entry's request into times,
// levels, coordinate and name, and has DG_GRDR read the grid when that succeeded.
void DG_GETS(std::string_view parm, int32_t& num, int32_t lvlflg, std::span<float> grid,
             nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("DG_GETS", iret);
    iret = nimbo::kNoFailure;
    DGTBLK.top = 1;
    // File entry 1 with no internal grid found yet. The entry and top must be set before DG_TOPS,
    // which refuses a stack whose top is below 1.
    DGTBLK.stack[0] = {1, 0};
    GridTimes time;
    GridLevels level{};
    int32_t ivcord = 0;
    std::string name;
    DG_TOPS(parm, num, lvlflg, time, level, ivcord, name, iret);
    if (iret == nimbo::kNoFailure) DG_GRDR(time, level, ivcord, name, 0, grid, iret);
    // The stack is emptied after success and failure alike, so no entry outlives the call.
    DGTBLK.top = 0;
    // A status without a line in the table logs nothing. A file that cannot be opened shows up as
    // the -7 line, because DG_GRDR turns any failed read into kDgGridNotRead.
    for (const auto& [status, line] : kStatusLines)
        if (status == iret) nimbo::runlog::line(line);
}

// Resolves the request of the stack's top entry. The outputs are blanked first, but num is also an
// input: 0 asks for a search of the internal grids, another value skips it and is left as given.
void DG_TOPS(std::string_view parm, int32_t& num, int32_t lvlflg, GridTimes& time,
             GridLevels& level, int32_t& ivcord, std::string& parm_out, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("DG_TOPS", iret);
    iret = nimbo::kNoFailure;
    time = {};
    level = {};
    ivcord = 0;
    parm_out.clear();
    if (DGTBLK.top < 1) {
        iret = nimbo::kDgStackEmpty;
        return;
    }
    // top is a count, so the top entry lies at top - 1; its file number counts from 1.
    const int32_t entry = DGTBLK.stack[static_cast<std::size_t>(DGTBLK.top - 1)].file;
    if (!valid_file(entry)) {
        iret = nimbo::kDgBadFileEntry;
        return;
    }
    const nimbo::gd::DgFile& e = DGTBLK.file(entry);
    // Set before the search and the read, since DG_FNDS compares against current and DG_GRDR reads
    // from it. It stays set when a later step here fails.
    DGTBLK.current = e.access;
    nimbo::GempakStatus ier;
    GR_GTIM(e.time_request, e.first_time, e.last_time, time[0], time[1], ier);
    if (ier != nimbo::kNoFailure) {
        iret = nimbo::kDgBadTime;
        return;
    }
    // With lvlflg above 0 the levels come from level_pair and no call is made; ier then still
    // holds the success of GR_GTIM, so the test below rests on the level alone.
    if (lvlflg <= 0)
        GR_LEVL(e.level, level[0], level[1], ier);
    else
        level = DGTBLK.level_pair;
    // A first level of -1 is refused even when the conversion reported no failure.
    if (ier != nimbo::kNoFailure || level[0] == -1) {
        iret = nimbo::kDgBadLevel;
        return;
    }
    std::string vcoord_name;
    LV_CORD(e.vcoord, vcoord_name, ivcord, ier);
    if (ier != nimbo::kNoFailure) {
        iret = nimbo::kDgBadVcoord;
        return;
    }
    // A grid header has room for 12 characters of parameter name, so the rest of a longer name is
    // dropped before any comparison; a shorter name is taken whole.
    parm_out.assign(parm.substr(0, std::min<std::size_t>(12, parm.size())));
    if (num == 0) DG_FNDS(time, level, ivcord, parm_out, num, ier);
    ignore_status(ier); // no grid found leaves num 0, which the caller tells
}

// Walks the internal grids in order and takes the first match. No match is not a failure: num and
// parm stay as given and iret reports none, so a hit is told by num and by the cleared name.
void DG_FNDS(const GridTimes& time, const GridLevels& level, int32_t ivcord, std::string& parm,
             int32_t& num, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("DG_FNDS", iret);
    iret = nimbo::kNoFailure;
    // Keeps the loop inside the grid array whatever the count says.
    const int32_t count = std::clamp(DGTBLK.ngrids, 0, nimbo::gd::kInternalGrids);
    for (int32_t k = 0; k < count; ++k) {
        nimbo::gd::DgInternalGrid& g = DGTBLK.grids[static_cast<std::size_t>(k)];
        // A grid marked name_only matches on its parameter alone; for the others the file, both
        // times, both levels and the coordinate must agree too.
        const bool match =
            g.parameter == parm && (g.name_only || (g.file == DGTBLK.current && g.times == time &&
                                                    g.levels == level && g.vcoord == ivcord));
        if (!match) continue;
        // Slots are numbered from 1 so that 0 can mean none: a match at k = 0 gives num 1.
        num = k + 1;
        parm.clear();
        if (DGTBLK.top >= 1) DGTBLK.stack[static_cast<std::size_t>(DGTBLK.top - 1)].found = num;
        // A grid not yet in use is marked used once; a higher count is left alone.
        if (g.uses == 0) g.uses = 1;
        return;
    }
}

// Writes into slot num the names that DG_FNDS compares. A number outside 1 to kInternalGrids is
// ignored without a failure status. ngrids is not raised here, so a slot beyond that count is not
// searched.
void DG_UPSG(const GridTimes& time, const GridLevels& level, int32_t ivcord, int32_t ifile,
             std::string_view parm, int32_t num, nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    if (num < 1 || num > nimbo::gd::kInternalGrids) return;
    nimbo::gd::DgInternalGrid& g = DGTBLK.grids[static_cast<std::size_t>(num - 1)];
    g.parameter = parm;
    g.times = time;
    g.levels = level;
    g.vcoord = ivcord;
    g.file = ifile;
}

// Reads from the current file, with a second try for a time pair, then checks the size. The values
// are in grid before that check, so a caller must go by iret and not by the contents of grid.
void DG_GRDR(const GridTimes& time, const GridLevels& level, int32_t ivcord, std::string_view parm,
             int32_t unused, std::span<float> grid, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("DG_GRDR", iret);
    (void)unused;
    int32_t igx = 0, igy = 0;
    std::array<int32_t, nimbo::gd::kMaxGridHeader> header{};
    DG_NRDT(DGTBLK.current, time, level, ivcord, parm, grid, igx, igy, header, iret);
    // The grid of a time pair is listed at its first time: asked for at that
    // time alone, it is found where no grid of the one time is.
    GridTimes pair = time;
    if (iret != nimbo::kNoFailure && time[1].find_first_not_of(' ') == std::string::npos &&
        nimbo::gd::paired_time(DGTBLK.current, time, level, ivcord, parm, pair[1]))
        DG_NRDT(DGTBLK.current, pair, level, ivcord, parm, grid, igx, igy, header, iret);
    if (iret != nimbo::kNoFailure) {
        iret = nimbo::kDgGridNotRead;
        return;
    }
    // The grid must fill the file's navigation point for point: a size
    // read from a damaged header would lay every row out shifted.
    const nimbo::gd::GdFile& f = GDTBLK.file(DGTBLK.current);
    // NaN, infinities and values too large for a grid side become -1 instead of being cast. With
    // sides 73.0 and 45.0 in the navigation, a 73 by 45 grid passes and a 72 by 45 one is refused.
    const auto side = [](float v) -> int64_t {
        return std::isfinite(v) && std::fabs(v) < 2.0e9f ? static_cast<int64_t>(v) : -1;
    };
    const int64_t kx = side(f.navigation[4]), ky = side(f.navigation[5]);
    if (igx != kx || igy != ky) {
        DMTBLK.refused_grid = "ITS GRID OF " + std::to_string(igx) + " X " + std::to_string(igy) +
                              " POINTS DOES NOT FIT THE FILE'S NAVIGATION OF " +
                              std::to_string(kx) + " X " + std::to_string(ky);
        nimbo::runlog::line("DG_GRDR: " + DMTBLK.refused_grid);
        iret = nimbo::kDgWrongSize;
    }
}

// Finds the file's name by its number, gets an access number for that name and reads the grid
// through it. A bad file number leaves the name blank, and the opening then fails.
void DG_NRDT(int32_t ifile, const GridTimes& time, const GridLevels& level, int32_t ivcord,
             std::string_view parm, std::span<float> grid, int32_t& igx, int32_t& igy,
             std::span<int32_t> ighdr, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("DG_NRDT", iret);
    iret = nimbo::kNoFailure;
    igx = igy = 0;
    const std::string name = valid_file(ifile) ? GDTBLK.file(ifile).name : std::string();
    const bool write = valid_file(ifile) && DGTBLK.file(ifile).write;
    int32_t access = 0, maxgrd = 0;
    nimbo::GempakStatus ier;
    // For a file that is already open this only looks up its access number. The zero sizes and
    // empty spans ask for no analysis or navigation words.
    GD_OPEN(name, write, 0, 0, access, {}, {}, maxgrd, ier);
    if (ier != nimbo::kNoFailure) {
        iret = nimbo::kDgFileUnavailable;
        return;
    }
    GD_RDAT(access, time, level, ivcord, parm, grid, igx, igy, ighdr, ier);
    if (ier != nimbo::kNoFailure) {
        iret = nimbo::kDgGridNotRead;
        return;
    }
    // Noted only after a successful read, so a failed one keeps the earlier times. After the
    // second try in DG_GRDR this holds both times of the pair, not the blank second time of the
    // request.
    DGTBLK.grid_times[ifile] = {time[0], time[1]};
}
