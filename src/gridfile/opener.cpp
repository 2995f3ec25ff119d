#include "gridfile/opener.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/console/messages.h"
#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "core/state/settings.h"
#include "core/text/textconv.h"
#include "gridfile/buildsteps.h"
#include "gridfile/file_kind.h"
#include "gridfile/missing_file.h"
#include "gridfile/open_steps.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"
#include "kit/messagebox.h"
#include "kit/nextstring.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

std::string message61() {
    std::string text;
    int32_t length = 0;
    GETMSG(61, text, length);
    return text.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

// The next word of the command line, upper-cased.
C60 next_word() {
    C60 w;
    INextString(std::span<char>(CMDLINE.c), std::span<char>(w.c));
    return w;
}

} // namespace

std::optional<C60> nimbo::data_file_name(std::string_view command, std::string& message,
                                         bool& exit_requested) {
    exit_requested = false;
    C60 name;
    if (DIRBLK.open_request) {
        runlog::line("NIMBOSCAN IN -> MENU MODE");
        name = SETBLK.menu_file;
        if (name.blank()) {
            message = "ERROR READING FILE NAME FROM ...CMDS.LST";
            return std::nullopt;
        }
        // The menu's name stands as chosen.
        runlog::line(name.trimmed());
        message = "Select new forecast data file:";
        return name;
    }
    if (AUTFLG) {
        runlog::line((ListLine("NIMBOSCAN IN -> AUTOMODE MODE = ") << AUTFLG).str());
        name = C60(MSCBLK.auto_file.view());
        if (name.blank()) {
            // Nobody can type a name in automatic mode.
            message = message61();
            return std::nullopt;
        }
    } else {
        name = next_word();
        if (name.upper() == C60(command)) name = next_word();
        if (name.blank()) {
            show_open_line(message61(), 1, 3);
            name = next_word();
            if (name.blank()) {
                message = "ERROR OPENING FORECAST FILE";
                return std::nullopt;
            }
        }
    }
    runlog::line(name.trimmed());
    UPRCS1(name, 60);
    if (name == "EXIT" || name == "X") {
        exit_requested = true;
        return name;
    }
    message = "Select new forecast data file:";
    return name;
}

namespace {

// The name of a new file, asked for. OpenExit::Done with the name in
// OPNSTA.name, or a failure; kFileNameExit for "EXIT" and "X".
OpenExit new_file_name(nimbo::FileStatus& status) {
    std::string message;
    bool exit_requested = false;
    const std::optional<C60> name = data_file_name("OPEN", message, exit_requested);
    if (!name) {
        OPNSTA.message = message;
        return OpenExit::Plain; // no file is named, so none is offered for deletion
    }
    OPNSTA.name = *name;
    if (exit_requested)
        status = kFileNameExit;
    else
        OPNSTA.message = message;
    return OpenExit::Done;
}

// The delete offer after an open or read failure: only for an existing file
// inside the data directory, and never in automatic mode. Returns true when
// the user chose Yes.
bool offer_delete(const char* title, std::string_view question, const fs::path& file) {
    const std::string name = OPNSTA.name.left_justified().trimmed();
    std::error_code ec;
    if (name.empty() || name.find(":\\") != std::string::npos || !is_contained_name(name) ||
        !fs::is_regular_file(file, ec))
        return false;
    if (AUTFLG) return false;
    const std::string text = std::string(question) + "\r" + OPNSTA.full_path.trimmed();
    return WMessageBox(kButtonsYesNo, kIconQuestion, 2, text, title) == kAnswerFirst;
}

void delete_file(const fs::path& file) {
    std::error_code ec;
    if (!fs::remove(file, ec)) {
        runlog::line("grdopn: ERROR DELETE...");
        WMessageBox(kButtonsOk, kIconNone, 1, "Failed to delete files", "Error");
    }
}

// Frees the slot a failed new file was given.
void free_slot(const C45& name) {
    if (const int32_t n = slot_holding(name); n > 0) write_slot(n, SlotRecord{});
}

// The file opened once its name is known: a slot for a new file, the file
// checked and recognised, its grid matched with the one on display, its
// size, slot, directory and map set up.
OpenExit open_named(bool new_file, int32_t& nx, int32_t& ny, nimbo::FileStatus& status,
                    bool& slot_given, std::string& fault) {
    C60& name = OPNSTA.name;
    if (const auto e = check_open_slot(new_file)) return *e;

    const std::string full = data_file_path(name.view());
    OPNSTA.full_path = full;
    runlog::line(full);
    const fs::path file = resolve(full);

    if (const auto e = check_file_size(file, full, name)) return *e;
    FileLead lead;
    if (const OpenExit e = recognise_data_file(file, full, lead, fault); e != OpenExit::Done)
        return e;
    if (const auto e = match_display_grid(new_file, name, full)) return *e;
    const C45 slot_name(name.view().substr(0, 45));
    place_file(new_file, lead, slot_name, nx, ny, slot_given);
    if (const auto e = build_file_directory(name, slot_name, nx, ny, status)) return *e;
    if (const auto e = check_map_fields(name, nx, ny, status)) return *e;
    show_file_map(new_file, name, status);
    return OpenExit::Done;
}

} // namespace

