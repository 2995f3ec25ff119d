#include "sections/section_hours.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <string>

#include "core/format/fortran_format.h"
#include "gridfile/levellists.h"
#include "gridfile/named_levels.h"
#include "gridfile/statuses.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "sections/records.h"

namespace nimbo {

namespace {

constexpr int32_t kMaxSectionHours = FhrBlk::kMaxHours;
constexpr int32_t kMaxFormed = 1000;
constexpr std::string_view kHoursUnreadable = " ****ERROR READING PARMETERS FROM CURRTIM.DSP";

// One hour record of a file (FHRBLK's first 19 hours), the increment at
// least 1. False when the record was not read.
bool read_hour_record(std::istream& in) {
    std::array<C4, LvlBlk::kMaxLevels> levels{};
    int16_t nplvl = 0;
    nimbo::ListLineStatus read;
    FhrBlk& f = FHRBLK;
    RDPLTM(2, in, nplvl, levels, f.NTIM, f.file_hours(), f.TINC, read);
    f.TINC = std::max<int16_t>(f.TINC, 1);
    return read == nimbo::kNoFailure;
}

// USER\INITGRID.SPC's hour record (its third). True when the preset runs
// ascending.
bool preset_hours() {
    FileReader in(resolve("USER\\INITGRID.SPC"));
    std::string skipped;
    if (!in || !std::getline(in, skipped) || !std::getline(in, skipped)) return false;
    if (!read_hour_record(in)) return false;
    return FHRBLK.TIM[0] < FHRBLK.TIM[1];
}

std::vector<int16_t> preset_as_read() {
    const int32_t n = std::clamp<int32_t>(FHRBLK.NTIM, 0, FhrBlk::kFileHours);
    return {FHRBLK.TIM.begin(), FHRBLK.TIM.begin() + n};
}

// Every TINC-th preset hour; a 0 after the first ends the list (kept as its
// last hour unless the list ascends).
std::vector<int16_t> preset_every_tinc() {
    const FhrBlk& f = FHRBLK;
    const int32_t inc = std::max<int32_t>(f.TINC, 1);
    const int32_t n = (f.NTIM + inc - 1) / inc;
    std::vector<int16_t> s;
    bool stopped = false;
    for (int32_t j = 0; j < n && j * inc < FhrBlk::kFileHours; ++j) {
        const int16_t h = f.TIM[static_cast<std::size_t>(j * inc)];
        if (h == 0 && j > 0) {
            stopped = true;
            break;
        }
        s.push_back(h);
    }
    if (stopped && !(s.size() >= 2 && s[1] > s[0])) s.push_back(0);
    std::string hours;
    for (int16_t h : s)
        hours += fmt_i(h, 4);
    runlog::line("NTIM,TINC,TIM=" + fmt_i(static_cast<int32_t>(s.size()), 3) + fmt_i(f.TINC, 3) +
                 hours);
    return s;
}

// The hour file USER\<word>.HRS; nullopt when it does not open.
std::optional<std::vector<int16_t>> hour_file(const C4& hour_word) {
    // The name comes from a command word: it must stay inside USER.
    const auto path = resolve_inside("USER", hour_word.trimmed() + ".HRS");
    if (!path) return std::nullopt;
    FileReader in(*path);
    if (!in) return std::nullopt;
    read_hour_record(in);
    return preset_as_read();
}

// The hours of CURRTIM.DSP, each record a whole number (blanks read as 0).
std::optional<std::vector<int16_t>> file_hours() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(resolve("CURRTIM.DSP"), ec)) return std::nullopt;
    std::vector<int16_t> s;
    for (const C4& record : read_list_file("CURRTIM.DSP")) {
        const std::string text = record.trimmed();
        bool ok = true;
        const int32_t h = text.empty() ? 0 : IStringToInteger(text, &ok);
        if (!ok) {
            runlog::line(kHoursUnreadable);
            return std::nullopt;
        }
        s.push_back(static_cast<int16_t>(h));
    }
    return s;
}

// Ascending: start, start + d, ... up to last; otherwise first, first - d,
// ... while above last, then the first hour not above it.
std::vector<int16_t> formed(int32_t first, int32_t last, int32_t d, bool ascending,
                            int32_t start = 0) {
    std::vector<int16_t> out;
    if (ascending) {
        for (int32_t h = start; h <= last && static_cast<int32_t>(out.size()) < kMaxFormed; h += d)
            out.push_back(static_cast<int16_t>(h));
        if (out.empty()) out.push_back(static_cast<int16_t>(last));
    } else {
        int32_t h = first;
        for (; h > last && static_cast<int32_t>(out.size()) < kMaxFormed - 1; h -= d)
            out.push_back(static_cast<int16_t>(h));
        out.push_back(static_cast<int16_t>(h));
    }
    return out;
}

// FHRBLK's list from a regular one.
SectionHours use_hours(const RegularHours& r, FhrBlk& f) {
    if (r.widened)
        runlog::line("TIME SECTION: MORE THAN " + std::to_string(kMaxSectionHours) +
                     " HOURS, STEP WIDENED TO " + std::to_string(r.step));
    f.NTIM = static_cast<int16_t>(r.hours.size());
    std::copy(r.hours.begin(), r.hours.end(), f.TIM.begin());
    f.TINC = f.HRSSRC == 2 ? r.step : int16_t{0};
    return SectionHours::kBuilt;
}

