// A data file whose temperature changes linearly with the grid position,
// the level and the forecast hour, on the sample's Lambert grid, with the
// preset list of USER\INITGRID.SPC that walks its levels and hours.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"

namespace nimbo::testing {

inline const std::vector<const char*> kHourlyLevels = {
    "1000", " 950", " 900", " 850", " 800", " 750", " 700", " 600", " 500", " 400", " 300", " 250"};

// first, first + step, ... while not past last (step may be negative).
inline std::vector<int16_t> every(int first, int last, int step) {
    std::vector<int16_t> out;
    for (int h = first; step > 0 ? h <= last : h >= last; h += step)
        out.push_back(static_cast<int16_t>(h));
    return out;
}

// An hour record: the count, 19 hours in fours, the increment in columns
// 79-80.
inline std::string hour_record(const std::vector<int16_t>& hours, int tinc) {
    std::string r = fmt_i(static_cast<int32_t>(hours.size()), 2);
    for (std::size_t k = 0; k < 19; ++k)
        r += fmt_i(k < hours.size() ? hours[k] : 0, 4);
    r.resize(78, ' ');
    return r + fmt_i(tinc, 2);
}

// USER\INITGRID.SPC's text: 500 hPa at hour 12, the twelve levels, the
// given preset hours.
inline std::string hourly_preset(const std::vector<int16_t>& hours, int tinc) {
    std::string levels = "12";
    for (const char* c : kHourlyLevels)
        levels += c;
    return " 500 500 300  12   0  12   0   0\n" + levels + "\n" + hour_record(hours, tinc) + "\n";
}

// The sample's Lambert grid.
inline Kgds hourly_grid() {
    return {3, 90, 60, 12190, 226541, 8, 265000, 81271, 81271, 0, 64, 25000, 25000};
}

// The globe from 0 E by 2.5 degrees, rows from the south pole.
inline Kgds hourly_globe() {
    return {0, 144, 73, 90000, 0, 128, -90000, 357500, 2500, 2500, 64};
}

// TEMP = 3 i + 7 j + level index + hour / 2 (kelvin) at the hours (by
// default 0, 6, ..., 48) and the levels (by default the twelve), on the
// grid (by default the sample's).
inline pgdwriter::WriteResult write_hourly_file(
    const std::filesystem::path& file, const std::vector<int16_t>& hours = every(0, 48, 6),
    const std::vector<const char*>& levels = kHourlyLevels, const Kgds& grid = hourly_grid()) {
    pgdwriter::FileSpec s;
    s.model = pgdwriter::kSampleModel;
    s.kgds = grid;
    // The opener looks for the map fields at hour 0.
    if (std::find(hours.begin(), hours.end(), 0) == hours.end()) {
        s.fields.push_back(pgdwriter::formula_field(
            "ALAT", " SFC", 0, [](const pgdwriter::Point& p) { return p.lat; }));
        s.fields.push_back(pgdwriter::formula_field(
            "ALON", " SFC", 0, [](const pgdwriter::Point& p) { return -p.lon; }));
    }
    for (int16_t hour : hours) {
        int level = 0;
        for (const char* code : levels) {
            ++level;
            s.fields.push_back(pgdwriter::formula_field(
                "TEMP", code, hour, [level, hour](const pgdwriter::Point& p) {
                    return static_cast<float>(3 * p.i + 7 * p.j + level) + 0.5f * hour;
                }));
        }
    }
    return pgdwriter::write_pgd2(file, s);
}

} // namespace nimbo::testing
