/*
 * Builds the one-line summary of the current request and shows it in the status bar. WTSPECLN
 * gathers the request, file and grid records through composed, stores the text and its trimmed
 * length in SPECLN, and calls WRITESTATUSBAR unless SBHOLD is set. The text is stored even while
 * held, so a later WRITESTATUSBAR shows the newest line.
 */
#include "shell/specline.h"

#include <array>
#include <string>
#include <string_view>

#include "command/records.h"
#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "core/text/textconv.h"
#include "gridfile/plot_date.h"
#include "gridfile/records.h"
#include "gridfile/request_fit.h"
#include "kit/statusbar.h"
#include "kit/trace.h"
#include "planview/plot_positions.h"
#include "shell/records.h"

namespace {

using namespace nimbo;

constexpr std::string_view kTemplate =
    " LEVEL=****  LAYER=****/****  FHR=***  FHRS=***/***  MODEL=****   ";
constexpr std::size_t kTemplateLength = 92;

// The six field labels, split once from their list.
struct Labels {
    std::array<std::string, 6> label;
    Labels() {
        // PARSE1 fills six slots of 8 characters, hence the 48 in `items`. Slot k starts at 8 * k,
        // so the last one starts at 40. A label longer than 8 would need wider slots in all these
        // places.
        constexpr std::string_view list = "LEVEL=, LAYER=, FHR=, FHRS=, FIL=, MODEL=";
        std::array<char, 48> items{};
        char status = '0';
        PARSE1(list, static_cast<int32_t>(list.size()), 6, 8, items, status);
        for (std::size_t k = 0; k < label.size(); ++k) {
            const std::string_view item(items.data() + 8 * k, 8);
            label[k] = std::string(item.substr(0, len_trim(item)));
        }
    }
};

// Appends `piece` after `gap` blanks behind the last non-blank character.
void append_after(std::string& line, std::size_t gap, std::string_view piece) {
    // Trimming first makes the gap count from the last visible character: "ABC   " with a gap of 2
    // and "X" gives "ABC  X".
    line.resize(len_trim(line));
    line.append(gap, ' ');
    line += piece;
}

std::string composed() {
    // Static, so the label list is split on the first call only.
    static const Labels labels;
    const auto& l = labels.label;
    // The hour range as the pictures' titles give it.
    const auto [first, last] = hours_shown();
    std::string line = l[0] + SPCBLK.LVL.str() + " " + l[1] + SPCBLK.LVL1.str() + "/" +
                       SPCBLK.LVL2.str() + " " + l[2] + fmt_i(SPCBLK.IFHR, 4) + " " + l[3] +
                       fmt_i(first, 4) + "/" + fmt_i(last, 4) + "  " + l[4] +
                       fmt_i(FILBLK.current_file, 2) + " " + l[5] + GRDHDR.IMODEL.str();
    // The run date, when the data carry one.
    if (FILBLK.run_year >= 1 && FILBLK.run_month >= 1 && FILBLK.run_month <= 12) {
        std::string date;
        // Reached only with a year of at least 1 and a month from 1 to 12; otherwise the line goes
        // on without a date.
        FMTDAT(3, 0, date);
        append_after(line, 2, date);
    }
    int16_t mode = 0;
    char letter = ' ', res = ' ';
    GETDSRS(mode, letter, res);
    append_after(line, 1, std::string{letter, '/', res});
    // At most 44 characters of the file's name are taken.
    append_after(line, 1, FILBLK.slot_name.view().substr(0, 44));
    return line;
}

} // namespace

void WTSPECLN() {
    trace("wtspecln start");
    SPECLN.text.assign(composed());
    // WRITESTATUSBAR reads a length of 0 as nothing composed yet. A composed line has its slashes
    // at least, so its length is never 0.
    SPECLN.length = static_cast<int32_t>(SPECLN.text.len_trim());
    if (SBHOLD == 0) WRITESTATUSBAR();
    trace("wtspecln end");
}

// The status bar belongs to the main window whatever window is current, so
// the drawing window stays selected.
void WRITESTATUSBAR() {
    trace("WriteStatusBar start");
    if (SPECLN.length == 0) {
        std::string t(kTemplate);
        // Blanks fill the template up to its full 92 characters before it is shown.
        t.resize(kTemplateLength, ' ');
        WindowOutStatusBar(1, t, static_cast<int32_t>(t.size()));
    } else {
        WindowOutStatusBar(1, SPECLN.text.view(), static_cast<int32_t>(SPECLN.text.size()));
    }
    trace("WriteStatusBar end");
}
