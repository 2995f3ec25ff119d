// BUFK: the forecast profiles at one point, every forecast hour of the open
// file (or of every open member file with "ENSMBL"), written as one BUFKIT
// file into the BUFKIT directory of the settings. Nothing is drawn; the
// progress and the failures go to the text rows and the log. The file is
// written under a temporary name and takes its own name only when it is
// complete: a failure leaves no partial file, and an older file of that
// name as it was.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command/executor.h"
#include "command/shell_routes.h"
#include "command/words.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "diagnostics/dynamic/column.h"
#include "gridfile/data_hours.h"
#include "gridfile/levellists.h"
#include "gridfile/listing.h"
#include "gridfile/open_steps.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"
#include "kit/dialogs.h"
#include "kit/image.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/picture_routes.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/mapgeometry.h"
#include "sections/records.h"
#include "sounding/records.h"
#include "sounding/statuses.h"
#include "soundingviews/bufkit_file.h"
#include "soundingviews/bufkit_hour.h"
#include "soundingviews/leave_section.h"
#include "soundingviews/point_fetch.h"
#include "soundingviews/point_views.h"
#include "soundingviews/profile_parts.h"
#include "soundingviews/trajectory.h"

using namespace nimbo;
namespace fs = std::filesystem;

namespace {

// The levels an hour's profile takes at least.
constexpr std::size_t kProfileLevels = 5;

// A failure: text row 2 and the log, a pause of one second.
void show_failure(C90& message, std::string_view text) {
    show_point_message(message, text);
}

void show_off_grid(C90& message) {
    runlog::line("BUFKIT: " + std::string(kOffGrid));
    show_failure(message, kOffGrid);
}

// Removes the word "ENSMBL" from the line; true when it was there.
bool take_ensemble_word(std::string& line) {
    bool found = false;
    for (std::size_t at = line.find("ENSMBL"); at != std::string::npos;
         at = line.find("ENSMBL", at)) {
        const bool starts = at == 0 || line[at - 1] == ' ' || line[at - 1] == ',';
        const std::size_t end = at + 6;
        const bool ends = end >= line.size() || line[end] == ' ' || line[end] == ',';
        if (starts && ends) {
            line.erase(at, 6);
            found = true;
        } else {
            at = end;
        }
    }
    return found;
}

// The point of the export and its station.
struct ExportPoint {
    PointPlace place;         // the request, and the station of the hour
    bool by_position = false; // a position without a table station: looked up every hour
    bufkit::Station station;
    float x = 0, y = 0; // full-grid position
};

// The point's station for the hour: looked up again by position or by
// identifier or number. False (after the off-grid message) when a station
// the table lacks or a point off the grid ends the export.
bool station_of_hour(ExportPoint& pt, C90& message) {
    PointRequest& r = pt.place.request;
    bufkit::Station& st = pt.station;
    if (pt.by_position) {
        if (!inside_display_grid(pt.x, pt.y)) {
            show_off_grid(message);
            return false;
        }
        st.point = !name_station(1, pt.place);
        if (!st.point) {
            runlog::line("BUFKIT: STATION FOUND FOR GRID-POINT EXTRACTION");
            st.id = pt.place.stid;
            st.number = pt.place.stnum;
        } else {
            st.id = C4("N/A");
            st.number = FixedText<6>("999999");
        }
    } else if (!r.grid_point) {
        if (!name_station(r.kind, pt.place)) {
            runlog::line("BUFKIT: " + std::string(kStationNotFound));
            show_station_not_found(r, message);
            TWAIT(-1);
            return false;
        }
        st.id = pt.place.stid;
        st.number = pt.place.stnum;
        const maps::GridPos g = maps::to_grid(r.lat, r.lon);
        pt.x = g.x;
        pt.y = g.y;
    }
    st.lat = r.lat;
    st.lon = r.lon;
    if (!inside_display_grid(pt.x, pt.y)) {
        show_off_grid(message);
        return false;
    }
    return true;
}

// The point of the command line; none after a message.
std::optional<ExportPoint> read_point(std::string_view line, C90& message) {
    ExportPoint pt;
    PointRequest& r = pt.place.request;
    if (!read_point_location(line, bufkit_line_options(), r, message)) return std::nullopt;
    if (r.grid_point) {
        runlog::line("BUFKIT: PROCESS GRID LOCATION ENTERED ");
        runlog::line("BUFKIT: CX/YLOC = " + r.typed_x.str() + " " + r.typed_y.str());
        pt.station.number = FixedText<6>("999999");
        pt.x = r.grid_x;
        pt.y = r.grid_y;
    } else if (r.kind == 1) {
        runlog::line("BUFKIT: PROCESS LAT/LON ENTERED ");
        const maps::GridPos g = maps::to_grid(r.lat, r.lon);
        pt.x = g.x;
        pt.y = g.y;
        if (!inside_display_grid(pt.x, pt.y)) {
            show_off_grid(message);
            return std::nullopt;
        }
        // A table station at exactly this position makes it a station request.
        if (name_station(1, pt.place)) {
            r.kind = 2;
            r.stid = pt.place.stid;
        } else {
            pt.by_position = true;
        }
    } else {
        runlog::line("BUFKIT: PROCESS STATION ID ENTERED ");
    }
    return pt;
}

// The file's name as the directory text and the name (for the text rows).
std::string shown_name(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '\\' || dir.back() == '/') return dir + name;
    return dir + "\\" + name;
}

