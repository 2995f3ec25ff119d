#include "gridfile/opener.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/console/messages.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/io/binio.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "core/state/settings.h"
#include "core/text/textconv.h"
#include "gridfile/buildsteps.h"
#include "gridfile/file_kind.h"
#include "gridfile/grddir.h"
#include "gridfile/gridmatch.h"
#include "gridfile/levellists.h"
#include "gridfile/map_field_checks.h"
#include "gridfile/missing_file.h"
#include "gridfile/pgdfile.h"
#include "gridfile/pgdfile_v3.h"
#include "gridfile/records.h"
#include "gridfile/request_fit.h"
#include "gridfile/routes.h"
#include "gridfile/workdir.h"
#include "kit/allocator.h"
#include "kit/messagebox.h"
#include "kit/nextstring.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace nimbo {

namespace {
// Calls f(n, slot record) for each readable slot record until f returns true.
template <class F> void each_slot(F f) {
    if (!DIRBUILD.started) return; // the slots are cleared by the first build
    DirectFile dir;
    if (!open_directory_file(dir)) return;
    std::vector<unsigned char> rec(kSlotRecordBytes);
    for (int32_t n = 1; n <= kMaxSlots; ++n) {
        if (!dir.read(static_cast<std::size_t>(n), rec)) return;
        if (f(n, unpack_slot(rec))) return;
    }
}
} // namespace

int32_t slots_in_use() {
    int32_t count = 0;
    each_slot([&](int32_t, const SlotRecord& s) {
        if (!s.name.blank()) ++count;
        return false;
    });
    return count;
}

int32_t slot_holding(const C45& name) {
    int32_t found = 0;
    each_slot([&](int32_t n, const SlotRecord& s) {
        if (!s.name.blank() && C45(s.name.view().substr(0, 45)) == name) found = n;
        return found != 0;
    });
    return found;
}

} // namespace nimbo

