// A written 200 x 150 latitude/longitude data file of 40 pressure levels
// (1000 to 25 hPa) with height, temperature, dew point and wind, and the
// surface height: the columns of the benchmarks that read a whole column of
// stored fields.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "command/records.h"
#include "core/console/statuses.h"
#include "core/nav/kgds_words.h"
#include "fields/routes.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "pgdwriter/writer.h"
#include "sample_folder.h"

namespace nimbo::bench {

inline constexpr int32_t kNx = 200, kNy = 150, kLevels = 40;
// Level k (0 at the bottom) of the column: 1000 hPa down to 25 hPa.
inline std::string level_code(int32_t k) {
    const std::string v = std::to_string(1000 - 25 * k);
    return std::string(4 - v.size(), ' ') + v;
}

// A moist, varying atmosphere: temperature and dew point (K), height, wind.
inline float column_value(const std::string& param, float p, const pgdwriter::Point& pt) {
    const float t = 288.15f * std::pow(p / 1013.25f, 0.1903f) + 0.05f * static_cast<float>(pt.i) -
                    0.04f * static_cast<float>(pt.j);
    if (param == "TEMP") return t;
    if (param == "DWPT") return t - 2.0f - 0.02f * (1000.0f - p) - 0.01f * static_cast<float>(pt.i);
    if (param == "HGHT") return 44330.8f * (1.0f - std::pow(p / 1013.25f, 0.1903f));
    if (param == "UGRD") return 5.0f + 0.03f * (1000.0f - p);
    return 2.0f;
}

// A latitude/longitude file spec of nx by ny points `step` thousandths of a
// degree apart from 20N 130W, without fields.
inline pgdwriter::FileSpec latlon_spec(int32_t nx, int32_t ny, int32_t step) {
    pgdwriter::FileSpec s;
    s.kgds[kgds::kNx] = nx;
    s.kgds[kgds::kNy] = ny;
    s.kgds[kgds::kLat1] = 20000;
    s.kgds[kgds::kLon1] = -130000;
    s.kgds[kgds::kResolution] = 128;
    const auto latlon = kgds::view<kgds::latlon>(s.kgds);
    latlon[kgds::latlon::kLat2] = 20000 + step * (ny - 1);
    latlon[kgds::latlon::kLon2] = -130000 + step * (nx - 1);
    latlon[kgds::latlon::kDlat] = step;
    latlon[kgds::latlon::kDlon] = step;
    s.kgds[kgds::kScanMode] = 64;
    return s;
}

// Writes the file `s` describes under `name` in the program folder and opens it as OPEN
// does, the whole file on display (the opener fits a map window otherwise)
// at hour 0; false when it was not written or not opened at its size.
inline bool write_and_open(const std::string& name, const pgdwriter::FileSpec& s) {
    if (!pgdwriter::write_pgd2(resolve(name), s).ok) return false;
    DIRBUILD = {};
    OPNSTA = {};
    CMDLINE = "OPEN " + name;
    const int32_t want_nx = s.kgds[kgds::kNx], want_ny = s.kgds[kgds::kNy];
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus status = nimbo::kFileFailed;
    GRDOPN(true, nx, ny, status);
    GRDHDR.nx = want_nx;
    GRDHDR.ny = want_ny;
    SUBWIN = {1, want_nx, 1, want_ny, 1};
    SPCBLK.IFHR = 0;
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
    return status == nimbo::kNoFailure && nx == want_nx && ny == want_ny;
}

// Writes and opens the file once per visit of its folder: the 40 levels
// with height, temperature, dew point and wind, and the surface height.
inline bool open_column_file() {
    static uint64_t opened_in = 0;
    static bool ok = false;
    use_sample_folder("thermo-fields");
    // Other benchmarks serve their fields from memory through the routes.
    field_routes() = FieldRoutes::standard();
    if (opened_in == bench_folder_visit()) return ok;
    opened_in = bench_folder_visit();
    pgdwriter::FileSpec s = latlon_spec(kNx, kNy, 250);
    s.fields.push_back(
        pgdwriter::formula_field("HGHT", " SFC", 0, [](const pgdwriter::Point&) { return 50.0f; }));
    for (int32_t k = 0; k < kLevels; ++k) {
        const float p = static_cast<float>(1000 - 25 * k);
        for (const char* param : {"HGHT", "TEMP", "DWPT", "UGRD", "VGRD"})
            s.fields.push_back(pgdwriter::formula_field(
                param, level_code(k), 0,
                [param = std::string(param), p](const pgdwriter::Point& pt) {
                    return column_value(param, p, pt);
                }));
    }
    return ok = write_and_open("COLUMNS.PGD", s);
}

} // namespace nimbo::bench
