#include "gridfile/statuses.h"
#include "gridfile/stepping.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "gridfile/levellists.h"
#include "gridfile/levelorder.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

// The pressure levels of a file with hybrid levels.
const std::array<C4, 40>& hybrid_levels() {
    static const std::array<C4, 40> levels = [] {
        std::array<C4, 40> l;
        for (int32_t k = 0; k < 40; ++k)
            l[static_cast<std::size_t>(k)] = C4(fmt_i(1050 - 25 * k, 4));
        return l;
    }();
    return levels;
}

bool list_exists(std::string_view name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(resolve(name), ec);
}

// Position k (from 1) moved by the step; status 2 when it leaves 1..n, and
// the position clamped into 1..n.
int32_t step_position(int64_t k, char direction, int32_t step, int32_t n, nimbo::StepStatus& status) {
    if (direction == '+') k += step;
    if (direction == '-') k -= step;
    status = (k < 1 || k > n) ? nimbo::kStepOffList : nimbo::kNoFailure;
    return static_cast<int32_t>(std::clamp<int64_t>(k, 1, n));
}

// Last position (from 1) of the value in the list; 0 when absent.
template <typename T> int32_t last_position(std::span<const T> list, const T& value) {
    for (std::size_t p = list.size(); p >= 1; --p)
        if (list[p - 1] == value) return static_cast<int32_t>(p);
    return 0;
}

// The number of a numbered level (characters 2-4, digits and blanks only);
// false when they hold anything else.
bool level_number(const C4& level, int32_t& number) {
    const std::string_view digits = level.view().substr(1);
    if (digits.find_first_not_of(" 0123456789") != std::string_view::npos) return false;
    bool ok = false;
    number = IStringToInteger(digits, &ok);
    return ok;
}

} // namespace

void SETFHR(char direction, int32_t step, int16_t& hour, nimbo::StepStatus& status, int32_t, int32_t) {
    trace("setfhr start ");
    if (!list_exists("CURRTIM.DSP")) return;
    const std::vector<C4> records = read_list_file("CURRTIM.DSP");
    const int32_t n = static_cast<int32_t>(records.size());
    // A time section on display keeps its own hour count.
    if (!MODBLK.tsect && MODBLK.tsect_size == 1) FHRBLK.NTIM = static_cast<int16_t>(n);
    std::vector<int32_t> hours;
    for (const C4& r : records) {
        bool ok = false;
        hours.push_back(IStringToInteger(r.view(), &ok));
        if (!ok) {
            runlog::line(" ****ERROR READING PARMETERS FROM LVTM");
            return;
        }
    }
    if (n == 0) {
        status = nimbo::kStepOffList;
        return;
    }
    int64_t k = last_position<int32_t>(hours, hour);
    if (k == 0) {
        // Not listed: step from the gap the hour would lie in.
        int32_t below = 0; // positions whose hour lies below
        for (int32_t h : hours)
            if (h < hour) ++below;
        if (direction == '+')
            k = below;
        else if (direction == '-')
            k = below + 1;
        else
            k = 0;
    }
    k = step_position(k, direction, step, n, status);
    hour = static_cast<int16_t>(hours[static_cast<std::size_t>(k - 1)]);
    trace("setfhr end");
}

void SETLVL(char direction, int16_t step, C4& level, nimbo::StepStatus& status, int32_t, int32_t) {
    const C4 current = level;
    if (!list_exists("CURRLEV.DSP")) {
        runlog::line(" ****ERROR OPENING CURRLEV.DSP");
        return;
    }
    const std::vector<C4> codes = read_list_file("CURRLEV.DSP");
    LevelColumn ordered;
    LevelValues unused;
    int32_t count = 0, nsfcbl = 0;
    ORDERLEVELSFC(codes, static_cast<int32_t>(codes.size()), ordered, unused, count, nsfcbl);
    std::copy_n(ordered.begin(), count, LVLBLK.PLVL.begin());

    constexpr std::string_view kNumbered = "IHSYEWP";
    if (kNumbered.find(current[0]) != std::string_view::npos) {
        int32_t number = 0;
        const int32_t delta = direction == '+' ? 5 : direction == '-' ? -5 : 0;
        if (!level_number(current, number) || number + delta < 0 || number + delta > 999) {
            status = nimbo::kStepOffList; // the level stays as it is
            return;
        }
        level = C4(std::string(1, current[0]) + fmt_i(number + delta, 3, 3));
        status = nimbo::kNoFailure;
        return;
    }

    std::span<const C4> list(ordered.data(), static_cast<std::size_t>(count));
    if (HYBFLG) list = hybrid_levels();
    const int32_t bound = static_cast<int32_t>(list.size());
    if (bound == 0) {
        status = nimbo::kStepOffList;
        return;
    }
    const int32_t k = step_position(last_position(list, current), direction, step, bound, status);
    level = list[static_cast<std::size_t>(k - 1)];
}
