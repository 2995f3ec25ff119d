/*
 * Starts the outside converters and waits for their exit codes. The GRIB entry point picks a
 * program by kind and, for the WAFS one, first asks for an area; the observation entry point keeps
 * a dialog open until a run, a cancel or a close. Dialog values pass through one checking step
 * that yields either a complete argument vector or an empty one, and the empty one stands for a
 * refusal. Both entry points start their program through the same helper, which logs the command,
 * finds the program file and logs the exit code. The grid number last used is shared through
 * SETBLK.obs_grid.
 */
#include "gridfile/converters_run.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/format/fortran_format.h"
#include "core/state/run_flags.h"
#include "core/state/settings.h"
#include "gridfile/records.h"
#include "kit/clock.h"
#include "kit/dialogs.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

// Dialog 107 and its list; dialog 121 and its fields.
constexpr int32_t kWafsDialog = 107, kWafsList = 1025;
constexpr int32_t kObsDialog = 121;
constexpr int32_t kDay = 1105, kSurfaceHour = 1106, kUpperHour = 1107, kGridNumber = 1108;
constexpr int32_t kOctants = 1110, kCustomGrid = 1640, kObsFile = 1568;
constexpr int32_t kNational = 1103, kWafsGrid = 1104, kCustom = 1639;
constexpr int32_t kSurface = 1119, kUpperAir = 1120, kReanalyse = 1109;
constexpr int32_t kOk = 1111, kCancel = 1112, kClear = 1121, kEdit = 1567, kLoad = 1641;

// The joined line is for the log alone; the program receives the separate arguments, so a blank
// inside one does not split it. argv must hold at least the program name, because argv[0] is
// replaced by the file found for it after the short name has been logged.
int32_t run(std::vector<std::string> argv) {
    std::string line;
    for (const auto& a : argv)
        line += (line.empty() ? "" : " ") + a;
    runlog::line("RUNNING: " + line);
    argv[0] = converter_program(argv[0]);
    const int32_t code = run_program(argv);
    runlog::line((ListLine("EXIT CODE = ") << code).str());
    return code;
}

// The offset of FTPCMD.DAT: the second of two values; false without one.
bool utc_offset(int32_t& hours) {
    FileReader in(resolve("FTPCMD.DAT"));
    std::string first, second;
    if (!in || !std::getline(in, first) || !std::getline(in, second)) return false;
    // stoi throws on text without a leading number and on a value too large for int. Either way
    // the caller gets false with `hours` untouched, and falls back to the UTC clock.
    try {
        hours = std::stoi(second);
        return true;
    } catch (...) {
        return false;
    }
}

std::string two(int32_t v) {
    return fmt_i(v, 2, 2);
}

// The upper-cased text.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    // A text of blanks alone must leave here, since substr throws when its start is npos. Tabs are
    // not trimmed.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

struct ObsDefaults {
    ObsTime time;
    int32_t upper_hour = 0;
    std::string obs_file = "N/A"; // shown in the dialog
    // Stays empty unless a station name resolves inside the OBS folder; the Edit button tests this
    // to tell whether there is a file to open.
    std::string edit_path;        // the station file to edit
};

ObsDefaults defaults() {
    ObsDefaults d;
    d.time = observation_time();
    // The upper-air hour offered is the latest of 0 and 12 not after the current hour: 11 gives 0,
    // 12 gives 12.
    d.upper_hour = d.time.hour < 12 ? 0 : 12;
    if (OBSFLG > 0) {
        const std::string name = FILBLK.slot_name.trimmed();
        // A name without a dot is kept whole, because find then returns npos and substr takes
        // everything. "ABC.X" and "ABC" both lead to "ABC.DAT".
        const std::string base = name.substr(0, name.find('.'));
        const std::string station = base + ".DAT";
        const std::string obs_dir = DIRBLK.data_dir.trimmed() + "OBS";
        if (!base.empty() && resolve_inside(obs_dir, station)) {
            d.obs_file = station;
            d.edit_path = DIRBLK.data_dir.trimmed() + "OBS\\" + station;
            runlog::line("STATIONWX: = " + d.edit_path);
        }
    }
    return d;
}