// The file being written: under a hidden name until it is complete and on
// the disk (kit/own_files.h), removed when the export fails.
class PendingFile {
  public:
    explicit PendingFile(const fs::path& final) { out_.open_replacement(final); }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    bool is_open() const { return out_.is_open(); }
    std::ostream& stream() { return out_; }
    // Gives the file its name; false, noted with the reason, when that or a
    // write before it fails.
    bool finish() { return out_.commit(); }

  private:
    nimbo::OwnFile out_;
};

// Makes open file f current; its status when it cannot be (the file
// before it is current again), kFileOpenedOtherGrid when it lies on another
// grid.
nimbo::FileStatus make_member_current(int16_t f) {
    if (FILBLK.current_file == f) return nimbo::kNoFailure;
    const int16_t previous = FILBLK.current_file;
    FILBLK.current_file = f;
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus st;
    GRDOPN(false, nx, ny, st);
    if (st != nimbo::kNoFailure) {
        FILBLK.current_file = previous;
        // The file before was open and shown: the member's refusal is what
        // the export hears.
        nimbo::FileStatus back;
        GRDOPN(false, nx, ny, back);
        nimbo::ignore_status(back);
        shell_routes().wtspecln();
        return st;
    }
    shell_routes().wtspecln();
    nimbo::ListingStatus listed;
    MGRDLST(listed);
    // A listing that cannot write its work file fails the member as a
    // failed open does; lists not written anew do not.
    return listed == nimbo::kListingUnwritten ? nimbo::kFileFailed
                                              : nimbo::FileStatus(nimbo::kNoFailure);
}

class Export {
  public:
    Export(ExportPoint pt, bool ensemble, int32_t& nx, int32_t& ny, C90& message)
        : pt_(std::move(pt)), ensemble_(ensemble), nx_(nx), ny_(ny), message_(message) {}

    // The file in use is the one exported, or with "ENSMBL" every open
    // file in turn, after which the file in use is current again. A member
    // on another grid than most members is passed over, said by its
    // number and name.
    BufkitStatus run(const fs::path& final_name) {
        const int16_t in_use = FILBLK.current_file;
        const BufkitStatus st = write(final_name);
        // The export's own status stands: a file in use that cannot be made
        // current again is said by the opener.
        if (FILBLK.current_file != in_use) nimbo::ignore_status(make_member_current(in_use));
        return st;
    }

