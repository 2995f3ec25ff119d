#include "command/fileword.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "command/exec_group.h"
#include "command/macro.h"
#include "command/records.h"
#include "command/shell_routes.h"
#include "command/statuses.h"
#include "command/words.h"
#include "core/console/followup.h"
#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "core/state/run_flags.h"
#include "core/text/textconv.h"
#include "graphics/pages.h"
#include "gridfile/deletion.h"
#include "gridfile/listing.h"
#include "gridfile/missing_file.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "gridfile/request_fit.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"
#include "maps/keeping.h"
#include "maps/mapwindow.h"
#include "maps/records.h"

using namespace nimbo;

namespace {

// The header line of the open file in the log.
void log_file_header() {
    runlog::line((ListLine("FILE: ")
                  << FILBLK.slot_name.trimmed() << "MODEL:" << GRDHDR.IMODEL.str()
                  << "RUN:" << FILBLK.run_year << FILBLK.run_month << FILBLK.run_day
                  << FILBLK.run_hour << "SLOT:" << FILBLK.current_file)
                     .str());
}

// A refused new file leaves the file that was open before it in use, as it
// was: current again on its own grid, the status bar naming it; the reason
// the new one was refused stays the opener's message.
void keep_earlier_file(int16_t earlier) {
    return_to_file(earlier);
    SlotRecord slot;
    read_slot(earlier, slot);
    WTVLMLN(3, " FILE " + std::to_string(earlier) + " " + slot.name.trimmed() + " STAYS IN USE");
}

} // namespace

void CMDOPEN(FileStatus& status) {
    trace("cmdopen start");
    int32_t nx = 0, ny = 0;
    SlotRecord slot;
    const int16_t earlier =
        WRKNAM.data_open && read_slot(FILBLK.current_file, slot) && !slot.name.blank()
            ? FILBLK.current_file
            : int16_t{0};
    FileStatus opened;
    GRDOPN(true, nx, ny, opened);
    status = opened;
    if (open_failed(opened)) {
        runlog::line(
            (ListLine("OPEN: ERROR OPENING DATA FILE - STATUS = ") << status.number()).str());
        const std::string name = OPNSTA.name.trimmed();
        outcome::reason("OPEN " + name + (name.empty() ? "" : ": ") +
                        (!OPNSTA.refusal.empty()  ? OPNSTA.refusal
                         : OPNSTA.message.blank() ? "THE DATA FILE DID NOT OPEN"
                                                  : OPNSTA.message.trimmed()));
        if (earlier > 0) keep_earlier_file(earlier);
    } else {
        log_file_header();
        if (opened != kFileNameExit) {
            status = kNoFailure;
            shell_routes().wtspecln();
        }
        if (!AUTFLG) {
            nimbo::ListingStatus listed;
            MGRDLST(listed);
            // The listing after an open only shows the file: the open did
            // its work whether the lists were written anew or not.
            ignore_status(listed);
        }
        MODBLK.plan = true;
        MODBLK.xsect = MODBLK.tsect = false;
    }
    STSBLK.file_added = false;
    trace((ListLine("cmdopen end ") << status.number()).str());
}

void nimbo::return_to_file(int16_t file) {
    const C78 why = OPNSTA.message;
    const std::string refusal = OPNSTA.refusal;
    const C60 refused = OPNSTA.name;
    FILBLK.current_file = file;
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus st;
    // The user saw this file's map drawn: it is drawn again without the
    // pauses of a file change.
    const bool pause = CAPTURE_PAUSE;
    CAPTURE_PAUSE = false;
    OPNSTA.returning = true;
    GRDOPN(false, nx, ny, st);
    // The file was open and shown before: the line's status is the
    // refusal's that sent it back, not this reopening's.
    ignore_status(st);
    OPNSTA.returning = false;
    CAPTURE_PAUSE = pause;
    OPNSTA.message = why;
    OPNSTA.refusal = refusal;
    OPNSTA.name = refused;
    shell_routes().wtspecln();
}

nimbo::AskedOfFile nimbo::AskedOfFile::now() {
    return {SPCBLK, PCLBLK.display_hour, MODBLK};
}

