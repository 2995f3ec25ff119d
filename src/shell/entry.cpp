#include "shell/entry.h"
#include "gridfile/statuses.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "command/command_log.h"
#include "command/griddump.h"
#include "command/history.h"
#include "command/processor.h"
#include "command/words.h"
#include "core/console/run_outcome.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/io/posfil.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "core/text/caret_form.h"
#include "graphics/colours.h"
#include "graphics/page_file.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "graphics/strokes.h"
#include "gridfile/missing_file.h"
#include "gridfile/named_levels.h"
#include "gridfile/records.h"
#include "kit/face.h"
#include "kit/file_steps.h"
#include "kit/folder_hold.h"
#include "kit/image.h"
#include "kit/kept_images.h"
#include "kit/kit.h"
#include "kit/main_window.h"
#include "kit/menu_ids.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "planview/animation.h"
#include "planview/label_files.h"
#include "sections/records.h"
#include "shell/event_loop.h"
#include "shell/picture_keeping.h"
#include "shell/products.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "shell/specline.h"
#include "shell/startup.h"
#include "shell/statuses.h"
#include "shell/window_setup.h"
#include "sounding/records.h"

namespace fs = std::filesystem;

namespace nimbo {

namespace {

// Deletes files of the program folder by name (in any case), with the
// pictures kept for them, ignoring failures.
void delete_files(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        forget_image_file(program_folder() / name);
    std::error_code ec;
    for (const fs::path& file : existing_files(names))
        fs::remove(file, ec);
}

// The stored grids STOS00 to STOS99 and STOV00 to STOV99.
std::vector<std::string> stored_grids() {
    std::vector<std::string> names;
    for (const char* kind : {"STOS", "STOV"})
        for (int n = 0; n <= 99; ++n)
            names.push_back(kind + fmt_i(n, 2, 2));
    return names;
}

// The first record of USER\INITGRID.SPC: three four-character words and
// five four-column integers; then the level and hour lists.
bool read_initial_request() {
    FileReader in(resolve("USER\\INITGRID.SPC"));
    std::string first;
    int16_t code = 0;
    if (!in || !std::getline(in, first)) {
        code = -1;
    } else {
        if (!first.empty() && first.back() == '\r') first.pop_back();
        first.resize(32, ' ');
        int32_t values[5] = {};
        for (int k = 0; k < 5 && code == 0; ++k) {
            std::istringstream field(first.substr(12 + 4 * k, 4));
            if (first.substr(12 + 4 * k, 4).find_first_not_of(' ') == std::string::npos)
                values[k] = 0;
            else if (!(field >> values[k]))
                code = 1;
        }
        if (code == 0) {
            SPCBLK.LVL = C4(first.substr(0, 4));
            SPCBLK.LVL1 = C4(first.substr(4, 4));
            SPCBLK.LVL2 = C4(first.substr(8, 4));
            SPCBLK.IFHR = static_cast<int16_t>(values[0]);
            SPCBLK.HR1 = static_cast<int16_t>(values[1]);
            SPCBLK.HR2 = static_cast<int16_t>(values[2]);
            SPCBLK.layer_word = static_cast<int16_t>(values[3]);
            SPCBLK.time_word = static_cast<int16_t>(values[4]);
            runlog::line(
                (ListLine("LVL,BTM,TOP,IFHR,HR1,HR2,LYR?,TIM?=")
                 << SPCBLK.LVL.str() + " " + SPCBLK.LVL1.str() + " " + SPCBLK.LVL2.str() + " "
                 << values[0] << values[1] << values[2] << values[3] << values[4])
                    .str());
            ListLineStatus read;
            RDPLTM(3, in, LVLBLK.NPLVL, LVLBLK.PLVL, FHRBLK.NTIM, FHRBLK.file_hours(), FHRBLK.TINC,
                   read);
            // The start-up's message gives the line's error number.
            if (read != kNoFailure) code = static_cast<int16_t>(read.number());
        }
    }
    if (code != 0) {
        RDERR("NIMBOSCN", "INITGRID.SPC", code);
        return false;
    }
    FHRBLK.display_level = SPCBLK.LVL;
    PCLBLK.display_hour = SPCBLK.IFHR;
    return true;
}

// The operating system, for the log.
void log_system() {
    runlog::line((ListLine("IWinVer = ") << InfoDrive(3)).str());
    runlog::line(FixedText<40>(system_name()).str());
    runlog::line(FixedText<40>(InfoDrive(18) == 8 ? "CPUx64" : "").str());
    runlog::line(fmt_i(InfoDrive(25), 2));
}

// The shell's switches as a run begins.
void reset_shell_state() {
    AUTFLG = OVLFLG = NARFLG = false;
    PNLBLK.panels = 1;
    KGDBLK.CGRFLG = false;
    KGDBLK.custom_KGDS = {};
    OBSFLG = 0;
    SPECLN = {};
    SETBLK.window_size = 1;
    KGDBLK.startup_grid = false;
}

// The working files kept for the run: made when missing, kept otherwise.
void open_working_files() {
    for (const char* name : {"MPFLTN.DAT", "GRIDRCTY.DAT", "GRIDGDS.DAT"})
        nimbo::OwnFile(resolve(name), std::ios::app | std::ios::binary);
    open_command_log();
}

// Why a settings file of `names` cannot be read where something that is no
// file (a folder, a pipe) lies at its name: userfiles leaves it there.
std::string no_settings_file(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const fs::path file = resolve(name);
        if (const std::string what = no_file_at(file); !what.empty())
            return "cannot read " + file.string() + ": it is " + what +
                   ", not a file; move it aside and run userfiles to write the default one";
    }
    return {};
}

// The files of the program folder that start-up could not write, each with
// its reason; empty where it wrote them all.
std::string unwritten_files() {
    std::string why;
    for (const WriteFailure& f : take_write_failures())
        why += (why.empty() ? "" : "; ") + failure_words(f);
    return why;
}

} // namespace

