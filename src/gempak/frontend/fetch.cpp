/*
 * Turns a request for one field, given as the program's parameter name, level code and hour, into
 * GEMPAK terms and reads that field from the open file. The request is built first. An unknown
 * level code ends the fetch there; otherwise file entry 1 is checked or set up, and the time is
 * matched to the file's own spelling. Request and results pass through shared tables: DGTBLK takes
 * time, level and coordinate, and DMTBLK brings back the missing value and what was found damaged.
 * These tables must therefore be filled or reset before each read.
 */
#include "gempak/frontend/fetch.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "gempak/frontend/inventory.h"
#include "gempak/grid/dg_fetch.h"
#include "gempak/grid/gd_file.h"
#include "gempak/records.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"

namespace nimbo::gempak {

namespace {

// Ties a four-character level code to its level pair. A second level of -1 marks a single level,
// not a layer.
struct LevelRule {
    std::string_view code;
    gd::GridLevels levels;
};

// The digits of a code are the middle of its layer: B165 is (180 + 150) / 2, and B090, the layer
// from 180 to 0, is (180 + 0) / 2. The grid list holds the same pairs the other way round, so a
// change here must be made there too.
constexpr std::array<LevelRule, 7> kPressureLayers = {{{"B165", {180, 150}},
                                                       {"B135", {150, 120}},
                                                       {"B105", {120, 90}},
                                                       {"B090", {180, 0}},
                                                       {"B075", {90, 60}},
                                                       {"B045", {60, 30}},
                                                       {"B015", {30, 0}}}};
// Levels are sigma times 10000, while the code's digits are thousandths: S995 is the single level
// 9950, and S830 is the middle of its layer, (7200 + 9400) / 2 = 8300.
constexpr std::array<LevelRule, 5> kSigmaLevels = {{{"S995", {9950, -1}},
                                                    {"S830", {7200, 9400}},
                                                    {"S720", {4400, 10000}},
                                                    {"S665", {3300, 10000}},
                                                    {"S580", {4400, 7200}}}};
constexpr std::array<LevelRule, 7> kHeights = {{{"H036", {3658, -1}},
                                                {"H027", {2743, -1}},
                                                {"H018", {1829, -1}},
                                                {"100M", {100, -1}},
                                                {" 80M", {80, -1}},
                                                {" 10M", {10, -1}},
                                                {"  2M", {2, -1}}}};

// The pointer returned leads into the table itself, which is static, so it stays valid after the
// call. A code not in the table gives null, which the callers turn into an unknown level.
template <class Table> const LevelRule* find(const Table& t, std::string_view code) {
    const auto it =
        std::find_if(t.begin(), t.end(), [&](const LevelRule& r) { return r.code == code; });
    return it == t.end() ? nullptr : &*it;
}

// The vertical coordinate and levels of a level code.
void translate_level(std::string_view code, FetchRequest& r) {
    // Stores coordinate, pair and flag together, so that a branch cannot leave one of them at its
    // default.
    const auto set = [&](std::string_view vcoord, gd::GridLevels levels, int32_t flag) {
        r.vcoord = vcoord;
        r.levels = levels;
        r.level_flag = flag;
    };
    // Keeps the coordinate the code seemed to ask for but clears `known`, which makes GETITGEMPK
    // stop before it opens or reads anything.
    const auto unknown = [&](std::string_view vcoord) {
        set(vcoord, {-1, -1}, 1);
        r.known = false;
    };
    // The fixed codes come before the general tests: "0000" means the surface here, and would
    // otherwise reach the end and be read as a pressure of 0. The tests below index up to the
    // fourth character, so the code must have four.
    if (code == "TROP") return set("TROP", {0, -1}, 1);
    if (code == "0DEG") return set("FRZH", {0, -1}, 1);
    if (code == " SFC" || code == "0000") return set("NONE", {0, -1}, 1);
    if (code[0] == 'B') {
        const LevelRule* rule = find(kPressureLayers, code);
        return rule ? set("PDLY", rule->levels, 2) : unknown("PDLY");
    }
    if (code[0] == 'S') {
        const LevelRule* rule = find(kSigmaLevels, code);
        // The flag follows the pair found: S995 has -1 as its second level and gets 1, a layer
        // such as S830 gets 2.
        return rule ? set("SGMA", rule->levels, rule->levels[1] == -1 ? 1 : 2) : unknown("SGMA");
    }
    // The sign and two digits of a potential-vorticity code. Numbers below 5 stand as they are and
    // others count in hundreds: "P+02" becomes 2 and "P-05" becomes -500. A missing sign or
    // unreadable digits make the level unknown.
    if (code[0] == 'P') {
        bool ok = false;
        const int32_t n = IStringToInteger(code.substr(2, 2), &ok);
        const int32_t scaled = n < 5 ? n : n * 100;
        if (!ok || (code[1] != '+' && code[1] != '-')) return unknown("POTV");
        return set("POTV", {code[1] == '+' ? scaled : -scaled, -1}, 1);
    }
    if (code[0] == 'H' || code[3] == 'M') {
        const LevelRule* rule = find(kHeights, code);
        return rule ? set("HGHT", rule->levels, 2) : unknown("HGHT");
    }
    // Whatever is left must be a plain number, a pressure level. It goes out as text with flag 0,
    // so " 500" is asked for as "500"; the pair is filled as well because the fetch copies it in
    // any case.
    bool ok = false;
    const int32_t pressure = IStringToInteger(code, &ok);
    if (!ok) return unknown("PRES");
    r.vcoord = "PRES";
    r.level_text = std::to_string(pressure);
    r.levels = {pressure, -1};
    r.level_flag = 0;
}

} // namespace

// The time always carries a forecast part: the run of 5 March 2024 at 12 with hour 6 gives
// "240305/1200F006". Adding 100 before the second remainder keeps the year within 00 to 99 even
// for a negative one. An unknown level is reported through `known`, not by a failure.
FetchRequest fetch_request(const C8& param, const C4& level, int16_t hour, int32_t run_year,
                           int32_t run_month, int32_t run_day, int32_t run_hour) {
    FetchRequest r;
    r.parameter = gempak_name(param).str();
    r.parameter.resize(10, ' ');
    char time[48];
    std::snprintf(time, sizeof time, "%02d%02d%02d/%02d00F%03d", ((run_year % 100) + 100) % 100,
                  run_month, run_day, run_hour, static_cast<int>(hour));
    r.time = time;
    translate_level(level.view(), r);
    return r;
}

} // namespace nimbo::gempak

