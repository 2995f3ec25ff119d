/*
 * Removes a grid data file along with the files that its kind keeps elsewhere. The entry routine
 * resets the shared NAVBLK and MSCBLK flags, obtains the name and passes it to delete_named, which
 * checks the name and the slots, has recognise read the first record, and then removes companions
 * before the data file. A refusal travels as a thrown Stop, which the entry routine turns into a
 * log line, a message line and an outcome. A file that cannot be removed does not throw: it sets
 * flags in Deleter, and these decide whether the data file goes and which message is given.
 */
#include "gridfile/deletion.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "core/text/textconv.h"
#include "gridfile/buildsteps.h"
#include "gridfile/opener.h"
#include "gridfile/pgdfile.h"
#include "gridfile/pgdfile_v3.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

// Unknown is the result when the two version words fit no other kind. Versions 3 and 4 share V34
// because both keep their fields in a run directory; Gempak, V1 and V2Grib have no companion files
// to remove.
enum class Kind { Unknown, Gempak, V1, V2Grib, V2Obs, V34 };

// How much of h is filled depends on the kind: nothing for Gempak, the lead fields alone for V1,
// and what pgd_get_header takes from the record for the others.
struct Lead {
    Kind kind = Kind::Unknown;
    PgdHeader h;
};

// Carries the message of a stop.
struct Stop {
    std::string message;
};

// The message line: the message, then the file name.
void show(std::string_view message, std::string_view name, int16_t row, int32_t mode) {
    C78 line(message);
    WTVLMMSG(line, name, row, mode);
}

// " - THERE IS NO X IN /home/.../DATA" when the data folder lacks the
// file named; empty when it holds it or no name was given.
std::string missing_from_data_folder(const std::string& name) {
    if (name.empty()) return {};
    const auto file = resolve_inside(data_directory(), name);
    if (!file) return " - " + name + " NAMES NO FILE OF " + resolve(data_directory()).string();
    // The error_code form keeps exists from throwing while a message is being built; a query that
    // fails gives false, so the file is then reported as missing.
    std::error_code ec;
    if (std::filesystem::exists(*file, ec)) return {};
    return " - THERE IS NO " + name + " IN " + resolve(data_directory()).string();
}

// Record 1: the kind and the lead. Throws Stop for an unreadable file.
Lead recognise(const fs::path& file) {
    FileReader in(file, std::ios::binary);
    if (!in) throw Stop{"ERROR OPENING FORECAST FILE"};
    std::vector<unsigned char> rec(kPgdFirstRead, 0);
    // A file shorter than the buffer makes this read fail, which is expected: gcount tells how
    // much arrived, and the zero fill covers the rest.
    in.read(reinterpret_cast<char*>(rec.data()), static_cast<std::streamsize>(rec.size()));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got < 80) throw Stop{"ERROR READING FORECAST FILE"};
    const std::string text(rec.begin(), rec.begin() + 80);
    Lead lead;
    const auto label = text.find("GEMPAK DATA MANAGEMENT FILE");
    if (label == 0) {
        runlog::line("GEMPAK DATA MANAGEMENT FILE - DELETE!!");
        NAVBLK.gempak = true;
        lead.kind = Kind::Gempak;
        return lead;
    }
    // A label elsewhere is no file of ours and no GEMPAK file either.
    if (label != std::string::npos) throw Stop{"ERROR READING FORECAST FILE"};
    NAVBLK.own_format = true;
    PgdHeader& h = lead.h;
    // Version 1 has a shorter lead, with NRECFL and LSTREC as 16-bit values at bytes 16 and 18, so
    // it is taken apart here and returns before the version words are looked at.
    if (pgd_is_version1(text)) {
        runlog::line("FILE IS VERSION 1 - DELETE!!");
        NAVBLK.version = 1;
        const unsigned char* p = rec.data();
        std::copy_n(reinterpret_cast<const char*>(p), 4, h.IMODEL.data());
        h.IGDSIZ = get_i32(p + 4);
        h.IXS = get_i16(p + 8);
        h.IXE = get_i16(p + 10);
        h.JYS = get_i16(p + 12);
        h.JYE = get_i16(p + 14);
        h.NRECFL = get_i16(p + 16);
        h.LSTREC = get_i16(p + 18);
        lead.kind = Kind::V1;
        return lead;
    }
    // This length test must follow the version 1 branch, since a version 1 file needs only the 80
    // bytes checked above.
    if (got < static_cast<std::size_t>(kPgdHeaderLead)) throw Stop{"ERROR READING FORECAST FILE"};
    pgd_get_header(rec, h);
    // The two words are read as a pair: v = 3 with w = 0 is an observation file, v = 3 with w = 5
    // is V34, and v = 1 goes to Obs or Grib by the same test of w. Pairs such as v = 2 with w = 5,
    // or v = 4 with w = 0, stay Unknown.
    const int32_t v = h.kgds[kgds::kVersion], w = h.kgds[kgds::kSubKind];
    if (v == 0 || (v == 1 && w != 0)) {
        runlog::line("FILE IS VERSION 2 - GRIB");
        lead.kind = Kind::V2Grib;
    } else if (v >= 1 && v <= 3 && w == 0) {
        runlog::line("FILE IS VERSION 2 - OBS");
        lead.kind = Kind::V2Obs;
    } else if ((v == 3 || v == 4) && w != 0) {
        runlog::line(v == 3 ? "FILE IS VERSION 3 - GRIB" : "FILE IS VERSION 4 - GRIB");
        lead.kind = Kind::V34;
    }
    // Only V34 keeps v as its version. An observation file may carry v = 1, 2 or 3 and is still
    // recorded as version 2.
    if (lead.kind != Kind::Unknown)
        NAVBLK.version = static_cast<int16_t>(lead.kind == Kind::V34 ? v : 2);
    if (lead.kind != Kind::V2Obs && lead.kind != Kind::Unknown && h.ensemble == 1)
        MSCBLK.ENSPRBLTY = true;
    return lead;
}

