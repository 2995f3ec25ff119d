// Pairs of grids of each projection for data files opened together: the
// same grid twice, and two grids of the same projection constants with
// other sizes and first points; and a file of 850 hPa temperatures and
// 500 hPa heights on a grid.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/nav/kgds_words.h"
#include "pgdwriter/writer.h"
#include "support/grids.h"

namespace nimbo::testing {

inline Kgds latlon_grid(int32_t nx, int32_t ny, int32_t north, int32_t west) {
    Kgds k = latlon_test_grid();
    k[kgds::kNx] = nx;
    k[kgds::kNy] = ny;
    k[kgds::kLat1] = north;
    k[kgds::kLon1] = west;
    kgds::view<kgds::latlon>(k)[kgds::latlon::kLat2] = north - 1000 * (ny - 1);
    kgds::view<kgds::latlon>(k)[kgds::latlon::kLon2] = west + 1000 * (nx - 1);
    return k;
}
// Half a degree a column, true at 20 N (52.25 km there).
inline Kgds mercator_grid(int32_t nx, int32_t ny, int32_t lat1, int32_t lon1) {
    return {1,     nx, ny, lat1,  lon1, 128, lat1 + 10000, lon1 + 500 * (nx - 1),
            20000, 0,  64, 52248, 52248};
}
// 40 km, true at 25 N along 95 W.
inline Kgds lambert_grid(int32_t nx, int32_t ny, int32_t lat1, int32_t lon1) {
    return {3, nx, ny, lat1, lon1, 8, 265000, 40000, 40000, 0, 64, 25000, 25000};
}
// 60 km at 60 N, along 105 W.
inline Kgds polar_grid(int32_t nx, int32_t ny, int32_t lat1, int32_t lon1) {
    return {5, nx, ny, lat1, lon1, 8, 255000, 60000, 60000, 0, 64};
}

struct GridPair {
    const char* name;
    Kgds first, second;
};

inline void PrintTo(const GridPair& p, std::ostream* os) {
    *os << p.name;
}

// Every projection's pairs; `same` adds the pairs of one grid twice.
inline std::vector<GridPair> grid_pairs(bool same) {
    std::vector<GridPair> pairs = {
        {"LatLonOtherGrid", latlon_grid(30, 20, 58000, -130000),
         latlon_grid(24, 16, 54000, -126000)},
        {"MercatorOtherGrid", mercator_grid(30, 24, 10000, -80000),
         mercator_grid(36, 20, 12000, -84000)},
        {"LambertOtherSize", lambert_grid(30, 20, 20000, 230000),
         lambert_grid(33, 25, 20000, 230000)},
        {"LambertOtherCorner", lambert_grid(30, 20, 20000, 230000),
         lambert_grid(36, 24, 23000, 236000)},
        {"PolarOtherGrid", polar_grid(40, 30, 20000, 230000), polar_grid(30, 36, 25000, 236000)}};
    if (same)
        for (const Kgds& k :
             {latlon_grid(30, 20, 58000, -130000), mercator_grid(30, 24, 10000, -80000),
              lambert_grid(30, 20, 20000, 230000), polar_grid(40, 30, 20000, 230000)})
            pairs.push_back({k[kgds::kProjection] == 0   ? "LatLonSameGrid"
                             : k[kgds::kProjection] == 1 ? "MercatorSameGrid"
                             : k[kgds::kProjection] == 3 ? "LambertSameGrid"
                                                         : "PolarSameGrid",
                             k, k});
    return pairs;
}

// A case of a table test: a pair, and whether its second grid is opened
// first; every pair of grid_pairs(same) in both orders, and the case's name.
using PairCase = std::tuple<GridPair, bool>;
inline auto pair_cases(bool same) {
    return ::testing::Combine(::testing::ValuesIn(grid_pairs(same)), ::testing::Bool());
}
inline std::string pair_case_name(const ::testing::TestParamInfo<PairCase>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) ? "SwappedOrder" : "");
}

// 850 hPa temperatures and 500 hPa heights at hours 0 and 12 from the
// points' places, on a grid the file describes itself (grid letter C, which
// the program folder's GRIB\GRID.DAT must list as 255); `tilt` makes each
// file's values its own.
inline pgdwriter::FileSpec paired_file(const Kgds& k, float tilt) {
    namespace pw = pgdwriter;
    pw::FileSpec s;
    s.model = "TSTC";
    s.kgds = k;
    for (int16_t hour : {int16_t{0}, int16_t{12}}) {
        s.fields.push_back(pw::formula_field("TEMP", " 850", hour, [tilt](const pw::Point& p) {
            return 283.0f - 0.5f * (p.lat - 40) + tilt * std::sin(0.2f * p.lon);
        }));
        s.fields.push_back(pw::formula_field("HGHT", " 500", hour, [tilt](const pw::Point& p) {
            return 5600.0f - 8 * (p.lat - 40) + 20 * tilt * std::cos(0.1f * p.lon);
        }));
    }
    return s;
}

// Writes the files of a pair into the program folder's DATA and lists the
// grid letter of the files.
inline bool write_paired_files(const std::filesystem::path& folder, const Kgds& one,
                               const Kgds& two) {
    return pgdwriter::add_grid_table_line(folder / "GRIB" / "GRID.DAT", 255, 'C') &&
           pgdwriter::write_pgd2(folder / "DATA" / "ONE.PGD", paired_file(one, 1)).ok &&
           pgdwriter::write_pgd2(folder / "DATA" / "TWO.PGD", paired_file(two, 3)).ok;
}

} // namespace nimbo::testing
