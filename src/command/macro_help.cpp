#include "command/macro_help.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"

namespace {

constexpr int32_t kDialog = 119;
constexpr int32_t kName = 1092, kSearch = 1094, kText = 1095;
constexpr std::size_t kShown = 500;   // characters the text field holds
constexpr std::size_t kLines = 885;   // help-file lines the text holds
constexpr std::size_t kLineText = 72; // characters kept of each line
constexpr int32_t kMaxNames = 10000;

// The help text of an open file: each line's first 72 characters, blank
// filled, with CR LF.
std::string help_text(nimbo::FileReader& in) {
    std::string text, line;
    for (std::size_t n = 0; n < kLines && std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line.resize(kLineText, ' ');
        text += line + "\r\n";
    }
    return text;
}

// One search; false when the help file cannot be opened (the dialog ends).
bool search() {
    std::string name = WDialogGetString(kName).substr(0, 4);
    name.resize(4, ' ');
    const std::string file = name + ".HLP";
    const std::vector<std::string> names = IOsDirInfo("HELP", "*.hlp", kMaxNames);
    // Only a listed name is opened: the typed text never names a path. An
    // empty folder answers as a missing name does, not with silence.
    if (std::find(names.begin(), names.end(), file) == names.end()) {
        WDialogPutString(kText, "No Macro Help file found");
        return true;
    }
    nimbo::FileReader in(nimbo::resolve("HELP\\" + file), std::ios::binary);
    if (!in) {
        nimbo::runlog::line("MACROHELP: UNABLE TO OPEN HELP\\" + file);
        return false;
    }
    WDialogPutString(kText, help_text(in).substr(0, kShown));
    return true;
}

} // namespace

void MACROHELP() {
    WDialogLoad(kDialog);
    WDialogShow();
    for (;;) {
        int32_t kind = 0;
        nimbo::EventMessage m;
        WMessage(kind, m);
        if (kind == nimbo::kEventCloseRequest) break;
        if (kind != nimbo::kEventButton || m.win != kDialog) continue;
        WDialogSelect(kDialog);
        if (m.value1 != kSearch || !search()) break;
    }
    WDialogSelect(kDialog);
    WDialogUnload();
}