namespace {

// The front end's file entry 1 holds the open file at data-management file
// number 1, or is set up for it anew (another file may have taken number 1).
nimbo::GempakStatus attach(const std::string& path) {
    const nimbo::gd::DgFile& e = DGTBLK.file(1);
    // Both tables must agree: the front end's entry has to name this path, and the file open under
    // number 1 has to be the one that entry means. With the first test alone, a fetch could read
    // from another file that has taken the number.
    if (DGTBLK.nfiles >= 1 && e.name == path && GDTBLK.file(1).name == e.full_name)
        return nimbo::kNoFailure;
    nimbo::GempakStatus ier;
    DG_NFIL(path, "", ier);
    return ier;
}

// The time as the file holds it: a run's analysis is stored without a
// forecast part, which the request's "F000" would never find.
std::string stored_time(const std::string& time) {
    // In "240305/1200F000" the forecast part starts at index 11. Any other length or forecast hour
    // is passed through unchanged.
    if (time.size() != 15 || time.compare(11, 4, "F000") != 0) return time;
    std::vector<std::string> times;
    int32_t ntime = 0;
    nimbo::GempakStatus ier;
    GD_GTIM(GDTBLK.file(1).access, nimbo::gd::kMaxTimes, times, ntime, ier);
    nimbo::ignore_status(ier); // no times listed: the time asked is kept
    const std::string analysis = time.substr(0, 11);
    // Trailing blanks are cut from the file's times, since the time looked for has none and the
    // comparison is exact.
    const auto held = [&](const std::string& t) {
        return std::any_of(times.begin(), times.end(), [&](const std::string& x) {
            return x.substr(0, nimbo::len_trim(x)) == t;
        });
    };
    // The bare analysis time is used only when the file lacks the "F000" form and does hold the
    // bare one. An empty list holds neither, so the request stays as it was.
    return !held(time) && held(analysis) ? analysis : time;
}

// What the user is told of a grid the reader refused as damaged, or whose
// points held values that are no number (read as missing).
void tell_damage(const nimbo::gempak::FetchRequest& r, const nimbo::C4& level, int16_t hour,
                 nimbo::GempakStatus iret) {
    const std::string grid = "THE GRID " + r.parameter.substr(0, nimbo::len_trim(r.parameter)) +
                             " AT LEVEL " + level.trimmed() + " HOUR " + std::to_string(hour) +
                             " OF " + nimbo::FILBLK.full_path.trimmed();
    // A failure is described only if the reader left a reason in `refused_grid`; a grid that is
    // simply not found passes without a message here. Each message goes to the run log, the screen
    // and the run's outcome.
    if (iret != nimbo::kNoFailure && !DMTBLK.refused_grid.empty()) {
        const std::string text = grid + " IS DAMAGED AND NOT READ: " + DMTBLK.refused_grid;
        nimbo::runlog::line(text);
        WTVLMLN(2, text);
        nimbo::outcome::reason(text);
    } else if (iret == nimbo::kNoFailure && DMTBLK.non_numbers > 0) {
        const std::string text = grid + " HOLDS " + std::to_string(DMTBLK.non_numbers) +
                                 " POINTS THAT ARE NO NUMBER: THEY ARE SHOWN AS MISSING";
        nimbo::runlog::line(text);
        WTVLMLN(2, text);
        nimbo::outcome::notice(text);
    }
}

} // namespace

