#include "shell/line_messages.h"

#include <string>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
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
    std::string text = line_messages(failed);
    if (text.empty()) return;
    // The painter narrows the characters of a row wider than the panel; so
    // far the text stays readable (the log keeps it whole).
    constexpr std::size_t kMostShown = 130;
    if (text.size() > kMostShown) {
        runlog::line(text);
        text = text.substr(0, kMostShown - 4) + " ...";
    }
    // Drawn whole: the painter narrows a text wider than the panel.
    const auto& paint = text_row_routes().grftxt;
    if (paint)
        paint(kMessageRow, 1, 2, text, static_cast<int32_t>(text.size()));
    else
        runlog::line(text);
    WINSAVELOAD(1);
}

} // namespace nimbo
