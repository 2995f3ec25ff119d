#include "shell/data_file_menu.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "graphics/pen.h"
#include "kit/dialogs.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "shell/records.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

// One entry that works on a chosen data file.
struct FileEntry {
    const char* title;
    const char* kit_error_title; // the chooser reported an error
    const char* failure_title;   // not chosen, or a file the entry does not take
    const char* word;
    bool button;
};

constexpr FileEntry kOpenMenu{"Select VLM Data File to Open", "MENU - File Open Error",
                              "MENU - File Open Error", "OPEN", false};
constexpr FileEntry kOpenButton{"Select VLM Data File", "BUTTON - File Open Error",
                                "BUTTON - File Open Error", "OPEN", true};
constexpr FileEntry kDelete{"Select VLM Data File to Delete", "File Delete Error",
                            "MENU - File Delete Error", "DELETE", false};

fs::path canonical_or_same(const fs::path& p) {
    std::error_code ec;
    const fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : c;
}

// The file chosen for the entry: its name within the data directory, or
// nothing (the box is shown).
bool choose(const FileEntry& e, std::string& name) {
    const std::string data_dir = DIRBLK.data_dir.trimmed();
    const fs::path folder = resolve(data_dir);
    std::string path;
    int32_t error = 0;
    const bool chosen = WSelectFile(folder.string(), "All files|*.*|", e.title, path, error);
    if (e.button) {
        runlog::line((ListLine("status 3 = ") << (chosen ? 1 : 2)).str());
        runlog::line("CDIRDATA 3 = " + SETBLK.data_dir.trimmed());
    }
    if (!chosen) {
        const std::string text = WSelectFileErrorText(error);
        if (!(error != 0 && !e.button))
            runlog::line((ListLine("ERROR..., IERROR6 = ") << error).str());
        runlog::line("IERROR6 MSG = " + text);
        // Cancel is the user's own choice, no error to be told of.
        if (error != kFileDialogCancelled)
            WMessageBox(kButtonsOk, kIconExclamation, 1, text,
                        error != 0 ? e.kit_error_title : e.failure_title);
        return false;
    }
    // The opener and the deleter look for the name in the data directory:
    // a file chosen elsewhere would stand for a same-named one there.
    const fs::path file(path);
    name = file.filename().string();
    std::string text;
    if (canonical_or_same(file.parent_path()) != canonical_or_same(folder))
        text = "THE FILE IS NOT IN THE DATA DIRECTORY " + data_dir;
    else if (name.size() > C60::size())
        text = "THE FILE NAME IS LONGER THAN 60 CHARACTERS: " + name;
    if (!text.empty()) {
        runlog::line(text);
        WMessageBox(kButtonsOk, kIconExclamation, 1, text, e.failure_title);
        return false;
    }
    // The chosen folder stands in the settings in memory until they are
    // read again.
    SETBLK.data_dir.assign(file.parent_path().string());
    SETBLK.menu_file = C60(name);
    return true;
}

// Runs the entry's word on the chosen file; its status, or nothing when no
// file was taken.
bool run_on_chosen(LoopControl& loop, const FileEntry& e, LineStatus& status) {
    loop.reload_settings();
    std::string name;
    if (!choose(e, name)) {
        loop.keep_line_state();
        return false;
    }
    if (e.button) {
        runlog::line(std::string("STRING = ") + e.word + " ");
        runlog::line("DIRFILEDATA = " + name);
    } else {
        runlog::line(std::string_view(e.word) == "DELETE" ? "DELETE A DATA FILE"
                                                          : "OPEN A DATA FILE");
    }
    DIRBLK.open_request = true;
    status = run_word(loop, e.word);
    // The chosen name serves this run only.
    DIRBLK.open_request = false;
    return true;
}

} // namespace

void open_data_file(LoopControl& loop, bool button) {
    LineStatus status;
    if (!run_on_chosen(loop, button ? kOpenButton : kOpenMenu, status)) return;
    open_failure_box(status);
    if (status == kNoFailure) loop.succeeded(false);
}

void delete_data_file(LoopControl& loop) {
    LineStatus status;
    if (!run_on_chosen(loop, kDelete, status)) return;
    // The deletion tells its own failures; the plan view comes back either way.
    ignore_status(status);
    WMenuSetState(menu_id::kPlanView, kItemChecked, 1);
    CLRSCRN();
}