void fill(const ObsDefaults& d) {
    WDialogLoad(kObsDialog);
    WDialogPutInteger(kDay, d.time.day);
    WDialogPutInteger(kSurfaceHour, d.time.hour);
    WDialogPutInteger(kUpperHour, d.upper_hour);
    WDialogPutInteger(kGridNumber, SETBLK.obs_grid);
    WDialogPutString(kOctants, "");
    WDialogPutString(kObsFile, d.obs_file);
    WDialogShow();
}

bool in_range(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

// Refuses the dialog's values with a message; no arguments.
std::vector<std::string> refuse(const std::string& text) {
    // The empty vector returned below cannot be mistaken for a valid command, which holds at least
    // the program name and the day.
    runlog::line("INGESTOBS: " + text);
    WMessageBox(kButtonsOk, kIconExclamation, 1, text, "Error");
    return {};
}

// The converter's arguments from the dialog, or empty after a refusal.
std::vector<std::string> compose() {
    const int32_t day = WDialogGetInteger(kDay);
    const int32_t surface = WDialogGetInteger(kSurfaceHour);
    const int32_t upper_hour = WDialogGetInteger(kUpperHour);
    const int32_t grid = WDialogGetInteger(kGridNumber);
    const std::string octants = upper(trimmed(WDialogGetString(kOctants)));
    const std::string custom = trimmed(WDialogGetString(kCustomGrid));
    const bool want_surface = WDialogGetRadioButton(kSurface) == 1;
    const bool want_upper = WDialogGetRadioButton(kUpperAir) == 1;

    if (!in_range(day, 1, 31)) return refuse("Day of the month must be 1 to 31");
    // An hour is checked just when its observation kind is chosen, so a stray value in an unused
    // field does not block the run.
    if (want_surface && !in_range(surface, 0, 23)) return refuse("Surface hour must be 0 to 23");
    if (want_upper && !in_range(upper_hour, 0, 23)) return refuse("Upper-air hour must be 0 to 23");

    std::vector<std::string> argv{"OBS2VLM", "D" + two(day)};
    if (want_surface) argv.push_back("S" + two(surface));
    if (want_upper) argv.push_back("U" + two(upper_hour));
    if (WDialogGetRadioButton(kNational) == 1) {
        if (!in_range(grid, 1, 255)) return refuse("Grid number must be 1 to 255");
        argv.push_back("N" + fmt_i(grid, 3, 3));
    } else if (WDialogGetRadioButton(kWafsGrid) == 1) {
        // all_of is true for an empty text, hence the separate test for emptiness below. The
        // letters were upper-cased on reading, so "ijk" passes as "IJK".
        const bool letters = std::all_of(octants.begin(), octants.end(),
                                         [](char c) { return c >= 'I' && c <= 'P'; });
        if (octants.empty() || octants.size() > 8 || !letters)
            return refuse("WAFS octants must be 1 to 8 of the letters I to P");
        argv.push_back("W" + octants);
    } else if (WDialogGetRadioButton(kCustom) == 1) {
        const auto grid_file = resolve_inside("USER", custom);
        std::error_code ec;
        // The order matters: grid_file is dereferenced after it is known to hold a path. A name
        // with a slash or backslash is refused, so the argument is a bare file name.
        if (custom.empty() || custom.find_first_of("/\\") != std::string::npos || !grid_file ||
            !fs::is_regular_file(*grid_file, ec))
            return refuse("Custom grid must be a grid file in the USER folder");
        argv.push_back("C" + custom);
    }
    if (WDialogGetRadioButton(kReanalyse) == 1) argv.push_back("R");
    return argv;
}

void load_custom_grid() {
    std::string picked;
    int32_t error = 0;
    if (WSelectFile(resolve("USER").string(), "Data Files (*.grd)|*.grd|",
                    "Select Custom Grid Description", picked, error)) {
        // Just the file name goes into the field, as compose() refuses separators and looks the
        // name up in USER itself.
        WDialogPutString(kCustomGrid, fs::path(picked).filename().string());
    } else {
        runlog::line((ListLine("ERROR..., IERROR6 = ") << error).str());
        runlog::line("IERROR6 MSG = " + WSelectFileErrorText(error));
    }
}

} // namespace

