/*
 * Keeps the last text written to each status bar part in one map. A write is cut to length,
 * recorded, logged when headless, and then stored for status_bar_text to return.
 */
#include "kit/statusbar.h"

#include <algorithm>
#include <map>

#include "kit/kit.h"
#include "kit/record_resets.h"
#include "kit/recorder.h"
#include "kit/runlog.h"

namespace nimbo {
namespace {

std::map<int32_t, std::string>& parts() {
    static std::map<int32_t, std::string> p;
    return p;
}

} // namespace

std::string status_bar_text(int32_t part) {
    const auto it = parts().find(part);
    return it == parts().end() ? std::string() : it->second;
}

void clear_status_bar() {
    parts().clear();
}
NIMBO_RECORD_RESET(status_bar, clear_status_bar());

} // namespace nimbo

void WindowOutStatusBar(int32_t part, std::string_view text, int32_t length) {
    using namespace nimbo;
    // A negative length counts as 0; "Ready" with length 3 keeps "Rea".
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max(length, 0)));
    std::string shown(text.substr(0, n));
    record_call("WindowOutStatusBar", {double(part)}, shown);
    if (is_headless()) {
        // Trailing blanks are dropped from the log line only; an all-blank text logs as empty.
        const std::size_t end = shown.find_last_not_of(' ');
        runlog::line("Status bar: " + shown.substr(0, end == std::string::npos ? 0 : end + 1));
    }
    parts()[part] = std::move(shown);
}