namespace {

// A family of downloaded or converted files: the settings line of its
// folder, the patterns under it, each with the text of its failure box and
// the name its log line gives, and the closing box.
struct FamilyPath {
    const char* pattern;
    const char* failure;
    const char* log; // null: no line
};
struct Family {
    int32_t menu;
    FixedText<512> SetBlk::*folder;
    std::vector<FamilyPath> paths;
    const char* closing_title; // null: no closing box
    const char* closing_text;
};

const std::vector<Family>& families() {
    static const std::vector<Family> f = {
        {menu_id::kDeleteWafs,
         &SetBlk::wafs_dir,
         {{"OctantI\\*.*", "Failed to delete WAFS\\OctantI files",
           "MENU: - Delete WAFS GRIB Files OctantI = "},
          {"OctantJ\\*.*", "Failed to delete WAFS\\OctantJ files",
           "MENU: - Delete WAFS GRIB Files OctantJ = "},
          {"OctantK\\*.*", "Failed to delete WAFS\\OctantK files",
           "MENU: - Delete WAFS GRIB Files OctantK = "},
          {"OctantL\\*.*", "Failed to delete WAFS\\OctantL files",
           "MENU: - Delete WAFS GRIB Files OctantL = "},
          {"OctantM\\*.*", "Failed to delete WAFS\\OctantM files",
           "MENU: - Delete WAFS GRIB Files OctantM = "},
          {"OctantN\\*.*", "Failed to delete WAFS\\OctantN files",
           "MENU: - Delete WAFS GRIB Files OctantN = "},
          {"OctantO\\*.*", "Failed to delete WAFS\\OctantO files",
           "MENU: - Delete WAFS GRIB Files OctantO = "},
          {"OctantP\\*.*", "Failed to delete WAFS\\OctantP files",
           "MENU: - Delete WAFS GRIB Files OctantP = "}},
         "WAFS GRIB Files Deleted",
         "All WAFS GRIB files delete"},
        {menu_id::kDeleteRegular,
         &SetBlk::grib_dir,
         {{"*.*", "Failed to delete Regular GRIB files", "MENU: - Delete Regular GRIB Files = "}},
         "Regular GRIB Files Deleted",
         "All Regular GRIB files delete"},
        {menu_id::kDeleteMos,
         &SetBlk::mos_dir,
         {{"*.*", "Failed to delete MOS GRIB files", nullptr}},
         "MOS GRIB Files Deleted",
         "All MOS GRIB files delete"},
        {menu_id::kDeleteObservations,
         &SetBlk::obs_dir,
         {{"SURFACE\\Buoy\\*.*", "Failed to delete SURFACE\\Buoy files", nullptr},
          {"SURFACE\\Ship\\*.*", "Failed to delete SURFACE\\Ship files", nullptr},
          {"SURFACE\\METAR\\*.*", "Failed to delete SURFACE\\METAR files", nullptr},
          {"SURFACE\\Syn\\*.*", "Failed to delete SURFACE\\Syn files", nullptr},
          {"UpperAir\\*.*", "Failed to delete UpperAir files", nullptr}},
         "Observation Files Deleted",
         "All Observation files delete"},
        {menu_id::kDeleteFronts,
         &SetBlk::obs_dir,
         {{"SURFACE\\Front\\*.*", "Failed to delete SURFACE\\Front files", nullptr}},
         nullptr,
         nullptr},
    };
    return f;
}

// Folders no family may empty: the root, the home folder, the program
// folder and the program's own folders.
bool protected_folder(const fs::path& folder) {
    const fs::path f = canonical_or_same(folder);
    if (f == f.root_path()) return true;
    if (const char* home = std::getenv("HOME"); home && *home && f == canonical_or_same(home))
        return true;
    if (f == canonical_or_same(program_folder())) return true;
    for (const char* own :
         {"USER", "DATA", "MACROS", "HELP", "MAPFIL", "DOC", "CLIMO", "GRIB", "GRIB\\USER"})
        if (f == canonical_or_same(resolve(own))) return true;
    return false;
}

// The folder of a pattern ("SURFACE\Buoy\*.*" under the family's folder)
// and the pattern of its names.
std::pair<fs::path, std::string> split_pattern(const fs::path& base, const std::string& pattern) {
    const std::size_t cut = pattern.find_last_of('\\');
    if (cut == std::string::npos) return {base, pattern};
    return {resolve_under(base, pattern.substr(0, cut)), pattern.substr(cut + 1)};
}

int32_t matching_files(const fs::path& folder, const std::string& pattern) {
    int32_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && wildcard_match(pattern, it->path().filename().string())) ++n;
    return n;
}

} // namespace

void delete_files_of_family(int32_t menu) {
    const Family* family = nullptr;
    for (const Family& f : families())
        if (f.menu == menu) family = &f;
    if (!family) return;
    const std::string setting = (SETBLK.*(family->folder)).trimmed();
    const fs::path base = resolve(setting);
    if (setting.empty() || protected_folder(base)) {
        const std::string text =
            "Refused to delete files in the folder \"" + setting + "\" (" + base.string() + ")";
        runlog::line(text);
        WMessageBox(kButtonsOk, kIconStop, 1, text, "Error");
        return;
    }
    int32_t count = 0;
    for (const FamilyPath& p : family->paths) {
        const auto [folder, names] = split_pattern(base, p.pattern);
        count += matching_files(folder, names);
    }
    if (count > 0) {
        const std::string question =
            "Delete " + std::to_string(count) + " files in " + base.string() + "?";
        if (WMessageBox(kButtonsYesNo, kIconQuestion, 2, question, "Delete Files") !=
            kAnswerFirst) {
            runlog::line("DELETION NOT CONFIRMED: " + base.string());
            return;
        }
    }
    bool failed = false;
    for (const FamilyPath& p : family->paths) {
        const auto [folder, names] = split_pattern(base, p.pattern);
        const std::string full = (folder / names).string();
        if (p.log) runlog::line(p.log + full);
        IOsDeleteFile(full);
        if (InfoError(1) != kKitOk) {
            failed = true;
            WMessageBox(kButtonsOk, kIconStop, 1, p.failure, "Error");
        }
    }
    if (!failed && family->closing_title)
        WMessageBox(kButtonsOk, kIconInformation, 1, family->closing_text, family->closing_title);
}

} // namespace nimbo