namespace nimbo {

// A set, non-empty NIMBO_BIN_DIR replaces the program's own folder rather than adding to it. When
// no regular file is found there, or the link to the running program cannot be read, the bare name
// is returned for run_program to deal with.
std::string converter_program(const std::string& name) {
    std::error_code ec;
    fs::path beside;
    if (const char* dir = std::getenv("NIMBO_BIN_DIR"); dir && *dir)
        beside = fs::path(dir) / name;
    else
        beside = fs::read_symlink("/proc/self/exe", ec).parent_path() / name;
    if (!ec && fs::is_regular_file(beside, ec)) return beside.string();
    return name;
}

ObsTime observation_time() {
    using namespace std::chrono;
    const auto now = current_clock().now();
    int32_t offset = 0;
    sys_time<hours> t;
    if (utc_offset(offset)) {
        // The file's users give the hours from the local clock to UTC.
        const std::time_t tt = system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&tt, &local);
        const sys_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
        // The sum may fall below 0 or pass 23; adding it to a time point carries it into the date.
        // Local 22 h on 31 January with offset 5 is 27 h, split below into 1 February, 3 h.
        t = day + hours{local.tm_hour + offset};
    } else {
        t = floor<hours>(now);
    }
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    return {static_cast<int32_t>(ymd.year()), static_cast<int32_t>(unsigned(ymd.month())),
            static_cast<int32_t>(unsigned(ymd.day())), static_cast<int32_t>((t - day).count())};
}

} // namespace nimbo

int32_t INGESTGRIB(int32_t kind) {
    trace("INGESTGRIB start");
    int32_t code = 0;
    if (kind == 2) {
        code = run({"NGRB2VLM32"});
    } else if (kind == 3) {
        code = run({"NMOSGRB2VLM32"});
    } else if (kind == 1) {
        for (;;) {
            WDialogLoad(kWafsDialog);
            WDialogShow();
            WDialogAwait(kWafsDialog);
            std::string line;
            const int32_t picked = WDialogGetMenu(kWafsList, line);
            WDialogUnload();
            if (picked == kNoSelection) break;
            // Padding to three characters lets a short or empty line be compared and cut safely;
            // an empty one becomes three blanks and counts as a heading.
            line.resize(std::max<std::size_t>(line.size(), 3), ' ');
            if (line.compare(0, 3, "   ") == 0) continue; // a heading: ask again
            code = run({"GRIB2VLM32", "OCTETS." + line.substr(0, 3)});
            break;
        }
    }
    trace("INGESTGRIB end");
    return code;
}

int32_t INGESTOBS() {
    trace("INGESTOBS start");
    int32_t result = SETBLK.obs_grid;
    ObsDefaults d = defaults();
    fill(d);
    // A `break` inside the switch leaves the switch alone, so the dialog is awaited again until
    // `done` is set.
    for (bool done = false; !done;) {
        const int32_t button = WDialogAwait(kObsDialog);
        WDialogSelect(kObsDialog);
        switch (button) {
        case kOk: {
            const std::vector<std::string> argv = compose();
            if (argv.empty()) break; // refused: the dialog stays
            // Read before the dialog is unloaded. The number is remembered after the run whatever
            // the converter's exit code.
            result = WDialogGetInteger(kGridNumber);
            WDialogUnload();
            run(argv);
            SETBLK.obs_grid = result;
            done = true;
            break;
        }
        case kClear:
            // fill() does not touch the radio buttons, so they are cleared here; defaults() then
            // reads the clock and the open file anew.
            for (int32_t f : {kNational, kWafsGrid, kCustom, kSurface, kUpperAir, kReanalyse})
                WDialogPutRadioButton(f, 0);
            d = defaults();
            fill(d);
            break;
        case kEdit:
            if (d.edit_path.empty())
                WMessageBox(kButtonsOk, kIconNone, 1, "No Observation File to Open", "File Error");
            else
                WEditFile("NIMBOSCAN Observation Data Editor", resolve(d.edit_path).string());
            break;
        case kLoad:
            load_custom_grid();
            break;
        default: // Cancel, or the dialog closed
            WDialogUnload();
            done = true;
            break;
        }
    }
    trace("INGESTOBS end");
    return result;
}