void nimbo::return_to_file_as_asked(int16_t file, const AskedOfFile& asked) {
    const ModBlk& shown = asked.display;
    const bool section = shown.xsect_size != 1 || shown.tsect_size != 1;
    // The file opens as on a plan view, on its own grid; the section is
    // then laid out on that grid as it was on the file of the line's start.
    if (section) {
        MODBLK = shown;
        MODBLK.xsect_size = MODBLK.tsect_size = 1;
    }
    // The file's hour and level lists are made for the request it had.
    SPCBLK = asked.request;
    return_to_file(file);
    SPCBLK = asked.request;
    PCLBLK.display_hour = asked.shown_hour;
    if (!section) return;
    int32_t nx = GRDHDR.nx, ny = GRDHDR.ny;
    set_up_section_again(shown.tsect_size == 1, GRDSTK, nx, ny);
}

void nimbo::show_file_in_use() {
    DUMPMP();
    SlotRecord slot;
    read_slot(FILBLK.current_file, slot);
    WTVLMLN(2,
            " FILE " + std::to_string(FILBLK.current_file) + " " + slot.name.trimmed() + " IN USE");
}

std::optional<int32_t> nimbo::file_word_index(const C8& word, int32_t current) {
    C8 chars;
    std::array<int16_t, 8> values{};
    CCHSUB8(word, chars, values);
    if (chars.view().substr(0, 2) != "FI") return std::nullopt;
    // A file word is four characters at most: "FIL1E2O" names no file.
    if (chars.view().find_first_not_of(' ', 4) != std::string_view::npos) return std::nullopt;
    int32_t n = 0;
    switch (chars[2]) {
    case 'L':
        // "FIL" and a file's label (1 to 9, A onwards); "FIL0" or another
        // character names no file.
        if (values[3] < 1 || values[3] > 35) return std::nullopt;
        n = values[3];
        break;
    case '+':
        n = current + values[3];
        break;
    case '-':
        n = current - values[3];
        break;
    default: {
        // The number in the third and fourth characters ("FI07"); blanks
        // count 0, so a bare "FI" gives file 1. Letters make no file word
        // (a field named like "FIRE" would otherwise change nothing, and
        // silently).
        const std::string_view digits = chars.view().substr(2, 2);
        if (digits.find_first_not_of("0123456789 ") != std::string_view::npos) return std::nullopt;
        n = IStringToInteger(digits);
        if (n == 0 && digits.find('0') != std::string_view::npos) return std::nullopt;
    }
    }
    return std::clamp(n, 1, 99);
}

namespace {

// The label of open file i in the listings: "1" to "9", then "A" onwards.
char file_label(int32_t i) {
    return i <= 9 ? static_cast<char>('0' + i) : static_cast<char>('A' + i - 10);
}

// The open files by their file words, as the listing names them.
std::string open_files() {
    std::string list;
    for (int16_t i = 1; i <= FILBLK.open_count; ++i) {
        SlotRecord slot;
        if (!read_slot(i, slot) || slot.name.blank()) continue;
        list += (list.empty() ? "" : ", ") + std::string("FIL") + file_label(i) + " " +
                slot.name.trimmed();
    }
    return list.empty() ? " - NO DATA FILE IS OPEN" : " - THE FILES OPEN: " + list;
}

// Why file word `w` cannot change to file n: no file is open in that slot,
// or a step ("FI+1", "FI-1") leads past the first or last open file. Empty
// when it can.
std::string no_such_file(const C8& w, int32_t n, int32_t current) {
    const bool step = w[2] == '+' || w[2] == '-';
    SlotRecord slot;
    const bool open = n == current || (read_slot(n, slot) && !slot.name.blank());
    // A step from the first file back is held at that file.
    const bool stuck = step && n == current && w.view().substr(3, 1) != "0";
    if (open && !stuck) return {};
    const std::string kept = " - FILE " + std::to_string(current) + " STAYS IN USE";
    if (step) return (w[2] == '+' ? "NO NEXT FORECAST FILE" : "NO PREVIOUS FORECAST FILE") + kept;
    return w.trimmed() + ": NO FORECAST FILE " + std::to_string(n) + " IS OPEN" + kept +
           open_files();
}

} // namespace