  private:
    BufkitStatus write(const fs::path& final_name) {
        PendingFile file(final_name);
        if (!file.is_open()) return kBufkitUnwritable;
        bufkit::FileWriter writer(file.stream());
        std::vector<int16_t> members{FILBLK.current_file};
        if (ensemble_) {
            members.clear();
            for (int16_t f = 1; f <= FILBLK.open_count; ++f)
                members.push_back(f);
        }
        std::vector<C60> names;
        for (int32_t f = 1; f <= FILBLK.open_count; ++f) {
            SlotRecord s;
            if (!read_slot(f, s)) return kBufkitNoFile;
            names.push_back(s.name);
        }
        const std::vector<int16_t> apart = files_off_common_map();
        for (const int16_t f : members) {
            const nimbo::FileStatus st = ensemble_ && std::ranges::find(apart, f) != apart.end()
                                             ? nimbo::kFileOpenedOtherGrid
                                             : make_member_current(f);
            if (st == nimbo::kFileOpenedOtherGrid) {
                show_failure(message_, " UNABLE TO PROCESS DATA FILES WITH DIFFERENT GRID SIZES "
                                       "AT THIS TIME");
                runlog::line("BUFKIT: MEMBER " + std::to_string(f) + " " +
                             names[static_cast<std::size_t>(f - 1)].trimmed() +
                             " LIES ON ANOTHER GRID");
                continue;
            }
            // A member that did not open fails the export with its status.
            if (st != nimbo::kNoFailure) return handed_on<BufkitStatus>(st);
            GRPBLK.last_member = f == members.back();
            const BufkitStatus member = export_member(
                writer, ensemble_ ? names[static_cast<std::size_t>(f - 1)].str() : "");
            if (member != kNoFailure) return member;
        }
        if (!file.finish()) return kBufkitUnwritable;
        show_progress(" PROCESSING BUFKIT DATA COMPLETE");
        TWAIT(-1);
        return kNoFailure;
    }

    void show_progress(std::string_view text) {
        message_ = C90(text);
        WTVLMLN(3, text);
    }

    BufkitStatus export_member(bufkit::FileWriter& writer, const std::string& member) {
        FHRBLK.saved_level = SPCBLK.LVL;
        PCLBLK.saved_hour = SPCBLK.IFHR;
        const auto list =
            read_forecast_hours(message_, "NOT ENOUGH TIMES TO CREATE BUFKIT FILE", true);
        if (!list) return kBufkitNoFile;
        std::vector<int32_t> hours = *list;
        for (const int32_t h : hours)
            runlog::line("BUFKIT: FHR = " + fmt_i(h, 4));
        // An hour that holds no profile (only what a period ending there
        // gives: the rainfall, the day's extremes) has none to export: it
        // is left out, and the profiles of the other hours are written.
        const std::vector<int16_t> profiled = hours_holding(C8("TEMP"));
        std::erase_if(hours, [&](int32_t h) {
            const auto hour = static_cast<int16_t>(h);
            const bool held = std::ranges::find(profiled, hour) != profiled.end() &&
                              levels_holding(C8("TEMP"), hour).size() >= kProfileLevels;
            if (!held)
                runlog::line("BUFKIT: FHR = " + fmt_i(h, 4) + " HOLDS NO PROFILE - LEFT OUT");
            return !held;
        });
        if (hours.size() < 3) {
            show_failure(message_, "NOT ENOUGH TIMES TO CREATE BUFKIT FILE");
            return kBufkitNoFile;
        }
        if (static_cast<int32_t>(hours.size()) > bufkit::kHours) {
            runlog::line("BUFKIT: HOURS LEFT OUT BEYOND " + std::to_string(bufkit::kHours) + ": " +
                         std::to_string(hours.size() - bufkit::kHours));
            hours.resize(bufkit::kHours);
        }
        writer.head(member);

        auto tables = std::make_unique<bufkit::HourTables>();
        bufkit::HourProfile profile;
        for (std::size_t h = 0; h < hours.size(); ++h) {
            const auto hour = static_cast<int16_t>(hours[h]);
            BLVLMLN(3);
            show_progress(" PROCESSING BUFKIT DATA...PLEASE WAIT -     FORECAST HOUR " +
                          fmt_i(hour, 4));
            SPCBLK.IFHR = hour;
            PCLBLK.saved_hour = hour;
            FHRBLK.saved_level = SPCBLK.LVL;
            tables->times[h] = bufkit::valid_time(hour);
            if (!station_of_hour(pt_, message_)) return kBufkitNoFile;
            // The level list of this hour (the request's hour may be one the
            // file does not hold).
            char listed = '0';
            SAVLVTM(listed);

            PointProfileOptions o;
            o.prefix = "BUFKIT";
            o.lowest_level = 10;
            o.level_cap = 100;
            const auto levels = level_list(o, message_);
            if (!levels) return kBufkitNoFile;
            for (const LevelCode& l : *levels)
                runlog::line("BUFKIT: LVL = " + l.code.str());
            if (levels->size() < 5) {
                show_failure(message_, " UNABLE TO PROCESS FORECAST HOUR WITH LESS THAN 5 LEVELS");
                continue;
            }
            const FetchWindow w = fetch_window(pt_.x, pt_.y);
            if (w.collapsed(true)) {
                runlog::line("BUFKIT: (SUBSET) .. POINT IS OFF THE GRID");
                show_off_grid(message_);
                return kBufkitWindowCollapsed;
            }
            PointFetch fetch("BUFKIT", pt_.x, pt_.y, w);
            nx_ = fetch.nx;
            ny_ = fetch.ny;
            bufkit::gather_hour(fetch, *levels, pt_.place.request.lon, static_cast<int32_t>(h),
                                *tables, profile);
            writer.hour(pt_.station, hour, tables->times[h], profile);
        }
        writer.surface(pt_.station.number, *tables, static_cast<int32_t>(hours.size()));
        return kNoFailure;
    }