namespace {

// How an open ends: done, a plain failure (its message said), a file that
// cannot be opened or read (offered for deletion), or a file that is none
// of ours (said what it is, never offered for deletion).
enum class Exit { Done, Plain, OpenFailure, ReadFailure, Foreign };

// What record 1 says of the file.
struct Lead {
    C4 IMODEL;
    int32_t IGDSIZ = 0;
    int16_t IXS = 0, IXE = 0, JYS = 0, JYE = 0;
    int32_t NRECFL = 0, LSTREC = 0;
};

void show(std::string_view text, int16_t row, int32_t mode) {
    C78 line;
    WTVLMMSG(line, text, row, mode);
}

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
            show(message61(), 1, 3);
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

// The name of a new file, asked for. Exit::Done with the name in
// OPNSTA.name, or a failure; status 9999 for "EXIT" and "X".
Exit new_file_name(int32_t& status) {
    std::string message;
    bool exit_requested = false;
    const std::optional<C60> name = data_file_name("OPEN", message, exit_requested);
    if (!name) {
        OPNSTA.message = message;
        return Exit::Plain; // no file is named, so none is offered for deletion
    }
    OPNSTA.name = *name;
    if (exit_requested)
        status = 9999;
    else
        OPNSTA.message = message;
    return Exit::Done;
}

// The first bytes of a file, as many as it holds up to `n`.
std::string first_bytes(const fs::path& file, std::size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string head(n, '\0');
    in.read(head.data(), static_cast<std::streamsize>(n));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

// The kind and version of the file, recognised from its record 1. A file
// that is none of ours is Exit::Foreign, one of ours that cannot be read
// Exit::ReadFailure; `fault` says why.
Exit recognise(const fs::path& file, const std::string& full, Lead& lead, std::string& fault) {
    DirectFile f;
    std::vector<unsigned char> rec(80);
    if (!f.open(file, 80, DirectFile::Mode::Read)) return Exit::OpenFailure;
    const std::string head = first_bytes(file, kKindBytes);
    const std::string text = head.substr(0, 80);
    const auto label = text.find("GEMPAK DATA MANAGEMENT FILE");
    if (label == 0) {
        runlog::line(text.substr(0, 27));
        NAVBLK.gempak = true;
        NAVBLK.own_format = false;
        return Exit::Done;
    }
    // A label elsewhere is no file of ours and no GEMPAK file either.
    if (label != std::string::npos) {
        fault = foreign_file(head, false);
        return fault.empty() ? Exit::ReadFailure : Exit::Foreign;
    }
    NAVBLK.own_format = true;
    NAVBLK.gempak = false;

    auto read_lead = [&](std::size_t reclen, bool v1) {
        rec.assign(reclen, 0);
        if (!f.open(file, reclen, DirectFile::Mode::Read) || !f.read(1, rec)) return false;
        const unsigned char* p = rec.data();
        std::copy_n(reinterpret_cast<const char*>(p), 4, lead.IMODEL.data());
        lead.IGDSIZ = get_i32(p + 4);
        lead.IXS = get_i16(p + 8);
        lead.IXE = get_i16(p + 10);
        lead.JYS = get_i16(p + 12);
        lead.JYE = get_i16(p + 14);
        lead.NRECFL = v1 ? get_i16(p + 16) : get_i32(p + 16);
        lead.LSTREC = v1 ? get_i16(p + 18) : get_i32(p + 20);
        return true;
    };
    if (text.size() == 80 && pgd_is_version1(text)) {
        NAVBLK.version = 1;
        runlog::line("FILE IS VERSION 1");
        if (!read_lead(20, true)) return Exit::ReadFailure;
    } else {
        if (head.size() < kKindBytes) {
            fault = foreign_file(head, false);
            if (fault.empty()) fault = "IT ENDS BEFORE ITS FIRST HEADER RECORD DOES";
            return Exit::Foreign;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(head.data());
        const int32_t v = get_i32(p + 32 + 4 * 98);
        const int32_t w = get_i32(p + 32 + 4 * 99);
        const int16_t ensemble = get_i16(p + 436);
        const bool version_known = v == 0 || (v == 1 && w != 0) || (v >= 1 && v <= 3 && w == 0) ||
                                   ((v == 3 || v == 4) && w != 0);
        if (fault = foreign_file(head, version_known); !fault.empty()) return Exit::Foreign;
        bool grib = true, known = true;
        // Version 3 with sub-kind 0 is an observation file's pair; the run
        // of a version-3 file beside it shows its word 100 damaged.
        const C45 slot_name(OPNSTA.name.view().substr(0, 45));
        const int16_t year = get_i16(p + 24), month = get_i16(p + 26), day = get_i16(p + 28),
                      hour = get_i16(p + 30);
        if (v == 3 && w == 0 && run_inventory_exists(slot_name, year, month, day, hour)) {
            fault = "ITS SUB-KIND (WORD 100, BYTES 428-431) IS 0 WITH VERSION 3 (WORD 99), AN "
                    "OBSERVATION FILE'S, BUT THE RUN DIRECTORY MODEL\\" +
                    run_directory_name(year, month, day, hour) + " HOLDS ITS FIELD INVENTORY " +
                    inventory_name(slot_name).trimmed() +
                    " AS A VERSION-3 FILE'S RUN DOES: WORD 100 IS DAMAGED";
            known = false;
        } else if (v == 0 || (v == 1 && w != 0)) {
            NAVBLK.version = 2;
            runlog::line("FILE IS VERSION 2 - GRIB");
        } else if ((v >= 1 && v <= 3 && w == 0) || full.find("OBS") != std::string::npos) {
            NAVBLK.version = 2;
            grib = false;
            runlog::line("FILE IS VERSION 2 - OBS");
        } else if ((v == 3 || v == 4) && w != 0) {
            NAVBLK.version = static_cast<int16_t>(v);
            runlog::line(v == 3 ? "FILE IS VERSION 3 - GRIB" : "FILE IS VERSION 4 - GRIB");
        } else {
            known = false; // the window stays empty: unreadable below
            fault = version_fault(v, w);
        }
        if (known && !read_lead(24, false)) return Exit::ReadFailure;
        if (known && grib && ensemble == 1) MSCBLK.ENSPRBLTY = true;
    }
    auto opened = [](const C4& model, int32_t size, int32_t a, int32_t b, int32_t c, int32_t d,
                     int32_t g, int32_t l) {
        runlog::line(" OPENED - " + model.str() + fmt_i(size, 6) + fmt_i(a, 6) + fmt_i(b, 6) +
                     fmt_i(c, 6) + fmt_i(d, 6) + fmt_i(g, 8) + fmt_i(l, 8));
    };
    opened(GRDHDR.IMODEL, GRDHDR.IGDSIZ, NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE,
           GRDHDR.NRECFL, GRDHDR.LSTREC);
    opened(lead.IMODEL, lead.IGDSIZ, lead.IXS, lead.IXE, lead.JYS, lead.JYE, lead.NRECFL,
           lead.LSTREC);
    if (!fault.empty()) return Exit::ReadFailure;
    if (lead.IGDSIZ > 999999 || lead.IXS >= lead.IXE || lead.JYS >= lead.JYE) {
        fault = lead_fault(lead.IGDSIZ, lead.IXS, lead.IXE, lead.JYS, lead.JYE);
        return Exit::ReadFailure;
    }
    return Exit::Done;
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
Exit open_named(bool new_file, int32_t& nx, int32_t& ny, int32_t& status, bool& slot_given,
                std::string& fault) {
    C60& name = OPNSTA.name;
    if (new_file) {
        if (slots_in_use() >= kMaxSlots) {
            OPNSTA.message = "MAXIMUM FILES OPEN";
            return Exit::Plain;
        }
        if (slot_holding(C45(name.view().substr(0, 45))) != 0) {
            OPNSTA.message = "FILE ALREADY OPENED";
            return Exit::Plain;
        }
        STSBLK.file_added = true;
    } else {
        SlotRecord s;
        if (!read_slot(FILBLK.current_file, s) || s.name.blank()) {
            OPNSTA.message = "ERROR OPENING FORECAST FILE";
            return Exit::Plain;
        }
        name = s.name;
        OPNSTA.message = " Change forecast data file:";
    }
    show(OPNSTA.message.trimmed() + "  " + name.trimmed(), 2, 0);

    const std::string full = data_file_path(name.view());
    OPNSTA.full_path = full;
    runlog::line(full);
    const fs::path file = resolve(full);

    MSCBLK.ENSPRBLTY = false;
    runlog::line("GRDOPN: CHECK TO MAKE SURE FILE SIZE IS NOT 0 BYTES.");
    runlog::line("FILE = " + full);
    std::error_code ec;
    const auto size = fs::is_regular_file(file, ec) ? fs::file_size(file, ec) : 0;
    if (!fs::is_regular_file(file, ec) || ec) return Exit::OpenFailure;
    if (size == 0) {
        runlog::line("ERROR OPENING DATA FILE - FILE SIZE 0 BYTES  FILE= " + name.trimmed());
        WMessageBox(kButtonsOk, kIconNone, 1,
                    "ERROR OPENING DATA FILE - FILE SIZE 0 BYTES. \rCHECK FOR CORRECT DATA "
                    "PROCESSING.",
                    "Error");
        return Exit::Done; // status 999
    }
    runlog::line((ListLine("FILE SIZE = ") << static_cast<long long>(size)).str());

    Lead lead;
    if (const Exit e = recognise(file, full, lead, fault); e != Exit::Done) return e;

    // A GEMPAK file's grid is known once its directory is built.
    if (OPNSTA.running_total >= 1 && !NAVBLK.gempak) {
        int32_t match = 0;
        GRIDMATCH(new_file ? 1 : 0, name, 0, full, match);
        if (match == 10) OPNSTA.grid_differs = false;
        if (match == 100) OPNSTA.grid_differs = true;
        if (OPNSTA.grid_differs) {
            if (MODBLK.xsect_size == 1 && MODBLK.tsect_size == 1) {
                show(">>>>- Forecast data file                    different SIZE/TYPE -<<<< ", 2,
                     1);
                MODBLK.new_grid = true;
            } else {
                name = new_file ? "SELECT FILE" : "CHANGE FILE";
                return Exit::Plain;
            }
        }
    }

    if (KGDBLK.CGRFLG) {
        nx = KGDBLK.custom_nx;
        ny = KGDBLK.custom_ny;
    } else {
        nx = lead.IXE - lead.IXS + 1;
        ny = lead.JYE - lead.JYS + 1;
    }
    GRDHDR.nx = nx;
    GRDHDR.ny = ny;

    const C45 slot_name(name.view().substr(0, 45));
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

    status = 0;
    // The builders fill what they use of it: not cleared, its pages are
    // touched only as far as a directory reaches.
    const auto work = std::make_unique_for_overwrite<int16_t[]>(kMaxDirectory);
    GRDDIR(name, nx, ny, {work.get(), kMaxDirectory}, NAVBLK.version, status);
    // A GEMPAK file the program cannot display is refused with its reason;
    // it is not offered for deletion.
    if (status >= 1) return NAVBLK.gempak ? Exit::Plain : Exit::ReadFailure;
    if (NAVBLK.gempak) {
        GRDHDR.nx = nx;
        GRDHDR.ny = ny;
        if (status == -1) OPNSTA.grid_differs = true;
    }
    // A kind without a builder yet leaves no directory behind; the file may
    // be sound, so it is not offered for deletion.
    const bool built = NAVBLK.own_format ? slot_holding(slot_name) != 0 : NAVBLK.gempak_dir;
    if (!built) {
        status = 999;
        OPNSTA.message = "ERROR READING FORECAST FILE";
        return Exit::Plain;
    }

    if (NAVBLK.own_format) {
        const std::size_t n =
            static_cast<std::size_t>(std::max(nx, 1)) * static_cast<std::size_t>(std::max(ny, 1));
        // The latitudes, then the longitudes the check reads beside them:
        // each read whole or refused, held together for the check alone.
        const FieldMemory grid = new_brief_field_memory(2 * n);
        int32_t ier = 0;
        CHEKIT(C8("ALAT"), {grid.get(), n}, nx, ny, C4(" SFC"), 0, ier);
        runlog::line(
            (ListLine("grdopn: CHECKIT IER,NEWSZTP = ") << ier << OPNSTA.grid_differs).str());
        // A file that leaves its map fields to its description lacks none:
        // its navigation failed.
        const bool navigated = KGDBLK.saved_KGDS[kExactMapFieldsWord] == kNavigatedMapFields;
        if (ier != 0) {
            status = -99;
            OPNSTA.message = navigated
                                 ? "THE GRID'S NAVIGATION CANNOT PLACE ITS POINTS"
                                 : "ATTEMPTED TO OPEN A DATA FILE WITHOUT  INTERNAL LAT/LON VALUES";
            OPNSTA.refusal = missing_latitudes_reason() + " - " + name.trimmed();
            runlog::line(OPNSTA.refusal);
            return Exit::Done;
        }
        // Stored map fields that no grid has, or that put the points
        // elsewhere than the description does, would draw every field
        // wrongly.
        if (const std::string why =
                navigated ? std::string()
                          : stored_map_fields_fault({grid.get(), n}, nx, ny, {grid.get() + n, n});
            !why.empty()) {
            status = -99;
            OPNSTA.message = "ITS MAP FIELDS CANNOT BE ITS GRID'S";
            OPNSTA.refusal = "THE DATA FILE " + name.trimmed() + " CANNOT BE DRAWN: " + why;
            runlog::line(OPNSTA.refusal);
            return Exit::Done;
        }
    }

    int32_t map_status = 0;
    if (!OPNSTA.grid_differs && OPNSTA.running_total == 1) {
        status = 0;
        gridfile_routes().setqcn(999, 999, 999, map_status);
    } else if (!OPNSTA.grid_differs) {
        gridfile_routes().subset();
    } else {
        status = 0;
        gridfile_routes().setqcn(999, 999, 999, map_status);
        status = -1;
    }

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
    return Exit::Done;
}

} // namespace

void GRDOPN(bool new_file, int32_t& nx, int32_t& ny, int32_t& status) {
    trace((ListLine("grdopn start ") << new_file << DIRBLK.open_request).str());
    NAVBLK.own_format = NAVBLK.gempak = NAVBLK.kind3 = NAVBLK.kind4 = false;
    NAVBLK.gempak_dir = false;
    status = 999;
    OPNSTA.grid_differs = false;
    OPNSTA.full_path.clear();
    OPNSTA.refusal.clear();
    if (AUTFLG) DIRBLK.option = "CMND";

    Exit exit = Exit::Done;
    bool slot_given = false;
    std::string fault; // why a file of ours cannot be read, or what a foreign file is
    if (new_file) exit = new_file_name(status);
    if (exit == Exit::Done && status != 9999)
        exit = open_named(new_file, nx, ny, status, slot_given, fault);

    // The file a failure concerns, from its name (the record keeps 200
    // characters of the path).
    const fs::path file = resolve(data_file_path(OPNSTA.name.view()));
    std::error_code ec;
    if (exit == Exit::OpenFailure && !fs::exists(file, ec)) {
        // A name that is no file of the data folder is said so: it is no
        // damaged file to offer for deletion.
        const std::string folder =
            DIRBLK.data_dir.blank() ? file.parent_path().string() : DIRBLK.data_dir.trimmed();
        OPNSTA.message = OPNSTA.name.trimmed() + ": NO SUCH DATA FILE IN " + folder;
        runlog::line(OPNSTA.message.trimmed() + " (" + file.parent_path().string() + ")");
        show(OPNSTA.message.trimmed(), 1, 1);
        exit = Exit::Done;
        status = 999;
    } else if (exit == Exit::OpenFailure) {
        OPNSTA.message = "ERROR OPENING FORECAST FILE";
        if (offer_delete("File Open Error",
                         "ERROR OPENING FORECAST FILE - WOULD YOU LIKE TO DELETE?", file))
            delete_file(file);
        exit = Exit::Plain;
    } else if (exit == Exit::Foreign) {
        // Not written by the program: said what it is, never offered for
        // deletion.
        OPNSTA.message = fault;
        runlog::line(OPNSTA.name.trimmed() + ": " + fault);
        if (!AUTFLG)
            WMessageBox(kButtonsOk, kIconStop, 1, OPNSTA.name.trimmed() + ": " + fault,
                        "Not a Data File");
        exit = Exit::Plain;
    } else if (exit == Exit::ReadFailure) {
        if (!fault.empty())
            show_error("THE DATA FILE " + OPNSTA.name.trimmed() + " CANNOT BE READ: " + fault);
        OPNSTA.message = "ERROR READING FORECAST FILE";
        if (offer_delete("File Read Error",
                         "ERROR READING FORECAST FILE - WOULD YOU LIKE TO DELETE?", file)) {
            OPNSTA.message = "DEL " + OPNSTA.full_path.trimmed();
            runlog::line("grdopn: MSGSTRNG = " + OPNSTA.message.trimmed());
            delete_file(file);
        }
        exit = Exit::Plain;
    }
    if (exit == Exit::Plain) {
        if (status < 1) status = 999;
        runlog::line(OPNSTA.message.trimmed());
        show(OPNSTA.message.trimmed() + "  " + OPNSTA.name.trimmed(), 1, 1);
    }
    // A new file that failed keeps no slot; the count is the slots in use.
    if (slot_given && (exit == Exit::Plain || status == -99))
        free_slot(C45(OPNSTA.name.view().substr(0, 45)));
    if (status != 9999) {
        FILBLK.open_count = static_cast<int16_t>(slots_in_use());
        SETBLK.open_files = FILBLK.open_count;
    }
    trace((ListLine("grdopn end ") << status).str());
}

void CHEKIT(const C8& param, std::span<float> work, int32_t nx, int32_t ny, const C4& level,
            int16_t hour, int32_t& status) {
    trace("chekit start ");
    status = -973;
    C4 lv = level;
    gridfile_routes().getit1(param, work, nx, ny, lv, hour, status);
    trace((ListLine("chekit end ") << status).str());
}
