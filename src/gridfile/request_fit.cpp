#include "gridfile/request_fit.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/state/request.h"
#include "core/text/strings.h"
#include "gridfile/data_hours.h"
#include "gridfile/levellists.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/tables.h"
#include "gridfile/workdir.h"

namespace nimbo {

namespace {

// A record of a level or hour list as a whole number.
std::optional<int32_t> number_of(const C4& record) {
    int32_t value = 0;
    nimbo::TextStatus status;
    const std::string text = record.left_justified().trimmed();
    if (text.empty() || text.find_first_not_of("0123456789-") != std::string::npos)
        return std::nullopt;
    ST_NUMB(text, value, status);
    if (status != nimbo::kNoFailure) return std::nullopt;
    return value;
}

// The entry of `values` nearest to `wanted`; the first of equally near ones.
template <class T> std::size_t nearest(const std::vector<T>& values, T wanted) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < values.size(); ++k)
        if (std::abs(values[k] - wanted) < std::abs(values[best] - wanted)) best = k;
    return best;
}

// The levels of the list that hold more than the map fields at the current
// hour, in list order, the most fields first among those with equally
// many; the whole list when that cannot be told.
std::vector<C4> levels_with_data(const std::vector<C4>& listed) {
    const std::vector<int32_t> counts = data_field_counts(DIRSEL.IFH);
    std::vector<C4> table(static_cast<std::size_t>(std::max(DIRSEL.NBRLVL, 0)));
    FileListStatus status = kListEmpty;
    if (!table.empty()) GDLVLS(table, DIRSEL.NBRLVL, status);
    if (status != kNoFailure || counts.size() != table.size()) return listed;
    std::vector<std::pair<int32_t, C4>> found; // fields, level
    for (const C4& code : listed)
        for (std::size_t k = 0; k < table.size(); ++k)
            if (table[k] == code && counts[k] > 0) found.emplace_back(counts[k], code);
    if (found.empty()) return listed;
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<C4> out;
    for (const auto& f : found)
        out.push_back(f.second);
    return out;
}

// The level to use for `wanted` when the list lacks it: the nearest
// pressure level for a pressure, else the level holding the most fields
// (the list's first of those). Only pressures and the surface and sea
// level are moved: the other kinds (heights, isentropic and
// potential-vorticity surfaces) are derived.
std::optional<C4> level_instead(const C4& wanted, const std::vector<C4>& listed) {
    const C4 code = wanted.right_justified();
    const std::optional<int32_t> pressure = number_of(code);
    if (!pressure && code != " SFC" && code != " MSL") return std::nullopt;
    if (std::find(listed.begin(), listed.end(), code) != listed.end()) return std::nullopt;
    const std::vector<C4> candidates = levels_with_data(listed);
    if (pressure) {
        std::vector<int32_t> values;
        std::vector<C4> codes;
        for (const C4& c : listed) // in list order: the first of equally near ones
            if (const auto v = number_of(c);
                v && *v > 0 &&
                std::find(candidates.begin(), candidates.end(), c) != candidates.end()) {
                values.push_back(*v);
                codes.push_back(c);
            }
        if (!values.empty()) return codes[nearest(values, *pressure)];
    }
    return candidates.front();
}

std::vector<C4> list_of(std::string_view name) {
    std::vector<C4> out = read_list_file(name);
    std::erase(out, C4("????"));
    return out;
}

// "THE DATA FILE SAMPLE.PGD HAS NO HOUR 12 AND NO LEVEL 500 - HOUR 0, LEVEL
// SFC USED" of the pairs (lacked, used) given: the file is named, for with
// two open a notice may be of either.
std::string moved_text(const std::vector<std::pair<std::string, std::string>>& moved) {
    std::string lacked, used;
    for (const auto& [l, u] : moved) {
        lacked += (lacked.empty() ? "" : " AND NO ") + l;
        used += (used.empty() ? "" : ", ") + u;
    }
    SlotRecord slot;
    const std::string name =
        read_slot(FILBLK.current_file, slot) ? slot.name.trimmed() : std::string();
    return "THE DATA FILE " + (name.empty() ? "" : name + " ") + "HAS NO " + lacked + " - " + used +
           " USED";
}

} // namespace

