#include "core/console/textrows.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "core/console/pauses.h"
#include "core/console/progress_row.h"
#include "core/console/textscreen.h"
#include "core/format/fortran_format.h"
#include "core/state/panels.h"
#include "core/state/run_flags.h"
#include "kit/clock.h"
#include "kit/events.h"
#include "kit/kit.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace {

constexpr std::string_view kEnterPrompt = " -- PRESS [Enter] TO CONTINUE --";
constexpr std::string_view kArrowPrompt = " --Press [Enter]-->";

// The prompt of modes 2 and 4, kept until the next call in one of them.
std::string& prompt() {
    static std::string p;
    return p;
}

// Without a painter a row reaches the run log only, trimmed as a drawn
// row is.
void log_row(int32_t, int32_t, int32_t, std::string_view text, int32_t length) {
    std::string_view shown = text.substr(0, static_cast<std::size_t>(std::max(0, length)));
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\0'))
        shown.remove_suffix(1);
    nimbo::runlog::line(shown);
}

// Waits for a key; without a console (and headless) it returns at once.
void wait_for_key() {
    nimbo::C2 key;
    GETCHAR(0, key);
}

} // namespace

nimbo::TextRowRoutes& nimbo::text_row_routes() {
    static TextRowRoutes routes = TextRowRoutes::standard();
    return routes;
}

namespace {

// The row of the last progress line, while it still stands there.
std::optional<int32_t>& progress_at() {
    static std::optional<int32_t> row;
    return row;
}

} // namespace

// A test's painter gives way to the program's own, and no prompt is kept.
NIMBO_RECORD_RESET(text_rows, nimbo::text_row_routes() = nimbo::TextRowRoutes::standard(),
                   prompt().clear(), progress_at().reset());

void nimbo::progress_row(int32_t row, std::string_view text) {
    WTVLMLN(row, text);
    progress_at() = row;
}

void nimbo::clear_progress_row() {
    const std::optional<int32_t> row = std::exchange(progress_at(), std::nullopt);
    if (row) WTVLMLN(*row, "");
}

void nimbo::row_written(int32_t row) {
    if (row <= 2) progress_at().reset();
}

void WTVLMLN(int32_t row, std::string_view text) {
    nimbo::row_written(row);
    const std::size_t n = std::min<std::size_t>(nimbo::len_trim(text), nimbo::NARFLG ? 74 : 78);
    const auto& paint = nimbo::text_row_routes().grftxt;
    if (paint)
        paint(row, 1, 2, text, static_cast<int32_t>(n));
    else
        log_row(row, 1, 2, text, static_cast<int32_t>(n));
}

void BLVLMLN(int32_t n) {
    nimbo::PNLBLK.row_counter = n + 1;
}

void WTVLMMSG(nimbo::C78& message, std::string_view text, int16_t row, int32_t mode) {
    using namespace nimbo;
    trace("wtvlmmsg start");
    DIRBLK.open_request = false;

    // The caller's message leads the line (behind the prompt of modes 2 and
    // 4); the text follows two blanks behind it, from column L + 3, cut at
    // column 78.
    const std::string caller = message.trimmed();
    message.clear();
    const auto place = [&message](std::string_view piece, bool first) {
        const std::size_t from = first ? 0 : message.len_trim() + 2;
        if (from < message.size()) {
            const std::size_t n = std::min(piece.size(), message.size() - from);
            std::copy_n(piece.data(), n, message.data() + from);
        }
    };
    if (mode == 2 || mode == 4) {
        message.assign(mode == 2 ? kEnterPrompt : kArrowPrompt);
        prompt() = message.trimmed();
    }
    if (!caller.empty()) place(caller, message.blank());
    if (nimbo::len_trim(text) > 0) place(text.substr(0, nimbo::len_trim(text)), false);
    int32_t act = mode;
    if (mode == 4) {
        const std::size_t l = message.len_trim();
        if (l + prompt().size() >= 78)
            act = 1;
        else
            std::copy_n(prompt().data(), prompt().size(), message.data() + l);
    }

    WTVLMLN(row + 1, message.view());

    if (act == 2) WTVLMLN(0, kEnterPrompt);
    // Headless nobody reads a pause or answers a prompt.
    if (!is_headless()) {
        if (act == 1 || act == 5) TWAIT(-3);
        if (act >= 2 && act <= 4) wait_for_key();
    }
    trace("wtvlmmsg end");
}

void TWAIT(int16_t n) {
    using namespace nimbo;
    using namespace std::chrono;
    if (TRCFLG) runlog::line((ListLine("**************TWAIT START ") << n).str());
    if (n < 0) {
        TWAIT2(n);
        return;
    }
    if (n >= 11 && n <= 99) return;
    Clock& c = current_clock();
    const Clock::TimePoint start = c.now();
    // Offset into the second at which the pause ends.
    const auto fraction = floor<milliseconds>(start - floor<seconds>(start)) / 10 * 10;
    // One line at each of the next n turns of the clock's seconds, each
    // second after the last line's (a sleep that ended a moment early must
    // not count that second twice).
    Clock::TimePoint next = floor<seconds>(start) + seconds(1);
    for (int32_t left = n; left > 0; --left, next += seconds(1)) {
        // A pause ends with the job the user stops.
        if (stop_requested()) return;
        sleep_until(next);
        const DateTime d = to_datetime(std::max(c.now(), next));
        WTVLMLN(PNLBLK.row_counter, " PAUSING " + fmt_i(left, 2) +
                                        " SECONDS ----- THE CURRENT TIME IS " + fmt_i(d.hour, 3) +
                                        ":" + fmt_i(d.minute, 2) + ":" + fmt_i(d.second, 2));
    }
    // The last line's second, to where in it the pause began.
    sleep_until(next - seconds(1) + fraction);
}
