// The developer's look into a data file: opens it as the program does and
// lists its hours, levels and parameters, or prints one field's values.
//
//   pgdinfo FILE                                  hours, levels, parameters
//   pgdinfo FILE PARAM LEVEL HOUR [I,J ...]       the field at the points
//                                                 (full-grid indices; the
//                                                 corners and the centre
//                                                 when none are given)
//
// The working files and PGDINFO.LOG go to the program folder, held as a
// run of the program holds it (exit status 3 where another run holds it).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/options.h"
#include "command/records.h"
#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "core/nav/records.h"
#include "fields/gridread.h"
#include "gridfile/levellists.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/folder_hold.h"
#include "kit/kit.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "shell/records.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

constexpr const char* kUsage =
    "usage: pgdinfo FILE                             hours, levels and parameters\n"
    "       pgdinfo FILE PARAM LEVEL HOUR [I,J ...]  one field's values at the points\n"
    "                                                (full-grid indices; the corners\n"
    "                                                and the centre without any)\n"
    "Opens the data file as the program does; the working files and PGDINFO.LOG go\n"
    "to the program folder ($NIMBOSCAN_HOME), held as a run of the program holds it\n"
    "(exit status 3 where another run holds it for longer than pgdinfo waits).\n";

// For a wrong number of arguments; the result is the exit status.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Opens the file with its folder as the data directory.
bool open_file(const fs::path& file) {
    // Resolved to a full path first, so that a bare file name also has a parent folder to serve as
    // the data directory.
    const fs::path abs = fs::weakly_canonical(fs::absolute(file));
    const std::string dir = abs.parent_path().string() + "/";
    const std::string name = abs.filename().string();
    // Both parts go into fixed-length texts, so a path that does not fit is refused before any
    // shared record is changed.
    if (dir.size() > C55::size() || name.size() > C60::size()) {
        std::fprintf(stderr, "pgdinfo: path too long for the directory records\n");
        return false;
    }
    // The opener takes its request from these shared records, not from arguments: the folder,
    // ending in a slash, and an OPEN command with the bare file name.
    DIRBLK.data_dir = dir;
    CMDLINE = "OPEN " + name;
    // What the opener's first error box said is the reason (a question
    // may follow it).
    std::string said;
    // The listener holds a reference to the local said, so it must be taken off again before this
    // function returns.
    listen_to_error_boxes([&](std::string_view text) {
        if (said.empty()) said = std::string(" - ").append(text);
    });
    int32_t nx = 0, ny = 0;
    // Starts as failed, so only a status set by the opener can count as success.
    FileStatus status = kFileFailed;
    GRDOPN(true, nx, ny, status);
    listen_to_error_boxes({});
    // Two outcomes count as open: no failure, and a file opened on another grid than before.
    if (status != kNoFailure && status != kFileOpenedOtherGrid) {
        std::fprintf(stderr, "pgdinfo: cannot open %s: status %d, %s%s (see %s)\n",
                     file.string().c_str(), status.number(), OPNSTA.message.trimmed().c_str(),
                     said.c_str(), resolve("PGDINFO.LOG").string().c_str());
        return false;
    }
    return true;
}

// Needs a file opened by open_file: the heading is printed straight from the shared file, header
// and navigation records.
void list_contents() {
    // The sizes match the limit of 2000 given to the three list calls below; change them together.
    std::vector<int16_t> hours(2000);
    std::vector<C4> levels(2000);
    std::vector<C8> params(2000);
    FileListStatus s;
    std::printf(
        "FILE %s  MODEL %s  RUN %04d-%02d-%02d %02dZ  GRID %s %dx%d  WINDOW %d-%d x %d-%d\n",
        FILBLK.slot_name.trimmed().c_str(), GRDHDR.IMODEL.str().c_str(), FILBLK.run_year,
        FILBLK.run_month, FILBLK.run_day, FILBLK.run_hour, NAVBLK.IPJTYP.str().c_str(), NAVBLK.IMAX,
        NAVBLK.JMAX, NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE);
    // The three lists work alike: the call fills the array and sets s, and the count comes from
    // DIRSEL. With kListEmpty the count is still printed but no entries follow, as the array then
    // holds nothing to show.
    GDFHRS(hours, 2000, s);
    std::printf("HOURS (%d):", DIRSEL.NBRFHR);
    for (int32_t k = 0; k < DIRSEL.NBRFHR && s != kListEmpty; ++k)
        std::printf(" %d", hours[static_cast<std::size_t>(k)]);
    GDLVLS(levels, 2000, s);
    std::printf("\nLEVELS (%d):", DIRSEL.NBRLVL);
    for (int32_t k = 0; k < DIRSEL.NBRLVL && s != kListEmpty; ++k)
        std::printf(" \"%s\"", levels[static_cast<std::size_t>(k)].str().c_str());
    GDPRMS(params, 2000, s);
    std::printf("\nPARAMETERS (%d):", DIRSEL.NBRPRM);
    for (int32_t k = 0; k < DIRSEL.NBRPRM && s != kListEmpty; ++k)
        std::printf(" %s", params[static_cast<std::size_t>(k)].trimmed().c_str());
    std::printf("\n");
}