// The regular list from `first` (ascending: from `start`) to `last` by d,
// the step widened where the section has too few columns for it.
RegularHours made_regular(int32_t first, int32_t last, int32_t d, bool ascending, int32_t start) {
    RegularHours r;
    std::vector<int16_t> out = formed(first, last, d, ascending, start);
    int32_t step = d;
    for (int32_t m = 2; static_cast<int32_t>(out.size()) > kMaxSectionHours; ++m) {
        // Too many hours for the section: a wider step between the same
        // first and last hour.
        step = m * d;
        out = formed(first, last, step, ascending, start);
        if (out.back() != last) {
            if (ascending)
                out.push_back(static_cast<int16_t>(last));
            else
                out.back() = static_cast<int16_t>(last);
        }
        r.widened = true;
    }
    r.hours.assign(out.rbegin(), out.rend());
    r.step = static_cast<int16_t>(step);
    return r;
}

} // namespace

RegularHours regular_hours(std::span<const int16_t> s, int16_t source, int32_t levels) {
    if (s.empty()) return {};
    std::vector<int16_t> t(s.rbegin(), s.rend());
    const int32_t last = t.back();
    int32_t diff = 0;
    for (std::size_t k = 1; k < t.size() && diff == 0; ++k)
        diff = t[k] - t[k - 1];
    if (diff == 0) {
        RegularHours r;
        r.hours = {t.front()};
        return r;
    }
    const bool ascending = diff > 0;
    int32_t d = std::abs(diff);
    if (source == 2) d = last > 85 ? 6 : levels < 11 ? 3 : 2;
    return made_regular(t.front(), last, d, ascending, 0);
}

std::optional<RegularHours> file_hours_for_preset(std::span<const int16_t> preset,
                                                  std::span<const int16_t> file) {
    std::vector<int16_t> held(file.begin(), file.end());
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    // A preset of one hour is refused as it stands, to be mended.
    if (preset.size() < 2 || held.size() < 2) return std::nullopt;
    const auto [low, high] = std::minmax_element(preset.begin(), preset.end());
    if (held.front() == *low && held.back() == *high) return std::nullopt;
    // The step divides the file's every gap and the preset's own: a run
    // from hour 12 by 12 on a preset by 6 takes hours 12, 18, ... 36, the
    // frame and the hours without data of a run from hour 0.
    int32_t d = 0;
    for (std::size_t k = 1; k < held.size(); ++k)
        d = std::gcd(d, held[k] - held[k - 1]);
    for (std::size_t k = 1; k < preset.size(); ++k)
        d = std::gcd(d, std::abs(preset[k] - preset[k - 1]));
    // Across two columns no level line can be drawn: two hours one step
    // apart (72 and 78) take the largest step that puts an hour between
    // them (72, 75, 78).
    if (held.back() - held.front() == d)
        for (int32_t f = 2; f <= d; ++f)
            if (d % f == 0) {
                d /= f;
                break;
            }
    // Formed as the preset's own list is, read backwards: an ascending
    // preset's from the latest hour down, a descending one's up from the
    // earliest; either keeps the preset's order.
    const bool ascending = preset.size() < 2 || preset[0] < preset[1];
    return ascending ? made_regular(held.back(), held.front(), d, false, 0)
                     : made_regular(held.front(), held.back(), d, true, held.front());
}

SectionHours build_section_hours(const C4& hour_word, int32_t levels) {
    FhrBlk& f = FHRBLK;
    const bool ascending = preset_hours();
    std::vector<int16_t> s;
    switch (f.HRSSRC) {
    case 10:
        if (auto h = hour_file(hour_word))
            s = std::move(*h);
        else
            s = preset_as_read();
        break;
    case 1:
        preset_hours();
        s = preset_every_tinc();
        // A preset that stops short of the file's hours (0 to 24 on a run
        // to 36) would leave them out, one that runs past them (0 to 24 on
        // a run of hours 0 and 12, or of 72 and 78) would draw columns
        // without data: the file's own hours instead.
        if (const auto held = file_hours())
            if (auto own = file_hours_for_preset(s, *held)) {
                runlog::line("TIME SECTION: THE FILE'S HOURS" + fmt_i(own->hours.front(), 4) +
                             " TO" + fmt_i(own->hours.back(), 4) + " IN PLACE OF THE PRESET HOURS");
                return use_hours(*own, f);
            }
        break;
    case 2: {
        auto h = file_hours();
        if (!h) return SectionHours::kNoFileHours;
        s = std::move(*h);
        if (ascending) std::reverse(s.begin(), s.end());
        break;
    }
    default:
        s = preset_as_read();
        break;
    }
    return use_hours(regular_hours(s, f.HRSSRC, levels), f);
}

int32_t hours_with_data(std::span<const int16_t> hours) {
    const std::optional<std::vector<int16_t>> held = file_hours();
    if (!held) return 0;
    return static_cast<int32_t>(std::count_if(hours.begin(), hours.end(), [&](int16_t h) {
        return std::find(held->begin(), held->end(), h) != held->end();
    }));
}

} // namespace nimbo