// The work of one deletion: what failed or was skipped.
struct Deleter {
    // Wherever failed is set, partial is set too, while a skip sets partial alone. Only failed
    // holds back the data file; partial merely changes the status and the message.
    bool partial = false;
    bool failed = false;

    // Deletes one file; a file that is not there is nothing to delete.
    void file(const fs::path& p, const std::string& shown, const char* failure) {
        std::error_code ec;
        // This lets a deletion be repeated: companions removed the first time are absent the
        // second time and must not count as failures.
        if (!fs::exists(p, ec)) {
            runlog::line(" NOT FOUND: " + shown);
            return;
        }
        // fs::remove also returns false, without an error, for a file that vanished after the
        // check above; that is treated as a failure too.
        if (fs::remove(p, ec) && !ec) {
            runlog::line(" DELETING: " + shown);
            return;
        }
        failed = partial = true;
        WMessageBox(kButtonsOk, kIconNone, 1, failure, "Error");
    }
    // Leaves failed alone, so the data file is still deleted after a skip and the run ends as
    // partly deleted.
    void skip(const std::string& why) {
        runlog::line("GRDDELETE: " + why);
        partial = true;
    }
};

// The field files named by the inventory, each a plain name inside the run
// directory.
std::vector<fs::path> inventory_files(const fs::path& inventory, const std::string& run_dir,
                                      const C60& name, Deleter& d) {
    FileReader inv(inventory, std::ios::binary);
    if (!inv) throw Stop{"UNABLE TO OPEN DATA INVENTORY FILE"};
    std::vector<unsigned char> rec(kInventoryRecordBytes);
    if (!inv.read(reinterpret_cast<char*>(rec.data()), kInventoryRecordBytes))
        throw Stop{"UNABLE TO OPEN DATA INVENTORY FILE"};
    // The count includes this first record, so n = 4 means three entries, in records 2 to 4, and n
    // = 1 gives an empty list.
    const int32_t n = inv_get_count(rec);
    const std::string full = name.trimmed();
    const auto dot = full.rfind('.');
    // L is the length of the part after the last dot, or of the whole name without one. For
    // "RUN.ABC" the dot is at 3, L is 7 - 3 - 1 = 3, and 13 bytes of each record are taken as the
    // entry. The cap of 80 matches the C80 used below.
    const std::size_t L = dot == std::string::npos ? full.size() : full.size() - dot - 1;
    const std::size_t keep = std::min<std::size_t>(L + 10, 80);
    std::vector<fs::path> files;
    for (int32_t i = 2; i <= n; ++i) {
        // An inventory that ends early still yields the entries read so far; the rest is noted as
        // a skip.
        if (!inv.read(reinterpret_cast<char*>(rec.data()), kInventoryRecordBytes)) {
            d.skip((ListLine("INVENTORY ENDS BEFORE RECORD ") << i).str());
            break;
        }
        std::string entry(reinterpret_cast<const char*>(rec.data()), keep);
        // Blanks on both sides are dropped, so a blank record becomes an empty entry, which the
        // test below turns away.
        entry = C80(entry).left_justified().trimmed();
        runlog::line((ListLine("GRDDELETE: I = ") << i << entry << static_cast<int>(L + 1)).str());
        // An entry with a wildcard never becomes a path, so one record can name no more than one
        // file.
        const auto p = entry.find_first_of("*?") == std::string::npos
                           ? resolve_inside(run_dir, entry)
                           : std::nullopt;
        if (entry.empty() || !p) {
            d.skip("NOT A FILE OF THE RUN DIRECTORY - SKIPPED: " + entry);
            continue;
        }
        files.push_back(*p);
    }
    return files;
}