void REOPEN(const C8& word, int32_t& nx, int32_t& ny, FileChangeStatus& status) {
    trace("reopen start ");
    C8 w = word;
    if (w == "SFIL") {
        BLVLMLN(0);
        std::string prompt(48, ' ');
        prompt += "____ INPUT DESIRED FILE NUMBER (e.g.,FIL1,FIL2,...):";
        WTVLMLN(0, prompt);
        C80 answer;
        nimbo::FollowupStatus st;
        GETCOMMAND(answer, st);
        ignore_status(st); // an answer is always read
        w = C8(answer.left_justified().view().substr(0, 4)).upper();
    }
    const int16_t current = FILBLK.current_file;
    const std::optional<int32_t> index = nimbo::file_word_index(w, current);
    if (!index) {
        status = kNoSuchFileToChange;
        WTVLMLN(1, " ILLEGAL COMMAND TO CHANGE FORECAST FILE:  " + w.str());
        outcome::reason("ILLEGAL COMMAND TO CHANGE FORECAST FILE: " + w.trimmed() +
                        " NAMES NO FILE" + open_files());
    } else if (const std::string why = no_such_file(w, *index, current); !why.empty()) {
        // The file in use stays in use.
        status = kNoSuchFileToChange;
        WTVLMLN(1, " " + why);
        outcome::reason(why);
    } else {
        const int32_t n = *index;
        if (n != current) {
            FILBLK.current_file = static_cast<int16_t>(n);
            STSBLK.file_change = true;
            nimbo::FileStatus s;
            GRDOPN(false, nx, ny, s);
            // The opener's refusal is the change's.
            if (open_refused(s)) {
                FILBLK.current_file = current;
                status = handed_on<FileChangeStatus>(s);
            } else {
                status = s == kFileOpenedOtherGrid ? kFileChangedToOtherGrid
                                                   : handed_on<FileChangeStatus>(s);
                fit_request_to_file();
                shell_routes().wtspecln();
                nimbo::ListingStatus listed;
                MGRDLST(listed);
                // A failed listing is the change's.
                if (listed != kNoFailure) status = handed_on<FileChangeStatus>(listed);
            }
            STSBLK.file_change = false;
        }
    }
    nx = GRDHDR.nx;
    ny = GRDHDR.ny;
    trace((ListLine("reopen end ") << SUBWIN.i1 << SUBWIN.i2 << SUBWIN.j1 << SUBWIN.j2).str());
}

namespace {

// The word after `command` in the line being run (a macro's line too),
// whole: the word list keeps only ten characters of a file name.
std::string named_after(std::string_view command) {
    std::istringstream words{std::string(LINE_AS_WRITTEN.trimmed())};
    std::string w;
    while (words >> w)
        if (C10(w).upper() == C10(command)) return words >> w ? w : std::string();
    return {};
}

// Why a base map label of the line does not open: a name with a folder,
// or one MAPFIL holds no map of; with the maps it holds.
std::string base_map_refusal(const std::string& label) {
    std::string maps;
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(resolve("MAPFIL"), ec)) {
        const std::string f = e.path().filename().string();
        if (f.size() > 4 && C4(f.substr(f.size() - 4)).upper() == ".MAP")
            names.push_back(C10(f.substr(0, f.size() - 4)).upper().trimmed());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        maps += (maps.empty() ? "" : ", ") + n;
    const std::string held = maps.empty() ? " - MAPFIL HOLDS NO MAP" : " - THE MAPS: " + maps;
    if (!is_plain_name(label))
        return "BSMP " + label + " REFUSED - A BASE MAP IS NAMED BY ITS LABEL ALONE, A FILE " +
               "<LABEL>.MAP OF MAPFIL" + held;
    return "BSMP " + label + ": THERE IS NO MAPFIL\\" + label + ".MAP" + held;
}

// "BSMP": the base map chosen by its label, from the group's word 2 or
// else asked for. A label that does not open is said and asked for again;
// a blank answer leaves the map as it is, and the line failed when its own
// label did not open.
void base_map(const C10& word2, FileStatus& status) {
    status = kNoFailure;
    TXTBUF = C90(word2.view());
    const std::string written = named_after("BSMP");
    std::string refused; // why the line's own label did not open
    C80 answer;
    for (bool asked = false;; asked = true) {
        if (TXTBUF.blank() && asked) {
            if (!refused.empty()) {
                status = kFileFailed;
                outcome::reason(refused);
            }
            return;
        }
        if (!TXTBUF.blank()) {
            const std::string label = C8(TXTBUF.left_justified().view().substr(0, 8)).trimmed();
            const std::string name = "MAPFIL\\" + label + ".MAP";
            WTVLMLN(0, answer.view().substr(0, 60));
            TWAIT(-2);
            // A label from the line names a file of MAPFIL, never one
            // elsewhere.
            const auto path =
                is_plain_name(label) ? resolve_inside("MAPFIL", label + ".MAP") : std::nullopt;
            if (path && FileReader(*path, std::ios::binary)) {
                MAPNAM.file = C80(name);
                MAPNAM.label = C8(label);
                nimbo::MapWindowStatus st;
                SETQCN(999, 999, 999, st);
                // The map window's set-up leaves its status as it is.
                ignore_status(st);
                return;
            }
            WTVLMLN(0, "ERROR OPEN " + name);
            if (!asked) refused = base_map_refusal(written.empty() ? label : written);
        }
        TXTBUF.clear();
        WTVLMLN(0, " INPUT MAP BASE FILE NAME-- ");
        nimbo::FollowupStatus st;
        GETCOMMAND(answer, st);
        ignore_status(st); // an answer is always read
        TXTBUF = C90(answer.view().substr(0, 8));
    }
}

} // namespace