bool start_up(std::string& reason, int32_t argument_count, std::string_view command_line,
              bool trace) {
    open_run_log();
    // A program folder the run cannot write in (read-only, or something
    // other than a file at the log's name) is said at once.
    if (!runlog::is_open()) {
        reason = unwritten_files();
        return false;
    }
    TRCFLG = trace;
    runlog::crash_report_to(resolve("NIMBOSCANCRASH.TXT"), command_line);
    delete_files({"NIMBOSCANCRASH.TXT", "DA.BMP", "DA1.BMP", "DA2.BMP", "DA3.BMP", "DA4.BMP",
                  "PLAN.BMP", "CROS.BMP", "TIME.BMP", "MAP.BMP", "TSCTN.OUT", "XSCTN.OUT",
                  "fort.97", "fort.69", "fort.25", "fort.27"});
    IOsDeleteFile("*.bat");
    reset_current_directory(); // a run starts in the program folder
    SETBLK.start_dir = FixedText<256>(IOsDirName());
    log_system();
    reset_shell_state();

    SettingsStatus status;
    PROPERTIESLOAD(status);
    if (status != kNoFailure) {
        reason = no_settings_file({"USER\\NIMBCFG.DAT", "USER\\NIMBCONTFILLDEF.DAT"});
        if (reason.empty())
            reason =
                "cannot read the settings USER\\NIMBCFG.DAT and USER\\NIMBCONTFILLDEF.DAT of " +
                program_folder().string() +
                " - run userfiles to write the default ones there (once per program folder)";
        return false;
    }
    // A short file would leave the data folder and more at values no run
    // can use, and the run would fail later for a reason not its own.
    if (reason = damaged_settings(); !reason.empty()) return false;
    if (reason = unreadable_settings(); !reason.empty()) return false;
    if (reason = impossible_settings(SETBLK); !reason.empty()) return false;
    LOADCOLOR();
    build_main_window();
    if (reason = lost_picture_reason(); !reason.empty()) return false;
    WindowSelect(kMainWindow);
    CLRSCRN();
    WRITESTATUSBAR();
    PAGOPT.words = {"NO PRINT", "IMMEDIATE", "SAVE", "DELAY", "PRNT"};
    PAGOPT.letters = "NISDP";
    LBINIT();
    set_toolbar_start_states();
    CREATEPRODMENU(menu_id::kProductsBase);
    if (argument_count > 0) {
        runlog::line((ListLine("********NIMBOSCAN IN AUTOMATIC MODE -2 ") << argument_count).str());
        AUTFLG = true;
    }
    runlog::line("NIMBOSCAN: CWINDSPLPNLTYPE = " + SETBLK.panel_layout.str());
    runlog::line("NIMBOSCAN: CWINDSPBANNER = " + SETBLK.banner.str());
    if (SETBLK.panel_layout == "4PNL") {
        build_four_panels();
        set_toolbar_start_states();
    }
    select_panel_window();
    SETGRAPHICSPARMS();
    if (SETBLK.custom_at_start) {
        runlog::line("NIMBOSCAN STARTING WITH CUSTOM GRID FILE: " + SETBLK.custom_grid_file.str());
        KGDBLK.startup_grid = true; // made current before the first command line
    }
    save_blank_pictures();
    DIRBLK.option = "CMND";
    open_working_files();
    // The map list is read at each map's drawing, and a map without it
    // falls back to the world outline: a pipe or folder at its name is
    // said here, as at the other settings.
    if (reason = no_settings_file({"USER\\MAPFILE.DAT"}); !reason.empty()) return false;
    if (!read_initial_request()) {
        reason = no_settings_file({"USER\\INITGRID.SPC"});
        if (reason.empty())
            reason = "cannot read the initial request USER\\INITGRID.SPC of " +
                     program_folder().string() + " - run userfiles to write the default one there";
        return false;
    }
    create_history();
    // The log and the working files the run writes from line to line: one
    // that cannot be written stops the run before its first line.
    if (reason = unwritten_files(); !reason.empty()) return false;
    return true;
}

