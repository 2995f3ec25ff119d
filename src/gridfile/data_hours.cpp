#include "gridfile/data_hours.h"

#include <algorithm>
#include <functional>
#include <string>

#include "core/io/binio.h"
#include "gridfile/records.h"
#include "gridfile/tables.h"
#include "gridfile/workdir.h"

namespace nimbo {

namespace {

// Which parameters of the open file's table are map fields; empty when the
// table cannot be read.
std::vector<bool> map_params() {
    const int32_t n = DIRSEL.NBRPRM;
    if (n < 1) return {};
    std::vector<C8> names(static_cast<std::size_t>(n));
    FileListStatus status;
    GDPRMS(names, n, status);
    if (status != kNoFailure) return {};
    std::vector<bool> out(names.size());
    std::transform(names.begin(), names.end(), out.begin(), is_map_field);
    return out;
}

// Walks the presence words of hour h, level by level; `visit(fields other
// than the map fields, with map fields)` is called once per level and
// returns false to stop.
template <class Visit> bool walk(int32_t h, Visit visit) {
    const int32_t nl = DIRSEL.NBRLVL, np = DIRSEL.NBRPRM;
    if (h < 1 || h > DIRSEL.NBRFHR || nl < 1 || np < 1) return false;
    const std::vector<bool> maps = map_params();
    if (maps.empty()) return false;
    // The directory's records as the reads kept have them, else the file's.
    DirectoryRecords f;
    std::vector<unsigned char> rec(kSlotRecordBytes);
    int64_t record = pointer_place(DIRSEL.ISTART, DIRSEL.NBRFHR, nl, np, h, 1, 1).record;
    if (!f.ready(record)) return false;
    std::size_t used = 64;
    for (int32_t l = 0; l < nl; ++l) {
        int32_t data = 0;
        bool map = false;
        for (int32_t p = 0; p < np; ++p) {
            if (used == 64) {
                if (!f.read(record++, rec)) return false;
                used = 0;
            }
            if (get_i16(rec.data() + 2 * used++) == 0) continue;
            if (maps[static_cast<std::size_t>(p)])
                map = true;
            else
                ++data;
        }
        if (!visit(data, map)) return true;
    }
    return true;
}

} // namespace

bool is_map_field(const C8& name) {
    return name == "ALAT" || name == "ALON" || name == "DMAP" || name == "FFFF";
}

std::vector<int32_t> data_field_counts(int32_t h) {
    std::vector<int32_t> out;
    if (!walk(h, [&](int32_t data, bool) {
            out.push_back(data);
            return true;
        }))
        return {};
    return out;
}

bool map_fields_only(int32_t h) {
    bool data = false, map = false;
    walk(h, [&](int32_t d, bool m) {
        data = data || d > 0;
        map = map || m;
        return !data;
    });
    return map && !data;
}

namespace {

// Where the open file holds the parameter `name`: the hours (in table
// order) and the levels (in table order) of its grids, at `hour` alone or
// at every hour. Empty when it holds none there or the directory cannot be
// read.
struct Places {
    std::vector<int16_t> hours;
    std::vector<C4> levels;
};
Places places_holding(const C8& name, int32_t hour, bool every_hour) {
    const int32_t nh = DIRSEL.NBRFHR, nl = DIRSEL.NBRLVL, np = DIRSEL.NBRPRM;
    if (nh < 1 || nl < 1 || np < 1) return {};
    std::vector<int16_t> hours(static_cast<std::size_t>(nh));
    std::vector<C4> levels(static_cast<std::size_t>(nl));
    std::vector<C8> names(static_cast<std::size_t>(np));
    FileListStatus hs, ls, ps;
    GDFHRS(hours, nh, hs);
    GDLVLS(levels, nl, ls);
    GDPRMS(names, np, ps);
    const auto p = std::find(names.begin(), names.end(), name);
    if (hs != kNoFailure || ls != kNoFailure || ps != kNoFailure || p == names.end()) return {};
    const auto p_index = static_cast<int32_t>(p - names.begin()) + 1;
    // The directory's records as the reads kept have them, else the file's.
    DirectoryRecords f;
    if (!f.ready(pointer_place(DIRSEL.ISTART, nh, nl, np, 1, 1, p_index).record)) return {};
    std::vector<unsigned char> rec(kSlotRecordBytes);
    std::vector<bool> held(levels.size());
    Places out;
    for (int32_t h = 1; h <= nh; ++h) {
        const int16_t at_hour = hours[static_cast<std::size_t>(h - 1)];
        if (!every_hour && at_hour != hour) continue;
        bool any = false;
        for (int32_t l = 1; l <= nl; ++l) {
            const PointerPlace at = pointer_place(DIRSEL.ISTART, nh, nl, np, h, l, p_index);
            if (f.read(at.record, rec) && get_i16(rec.data() + 2 * (at.position - 1)) != 0)
                held[static_cast<std::size_t>(l - 1)] = any = true;
        }
        if (any) out.hours.push_back(at_hour);
    }
    for (std::size_t l = 0; l < levels.size(); ++l)
        if (held[l]) out.levels.push_back(levels[l]);
    return out;
}

// Words joined as a list is said: "6, 12 AND 24".
std::string said_list(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t k = 0; k < words.size(); ++k)
        text += (k == 0 ? "" : k + 1 == words.size() ? " AND " : ", ") + words[k];
    return text;
}

} // namespace