// Reads the whole stored window of one field, then prints the values at the points. Returns the
// exit status: 0, 1 when the field cannot be read, 2 for a malformed point.
int print_field(const std::string& param, const std::string& level, int16_t hour,
                const std::vector<std::string>& points) {
    // Both window ends are included, so columns 1 to 121 make nx = 121.
    const int32_t nx = NAVBLK.IXE - NAVBLK.IXS + 1, ny = NAVBLK.JYE - NAVBLK.JYS + 1;
    // Every stored point: the opener thins a large grid for the picture.
    SUBWIN = {NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE, 1};
    std::vector<float> grid(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    C4 lv(level);
    nimbo::FieldStatus status;
    GETIT1(C8(param), grid, nx, ny, lv, hour, status);
    if (status != nimbo::kNoFailure) {
        std::fprintf(stderr, "pgdinfo: %s at \"%s\" hour %d: status %d\n", param.c_str(),
                     level.c_str(), hour, status.number());
        return 1;
    }
    // All points are parsed before anything is printed, so a malformed one leaves no partial
    // listing on standard output.
    std::vector<std::pair<int32_t, int32_t>> at;
    for (const std::string& p : points) {
        int i = 0, j = 0;
        if (std::sscanf(p.c_str(), "%d,%d", &i, &j) != 2) {
            std::fprintf(stderr, "pgdinfo: a point is I,J: %s\n", p.c_str());
            return 2;
        }
        at.emplace_back(i, j);
    }
    // The centre uses whole-number division: a window of 1-121 by 1-61 gives 61,31.
    if (at.empty())
        at = {{NAVBLK.IXS, NAVBLK.JYS},
              {NAVBLK.IXE, NAVBLK.JYS},
              {(NAVBLK.IXS + NAVBLK.IXE) / 2, (NAVBLK.JYS + NAVBLK.JYE) / 2},
              {NAVBLK.IXS, NAVBLK.JYE},
              {NAVBLK.IXE, NAVBLK.JYE}};
    // The level is printed from lv, as it stands after the read, and moved to the right of its
    // field.
    std::printf("%s \"%s\" HOUR %d\n", param.c_str(), lv.right_justified().str().c_str(), hour);
    for (const auto& [i, j] : at) {
        // Points are given in full-grid indices, while the array starts at the window's first
        // column and row, so the window's start is taken off.
        const int32_t c = i - NAVBLK.IXS, r = j - NAVBLK.JYS;
        // A point outside is reported in its place in the list and the rest still print; it does
        // not change the exit status.
        if (c < 0 || c >= nx || r < 0 || r >= ny) {
            std::printf("%5d %5d  outside the stored window\n", i, j);
            continue;
        }
        // Rows lie one after another, each nx values long. With a window starting at 1,1 and nx =
        // 121, point 5,3 has c = 4 and r = 2 and is element 2 * 121 + 4 = 246.
        std::printf("%5d %5d %14.4f\n", i, j,
                    grid[static_cast<std::size_t>(r) * static_cast<std::size_t>(nx) +
                         static_cast<std::size_t>(c)]);
    }
    return 0;
}

} // namespace

// The order matters: the folder is held before the kit starts and the log is opened, and the log
// is open before the data file is, since the opener's failure message refers to it.
int main(int argc, char** argv) {
    if (auto stop = tools::answer_options(argc, argv, "pgdinfo", kUsage)) return *stop;
    // One argument asks for the listing; a field needs at least four, FILE PARAM LEVEL HOUR, which
    // makes argc 5.
    if (argc != 2 && argc < 5) return usage();
    // The working files are the program folder's: a run of the program
    // there is waited for.
    std::string run = "pgdinfo";
    // The whole command line, passed on to describe this run to the folder hold.
    for (int a = 1; a < argc; ++a)
        run += std::string(" ") + argv[a];
    // An empty result means the folder is held; any other text is the reason it is not, printed
    // below before leaving with status 3.
    if (const std::string held = hold_program_folder(
            program_folder(), run, false, kProgramFolderWait,
            [](const std::string& text) { std::fprintf(stderr, "pgdinfo: %s\n", text.c_str()); });
        !held.empty()) {
        std::fprintf(stderr, "pgdinfo: %s\n", held.c_str());
        return 3;
    }
    // A count of 1 shows Qt only the program name, so the file and field arguments are not taken
    // for its options.
    int qt_argc = 1;
    kit_start(qt_argc, argv, true);
    runlog::open(resolve("PGDINFO.LOG"));
    // Stays 1 when the file cannot be opened; open_file has then already printed why.
    int rc = 1;
    if (open_file(argv[1])) {
        if (argc == 2) {
            list_contents();
            rc = 0;
        } else {
            // Empty when argc is 5, which makes print_field choose the corners and the centre.
            std::vector<std::string> points(argv + 5, argv + argc);
            rc = print_field(argv[2], argv[3], static_cast<int16_t>(std::atoi(argv[4])), points);
        }
    }
    // Reached after failures too, so the log is closed whatever rc is.
    runlog::close();
    return rc;
}