std::string command_failure(LineStatus status) {
    if (!line_failed(status)) return {};
    if (status == kLineNoLatLon)
        return "the data file has no latitude/longitude fields (status -99)";
    if (status == kLineFileNameExit) return "the data file cannot be opened (status 9999)";
    if (status == kMacroMissing) return "the macro file cannot be found (status 10)";
    if (status == kGroupDrewNothing || status == kGroupTooLong)
        return "the command drew nothing: a word was not understood, a field was not found or "
               "the line was too long; the run log says which (status 11)";
    return "the command line failed (status " + std::to_string(status.number()) + ")";
}

namespace {

// One line on stderr. Control characters (a NUL byte of a macro line among
// them) are shown in caret form, so that nothing after them is lost.
void say(std::string_view text) {
    std::fprintf(stderr, "nimboscan: %s\n", caret_form(text).c_str());
}

} // namespace

namespace {

// The listings the line asked for, on stdout; what the user was told that
// is no failure (the hour a data file lacked), repeated on stderr; then
// forgotten.
void tell_notices() {
    for (std::string l : outcome::listings()) {
        l.erase(l.find_last_not_of(' ') + 1);
        std::printf("%s\n", l.c_str());
    }
    std::fflush(stdout);
    for (const std::string& n : outcome::notices())
        say(n);
    outcome::clear();
}

// The reasons the user was shown, else the status's own.
std::string failure_reason(LineStatus status) {
    std::string why;
    for (const std::string& r : outcome::reasons())
        why += (why.empty() ? "" : "; ") + r;
    return why.empty() ? command_failure(status) : why;
}

} // namespace

