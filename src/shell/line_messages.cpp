#include "shell/line_messages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/state/panels.h"
#include "graphics/grftxt.h"
#include "kit/runlog.h"
#include "shell/picture_keeping.h"

namespace nimbo {

namespace {

// The row of a line's messages: the first, over the title lines of the
// picture (a failed line's own message stands there too where the window
// keeps an earlier line's picture).
constexpr int32_t kMessageRow = 1;

} // namespace

std::string line_messages(bool failed) {
    std::vector<std::string> texts;
    if (failed) texts = outcome::reasons();
    for (const std::string& n : outcome::notices())
        texts.push_back(n);
    std::string joined;
    for (const std::string& t : texts)
        joined += (joined.empty() ? " " : "; ") + t;
    return joined;
}

void show_line_messages(bool failed) {
    const std::string text = line_messages(failed);
    if (text.empty()) return;
    if (!text_row_routes().grftxt) {
        runlog::line(text);
        return;
    }
    // Whole, in as many rows as the panel's width asks, from the first row
    // down over the picture's first title rows (the status bar names what
    // is drawn); beyond half the panel's rows the log keeps the rest.
    std::vector<std::string> rows = rows_fitting(text);
    const std::size_t most = static_cast<std::size_t>(std::max(1, PNLBLK.text_rows / 2));
    if (rows.size() > most) {
        runlog::line(text);
        rows.resize(most);
        rows.back() += " ...";
    }
    // The last row first: row 2 clears the rows above it.
    for (std::size_t k = rows.size(); k-- > 0;)
        GRFTXT(kMessageRow + static_cast<int32_t>(k), 1, 2, rows[k],
               static_cast<int32_t>(rows[k].size()));
    WINSAVELOAD(1);
}

} // namespace nimbo
