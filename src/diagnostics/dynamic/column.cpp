/*
 * Turns the level list of the open file into a bottom-first column of pressure codes and values,
 * and looks after the request words that column work overwrites. The shown reader first has the
 * list rewritten for the request's hour, then goes through the general reader and puts up its
 * error text. A diagnostic takes a guard before it points the request at single levels, since both
 * work on the shared SPCBLK.
 */
#include "diagnostics/dynamic/column.h"

#include <string>

#include "core/console/textrows.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "fields/constlevels_work.h"
#include "gridfile/levellists.h"
#include "gridfile/levelorder.h"
#include "gridfile/records.h"
#include "kit/runlog.h"

namespace nimbo {

int32_t ColumnLevels::find(const C4& level) const {
    // The stored codes are right-justified, so the argument is brought to the same form first:
    // "850 " is found as " 850".
    const C4 code = level.right_justified();
    for (std::size_t k = 0; k < codes.size(); ++k)
        if (codes[k] == code) return static_cast<int32_t>(k) + 1;
    return 0;
}

DiagnosticStatus read_column_levels(std::string_view routine, ColumnLevels& column, int32_t minimum,
                                    bool count_line, std::string* failure) {
    column = {};
    std::vector<C4> list;
    if (failure != nullptr) {
        *failure = constlevels::read_level_list_quietly(list);
        // With `failure` given, a non-empty text is the only sign that the read failed.
        if (!failure->empty()) return kLevelListUnreadable;
    } else if (!constlevels::read_level_list(list, true)) {
        return kLevelListUnreadable;
    }
    LevelColumn codes;
    LevelValues values;
    int32_t n = 0, nsfcbl = 0;
    ORDERLEVELNONBL(list, static_cast<int32_t>(list.size()), codes, values, n, nsfcbl);
    const std::string name(routine);
    if (count_line) runlog::line(name + ": LEVEL COUNT = " + std::to_string(n));
    if (n < minimum) return kTooFewLevels;
    // The column was emptied at the start and is filled only here, so a caller that gets
    // kTooFewLevels holds no levels.
    column.codes.assign(codes.begin(), codes.begin() + n);
    column.values.assign(values.begin(), values.begin() + n);
    for (const C4& code : column.codes)
        runlog::line(name + ": LEVEL = " + code.str());
    return kNoFailure;
}

DiagnosticStatus read_shown_levels(std::string_view routine, ColumnLevels& column) {
    refresh_level_list();
    std::string failure;
    const DiagnosticStatus st = read_column_levels(routine, column, 0, false, &failure);
    if (st == kLevelListUnreadable) WTVLMLN(0, failure);
    return st;
}

void refresh_level_list() {
    if (FILBLK.open_count < 1 || NAVBLK.gempak) return;
    char status = '0';
    SAVLVTM(status);
}

RequestWordsGuard::RequestWordsGuard()
    : level_(SPCBLK.LVL), bottom_(SPCBLK.LVL1), top_(SPCBLK.LVL2), layer_word_(SPCBLK.layer_word),
      time_word_(SPCBLK.time_word), hour_(SPCBLK.IFHR), first_hour_(SPCBLK.HR1),
      second_hour_(SPCBLK.HR2) {}

RequestWordsGuard::~RequestWordsGuard() {
    SPCBLK.LVL = level_;
    SPCBLK.LVL1 = bottom_;
    SPCBLK.LVL2 = top_;
    SPCBLK.layer_word = layer_word_;
    SPCBLK.time_word = time_word_;
    SPCBLK.IFHR = hour_;
    SPCBLK.HR1 = first_hour_;
    SPCBLK.HR2 = second_hour_;
}

void request_single_level(const C4& level) {
    SPCBLK.LVL = level;
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
}

} // namespace nimbo
