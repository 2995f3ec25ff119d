// Reference tables of the navigation tests (tests/core/nav/data/nav_*.txt, made
// by make_nav_tables.py) and small helpers to build grid descriptions.
#pragma once

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/nav/kgds_words.h"
#include "gridfile/records.h"

namespace nimbo::testing {

struct NavRow {
    float i = 0, j = 0, lat = 0, lon = 0;
};

struct NavTable {
    std::vector<NavRow> rows;
    float pole_i = 0, pole_j = 0;
};

// Reads a table; comment lines may carry "pole i j".
inline NavTable read_nav_table(const std::string& name) {
    NavTable t;
    std::ifstream in(std::string(NIMBO_TEST_DIR) + "/core/nav/data/" + name);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        if (line.rfind("# pole ", 0) == 0) {
            s.ignore(7);
            s >> t.pole_i >> t.pole_j;
        } else if (!line.empty() && line[0] != '#') {
            NavRow r;
            s >> r.i >> r.j >> r.lat >> r.lon;
            t.rows.push_back(r);
        }
    }
    return t;
}

// A description from its first words (word 1 first); the rest are zero.
inline Kgds make_kgds(std::initializer_list<int32_t> words, int32_t word100 = 0) {
    Kgds k{};
    int n = 0;
    for (int32_t w : words)
        k[n++] = w;
    k[kgds::kSubKind] = word100;
    return k;
}

// Difference of two longitudes in degrees, folded to [-180, 180).
inline float lon_diff(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

// The grids of the reference tables, and a global Gaussian grid.
namespace grids {
inline const Kgds kLambert =
    make_kgds({3, 93, 65, 12190, 226541, 8, 265000, 81271, 0, 0, 64, 25000, 25000});
inline const Kgds kLambertSouth =
    make_kgds({3, 60, 50, -50000, 110000, 8, 135000, 60000, 0, 128, 64, -35000, -35000});
inline const Kgds kPolar = make_kgds({5, 147, 110, -268, 220525, 8, 255000, 90755, 90755, 0, 64});
inline const Kgds kPolarEllipsoid =
    make_kgds({5, 147, 110, -268, 220525, 72, 255000, 90755, 90755, 0, 64});
inline const Kgds kPolarSouth =
    make_kgds({5, 100, 100, -30000, 325000, 8, 100000, 100000, 100000, 128, 64});
inline const Kgds kMercator =
    make_kgds({1, 72, 23, -48090, 0, 0, 0, 355000, 22500, 0, 64, 0, 400000});
inline const Kgds kLatLon0 =
    make_kgds({0, 41, 31, 50000, 230000, 128, 20000, 270000, 1000, 1000, 64}, 0);
inline const Kgds kLatLon1 =
    make_kgds({0, 41, 31, 50000, 130000, 128, 20000, 90000, 1000, 1000, 64}, 1);
inline const Kgds kLatLon2 =
    make_kgds({0, 41, 31, 20000, -130000, 128, 50000, 90000, 1000, 1000, 64}, 2);
inline const Kgds kGaussian = make_kgds({4, 192, 94, 88542, 0, 128, -88542, 358125, 1875, 47, 0});
} // namespace grids

} // namespace nimbo::testing
