/*
 * Lets the user pick one of the open data files in a dialog and makes it current by passing a file
 * word to REOPEN. The names are read from disk before the dialog and again after it, and the
 * choice is matched to a slot by its name, not by its place in the list. Once loaded, the dialog
 * is unloaded on every way out.
 */
#include "shell/file_change.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "command/fileword.h"
#include "command/statuses.h"
#include "core/console/statuses.h"
#include "core/console/textscreen.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/dialogs.h"
#include "kit/menu_ids.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "shell/specline.h"

namespace nimbo {
namespace {

constexpr int32_t kChangeDialog = dialog_id::kFileChange.dialog,
                  kFileList = dialog_id::kFileChange.list, kOk = dialog_id::kFileChange.ok;

// The names (first 60 characters) of slot records 1 to `count` of
// GRIDRCTY.DAT; false when one cannot be read.
bool slot_names(int32_t count, std::vector<std::string>& names) {
    FileReader in(resolve("GRIDRCTY.DAT"), std::ios::binary);
    names.clear();
    for (int32_t k = 1; k <= count; ++k) {
        std::string name(C60::size(), ' ');
        // Slots count from 1, so slot 3 starts two whole records into the file.
        in.seekg(static_cast<std::streamoff>(k - 1) * kSlotRecordBytes);
        // One short read fails the whole call and leaves only the earlier names in the list.
        if (!in.read(name.data(), static_cast<std::streamsize>(name.size()))) return false;
        names.push_back(name);
    }
    return true;
}

} // namespace
} // namespace nimbo

using namespace nimbo;

void CHANGEFORECASTFILE(int32_t& nx, int32_t& ny) {
    trace("CHANGEFORECASTFILE start");
    std::vector<std::string> names;
    if (!slot_names(FILBLK.open_count, names)) {
        runlog::line("CHANGEFORECASTFILE: GRIDRCTY.DAT CANNOT BE READ");
        trace("CHANGEFORECASTFILE end");
        return;
    }
    WDialogLoad(kChangeDialog);
    WDialogPutMenu(kFileList, names, static_cast<int32_t>(names.size()), FILBLK.current_file);
    WDialogShow();
    const int32_t button = WDialogAwait(kChangeDialog);
    WDialogSelect(kChangeDialog);
    std::string chosen;
    const int32_t index = WDialogGetMenu(kFileList, chosen);
    // A current_file of 0 fails the lower bound below, and a negative one turns into a huge
    // unsigned value that fails the upper bound, so neither indexes names.
    const auto current = static_cast<std::size_t>(FILBLK.current_file);
    // Closed without a choice, or the current file chosen: nothing changes.
    if (button != kOk || index < 1 ||
        (current >= 1 && current <= names.size() && C60(chosen) == C60(names[current - 1]))) {
        WDialogUnload();
        trace("CHANGEFORECASTFILE end");
        return;
    }
    // The first slot holding the chosen name (the list may show a name twice).
    int32_t k = index;
    if (!slot_names(FILBLK.open_count, names)) {
        runlog::line("CHANGEFORECASTFILE: GRIDRCTY.DAT CANNOT BE READ");
        WDialogUnload();
        trace("CHANGEFORECASTFILE end");
        return;
    }
    // With names A, B, A and the third row chosen, k becomes 1. If no name matches on the second
    // reading, the row number stands.
    for (std::size_t n = 0; n < names.size(); ++n)
        if (C60(names[n]) == C60(chosen)) {
            k = static_cast<int32_t>(n) + 1;
            break;
        }
    char word[16];
    // Slot 7 gives "FI07"; the clamp keeps the number within the two digits of the word.
    std::snprintf(word, sizeof word, "FI%02d", std::clamp(k, 1, 99));
    FileChangeStatus status;
    REOPEN(C8(std::string_view(word)), nx, ny, status);
    // A change to a file on another grid counts as success here, so the specification line is
    // still written.
    if (status == kFileChangedToOtherGrid) status = kNoFailure;
    CLRMSG(2);
    CLRMSG(3);
    if (status == kNoFailure) WTSPECLN();
    // WDialogUnload names no dialog, so this one is selected again after the reopening.
    WDialogSelect(kChangeDialog);
    WDialogUnload();
    trace("CHANGEFORECASTFILE end");
}