void GRDOPN(bool new_file, int32_t& nx, int32_t& ny, nimbo::FileStatus& status) {
    trace((ListLine("grdopn start ") << new_file << DIRBLK.open_request).str());
    NAVBLK.own_format = NAVBLK.gempak = NAVBLK.kind3 = NAVBLK.kind4 = false;
    NAVBLK.gempak_dir = false;
    status = kFileFailed;
    OPNSTA.grid_differs = false;
    OPNSTA.full_path.clear();
    OPNSTA.refusal.clear();
    if (AUTFLG) DIRBLK.option = "CMND";

    OpenExit exit = OpenExit::Done;
    bool slot_given = false;
    std::string fault; // why a file of ours cannot be read, or what a foreign file is
    if (new_file) exit = new_file_name(status);
    if (exit == OpenExit::Done && status != kFileNameExit)
        exit = open_named(new_file, nx, ny, status, slot_given, fault);

    // The file a failure concerns, from its name (the record keeps 200
    // characters of the path).
    const fs::path file = resolve(data_file_path(OPNSTA.name.view()));
    std::error_code ec;
    if (exit == OpenExit::OpenFailure && !fs::exists(file, ec)) {
        // A name that is no file of the data folder is said so: it is no
        // damaged file to offer for deletion.
        const std::string folder =
            DIRBLK.data_dir.blank() ? file.parent_path().string() : DIRBLK.data_dir.trimmed();
        OPNSTA.message = OPNSTA.name.trimmed() + ": NO SUCH DATA FILE IN " + folder;
        runlog::line(OPNSTA.message.trimmed() + " (" + file.parent_path().string() + ")");
        show_open_line(OPNSTA.message.trimmed(), 1, 1);
        exit = OpenExit::Done;
        status = kFileFailed;
    } else if (exit == OpenExit::OpenFailure) {
        OPNSTA.message = "ERROR OPENING FORECAST FILE";
        if (offer_delete("File Open Error",
                         "ERROR OPENING FORECAST FILE - WOULD YOU LIKE TO DELETE?", file))
            delete_file(file);
        exit = OpenExit::Plain;
    } else if (exit == OpenExit::Foreign) {
        // Not written by the program: said what it is, never offered for
        // deletion.
        OPNSTA.message = fault;
        runlog::line(OPNSTA.name.trimmed() + ": " + fault);
        if (!AUTFLG)
            WMessageBox(kButtonsOk, kIconStop, 1, OPNSTA.name.trimmed() + ": " + fault,
                        "Not a Data File");
        exit = OpenExit::Plain;
    } else if (exit == OpenExit::ReadFailure) {
        if (!fault.empty())
            show_error("THE DATA FILE " + OPNSTA.name.trimmed() + " CANNOT BE READ: " + fault);
        OPNSTA.message = "ERROR READING FORECAST FILE";
        if (offer_delete("File Read Error",
                         "ERROR READING FORECAST FILE - WOULD YOU LIKE TO DELETE?", file)) {
            OPNSTA.message = "DEL " + OPNSTA.full_path.trimmed();
            runlog::line("grdopn: MSGSTRNG = " + OPNSTA.message.trimmed());
            delete_file(file);
        }
        exit = OpenExit::Plain;
    }
    if (exit == OpenExit::Plain) {
        if (!build_failed(status)) status = kFileFailed;
        runlog::line(OPNSTA.message.trimmed());
        show_open_line(OPNSTA.message.trimmed() + "  " + OPNSTA.name.trimmed(), 1, 1);
    }
    // A new file that failed keeps no slot; the count is the slots in use.
    if (slot_given && (exit == OpenExit::Plain || status == kFileNoLatLon))
        free_slot(C45(OPNSTA.name.view().substr(0, 45)));
    if (status != kFileNameExit) {
        FILBLK.open_count = static_cast<int16_t>(slots_in_use());
        SETBLK.open_files = FILBLK.open_count;
    }
    trace((ListLine("grdopn end ") << status.number()).str());
}