std::vector<int32_t> listed_hours() {
    std::vector<int32_t> hours;
    for (const C4& record : list_of("CURRTIM.DSP"))
        if (const auto h = number_of(record)) hours.push_back(*h);
    return hours;
}

std::pair<int32_t, int32_t> file_hours() {
    const std::vector<int32_t> hours = listed_hours();
    if (hours.empty()) return {SPCBLK.HR1, SPCBLK.HR2};
    const auto [first, last] = std::minmax_element(hours.begin(), hours.end());
    return {*first, *last};
}

std::pair<int32_t, int32_t> hours_shown() {
    const std::vector<int32_t> hours = listed_hours();
    if (hours.empty()) return {SPCBLK.HR1, SPCBLK.HR2};
    const auto held = [&](int32_t h) {
        return std::find(hours.begin(), hours.end(), h) != hours.end();
    };
    if (SPCBLK.HR1 < SPCBLK.HR2 && held(SPCBLK.HR1) && held(SPCBLK.HR2))
        return {SPCBLK.HR1, SPCBLK.HR2};
    return file_hours();
}

std::string hours_held() {
    std::vector<int32_t> hours = listed_hours();
    std::sort(hours.begin(), hours.end());
    hours.erase(std::unique(hours.begin(), hours.end()), hours.end());
    if (hours.empty()) return {};
    if (hours.size() == 1) return "THE DATA FILE HOLDS ONLY HOUR " + std::to_string(hours[0]);
    std::string text = "THE DATA FILE HOLDS HOURS ";
    if (hours.size() > 6)
        return text + std::to_string(hours.front()) + " TO " + std::to_string(hours.back());
    for (std::size_t k = 0; k < hours.size(); ++k)
        text += (k == 0 ? "" : k + 1 == hours.size() ? " AND " : ", ") + std::to_string(hours[k]);
    return text;
}

void fit_request_to_file() {
    const std::vector<int32_t> hours = listed_hours();
    if (hours.empty()) return;
    std::optional<std::pair<std::string, std::string>> hour_moved, level_moved;
    const int32_t wanted_hour = SPCBLK.IFHR;
    const auto held = [&](int32_t h) {
        return std::find(hours.begin(), hours.end(), h) != hours.end();
    };
    if (!held(wanted_hour)) {
        SPCBLK.IFHR = static_cast<int16_t>(hours[nearest(hours, wanted_hour)]);
        PCLBLK.display_hour = SPCBLK.IFHR;
        char lists = '0';
        SAVLVTM(lists);
        hour_moved = {
            {"HOUR " + std::to_string(wanted_hour), "HOUR " + std::to_string(SPCBLK.IFHR)}};
    }
    // The hour range of the time operators is the file's whole range, as
    // the status bar and the pictures' titles then say.
    SPCBLK.HR1 = static_cast<int16_t>(*std::min_element(hours.begin(), hours.end()));
    SPCBLK.HR2 = static_cast<int16_t>(*std::max_element(hours.begin(), hours.end()));
    const std::vector<C4> levels = list_of("CURRLEV.DSP");
    if (!levels.empty())
        if (const auto level = level_instead(SPCBLK.LVL, levels)) {
            level_moved = {{"LEVEL " + SPCBLK.LVL.left_justified().trimmed(),
                            "LEVEL " + level->left_justified().trimmed()}};
            SPCBLK.LVL = *level;
            FHRBLK.display_level = SPCBLK.LVL;
        }
    std::vector<std::pair<std::string, std::string>> moved;
    if (hour_moved) moved.push_back(*hour_moved);
    if (level_moved) moved.push_back(*level_moved);
    if (moved.empty()) return;
    // One message on screen; unattended, one for each, so that a line that
    // names its own hour or level is not told of it. A move after the line
    // named one (a macro's later line changing to a file without it) is
    // told whatever the line names after it.
    WTVLMLN(2, moved_text(moved));
    if (hour_moved)
        outcome::notice(moved_text({*hour_moved}),
                        LINE_NAMED_HOUR ? outcome::About::kAnything : outcome::About::kHour);
    if (level_moved)
        outcome::notice(moved_text({*level_moved}),
                        LINE_NAMED_LEVEL ? outcome::About::kAnything : outcome::About::kLevel);
}

} // namespace nimbo