// Validates, then deletes. Returns the status.
nimbo::DeletionStatus delete_named(const C60& name, std::string& message) {
    // Slots and inventories are looked up by the first 45 characters of the name, while the path
    // below uses all of it.
    const C45 slot_name(name.view().substr(0, 45));
    if (FILBLK.open_count >= kMaxSlots) throw Stop{"MAXIMUM FILES OPEN"};
    if (slot_holding(slot_name) != 0) throw Stop{"FILE ALREADY OPENED"};
    show(message, name.trimmed(), 2, 0);

    const std::string plain = name.left_justified().trimmed();
    const std::string data_dir = data_directory();
    runlog::line(data_dir + plain);
    const auto file = resolve_inside(data_dir, plain);
    // The log gives the real reason; the user sees the same message as for a file that will not
    // open.
    if (!file || plain.find_first_of("*?") != std::string::npos) {
        runlog::line("GRDDELETE: NAME OUTSIDE THE DATA DIRECTORY - " + plain);
        throw Stop{"ERROR OPENING FORECAST FILE"};
    }
    const Lead lead = recognise(*file);
    const PgdHeader& h = lead.h;
    // A GEMPAK file has no lead in h, so its values are not tested. For the others the window must
    // span at least two points each way: IXS = 1 with IXE = 1 is refused.
    const bool sound =
        lead.kind == Kind::Gempak || (h.IGDSIZ <= 999999 && h.IXS < h.IXE && h.JYS < h.JYE);
    // Logged ahead of the check so that the numbers of a refused header can be read in the log.
    runlog::line(" DELETING - " + h.IMODEL.str() + fmt_i(h.IGDSIZ, 6) + fmt_i(h.IXS, 6) +
                 fmt_i(h.IXE, 6) + fmt_i(h.JYS, 6) + fmt_i(h.JYE, 6) + fmt_i(h.NRECFL, 8) +
                 fmt_i(h.LSTREC, 8));
    if (lead.kind == Kind::Unknown || !sound) throw Stop{"ERROR READING FORECAST FILE"};

    Deleter d;
    std::string after; // the message of a deletion that stopped early
    switch (lead.kind) {
    case Kind::V2Obs: {
        // The station name is what precedes the first dot, at most 25 characters: "KXYZ.OBS" gives
        // "KXYZ.DAT". Without a dot, find returns npos and the minimum falls back to 25.
        const std::string base = plain.substr(0, std::min<std::size_t>(plain.find('.'), 25));
        const std::string station = base + ".DAT";
        if (const auto p = resolve_inside(data_dir + "OBS", station))
            d.file(*p, station, "Failed to delete OBS file");
        else
            d.skip("STATION FILE OUTSIDE THE OBSERVATION DIRECTORY - SKIPPED: " + station);
        break;
    }
    case Kind::V34: {
        // The run directory comes from the date and hour in the header, not from the file name;
        // the name only picks the inventory inside it.
        const std::string run_name =
            data_dir + "MODEL\\" + run_directory_name(h.year, h.month, h.day, h.hour);
        const fs::path run_dir = resolve(run_name);
        const std::string inv_name = inventory_name(slot_name).trimmed();
        const fs::path inventory = resolve_under(run_dir, inv_name);
        std::vector<fs::path> files;
        // The whole list is gathered before the first field file is removed, so an inventory that
        // cannot be read leaves the field files untouched.
        try {
            files = inventory_files(inventory, run_dir.string(), name, d);
        } catch (const Stop& s) {
            runlog::line("GRDDELETE: @915");
            after = s.message;
            break;
        }
        for (const fs::path& f : files)
            d.file(f, f.filename().string(), "Failed to delete data file");
        d.file(inventory, inv_name, "Failed to delete data file");
        std::error_code ec;
        // The directory goes only once it is empty, because other files may still stand in it. A
        // failed query returns false and leaves it in place.
        if (fs::is_empty(run_dir, ec) && !ec) {
            if (fs::remove(run_dir, ec) && !ec) {
                runlog::line(" DELETING: " + run_name);
            } else {
                d.failed = d.partial = true;
                WMessageBox(kButtonsOk, kIconNone, 1, "Failed to delete directory", "Error");
            }
        }
        break;
    }
    default:
        break;
    }
    // The data file goes last, and only when nothing before it failed.
    if (!d.failed)
        d.file(*file, data_dir + plain,
               lead.kind == Kind::Gempak || lead.kind == Kind::V1 ? "Failed to delete files"
                                                                  : "Failed to delete VLM file");
    if (!after.empty()) throw Stop{after};
    // Both cases return the same status; only the message tells whether the data file is still
    // there.
    if (d.partial) {
        message = d.failed ? "FILE PARTLY DELETED - DATA FILE KEPT" : "FILE PARTLY DELETED";
        return kFilePartlyDeleted;
    }
    return nimbo::kNoFailure;
}

} // namespace

