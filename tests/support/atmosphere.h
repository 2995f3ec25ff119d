// A small moist atmosphere for the thermodynamic fields and the column
// collector: a 3 x 2 latitude/longitude grid whose temperature, dew point,
// height and wind follow simple formulas of pressure and point, written by
// the test-data writer with whichever fields a test asks for.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/nav/kgds_words.h"
#include "pgdwriter/writer.h"
#include "support/datafiles.h"
#include "support/grids.h"

namespace nimbo::testing::atmosphere {

inline constexpr int32_t kNx = 3, kNy = 2, kPoints = kNx * kNy;
inline constexpr float kSurfacePressure = 1015.0f; // hPa

// The kelvin exponential vapour pressure (hPa) of T (K).
inline double vapour(double T) {
    return std::exp(26.66082 - 0.009137902 * T - 6106.396 / T);
}

// The truth at pressure p (hPa) and point k (0..5, i fastest).
inline float temp(float p, int k) {
    return 288.15f * std::pow(p / 1013.25f, 0.1903f) + 0.4f * static_cast<float>(k % kNx) -
           0.3f * static_cast<float>(k / kNx);
}
inline float dwpt(float p, int k) {
    return temp(p, k) - (2.0f + 0.01f * (1000.0f - p) + 0.5f * static_cast<float>(k % kNx));
}
inline float hght(float p) {
    return 44330.8f * (1.0f - std::pow(p / 1013.25f, 0.1903f));
}
inline float relh(float p, int k) {
    return static_cast<float>(100.0 * vapour(dwpt(p, k)) / vapour(temp(p, k)));
}
inline float spfh(float p, int k) {
    const double e = vapour(dwpt(p, k));
    return static_cast<float>(0.622 * e / (p - 0.378 * e));
}
inline float mixr(float p, int k) {
    const double e = vapour(dwpt(p, k));
    return static_cast<float>(0.622 * e / (p - e));
}
inline float ugrd(float p) {
    return 5.0f + 0.02f * (1000.0f - p);
}
inline float vgrd(float) {
    return 2.0f;
}

// The pressure a level stands for.
inline float level_pressure(const std::string& level) {
    if (level == " SFC" || level == "  2M") return kSurfacePressure;
    if (level == " 10M") return kSurfacePressure - 1.0f;
    if (level[0] == 'B') return kSurfacePressure - std::stof(level.substr(1)); // a layer's middle
    return std::stof(level);
}

// The values of a stored field at a level (PRES in Pa, temperatures in K).
inline std::vector<float> values(const std::string& param, const std::string& level) {
    const float p = level_pressure(level);
    std::vector<float> v(kPoints);
    for (int k = 0; k < kPoints; ++k) {
        if (param == "PRES") v[k] = 100.0f * p;
        if (param == "HGHT") v[k] = hght(p);
        if (param == "TEMP") v[k] = temp(p, k);
        if (param == "DWPT") v[k] = dwpt(p, k);
        if (param == "RELH") v[k] = relh(p, k);
        if (param == "SPFH") v[k] = spfh(p, k);
        if (param == "MIXR") v[k] = mixr(p, k);
        if (param == "UGRD") v[k] = ugrd(p);
        if (param == "VGRD") v[k] = vgrd(p);
    }
    return v;
}

// (parameter, level) pairs of a file.
using Contents = std::vector<std::pair<std::string, std::string>>;

// The usual file: the surface with 2 m, 10 m and a boundary layer, and
// pressure levels 1000 to 300 hPa, each with height, temperature and wind
// and its own moisture: 1000 RELH, 850 SPFH, 700 DWPT, 500 SPFH, 400 MIXR,
// 300 none. The boundary layer has no height.
inline Contents standard_contents() {
    Contents c = {{"PRES", " SFC"}, {"HGHT", " SFC"}, {"TEMP", " SFC"}, {"DWPT", " SFC"},
                  {"UGRD", " SFC"}, {"VGRD", " SFC"}, {"TEMP", "  2M"}, {"DWPT", "  2M"},
                  {"UGRD", " 10M"}, {"VGRD", " 10M"}, {"TEMP", "B015"}, {"DWPT", "B015"},
                  {"UGRD", "B015"}, {"VGRD", "B015"}};
    const std::pair<const char*, const char*> levels[] = {{"1000", "RELH"}, {" 850", "SPFH"},
                                                          {" 700", "DWPT"}, {" 500", "SPFH"},
                                                          {" 400", "MIXR"}, {" 300", ""}};
    for (const auto& [level, moisture] : levels) {
        for (const char* p : {"HGHT", "TEMP", "UGRD", "VGRD"})
            c.emplace_back(p, level);
        if (*moisture) c.emplace_back(moisture, level);
    }
    return c;
}

// The grid: 3 x 2 points one degree apart, the test grid's corner.
inline Kgds grid() {
    Kgds k = latlon_test_grid();
    k[kgds::kNx] = kNx;
    k[kgds::kNy] = kNy;
    kgds::view<kgds::latlon>(k)[kgds::latlon::kLat2] = k[kgds::kLat1] + 1000 * (kNy - 1);
    kgds::view<kgds::latlon>(k)[kgds::latlon::kLon2] = k[kgds::kLon1] + 1000 * (kNx - 1);
    return k;
}

// A file of the contents at the hour; `extra` fields come after them.
inline pgdwriter::FileSpec spec(const Contents& contents, int16_t hour = 0,
                                const std::vector<pgdwriter::Field>& extra = {}) {
    pgdwriter::FileSpec s;
    s.kgds = grid();
    for (const auto& [param, level] : contents) {
        pgdwriter::Field f;
        f.param = param;
        f.level = level;
        f.hour = hour;
        f.values = values(param, level);
        s.fields.push_back(f);
    }
    for (pgdwriter::Field f : extra) {
        f.hour = hour;
        s.fields.push_back(f);
    }
    return s;
}

// A field with its own values.
inline pgdwriter::Field field(const std::string& param, const std::string& level,
                              std::vector<float> v) {
    pgdwriter::Field f;
    f.param = param;
    f.level = level;
    f.values = std::move(v);
    return f;
}

// The contents without the listed pairs.
inline Contents without(Contents c, const Contents& gone) {
    std::erase_if(c, [&](const auto& e) {
        for (const auto& g : gone)
            if (g == e) return true;
        return false;
    });
    return c;
}

// Writes the file under a name of its own in the program folder and opens
// it as the command OPEN does.
inline OpenedFixture open_file(const std::filesystem::path& folder, const Contents& contents,
                               const std::vector<pgdwriter::Field>& extra = {}) {
    static int files = 0;
    return write_and_open(folder, "ATMO" + std::to_string(++files) + ".PGD",
                          spec(contents, 0, extra));
}

} // namespace nimbo::testing::atmosphere
