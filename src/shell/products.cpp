/*
 * Turns list files into the Products menu and a chosen product into a command line. CREATEPRODMENU
 * numbers the entries in steps of 100 by their line in the main list. When one is picked,
 * products_dispatch() has CREATECOMMANDMENU work the line number back out of the identifier, offer
 * the matching list of macros and return one name, which is then run as a line. The two routines
 * must therefore agree on the numbering. The overlay flag decides how that line ends and is used
 * up by it.
 */
#include "shell/products.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "command/processor.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "kit/dialogs.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "shell/list_files.h"
#include "shell/picture_keeping.h"
#include "shell/records.h"
#include "shell/window_setup.h"

namespace nimbo {
namespace {

constexpr std::size_t kMaxLines = 1000;

// The lines of a list file, at most 1000; none when it cannot be opened.
std::vector<std::string> read_list(std::string_view name) {
    std::vector<std::string> lines;
    read_list_file(name, kMaxLines, lines);
    return lines;
}

// Letters, digits, "_" and "-" only, so a name can hold neither the "." or ":" that ends the line
// nor a blank. The cast is needed because isalnum is undefined for negative char values.
bool plain_macro_name(std::string_view word) {
    return !word.empty() && word.size() <= 20 && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Pads with zeros to three digits, so 7 becomes "007", as the list files' extensions need.
std::string three_digits(int32_t k) {
    return fmt_i(k, 3, 3);
}

} // namespace

LineStatus run_command_line(C555& line) {
    int32_t nx = GRDHDR.nx, ny = GRDHDR.ny;
    LineStatus status;
    VELMORAN32(GRDSTK, nx, ny, line, status);
    return status;
}

void products_dispatch(int32_t id, const CommandRunner& run) {
    // Puts the kept picture back in the panels before the dialog opens.
    WINSAVELOAD(2);
    std::optional<int32_t> result;
    C20 name;
    CREATECOMMANDMENU(id, result, name);
    // Leaving here, with nothing chosen, keeps the overlay flag set for the next product.
    if (!result) return;
    // Read and cleared before the run, so the flag counts for this one line only. With a macro
    // named MAP1 the line is " MAP1:" when overlaying and " MAP1." otherwise.
    const bool overlay = OVLFLG;
    OVLFLG = false;
    C555 line(" " + name.trimmed() + (overlay ? ":" : "."));
    PREVIOUS_LINE = C555(line.view().substr(0, 80));
    // In the window a failing line is shown by the processor; the menu
    // enables the buttons either way, while a data file is open.
    ignore_status(run(line));
    overlay_and_erase_buttons();
}

} // namespace nimbo

using namespace nimbo;

void CREATEPRODMENU(int32_t base) {
    if (TRCFLG) runlog::line((ListLine("CreateProdMenu START ") << base).str());
    std::vector<std::string> lines = read_list("MACROS\\CMDMENU.LST");
    to_common_length(lines);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        // The first line gets base + 100, the third base + 300. A "----" line becomes a separator
        // with identifier 0 but still uses up its number, so the entries after it keep matching
        // their list files.
        const int32_t item = base + 100 * static_cast<int32_t>(k);
        if (item > menu_id::kLastProduct) break;
        if (nimbo::FixedText<75>(lines[k - 1]) == "----")
            WMenuItemInsert(base, 1, 0, "");
        else
            WMenuItemInsert(base, 1, item, lines[k - 1] + '\0');
    }
    if (TRCFLG) runlog::line("CreateProdMenu END");
}

void CREATECOMMANDMENU(int32_t id, std::optional<int32_t>& result, C20& name) {
    if (TRCFLG) runlog::line("CreateCommandMenu START");
    // Reverses the numbering of CREATEPRODMENU: kProductsBase + 300 gives 3 and so the file
    // Cmdmenu.003.
    const int32_t k = (id - menu_id::kProductsBase) / 100;
    std::vector<std::string> lines = read_list("MACROS\\Cmdmenu." + three_digits(k));
    to_common_length(lines);
    for (std::string& l : lines)
        l += '\0';
    // Cleared first, so that each way out but a valid choice leaves `result` empty, which the
    // caller takes as nothing to run.
    result.reset();
    name.clear();
    // Each pass loads and unloads the dialog afresh. Only a blank list line leads to another pass;
    // Cancel, a refused name and a good one all end the loop.
    for (;;) {
        WDialogLoad(kCommandWindow);
        WDialogPutMenu(kCommandList, lines, static_cast<int32_t>(lines.size()), 1);
        WDialogShow();
        std::string chosen;
        const int32_t index = WDialogAwait(kCommandWindow) == kCommandOk
                                  ? WDialogGetMenu(kCommandList, chosen)
                                  : kNoSelection;
        WDialogUnload();
        if (index == kNoSelection) break;
        if (len_trim(chosen) == 0) continue;
        const std::string_view text(chosen);
        // Found for certain, since blank choices were turned away above. The macro name is the
        // line's first word and the rest is description: "  MAP1 Surface" gives first 2, end 6 and
        // the word "MAP1".
        const std::size_t first = text.find_first_not_of(' ');
        const std::size_t end = text.find(' ', first);
        const std::string_view word =
            text.substr(first, end == std::string_view::npos ? end : end - first);
        if (!plain_macro_name(word)) {
            WMessageBox(kButtonsOk, kIconExclamation, 1,
                        "\"" + std::string(word) +
                            "\" is no macro name: one word of at most 20 letters, digits, \"_\" "
                            "or \"-\".",
                        "Products");
            break;
        }
        name = C20(word);
        result = index;
        break;
    }
    if (TRCFLG) runlog::line("CreateCommandMenu END");
}
