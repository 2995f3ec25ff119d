// What the column diagnostics share: the pressure levels of the open file
// at the current hour, bottom first, and a guard that gives the request its
// level, layer and hour words back however the diagnostic returns.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "diagnostics/statuses.h"

namespace nimbo {

struct ColumnLevels {
    std::vector<C4> codes;       // right-justified pressure codes, bottom first
    std::vector<int32_t> values; // their pressures (hPa)
    int32_t size() const { return static_cast<int32_t>(codes.size()); }
    // The 1-based position of the level code in the column, 0 when it is
    // not one of its levels.
    int32_t find(const C4& level) const;
};

// Reads CURRLEV.DSP and keeps its pressure levels in column order (the
// ordering of ORDERLEVELNONBL). Logs "<routine>: LEVEL COUNT = " with the
// count (unless `count_line` is false) and, when there are at least
// `minimum` levels, "<routine>: LEVEL = " with each code. kNoFailure;
// kLevelListUnreadable when the list is missing or cannot be read (the
// reader's error text goes to standard error and the log, or, when
// `failure` is given, into it for the caller to show); kTooFewLevels below
// `minimum` levels.
DiagnosticStatus read_column_levels(std::string_view routine, ColumnLevels& column,
                                    int32_t minimum = 5, bool count_line = true,
                                    std::string* failure = nullptr);

// The level list rewritten for the request's hour (refresh_level_list) and
// read as read_column_levels does, without a minimum or a count line; a
// list that cannot be read shows its error line in text row 0 (and the
// log) and gives kLevelListUnreadable.
DiagnosticStatus read_shown_levels(std::string_view routine, ColumnLevels& column);

// Rewrites the level list for the request's hour (SAVLVTM) while a
// processed grid data file is open; without one the list is left as it is.
void refresh_level_list();

// Keeps SPCBLK's level word, layer words (operator and both bounds) and
// hour words (current hour, range and time operator) while it lives and
// writes them back when it goes.
class RequestWordsGuard {
  public:
    RequestWordsGuard();
    ~RequestWordsGuard();
    RequestWordsGuard(const RequestWordsGuard&) = delete;
    RequestWordsGuard& operator=(const RequestWordsGuard&) = delete;

    // The level word as it was on entry.
    const C4& level() const { return level_; }
    int16_t hour() const { return hour_; }

  private:
    C4 level_, bottom_, top_;
    int16_t layer_word_, time_word_, hour_, first_hour_, second_hour_;
};

// Sets the request to one level at the current hour (no layer or time
// operator), as a column diagnostic fetches its ingredients.
void request_single_level(const C4& level);

} // namespace nimbo
