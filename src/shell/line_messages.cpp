#include "shell/line_messages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "graphics/grftxt.h"
#include "kit/runlog.h"
#include "shell/picture_keeping.h"

namespace nimbo {

namespace {

// The row of a line's messages: the first, above the picture's title
// lines.
constexpr int32_t kMessageRow = 1;

std::string joined(const std::vector<std::string>& texts, std::string_view about = {}) {
    std::string all;
    for (const std::string& t : texts)
        all += (all.empty() ? " " : "; ") + t;
    if (!all.empty() && !about.empty()) all = " " + std::string(about) + all;
    return all;
}

// The reasons when the line failed, then the notices.
std::vector<std::string> message_texts(bool failed) {
    std::vector<std::string> texts;
    if (failed) texts = outcome::reasons();
    for (const std::string& n : outcome::notices())
        texts.push_back(n);
    return texts;
}

// A row whose text goes on past the room: it ends in " ...", its last
// words giving way so that the mark fits the panel with the row, narrowed
// no more than any row, rather than falling off the panel's edge.
std::string marked_cut(std::string row) {
    constexpr std::string_view kMark = " ...";
    while (rows_fitting(row + std::string(kMark)).size() > 1) {
        const std::size_t blank = row.find_last_of(' ');
        if (blank == std::string::npos || blank == 0) break;
        row.erase(blank);
    }
    return row + std::string(kMark);
}

} // namespace

std::string line_messages(bool failed) {
    return joined(message_texts(failed));
}

void show_line_messages(bool failed, std::string_view about) {
    std::vector<std::string> texts = message_texts(failed);
    const std::string whole = joined(texts, about);
    if (whole.empty()) return;
    if (!text_row_routes().grftxt) {
        runlog::line(whole);
        return;
    }
    // Whole where the room allows: the first row, then the rows between
    // the picture's title lines and its map (the status bar names what is
    // drawn). Where they hold less, the oldest notices give way, then the
    // end of the text; the log keeps it all.
    const std::vector<int32_t> under = rows_under_titles();
    const std::size_t room = 1 + under.size();
    const std::size_t reasons = failed ? outcome::reasons().size() : 0;
    std::vector<std::string> rows = rows_fitting(whole);
    while (rows.size() > room && texts.size() > std::max<std::size_t>(reasons, 1)) {
        texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(reasons));
        rows = rows_fitting(joined(texts, about));
    }
    const bool cut = rows.size() > room;
    if (cut) {
        rows.resize(room);
        rows.back() = marked_cut(rows.back());
    }
    if (cut || joined(texts, about) != whole) runlog::line(whole);
    // The last row first: the second row clears the rows above it.
    for (std::size_t k = rows.size(); k-- > 1;)
        GRFTXT(under[k - 1], 1, 2, rows[k], static_cast<int32_t>(rows[k].size()));
    GRFTXT(kMessageRow, 1, 2, rows[0], static_cast<int32_t>(rows[0].size()));
    WINSAVELOAD(1);
}

} // namespace nimbo