int automatic_mode(const std::vector<std::string>& args, std::string& reason) {
    int32_t nx = GRDHDR.nx, ny = GRDHDR.ny;
    outcome::clear();
    // Nobody reads a box of an unattended run: what it said is the reason.
    listen_to_error_boxes([](std::string_view text) { outcome::reason(text); });
    for (std::size_t k = 0; k + 1 < args.size(); ++k) {
        // A file named with its folder opens by its name below the data
        // folder, or is refused: the opener looks for names there.
        std::string why;
        const std::optional<std::string> name = data_file_name(args[k], why);
        if (name && name->size() > kDataFileNameMax)
            why = "its name below the data folder, " + *name + ", is longer than " +
                  std::to_string(kDataFileNameMax) + " characters";
        if (!name || !why.empty()) {
            reason = "cannot open the data file " + args[k] + ": " + why;
            return kExitOpenFailed;
        }
        MSCBLK.auto_file = C44(*name);
        C555 line("OPEN");
        LineStatus status;
        VELMORAN32(GRDSTK, nx, ny, line, status);
        if (const std::string lost = lost_picture_reason(); !lost.empty()) {
            reason = "cannot open the data file " + args[k] + ": " + lost;
            return kExitOpenFailed;
        }
        // A working file the opening could not write fails it, and is the
        // reason: what the opener made of the data file followed from it.
        if (const std::vector<std::string> unwritten = outcome::unwritten(); !unwritten.empty()) {
            reason = "cannot open the data file " + args[k] + ": ";
            for (std::size_t n = 0; n < unwritten.size(); ++n)
                reason += (n ? "; " : "") + unwritten[n];
            return kExitOpenFailed;
        }
        if (status != kNoFailure) {
            std::string why =
                OPNSTA.message.blank() ? command_failure(status) : OPNSTA.message.trimmed();
            // What its boxes said; one that says the message whole (the
            // message keeps its first 80 characters) stands for it.
            std::vector<std::string> said;
            for (const std::string& r : outcome::reasons())
                if (!r.starts_with("OPEN ")) said.push_back(r);
            if (std::any_of(said.begin(), said.end(), [&](const std::string& r) {
                    return r.size() > why.size() && r.find(why) != std::string::npos;
                }))
                why.clear();
            if (!OPNSTA.refusal.empty()) why += (why.empty() ? "" : " - ") + OPNSTA.refusal;
            for (const std::string& r : said)
                why += (why.empty() ? "" : " - ") + r;
            if (const std::string missing = missing_data_file(*name); !missing.empty())
                why += " - " + missing;
            reason = "cannot open the data file " + args[k] + ": " + why;
            return kExitOpenFailed;
        }
        // What opening moved the request to is told after the line, and
        // only where the line did not name its own hour or level.
        outcome::clear(true);
    }
    runlog::line("NIMBOSCAN AUTOMACRO = " + args.back());
    OVLCNT = -1;
    C555 line(args.back());
    LineStatus status;
    LINE_NAMED_HOUR = LINE_NAMED_LEVEL = false;
    if (!refuse_long_line(args.back(), status)) VELMORAN32(GRDSTK, nx, ny, line, status);
    if (LINE_NAMED_HOUR) outcome::forget_notices(outcome::About::kHour);
    if (LINE_NAMED_LEVEL) outcome::forget_notices(outcome::About::kLevel);
    if (const std::string lost = lost_picture_reason(); !lost.empty()) outcome::failure(lost);
    runlog::line("NIMBOSCAN AUTOFILE = GOING TO 10...");
    const bool failed = !command_failure(status).empty() || outcome::failed();
    reason = failed ? failure_reason(status) : std::string();
    if (failed) take_back_line_dumps();
    // Lines that need no open data file are not sent to open one.
    const std::string first_word = args.back().substr(0, args.back().find(' '));
    const bool needs_a_file =
        C10(first_word).upper() != "DELETE" && C10(first_word).upper() != "OPEN";
    if (failed && args.size() == 1 && !WRKNAM.data_open && needs_a_file)
        reason += " - name a data file of " + resolve(DIRBLK.data_dir.trimmed()).string() +
                  " before the line: nimboscan FILE \"" + args.back() + "\"";
    tell_notices();
    return failed ? kExitCommandFailed : kExitOk;
}

void shut_down() {
    std::vector<std::string> names = stored_grids();
    names.insert(names.end(),
                 {"DA.BMP", "DA1.BMP", "DA2.BMP", "DA3.BMP", "DA4.BMP", "PLAN.BMP", "CROS.BMP",
                  "TIME.BMP", "MAP.BMP", "TSCTN.OUT", "XSCTN.OUT", "fort.97", "fort.69", "fort.98",
                  "fort.946", std::string(kScratchStrokeFile)});
    // The run's working files that no later run reads: the history's
    // working copy, the map's stroke files, the label files, the listing's
    // scratch file and the map-factor cache. The history itself (CMDS.LST),
    // the command log and the last choices stay.
    names.insert(names.end(),
                 {"CMDS.CPY", "QCONTEMP.OUT", "QCONLTLN.OUT", "QCONTEMP.XST", "NIMBL1.TMP",
                  "NIMBLBL.DAT", "NIMBLBL.TMP", "TEMP.DAT", "MPFLTN.DAT"});
    delete_files(names);
    // The window's animation frames are for its playback only; an
    // unattended run's frames are its pictures and stay.
    if (!AUTFLG) IOsDeleteFile(std::string(kFrameFolder) + "\\*.*");
    close_grid_dump();
    runlog::line("NIMBOSCAN ENDING - GOODBYE");
    runlog::flush();
}

