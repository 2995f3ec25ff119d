// Data files for the profile export: a latitude/longitude grid of 31 x 16
// points one degree apart (30-45 N, 100-70 W) holding, at every point, a
// forecast of hours 0, 3 and 6 on pressure levels from 1000 to 10 hPa and
// the surface fields the export reads; the station table row of KBWI as
// the shared station list gives it; the BUFKIT reader's view of a file.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/nav/kgds_words.h"
#include "pgdwriter/writer.h"
#include "support/analytic_sounding.h"
#include "support/fixtures.h"

namespace nimbo::testing {

struct BufkitAtmosphere {
    std::string model = "GFSA";
    std::vector<int16_t> hours{0, 3, 6};
    std::vector<std::string> levels{"1000", " 925", " 850", " 700", " 500", " 400", " 300", " 250",
                                    " 200", " 150", " 100", "  70", "  50", "  30", "  20", "  10"};
    int32_t nx = 31; // columns from 100 W
    // Air temperature (K) of a level and hour: 6.5 K/km from 300 K to a
    // 215 K tropopause, warming 0.5 K every three hours.
    std::function<float(float p, int16_t hour)> kelvin = [](float p, int16_t hour) {
        return std::max(300 - 0.0065f * standard_height(p), 215.0f) + 0.5f * hour / 3;
    };
    std::function<float(float p)> depression = [](float p) { return p > 300 ? 6 : 25.0f; };
    std::function<float(float p)> u = [](float p) { return 2 + 20 * (1000 - p) / 990; };
    std::function<float(float p)> v = [](float p) { return 8 - 4 * (1000 - p) / 990; };
    // Fields left out: "PARAM|LEVL|hour" (hour -1: every hour).
    std::vector<std::string> without;
    // Surface fields as (name, level, value in stored units); replaced or added.
    std::vector<std::tuple<std::string, std::string, float>> surface{
        {"PMSL", " SFC", 101300},  {"PRES", " SFC", 100500},  {"HGHT", " SFC", 50},
        {"TEMP", "  2M", 299},     {"DWPT", "  2M", 292},     {"SPFH", "  2M", 0.0142f},
        {"UGRD", " 10M", 3},       {"VGRD", " 10M", -4},      {"LCLD", " SFC", 20},
        {"MCLD", " SFC", 30},      {"HCLD", " SFC", 40},      {"CRAN", " SFC", 1},
        {"TEMP", "  5U", 288.16f}, {"TEMP", " 25U", 623.16f}, {"VSBK", " SFC", 24.1f}};

    bool left_out(const std::string& param, const std::string& level, int16_t hour) const {
        return std::find(without.begin(), without.end(),
                         param + "|" + level + "|" + std::to_string(hour)) != without.end() ||
               std::find(without.begin(), without.end(), param + "|" + level + "|-1") !=
                   without.end();
    }

    pgdwriter::FileSpec spec() const {
        pgdwriter::FileSpec s;
        s.model = model;
        s.kgds = {};
        s.kgds[kgds::kNx] = nx;
        s.kgds[kgds::kNy] = 16;
        s.kgds[kgds::kLat1] = 45000;
        s.kgds[kgds::kLon1] = -100000;
        s.kgds[kgds::kResolution] = 128;
        const auto latlon = kgds::view<kgds::latlon>(s.kgds);
        latlon[kgds::latlon::kLat2] = 30000;
        latlon[kgds::latlon::kLon2] = -100000 + 1000 * (nx - 1);
        latlon[kgds::latlon::kDlat] = 1000;
        latlon[kgds::latlon::kDlon] = 1000;
        s.kgds[kgds::kScanMode] = 64;
        const auto add = [&](const std::string& param, const std::string& level, int16_t hour,
                             float value) {
            if (left_out(param, level, hour)) return;
            s.fields.push_back(pgdwriter::formula_field(
                param, level, hour, [value](const pgdwriter::Point&) { return value; }));
        };
        for (const int16_t h : hours) {
            for (const auto& [name, level, value] : surface)
                add(name, level, h, value);
            for (const std::string& level : levels) {
                const float p = std::stof(level);
                add("HGHT", level, h, standard_height(p));
                add("TEMP", level, h, kelvin(p, h));
                add("DWPT", level, h, kelvin(p, h) - depression(p));
                add("UGRD", level, h, u(p));
                add("VGRD", level, h, v(p));
                add("OMGA", level, h, -0.5f * std::sin(p / 318.3f));
            }
        }
        return s;
    }
};

// The row of KBWI in the station table's columns, made from the shared
// station list (identifier as the table keeps US stations: the three
// letters after a blank, the WMO number of five digits); empty when the
// list is absent.
inline std::string kbwi_station_row() {
    const std::filesystem::path list = shared_data("stations") / "stations.txt";
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 60 || line.substr(20, 4) != "KBWI") continue;
        const auto degrees = [&](std::size_t at, std::size_t width) {
            const std::string t = line.substr(at, width);
            const float d = std::stof(t.substr(0, t.find(' ')));
            const float m = std::stof(t.substr(t.find(' ') + 1, 2));
            const float sign = t.back() == 'S' || t.back() == 'W' ? -1.0f : 1.0f;
            return sign * (d + m / 60);
        };
        char row[128];
        std::snprintf(row, sizeof row, "%-5s%6.2f%7.2f%5d  %-6s %-30s %-2s %-2s", " BWI",
                      degrees(39, 6), degrees(47, 7), std::stoi(line.substr(55, 4)),
                      line.substr(32, 5).c_str(), line.substr(3, 16).c_str(), "MD", "US");
        return std::string(row) + "\n";
    }
    return {};
}

} // namespace nimbo::testing
