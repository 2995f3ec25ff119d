/*
 * Looks up the drawn hour and parameter in the fixed-column records of ENSPROB.DSP and writes a
 * one-line caption into the text band. Lines are parsed into one reused event until a record fits,
 * and its kind then picks the wording and the limits printed. Without a usable record the text is
 * empty and the screen is left as it is.
 */
#include "planview/ensemble_caption.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "kit/paths.h"
#include "kit/read_files.h"

namespace nimbo {

namespace {

// One record: hour text (A4), parameter (A8), a level (A4), the kind digit,
// then the lower and the upper limit (written "F14.5, 1X, F14.5"; read as
// two numbers).
struct Event {
    std::string hour;
    C10 parameter;
    int32_t kind = 0;
    double lower = 0, upper = 0;
};

void parse_event(std::string line, Event& e) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Padding to 21 characters keeps each substr start within the line, as one past the end would
    // throw.
    line.resize(std::max<std::size_t>(line.size(), 21), ' ');
    e.hour = line.substr(0, 4);
    e.parameter = C10(line.substr(5, 8));
    double kind = 0;
    e.kind = read_fixed(line.substr(19, 1), 0, kind) ? static_cast<int32_t>(kind) : 0;
    std::istringstream limits(line.substr(20));
    // A failed read can leave the upper limit untouched, so the previous record's values are
    // cleared first.
    e.lower = e.upper = 0;
    limits >> e.lower >> e.upper;
}

} // namespace

std::string ensemble_caption(int32_t hour, const C10& parameter) {
    FileReader in(resolve("ENSPROB.DSP"));
    if (!in) return {};
    const std::string key = fmt_i(hour, 4);
    std::string line;
    Event e;
    bool hour_found = false;
    while (std::getline(in, line)) {
        parse_event(line, e);
        hour_found = hour_found || e.hour == key;
        if (hour_found && e.parameter == parameter) break;
        // A rejected record must not leave its kind behind when the file ends without a match.
        e.kind = 0;
    }
    switch (e.kind) {
    case 1:
        return "Probability of event below lower limit  " + fmt_f(e.lower, 10, 3);
    case 2:
        return "Probability of event above upper limit  " + fmt_f(e.upper, 10, 3);
    case 3:
        return "Probability of event between lower and upper limits  " + fmt_f(e.lower, 10, 3) +
               fmt_f(e.upper, 10, 3);
    default:
        return {};
    }
}

void show_ensemble_caption() {
    const std::string line = ensemble_caption(SPCBLK.IFHR, MSCBLK.last_field);
    if (line.empty()) return;
    const PnlBlk& p = PNLBLK;
    // A band 480 high with rows of 20 has 24 rows, which gives row 22.
    const int32_t row = (p.row_height > 0 ? p.height / p.row_height : 0) - 2;
    BLVLMLN(row);
    WTVLMLN(row, line);
}

} // namespace nimbo