    ExportPoint pt_;
    bool ensemble_;
    int32_t& nx_;
    int32_t& ny_;
    C90& message_;
};

// The export from the command line to the closed file; its status.
BufkitStatus export_profiles(int32_t& nx, int32_t& ny, C90& message) {
    std::string line = CMPLIN.upper().trimmed();
    const bool ensemble = take_ensemble_word(line);
    std::optional<ExportPoint> pt = read_point(line, message);
    if (!pt) return kBufkitNoFile;

    message = C90(" PROCESSING BUFKIT DATA...PLEASE WAIT");
    WTVLMLN(3, message.trimmed());
    GRPBLK.ensemble = ensemble;
    GRPBLK.last_member = false;

    // The file: the model of the file in use (of open file 1 for an
    // ensemble), the location as entered.
    SlotRecord first;
    read_slot(ensemble ? int16_t{1} : FILBLK.current_file, first);
    const PointRequest& r = pt->place.request;
    const std::string location = bufkit::location_text(r);
    if (!bufkit::usable_location(location, r.kind == 1)) {
        show_failure(message, " ---- INVALID BUFKIT FILE NAME ----  ");
        return kBufkitNoFile;
    }
    const std::string name = bufkit::file_name(first.IMODEL.view(), location, ensemble);
    const std::string dir = SETBLK.bufkit_dir.trimmed();
    runlog::line("BUFKIT: BUFDIR = " + dir);
    const std::string shown = shown_name(dir, name);
    const auto report = [&](std::string_view row2) {
        message = C90(row2);
        WTVLMLN(2, row2);
        WTVLMLN(3, shown);
        runlog::line("BUFKIT: " + std::string(row2));
        runlog::line("BUFKIT: " + shown);
        TWAIT(-1);
        return kBufkitNoFile;
    };
    if (dir.empty() || !IOsExists(dir) || !fs::is_directory(resolve(dir))) {
        WMessageBox(kButtonsOk, kIconExclamation, 1, "ERROR - BUFKIT DIRTECTORY NOT FOUND ",
                    "Error");
        outcome::reason("the folder " +
                        (dir.empty() ? std::string("(none)") : resolve(dir).string()) +
                        " of line 7 of USER\\NIMBCFG.DAT is missing (userfiles makes it)");
        return report(" ---- BUFKIT DIRECTORY DOES NOT EXISTS OR NIMBOSCAN DOES NOT SEE IT ----  ");
    }
    Export e(std::move(*pt), ensemble, nx, ny, message);
    const BufkitStatus st = e.run(resolve(dir) / name);
    if (st == kBufkitUnwritable) return report(" ---- UNABLE TO OPEN BUFKIT DATA FILE:  ----  ");
    return st;
}

} // namespace

void BUFKIT(float*, int32_t& nx, int32_t& ny, C90& message, BufkitStatus& status) {
    trace("BUFKIT STARTING ");
    leave_section_display();
    WRKNAM.result_word = 0;
    GRPBLK.ensemble = false;
    GRPBLK.last_member = false;
    {
        const RequestWordsGuard kept;
        status = export_profiles(nx, ny, message);
    }
    char listed = '0';
    SAVLVTM(listed); // the lists of the request's hour again

    WRKNAM.result_word = 1;
    WGrTextFont(103, 0, PNLBLK.cell_width, PNLBLK.row_world);
    IGrCharOptions(0);
    WDialogHide();
    WDialogUnload();
    picture_routes().winsaveload(2);
    trace("BUFKIT ENDING ");
}