std::string refused_arguments(const std::vector<std::string>& args) {
    // A name with its folder is judged by its name below the data folder,
    // once the settings say where that is.
    for (std::size_t k = 0; k + 1 < args.size(); ++k)
        if (args[k].size() > kDataFileNameMax && args[k].find_first_of("/\\") == std::string::npos)
            return "the data file name " + args[k] + " is longer than " +
                   std::to_string(kDataFileNameMax) + " characters";
    if (!args.empty() && args.back().size() > kCommandLineMax)
        return "the command line is longer than " + std::to_string(kCommandLineMax) + " characters";
    return {};
}

int program_entry(int argc, char** argv, const std::function<void(int)>& before_shutdown) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool trace = std::erase(args, std::string(kTraceOption)) > 0;
    // A cut argument would open another file or run another command.
    if (const std::string refused = refused_arguments(args); !refused.empty()) {
        say(refused);
        return kExitBadArguments;
    }
    std::string command_line;
    for (int k = 0; k < argc; ++k)
        command_line += (k ? " " : "") + std::string(argv[k]);
    // The window needs a display; found missing before anything is touched.
    if (args.empty() && !display_reachable()) {
        std::fprintf(stderr, "nimboscan: no display for the window (DISPLAY is not set); give "
                             "data files and a command line to run unattended\n");
        return kExitNoDisplay;
    }
    // One run at a time in a program folder: its working files are each
    // run's own. Held until the run's files are closed (close_run_files),
    // or the process ends.
    if (const std::string held =
            hold_program_folder(program_folder(), command_line, args.empty(), kProgramFolderWait,
                                [](const std::string& text) { say(text); });
        !held.empty()) {
        say(held);
        return kExitFolderInUse;
    }
    // A write past the limit on a file's size fails, said with its file,
    // rather than ending the run unsaid.
    std::signal(SIGXFSZ, SIG_IGN);
    // Automatic mode runs headless, even where a display exists.
    // The application's, one a program: needs no reset.
    static int kit_argc = 1;
    kit_start(kit_argc, argv, !args.empty());
    std::string reason;
    if (!start_up(reason, static_cast<int32_t>(args.size()), command_line, trace)) {
        shut_down();
        say(reason);
        return kExitStartFailed;
    }
    int code = kExitOk;
    if (args.empty()) {
        EventLoop loop;
        loop.run();
        WindowCloseMain();
        face::refresh();
    } else {
        code = automatic_mode(args, reason);
        if (before_shutdown) before_shutdown(code);
    }
    shut_down();
    // What the run could not write after its line (the end of its log,
    // GRIDS.OUT and the command log as they closed) fails it too.
    close_run_files();
    if (const std::string late = unwritten_files(); !late.empty()) {
        reason += (reason.empty() ? "" : "; ") + late;
        if (code == kExitOk) code = kExitCommandFailed;
    }
    if (code != kExitOk) say(reason);
    return code;
}

#if defined(__SANITIZE_ADDRESS__)
#define NIMBO_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define NIMBO_LEAK_CHECKED 1
#endif
#endif

void close_run_files() {
    // The files a run keeps open for writing from line to line.
    close_command_log();
    close_grid_dump();
    page_file().close();
    reset_stroke_recording();
    runlog::close();
    std::fflush(nullptr);
    release_program_folder();
}

void end_process(int exit_code) {
#ifdef NIMBO_LEAK_CHECKED
    std::exit(exit_code);
#else
    close_run_files();
    std::_Exit(exit_code);
#endif
}

} // namespace nimbo