namespace {

// Runs `open_or_delete` with the data file the line names after `command`
// (unattended, in place of the file the run was started with). A name the
// automatic-mode record cannot hold whole is refused: cut, it would name
// another file.
void with_named_file(std::string_view command, FileStatus& status,
                     const std::function<void()>& open_or_delete) {
    std::string name = named_after(command);
    if (name.empty()) return open_or_delete();
    // A file named with its folder is the one of that name below the data
    // folder; one outside it is refused, to open as to delete.
    {
        std::string why;
        if (const std::optional<std::string> below = data_file_name(name, why)) {
            name = *below;
        } else {
            status = kFileFailed;
            const std::string said = std::string(command) + " " + name + ": " + why;
            WTVLMLN(1, " " + said);
            outcome::reason(said);
            return;
        }
    }
    if (AUTFLG) {
        if (name.size() > C44().size()) {
            status = kFileFailed;
            const std::string why = std::string(command) + " " + name +
                                    ": A DATA FILE NAME HAS AT MOST " +
                                    std::to_string(C44().size()) + " CHARACTERS";
            WTVLMLN(1, " " + why);
            outcome::reason(why);
            return;
        }
        const C44 started_with = MSCBLK.auto_file;
        MSCBLK.auto_file = C44(name);
        open_or_delete();
        MSCBLK.auto_file = started_with;
        return;
    }
    const C555 typed = CMDLINE;
    CMDLINE = C555(std::string(command) + " " + name);
    open_or_delete();
    CMDLINE = typed;
}

} // namespace

void FINDIT(std::span<C10> words, std::span<char> delims, int32_t slots, FileStatus& status) {
    status = kNoFailure;
    if (words[0] == "OPEN") {
        with_named_file("OPEN", status, [&] { CMDOPEN(status); });
        // A section on display is shown again with the new file.
        if (status == kNoFailure && (MODBLK.tsect_size > 1 || MODBLK.xsect_size > 1)) {
            CLRCMD(words, delims, slots);
            words[0] = MODBLK.tsect_size > 1 ? "TIME" : "CROS";
            status = kGroupForExecutor;
        }
    } else if (words[0] == "DELETE") {
        // The deletion's status is the word's.
        with_named_file("DELETE", status, [&] {
            DeletionStatus deleted;
            GRDDELETE(0, 0, 0, deleted);
            status = handed_on<FileStatus>(deleted);
        });
    } else if (words[0] == "BSMP") {
        base_map(words[1], status);
    } else {
        status = kGroupForExecutor;
    }
}

void LSTFIL() {
    ERSCRN();
    // An unattended line prints its listing.
    const auto row = [](const std::string& text) {
        WTVLMLN(0, text);
        if (AUTFLG) outcome::listing(text);
    };
    row("      -->> LISTING OF OPENED GRID DATA FILES <<--");
    for (int16_t i = 1; i <= FILBLK.open_count; ++i) {
        SlotRecord slot;
        read_slot(i, slot);
        const std::string mark = i == FILBLK.current_file ? " ACTIVE =>" : std::string(10, ' ');
        row(mark + " FILE # " + fmt_i(i, 2) + " (FIL" + file_label(i) + ") IS ---> " +
            std::string(slot.name.view().substr(0, 40)));
    }
}
