#include "shell/specs_dialogs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "core/state/request.h"
#include "kit/dialogs.h"
#include "kit/menu_ids.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"
#include "shell/specline.h"

namespace nimbo {
namespace {

using namespace dialog_id;
constexpr std::size_t kMaxLevels = 1000;

enum class ListRead { Missing, Read, Unreadable };

// The four-character codes of a working list, at most `limit` of them. A
// record cut short at the end of the file is counted but cannot be read.
ListRead read_codes(const char* name, std::size_t limit, std::vector<std::string>& codes) {
    codes.clear();
    const std::filesystem::path path = resolve(name);
    FileReader in(path, std::ios::binary);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!in || ec) return ListRead::Missing;
    const std::size_t records = std::min<std::size_t>((size + 3) / 4, limit);
    for (std::size_t k = 0; k < records; ++k) {
        std::string code(4, ' ');
        if (!in.read(code.data(), 4)) return ListRead::Unreadable;
        codes.push_back(code);
    }
    return ListRead::Read;
}

// A record that was counted but could not be read: the error line and a
// box; the run goes on without the dialog.
void unreadable(const char* what) {
    const std::string line = std::string(" ****ERROR READING PARMETERS FROM ") + what;
    std::cout << line << '\n';
    runlog::line(line);
    WMessageBox(kButtonsOk, kIconStop, 1, line, "Error");
}

// A level code as the request keeps it: upper-case, right-justified in
// four characters.
C4 level_code(std::string_view typed) {
    C4 code(typed.substr(0, 4));
    IUpperCase(std::span<char>(code.c));
    IJustifyString(std::span<char>(code.c), 'R');
    return code;
}

// The levels in the order the list shows them: the pressure levels first,
// by pressure, then each other kind of level together (heights above the
// ground "10M", boundary layers "B030", named levels "MSL", "SFC" ...),
// each kind by its number; the file's table sorts them by their characters,
// which puts " 10M" between " 100" and " 150".
void order_for_the_list(std::vector<std::string>& codes) {
    const auto key = [](const std::string& code) {
        std::string kind;
        int64_t number = 0;
        for (const char c : code) {
            if (std::isdigit(static_cast<unsigned char>(c)))
                number = 10 * number + (c - '0');
            else if (c != ' ')
                kind += c;
        }
        return std::tuple(!kind.empty(), kind, number);
    };
    std::stable_sort(
        codes.begin(), codes.end(),
        [&key](const std::string& a, const std::string& b) { return key(a) < key(b); });
}

} // namespace
} // namespace nimbo

using namespace nimbo;

void MENUSPECSFORECASTENTRY() {
    trace("MenuSpecsForecastEntry (MSFE) start");
    std::vector<std::string> hours;
    const ListRead read = read_codes("CURRTIM.DSP", std::numeric_limits<std::size_t>::max(), hours);
    if (read == ListRead::Unreadable) {
        unreadable("TIME");
    } else if (!hours.empty()) {
        WDialogLoad(kHourDialog);
        WDialogPutInteger(kHour, SPCBLK.IFHR);
        WDialogPutInteger(kFirstHour, SPCBLK.HR1);
        WDialogPutInteger(kLastHour, SPCBLK.HR2);
        WDialogPutMenu(kHourList, hours, static_cast<int32_t>(hours.size()), kNoSelection);
        WDialogShow();
        const int32_t button = WDialogAwait(kHourDialog);
        WDialogSelect(kHourDialog);
        if (button == kHourOk) {
            SPCBLK.IFHR = static_cast<int16_t>(WDialogGetInteger(kHour));
            SPCBLK.HR1 = static_cast<int16_t>(WDialogGetInteger(kFirstHour));
            SPCBLK.HR2 = static_cast<int16_t>(WDialogGetInteger(kLastHour));
        }
        WDialogUnload();
    }
    WTSPECLN();
    trace("MenuSpecsForecastEntry (MSFE) end");
}

void MENUSPECSVERTICALENTRY() {
    trace("MenuSpecsVerticalEntry (MSVE) start");
    std::vector<std::string> levels;
    const ListRead read = read_codes("CURRLEV.DSP", kMaxLevels, levels);
    order_for_the_list(levels);
    for (const std::string& code : levels)
        runlog::line("MSVE: TIME 1 = " + code);
    if (read == ListRead::Unreadable) {
        unreadable("LEVEL");
    } else if (!levels.empty()) {
        WDialogLoad(kLevelDialog);
        WDialogPutString(kLevelHour, std::to_string(SPCBLK.IFHR));
        WDialogPutString(kLevel, level_code(SPCBLK.LVL.view()).view());
        WDialogPutString(kBottom, level_code(SPCBLK.LVL1.view()).view());
        WDialogPutString(kTop, level_code(SPCBLK.LVL2.view()).view());
        WDialogPutMenu(kLevelList, levels, static_cast<int32_t>(levels.size()), kNoSelection);
        WDialogShow();
        const int32_t button = WDialogAwait(kLevelDialog);
        WDialogSelect(kLevelDialog);
        if (button == kLevelOk) {
            SPCBLK.LVL = level_code(WDialogGetString(kLevel));
            SPCBLK.LVL1 = level_code(WDialogGetString(kBottom));
            SPCBLK.LVL2 = level_code(WDialogGetString(kTop));
        }
        WDialogUnload();
    }
    WTSPECLN();
    trace("MenuSpecsVerticalEntry (MSVE) end");
}