std::vector<int16_t> hours_holding(const C8& name) {
    return places_holding(name, 0, true).hours;
}

std::vector<C4> levels_holding(const C8& name, int32_t hour) {
    // The hour asked for, else all of them.
    Places at_hour = places_holding(name, hour, false);
    return at_hour.levels.empty() ? places_holding(name, hour, true).levels : at_hour.levels;
}

std::string levels_held(const C8& name, int32_t hour) {
    const std::vector<C4> codes = levels_holding(name, hour);
    if (codes.empty()) return {};
    // The other levels as the table has them, then the pressures from the
    // ground up.
    std::vector<std::string> words;
    std::vector<int32_t> pressures;
    for (const C4& c : codes) {
        const std::string w = c.left_justified().trimmed();
        if (!w.empty() && w.find_first_not_of("0123456789") == std::string::npos)
            pressures.push_back(std::stoi(w));
        else
            words.push_back(w);
    }
    std::sort(pressures.begin(), pressures.end(), std::greater<>());
    if (pressures.size() > 6)
        words.push_back(std::to_string(pressures.size()) + " PRESSURE LEVELS FROM " +
                        std::to_string(pressures.front()) + " TO " +
                        std::to_string(pressures.back()));
    else
        for (const int32_t p : pressures)
            words.push_back(std::to_string(p));
    const std::string field = name.left_justified().trimmed();
    // Held at other hours only: the hour is what is missing.
    const std::vector<int16_t> holding = hours_holding(name);
    if (std::find(holding.begin(), holding.end(), hour) == holding.end()) {
        std::vector<std::string> hours;
        for (const int16_t h : holding)
            hours.push_back(std::to_string(h));
        return "THE DATA FILE HOLDS NO " + field + " AT HOUR " + std::to_string(hour) + " - " +
               field + " IS THERE AT HOUR" + (hours.size() == 1 ? " " : "S ") + said_list(hours) +
               ", AT " + said_list(words);
    }
    return "THE DATA FILE HOLDS " + field + (codes.size() == 1 ? " ONLY AT " : " AT ") +
           said_list(words);
}

std::string fields_held(const C8& name) {
    const int32_t n = DIRSEL.NBRPRM;
    if (n < 1) return {};
    std::vector<C8> names(static_cast<std::size_t>(n));
    FileListStatus status;
    GDPRMS(names, n, status);
    const C8 asked = name.left_justified();
    if (status != kNoFailure || std::find(names.begin(), names.end(), asked) != names.end())
        return {};
    constexpr std::size_t kNamed = 40;
    std::vector<std::string> fields;
    for (const C8& p : names)
        if (!is_map_field(p) && !p.trimmed().empty())
            fields.push_back(p.left_justified().trimmed());
    if (fields.empty()) return {};
    std::string text = "THE DATA FILE HOLDS NO " + asked.trimmed() + " - ITS FIELDS ARE ";
    for (std::size_t k = 0; k < std::min(fields.size(), kNamed); ++k)
        text += (k == 0 ? "" : ", ") + fields[k];
    if (fields.size() > kNamed)
        text += " ... (" + std::to_string(fields.size()) + " IN ALL - LIST SHOWS THEM)";
    return text;
}

} // namespace nimbo
