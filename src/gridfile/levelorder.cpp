/*
 * Turns the open file's mixed level list into a column ordered from the ground up. The three
 * orderings at the end share one pattern: limit the list, reset the outputs, then append
 * re-written codes group by group, so the order of the appends is the order of the column.
 * Pressure levels come from one filter and sort, steered by arguments for the lowest pressure, for
 * codes starting with T and for thinning. The display kind in MODBLK is the only outside state
 * that changes a result.
 */
#include "gridfile/levelorder.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "kit/strings.h"
#include "kit/trace.h"

namespace nimbo {

bool section_display_active() {
    return MODBLK.display_kind >= 2;
}

namespace {

// The entries of the list that are read.
std::span<const C4> entries(std::span<const C4> list, int32_t n) {
    // A negative n reads nothing, and the 1000 limit is that of the output column: n = 1500 on a
    // list of 1200 gives 1000 entries.
    const auto k = std::clamp<int64_t>(n, 0, std::min<int64_t>(list.size(), kMaxOrderedLevels));
    return list.first(static_cast<std::size_t>(k));
}

// Value of a pressure code; false for other kinds and unreadable codes.
bool pressure_value(const C4& code, bool t_excluded, int32_t& value) {
    constexpr std::string_view kOther = "BMZUHISYPEW";
    const char c0 = code[0], c3 = code[3];
    if (kOther.find(c0) != std::string_view::npos || (t_excluded && c0 == 'T')) return false;
    // Tested before the conversion, so a code ending in a letter or blank is turned away whatever
    // its other characters hold.
    if (c3 < '0' || c3 > '9') return false;
    bool ok = false;
    value = IStringToInteger(code.view(), &ok);
    return ok;
}

// Pressure codes with values in [lowest, 1000], highest pressure first,
// equal values in list order.
struct Candidate {
    int32_t value;
    std::size_t at;
};
std::vector<Candidate> pressure_column(std::span<const C4> list, bool t_excluded, int32_t lowest,
                                       bool thinned) {
    std::vector<Candidate> c;
    for (std::size_t k = 0; k < list.size(); ++k) {
        int32_t v = 0;
        // The call stands first because it sets v; the range tests mean something only once it has
        // returned true.
        if (!pressure_value(list[k], t_excluded, v) || v < lowest || v > 1000) continue;
        // Looks at the tens digit: " 850" and " 700" stay, while " 925" and " 975" go.
        if (thinned && list[k][2] != '0' && list[k][2] != '5') continue;
        c.push_back({v, k});
    }
    std::stable_sort(c.begin(), c.end(),
                     [](const Candidate& a, const Candidate& b) { return a.value > b.value; });
    return c;
}

C4 as_code(int32_t value) {
    return C4(fmt_i(value, 4));
}

void append(LevelColumn& codes, int32_t& count, const C4& code) {
    // A full column drops further codes silently and count stays at 1000.
    if (count < kMaxOrderedLevels) codes[static_cast<std::size_t>(count++)] = code;
}

int32_t copy_surface(std::span<const C4> list, LevelColumn& codes, int32_t& count) {
    int32_t found = 0;
    for (const C4& c : list)
        if (c == C4(" SFC")) {
            append(codes, count, c);
            ++found;
        }
    return found;
}

} // namespace
} // namespace nimbo

using namespace nimbo;

void ORDERLEVELSFC(std::span<const C4> list, int32_t n, LevelColumn& codes, LevelValues& values,
                   int32_t& count, int32_t& nsfcbl) {
    trace("orderlevelSFC start");
    const auto in = entries(list, n);
    codes.fill(C4());
    count = 0;
    nsfcbl = 0;
    copy_surface(in, codes, count);
    for (const auto& c : pressure_column(in, false, 1, false))
        append(codes, count, as_code(c.value));
    trace("orderlevelSFC end");
}

void ORDERLEVELNONBL(std::span<const C4> list, int32_t n, LevelColumn& codes, LevelValues& values,
                     int32_t& count, int32_t& nsfcbl) {
    if (TRCFLG) runlog::line((ListLine("orderlevelnbl start ") << n).str());
    const auto in = entries(list, n);
    codes.fill(C4());
    values.fill(0);
    count = 0;
    nsfcbl = 0;
    // Read once, so that the filter and the limit of 24 below follow the same answer throughout
    // the call.
    const bool thinned = section_display_active();
    for (const auto& c : pressure_column(in, false, 10, thinned)) {
        // Highest pressures come first, so the limit cuts levels from the top of the atmosphere.
        if (thinned && count >= 24) break;
        // Written before append, which advances count. The index stays below 1000, since at most
        // 1000 entries are read and each gives one candidate at most.
        values[static_cast<std::size_t>(count)] = c.value;
        append(codes, count, as_code(c.value));
    }
    if (TRCFLG) runlog::line((ListLine("orderlevelnbl end ") << count).str());
}

void ORDERLEVEL(std::span<const C4> list, int32_t n, LevelColumn& codes, int32_t& count,
                int32_t& nsfcbl) {
    trace("orderlevel start");
    const auto in = entries(list, n);
    codes.fill(C4());
    count = 0;
    const int32_t surface = copy_surface(in, codes, count);
    // Boundary layers by depth, equal depths in list order.
    int32_t layers = 0;
    std::vector<Candidate> b;
    for (std::size_t k = 0; k < in.size(); ++k) {
        if (in[k][0] != 'B') continue;
        // Counted before the depth is checked, so "B300" adds to nsfcbl though it gets no place in
        // the column.
        ++layers;
        bool ok = false;
        const int32_t d = IStringToInteger(in[k].view().substr(1), &ok);
        if (ok && d >= 1 && d <= 200) b.push_back({d, k});
    }
    std::stable_sort(b.begin(), b.end(),
                     [](const Candidate& x, const Candidate& y) { return x.value < y.value; });
    for (const auto& c : b)
        append(codes, count, C4("B" + fmt_i(c.value, 3, 3)));
    for (const auto& c : pressure_column(in, true, 10, false))
        append(codes, count, as_code(c.value));
    // Repeated " SFC" entries count once here: two of them with "B015" and "B300" give 1 + 2 = 3.
    nsfcbl = (surface > 0 ? 1 : 0) + layers;
    if (TRCFLG) runlog::line((ListLine("orderlevel end ") << count).str());
}