// Every path that gets past the exit check ends in either a returned status or a caught Stop, so
// no Stop leaves this routine.
void GRDDELETE(int32_t, int32_t, int32_t, nimbo::DeletionStatus& status) {
    trace("GRDDELETE start ");
    // recognise raises these flags but does not lower them, so values left from an earlier file
    // must be cleared first.
    NAVBLK.own_format = NAVBLK.gempak = NAVBLK.kind3 = NAVBLK.kind4 = false;
    MSCBLK.ENSPRBLTY = false;
    // Stands until delete_named returns a status, so a refusal thrown on the way needs no
    // assignment of its own.
    status = kFileNotDeleted;
    if (AUTFLG) DIRBLK.option = "CMND";

    std::string message;
    if (!DIRBLK.open_request && !AUTFLG)
        runlog::line("GRDDELETE: CFILESTRING = " + CMDLINE.trimmed());
    bool exit_requested = false;
    const std::optional<C60> name = data_file_name("DELETE", message, exit_requested);
    if (exit_requested) {
        status = kDeletionNameExit;
        trace("GRDDELETE end ");
        return;
    }
    // Stays empty when no name was obtained; the outcome text then omits its colon and
    // missing_from_data_folder adds nothing.
    const std::string named = name ? name->left_justified().trimmed() : std::string();
    try {
        // Without a name, message already holds the reason, and throwing it sends this case
        // through the same reporting as the other refusals.
        if (!name) throw Stop{message};
        status = delete_named(*name, message);
        if (status == kFilePartlyDeleted) {
            runlog::line(message);
            show(message, named, 1, 1);
            outcome::failure("DELETE " + named + ": " + message);
        } else {
            outcome::notice("DELETE: " + named + " DELETED FROM " +
                            resolve(data_directory()).string());
        }
    } catch (const Stop& s) {
        runlog::line(s.message);
        show(s.message, named, 1, 1);
        // For a missing file X.DAT this reads "DELETE X.DAT: ERROR OPENING FORECAST FILE - THERE
        // IS NO X.DAT IN" and the data folder.
        outcome::reason("DELETE " + named + (named.empty() ? "" : ": ") + s.message +
                        missing_from_data_folder(named));
    }
    trace("GRDDELETE end ");
}
