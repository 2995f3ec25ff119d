/*
 * Leads from a download menu entry through two list dialogs to a run of GETGRIB. A fixed table
 * gives each entry the base name of its list files and its two dialogs. CREATEDLMENU1 passes the
 * number of the chosen category line to CREATEDLMENU2, which makes it the extension of the
 * selection file and runs the downloader for the line chosen there. Both use choose_line(), which
 * returns with its dialog still loaded, so each of them must unload it. The category dialog stays
 * loaded until the selection and the download are over.
 */
#include "shell/downloads.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "kit/dialogs.h"
#include "kit/menu_ids.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "shell/list_files.h"

namespace nimbo {
namespace {

using dialog_id::ListDialog;
struct DownloadEntry {
    int32_t menu;
    const char* base;
    ListDialog category, selection;
};

using dialog_id::kGribCategory;
using dialog_id::kGribSelection;
// The five GRIB entries share one pair of dialogs and differ only in their base. The array size
// must follow the number of rows.
constexpr std::array<DownloadEntry, 8> kEntries = {{
    {menu_id::kDownloadWafs, "WAFSGDL", kGribCategory, kGribSelection},
    {menu_id::kDownloadRegular, "REGGDL", kGribCategory, kGribSelection},
    {menu_id::kDownloadMos, "MOSGDL", kGribCategory, kGribSelection},
    {menu_id::kDownloadEnsemble, "EREGGDL", kGribCategory, kGribSelection},
    {menu_id::kDownloadEnsembleWafs, "EWAFSGDL", kGribCategory, kGribSelection},
    {menu_id::kDownloadTextObservations, "OBSDL", dialog_id::kObservationCategory,
     dialog_id::kObservationSelection},
    {menu_id::kDownloadBufrObservations, "BUFROBSDL", dialog_id::kBufrCategory,
     dialog_id::kBufrSelection},
    {menu_id::kDownloadFronts, "FRNTDL", dialog_id::kFrontCategory, dialog_id::kFrontSelection},
}};

// Category lines give three-digit extensions: at most 999.
constexpr std::size_t kMaxCategories = 999, kMaxSelections = 1000;

// Null for a menu number that is not in the table. The pointer is into the constant table and
// stays valid for the whole run.
const DownloadEntry* entry(int32_t menu) {
    for (const DownloadEntry& e : kEntries)
        if (e.menu == menu) return &e;
    return nullptr;
}

// Shows a list dialog until a line is chosen that is not blank in its
// first four characters; false when nothing was chosen. The dialog stays
// loaded and selected.
bool choose_line(const ListDialog& d, const std::vector<std::string>& lines, int32_t& n,
                 std::string& text) {
    for (;;) {
        WDialogLoad(d.dialog);
        WDialogPutMenu(d.list, lines, static_cast<int32_t>(lines.size()), 1);
        WDialogShow();
        const int32_t button = WDialogAwait(d.dialog);
        WDialogSelect(d.dialog);
        n = WDialogGetMenu(d.list, text);
        // Another button than OK, or no chosen line, ends the loop with the dialog still loaded.
        if (button != d.ok || n == kNoSelection || n < 1) return false;
        if (text.substr(0, 4).find_first_not_of(' ') != std::string::npos) return true;
        // A blank line was chosen: the dialog is unloaded here because the next round loads it
        // again.
        WDialogUnload();
    }
}

std::string first_word(const std::string& text) {
    const std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    // With no space after the word, find gives npos and the length runs past the end, which substr
    // cuts to the rest of the text. In "  ABC1 X" the word starts at 2 and the next space is at 6,
    // so four characters are taken.
    return text.substr(b, text.find(' ', b) - b);
}

// Runs the downloader in the program folder and reports how it ended.
void run_downloader(const std::string& word) {
    const std::vector<std::string> argv = {"GETGRIB", word + ".DAT"};
    runlog::line("RUNNING GETGRIB " + argv[1]);
    const int32_t code = run_program(argv, program_folder());
    // A negative code is reported as a program not found, a positive one as GETGRIB's own status.
    // Success goes to the log alone, without a box.
    if (code < 0) {
        const std::string text = "DOWNLOADER GETGRIB NOT FOUND\r(looked in " +
                                 program_folder().string() + " and on the PATH)";
        runlog::line(text);
        WMessageBox(kButtonsOk, kIconStop, 1, text, "Download Error");
    } else if (code != 0) {
        const std::string text = "GETGRIB ENDED WITH STATUS " + std::to_string(code);
        runlog::line(text);
        WMessageBox(kButtonsOk, kIconExclamation, 1, text, "Download Error");
    } else {
        runlog::line("GETGRIB " + argv[1] + " ENDED");
    }
}

} // namespace

bool download_name_ok(std::string_view w) {
    return !w.empty() && w.size() <= 60 && w.front() != '-' && w.front() != '.' &&
           std::all_of(w.begin(), w.end(), [](char c) {
               // The cast is needed because isalnum is undefined for negative values, which a
               // plain char may hold.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                      c == '.';
           });
}

} // namespace nimbo

using namespace nimbo;

void CREATEDLMENU1(int32_t menu) {
    trace((ListLine("CreateDLMenu1 START ") << menu).str());
    const DownloadEntry* e = entry(menu);
    std::vector<std::string> lines;
    // Returning here is possible without an unload because no dialog has been loaded yet.
    if (!e ||
        !read_list_file(std::string("GRIB\\USER\\") + e->base + ".LST", kMaxCategories, lines))
        return;
    to_common_length(lines);
    int32_t n = 0;
    std::string text;
    if (choose_line(e->category, lines, n, text)) CREATEDLMENU2(n, menu);
    // CREATEDLMENU2 has selected its own dialog in the meantime, so the category dialog must be
    // made current before it is unloaded.
    WDialogSelect(e->category.dialog);
    WDialogUnload();
    trace("CreateDLMenu1 END");
}

void CREATEDLMENU2(int32_t n, int32_t menu) {
    trace("CreateDLMenu2 START");
    const DownloadEntry* e = entry(menu);
    // Three digits are all the extension can hold: 7 becomes "007", and 1000 would not fit.
    if (!e || n < 1 || n > static_cast<int32_t>(kMaxCategories)) return;
    std::vector<std::string> lines;
    read_list_file(std::string("GRIB\\USER\\") + e->base + "." + fmt_i(n, 3, 3), kMaxSelections,
                   lines);
    to_common_length(lines);
    int32_t chosen = 0;
    std::string text;
    const bool picked = choose_line(e->selection, lines, chosen, text);
    // The selection dialog is gone before the downloader starts; the chosen text was already
    // copied out.
    WDialogSelect(e->selection.dialog);
    WDialogUnload();
    if (picked) {
        // The word is not empty, since choose_line() accepts only a line with something in its
        // first four columns. Its characters and length are still to be checked.
        const std::string word = first_word(text);
        if (download_name_ok(word)) {
            run_downloader(word);
        } else {
            const std::string message = "INVALID DOWNLOAD FILE NAME: " + word;
            runlog::line(message);
            WMessageBox(kButtonsOk, kIconStop, 1, message, "Download Error");
        }
    }
    trace("CreateDLMenu2 END");
}
