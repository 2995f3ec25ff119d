#include "sections/section_levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "fields/constlevels_work.h"
#include "gridfile/levelorder.h"
#include "gridfile/named_levels.h"
#include "gridfile/statuses.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "sections/records.h"

namespace nimbo {

namespace {

constexpr int kMaxSectionLevels = 19;
constexpr std::array<const char*, kMaxSectionLevels> kFixedLevels = {
    "1000", " 950", " 900", " 850", " 800", " 750", " 700", " 650", " 600", " 550",
    " 500", " 450", " 400", " 350", " 300", " 250", " 200", " 150", " 100"};

void set_level(int k, const std::string& code, float value) {
    LVLBLK.PLVL[k] = C4(code);
    LVLBLK.PLVAL[k] = value;
}

// USER\INITGRID.SPC: the request record, then the level line.
void preset_levels() {
    FileReader in(resolve("USER\\INITGRID.SPC"));
    std::string request;
    if (!in || !std::getline(in, request)) return;
    int16_t ntim = 0, tinc = 0;
    std::array<int16_t, 19> hours{};
    nimbo::ListLineStatus read;
    RDPLTM(1, in, LVLBLK.NPLVL, LVLBLK.PLVL, ntim, hours, tinc, read);
    // A level line that cannot be read leaves the list as the reader left
    // it; the reader logs the failure.
    nimbo::ignore_status(read);
    ListLine line("NPLVL,PLVL= ");
    line << LVLBLK.NPLVL;
    std::string codes;
    for (int k = 0; k < LVLBLK.NPLVL && k < LvlBlk::kMaxLevels; ++k)
        codes += " " + LVLBLK.PLVL[k].str();
    runlog::line(line.str() + codes);
}

// The open file's pressure levels of at least `lowest` hPa (a code that
// is no plain number counts as 0).
bool file_levels(int32_t lowest, bool to_log) {
    std::vector<C4> codes;
    const std::string failure = constlevels::read_level_list_quietly(codes);
    if (!failure.empty()) {
        if (to_log)
            runlog::line(failure);
        else
            WTVLMLN(0, failure);
        outcome::failure(failure); // the section is left
        return false;
    }
    LevelColumn column{};
    LevelValues values{};
    int32_t count = 0, nsfcbl = 0;
    ORDERLEVELNONBL(codes, static_cast<int32_t>(codes.size()), column, values, count, nsfcbl);
    int16_t n = 0;
    for (int k = 0; k < count && k < 100; ++k) {
        bool ok = false;
        const int32_t p = IStringToInteger(column[k].view(), &ok);
        if (ok && p >= lowest) LVLBLK.PLVL[n++] = column[k];
    }
    LVLBLK.NPLVL = n;
    return true;
}

void level_file(const C4& level_word, bool new_section) {
    if (new_section) LVLBLK.xsect_level_file = FixedText<13>("USER\\" + level_word.str() + ".LVL");
    // The name comes from a command word: it must stay inside USER.
    const std::string name = LVLBLK.xsect_level_file.trimmed();
    const auto path =
        name.starts_with("USER\\") ? resolve_inside("USER", name.substr(5)) : std::nullopt;
    if (!path) return;
    FileReader in(*path);
    if (!in) return;
    int16_t ntim = 0, tinc = 0;
    std::array<int16_t, 19> hours{};
    nimbo::ListLineStatus read;
    RDPLTM(1, in, LVLBLK.NPLVL, LVLBLK.PLVL, ntim, hours, tinc, read);
    // As in preset_levels: the list as the reader left it.
    nimbo::ignore_status(read);
}

// The preset list widened by the open file's pressure levels inside its
// range, bottom first: a file with more levels than the few the preset
// names gives the section all of them. Where that makes more than the
// section holds, the file's own levels that stand closest (in ln p) to
// their neighbours are left out; the preset's levels always stay. A
// preset that is not all pressures (isentropic or height codes) or a file
// without its level list leaves the preset as it is.
void widen_by_file_levels() {
    const int n = std::min<int>(LVLBLK.NPLVL, LvlBlk::kMaxLevels);
    if (n < 2) return;
    struct Level {
        int32_t p;
        C4 code;
        bool preset;
    };
    std::vector<Level> levels;
    for (int k = 0; k < n; ++k) {
        bool ok = false;
        const int32_t p = IStringToInteger(LVLBLK.PLVL[k].view(), &ok);
        if (!ok || p <= 0) return;
        levels.push_back({p, LVLBLK.PLVL[k], true});
    }
    const auto [low, high] = std::minmax_element(
        levels.begin(), levels.end(), [](const Level& a, const Level& b) { return a.p < b.p; });
    const int32_t top = low->p, bottom = high->p;
    std::vector<C4> codes;
    if (!constlevels::read_level_list_quietly(codes).empty()) return;
    for (const C4& c : codes) {
        bool ok = false;
        const int32_t p = IStringToInteger(c.view(), &ok);
        if (!ok || p < top || p > bottom) continue;
        if (std::none_of(levels.begin(), levels.end(), [&](const Level& l) { return l.p == p; }))
            levels.push_back({p, c, false});
    }
    if (std::ssize(levels) == n) return;
    std::stable_sort(levels.begin(), levels.end(),
                     [](const Level& a, const Level& b) { return a.p > b.p; });
    while (std::ssize(levels) > kMaxSectionLevels) {
        std::size_t drop = 0;
        double closest = 1.0e30;
        for (std::size_t k = 1; k + 1 < levels.size(); ++k) {
            if (levels[k].preset) continue;
            const double gap = std::log(static_cast<double>(levels[k - 1].p) / levels[k + 1].p);
            if (gap < closest) closest = gap, drop = k;
        }
        if (drop == 0) break;
        levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    LVLBLK.NPLVL = static_cast<int16_t>(levels.size());
    for (std::size_t k = 0; k < levels.size(); ++k)
        LVLBLK.PLVL[k] = levels[k].code;
    ListLine line("SECTION LEVELS FROM THE FILE: ");
    line << LVLBLK.NPLVL;
    runlog::line(line.str());
}

} // namespace

SectionLevels build_section_levels(const C4& level_word, bool new_section, bool time_section) {
    switch (LVLBLK.LVLSRC) {
    case 1:
        preset_levels();
        widen_by_file_levels();
        break;
    case 2:
        if (!file_levels(time_section ? 30 : 100, time_section))
            return SectionLevels::kNoFileLevels;
        break;
    case 3:
        LVLBLK.NPLVL = 17;
        for (int k = 0; k < 17; ++k)
            set_level(k, "I" + std::to_string(270 + 10 * k), 270.0f + 10 * k);
        break;
    case 4:
        if (LVLBLK.tall_heights) {
            LVLBLK.NPLVL = 14;
            set_level(0, "H005", 0.5f);
            for (int k = 1; k < 14; ++k) {
                const int h = 50 * k;
                set_level(k, (h < 100 ? "H0" : "H") + std::to_string(h), h / 10.0f);
            }
        } else {
            LVLBLK.NPLVL = 12;
            for (int k = 0; k < 12; ++k) {
                const int h = 20 * (k + 1);
                set_level(k, (h < 100 ? "H0" : "H") + std::to_string(h), h / 10.0f);
            }
        }
        break;
    case 10:
        level_file(level_word, new_section);
        break;
    default:
        break;
    }
    if (LVLBLK.NPLVL > kMaxSectionLevels) {
        for (int k = 0; k < kMaxSectionLevels; ++k)
            LVLBLK.PLVL[k] = C4(kFixedLevels[k]);
        LVLBLK.NPLVL = kMaxSectionLevels;
    }
    return LVLBLK.NPLVL < 2 ? SectionLevels::kTooFew : SectionLevels::kBuilt;
}

} // namespace nimbo