// Steps depend on each other: the request must be known before the file is attached, and the file
// attached before its entry and times are used. A failure at either step skips the read and leaves
// `grid` untouched.
void GETITGEMPK(const nimbo::C8& param, std::span<float> grid, int32_t ld, int32_t nrows,
                const nimbo::C4& level, int16_t hour, nimbo::GempakStatus& iret) {
    nimbo::trace((nimbo::ListLine("GETITGEMPK start ") << ld << nrows).str());
    using nimbo::FILBLK;
    const nimbo::gempak::FetchRequest r = nimbo::gempak::fetch_request(
        param, level, hour, FILBLK.run_year, FILBLK.run_month, FILBLK.run_day, FILBLK.run_hour);
    iret = nimbo::kNoFailure;
    if (!r.known) {
        // No GEMPAK level is named by this code: no grid can be found.
        iret = nimbo::kFetchNoLevel;
        nimbo::runlog::line("-7 = grid cannot be found");
    } else {
        const std::string path = nimbo::resolve(FILBLK.full_path.trimmed()).string();
        iret = attach(path);
        if (iret != nimbo::kNoFailure) nimbo::runlog::line("GETITGEMPK: CANNOT OPEN " + path);
    }
    if (iret == nimbo::kNoFailure) {
        nimbo::gd::DgFile& e = DGTBLK.file(1);
        e.access = 1;
        // Needs the attached file, because the times are listed through file 1 of GDTBLK.
        e.time_request = stored_time(r.time);
        e.level = r.level_text;
        e.vcoord = r.vcoord;
        DGTBLK.level_pair = r.levels;
        // Filled beforehand, so that points the reader does not set come back as missing.
        std::fill(grid.begin(), grid.end(), nimbo::GMISS);
        // These three are reset because they outlive a fetch: a reason or count left by an earlier
        // grid would be reported by `tell_damage` for this one.
        DMTBLK.grib2_missing = nimbo::dm::kRmiss;
        DMTBLK.refused_grid.clear();
        DMTBLK.non_numbers = 0;
        int32_t found = 0;
        DG_GETS(r.parameter, found, r.level_flag, grid, iret);
        tell_damage(r, level, hour, iret);
        // GEMPAK's missing value, and a GRIB2 record's own, as the program's.
        const float grib2 = DMTBLK.grib2_missing;
        if (iret == nimbo::kNoFailure)
            for (float& v : grid)
                if (v == nimbo::dm::kRmiss || v == grib2) v = nimbo::GMISS;
    }
    nimbo::trace((nimbo::ListLine("GETITGEMPK end ") << iret.number()).str());
}
