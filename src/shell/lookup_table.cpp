/*
 * Reads a fixed-column table of named positions into two parallel lists and offers the names in a
 * dialog. The kind picks both the file and the column layout. Row n of the dialog is element n - 1
 * of both lists, so a name and its fields must be added together.
 */
#include "shell/lookup_table.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <span>
#include <string_view>
#include <utility>

#include "core/console/messages.h"
#include "core/format/fortran_format.h"
#include "kit/dialogs.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/trace.h"
#include "shell/statuses.h"

namespace nimbo {
namespace {

constexpr int32_t kLookupDialog = 108, kLookupList = 1014, kLookupCancel = 1030;
constexpr std::size_t kNameWidth = 16;
constexpr std::size_t kMaxEntries = 32000;

// Columns (from 0) and widths of the position fields after the name.
using Columns = std::span<const std::pair<std::size_t, std::size_t>>;
// Offsets count from 0: {16, 6} takes the 17th to 22nd characters of a line, straight after the
// name.
constexpr std::pair<std::size_t, std::size_t> kCrossColumns[] = {
    {16, 6}, {22, 1}, {23, 7}, {30, 1}, {31, 6}, {37, 1}, {38, 7}, {45, 1}};
constexpr std::pair<std::size_t, std::size_t> kAreaColumns[] = {
    {16, 6}, {22, 1}, {23, 7}, {30, 1}, {31, 3}};

// A kind other than 1 or 2 falls through to the time-section table.
const char* table_name(int16_t kind) {
    return kind == 1 ? "DATA\\AREA.DSP" : kind == 2 ? "DATA\\CROS.DSP" : "DATA\\TIME.DSP";
}

Columns columns(int16_t kind) {
    if (kind == 2) return kCrossColumns;
    // Areas use all five fields; the other kinds stop before the distance at {31, 3}.
    return Columns(kAreaColumns).first(kind == 1 ? 5 : 4);
}

// Columns of a line, blank past its end.
std::string_view cols(const std::string& line, std::size_t first, std::size_t width) {
    if (first >= line.size()) return {};
    return std::string_view(line).substr(first, width);
}

} // namespace

SystemStatus read_lookup_table(int16_t kind, LookupTable& table) {
    // Emptied first, so a failed open leaves no entries of an earlier table.
    table = {};
    FileReader in(resolve(table_name(kind)), std::ios::binary);
    // 2 is the system's number for a missing file, used when errno holds 0.
    if (!in) return SystemStatus::from_number(errno != 0 ? errno : 2);
    std::size_t longest = 0;
    std::string line;
    // The count is tested before the read, so nothing is read past the last entry allowed.
    while (table.names.size() < kMaxEntries && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string name(cols(line, 0, kNameWidth));
        if (FixedText<kNameWidth>(name) == "***DELETED***") break;
        PositionTexts fields;
        std::size_t k = 0;
        // A line too short for a field gives an empty text, not a failure, and texts beyond the
        // kind's columns stay as constructed.
        for (auto [first, width] : columns(kind))
            fields[k++] = cols(line, first, width);
        table.names.push_back(name);
        table.fields.push_back(fields);
        longest = std::max(longest, FixedText<kNameWidth>(name).len_trim());
    }
    // Names are cut to a common length: with "ROME" and "PARIS" the longest is 5, so the first
    // becomes "ROME " with one blank.
    for (std::string& n : table.names)
        n = FixedText<kNameWidth>(n).view().substr(0, longest);
    return kNoFailure;
}

} // namespace nimbo

void MENUDISPLAYLOOKTABLE(int16_t KIND, int32_t, nimbo::PositionTexts& TEXTS, int32_t& ISEL) {
    using namespace nimbo;
    trace("MenuDisplayLookTable (MDLT) start");
    // Set before anything can fail, so each early way out reports no choice; TEXTS changes only
    // when an entry is chosen.
    ISEL = kNoSelection;
    LookupTable table;
    // The table is read before the dialog is loaded, so a failure here has nothing to unload.
    if (const SystemStatus opened = read_lookup_table(KIND, table); opened != kNoFailure) {
        const std::string text =
            std::string(table_name(KIND)) + " DSPLOOK " + fmt_i(opened.number(), 4, 4);
        WRTMSG(25, 2, 0, 1, 1, text, static_cast<int16_t>(text.size()));
        trace("MenuDisplayLookTable (MDLT) end");
        return;
    }
    WDialogLoad(kLookupDialog);
    WDialogPutMenu(kLookupList, table.names, static_cast<int32_t>(table.names.size()),
                   kNoSelection);
    WDialogShow(-1, -1, 0, 1);
    const int32_t button = WDialogAwait(kLookupDialog);
    WDialogSelect(kLookupDialog);
    std::string chosen;
    const int32_t n = WDialogGetMenu(kLookupList, chosen);
    // Cancel, or the window closed, chooses nothing whatever is highlighted.
    if (button != 0 && button != kLookupCancel && n >= 1 &&
        n <= static_cast<int32_t>(table.fields.size())) {
        TEXTS = table.fields[static_cast<std::size_t>(n - 1)];
        ISEL = n;
    }
    WDialogUnload();
    trace("MenuDisplayLookTable (MDLT) end");
}
