// Eight columns of a NAM-like run on a latitude/longitude grid of 4 x 2
// points one degree apart over Colorado (37-38 N, 108-105 W): the ground
// (PRES, HGHT, TEMP, DWPT and wind at " SFC") and the pressure levels every
// 25 hPa from 1000 to 100, those under the ground too (extrapolated, as
// the run stores them). Column n (from 0) stands at row n / 4 (from the
// south), column n % 4 (from the west).
// 0-3 are buoyant (from the ground near the coast, capped, elevated over a
// cold layer, on the high plains); 4-7 have no CAPE (a winter inversion,
// a dry column whose 850 hPa lies under the ground and whose most
// unstable parcel starts at 520 hPa, saturated before 500, and two over
// high ground at 670 and 684 hPa whose most unstable parcel starts near
// 370 and 384 hPa). Temperature and dew point run linear in ln p between the
// knots of a column, constant above its highest; heights are integrated
// over ln p from the ground's with the virtual temperature. The same
// columns written out in Python gave the reference values of the tests
// that use them.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/nav/kgds_words.h"
#include "pgdwriter/writer.h"
#include "sounding/params/thermo.h"

namespace nimbo::testing {

struct NamColumn {
    float psfc, zsfc;
    std::vector<std::array<float, 3>> knots; // p (hPa), T (C), Td (C), from the ground up
    std::array<float, 2> u, v;               // m/s: value at 1000 hPa, change to 100 hPa

    float along(float p, std::size_t i) const {
        if (p <= knots.back()[0]) return knots.back()[i];
        std::size_t j = 0;
        while (j + 2 < knots.size() && p < knots[j + 1][0])
            ++j;
        const float p0 = knots[j][0], p1 = knots[j + 1][0];
        const float f = std::log(p0 / p) / std::log(p0 / p1);
        return knots[j][i] + f * (knots[j + 1][i] - knots[j][i]);
    }
    float temp(float p) const { return along(p, 1); }
    float dwpt(float p) const { return std::min(along(p, 2), temp(p)); }
    float ugrd(float p) const { return u[0] + u[1] * (1000 - p) / 900; }
    float vgrd(float p) const { return v[0] + v[1] * (1000 - p) / 900; }
    float height(float p) const {
        double z = zsfc;
        const int steps = 400;
        const double l0 = std::log(static_cast<double>(psfc)), l1 = std::log(double{p});
        for (int s = 0; s < steps; ++s) {
            const auto pm = static_cast<float>(std::exp(l0 + (l1 - l0) * (s + 0.5) / steps));
            z -= 29.27 * (VIRTEMP(pm, temp(pm), dwpt(pm)) + 273.15) * (l1 - l0) / steps;
        }
        return static_cast<float>(z);
    }
};

inline std::vector<NamColumn> nam_columns() {
    using Knots = std::vector<std::array<float, 3>>;
    const Knots coast = {{1012, 30, 23},  {900, 22.5f, 19}, {700, 9, 2},    {500, -9, -22},
                         {300, -38, -50}, {200, -55, -70},  {100, -62, -85}};
    const Knots capped = {{960, 32, 20},   {850, 22, 15},   {800, 22, 2},    {700, 12, -5},
                          {500, -10, -30}, {300, -40, -55}, {200, -55, -70}, {100, -62, -85}};
    const Knots elevated = {{990, 10, 8},    {925, 8, 6},     {850, 17, 14.5f}, {700, 7, 1},
                            {500, -12, -25}, {300, -42, -55}, {200, -56, -72},  {100, -60, -85}};
    const Knots plains = {{855, 28, 10},   {700, 12, 0},    {500, -11, -25},
                          {300, -41, -55}, {200, -56, -72}, {100, -60, -85}};
    const Knots winter = {{1025, -5, -8},  {950, 0, -10},   {850, -4, -16},  {700, -14, -30},
                          {500, -30, -45}, {300, -52, -65}, {200, -58, -75}, {100, -62, -85}};
    const Knots dry = {{820, 15, -10},  {700, 6, -18},   {550, -9.5f, -10.5f}, {500, -14, -14.5f},
                       {300, -42, -65}, {200, -55, -75}, {100, -60, -85}};
    const Knots high = {{670, 5, -25},   {500, -10, -40}, {400, -20, -52},
                        {300, -33, -65}, {200, -52, -78}, {100, -60, -88}};
    const Knots higher = {{684, 6, -27},   {500, -9, -42},  {400, -19, -54},
                          {300, -32, -66}, {200, -51, -78}, {100, -60, -88}};
    return {{1012, 20, coast, {2, 18}, {8, 4}},    {960, 400, capped, {3, 30}, {6, -2}},
            {990, 150, elevated, {5, 25}, {2, 6}}, {855, 1450, plains, {4, 20}, {3, 0}},
            {1025, 10, winter, {1, 35}, {-2, -6}}, {820, 1750, dry, {6, 22}, {1, 3}},
            {670, 3350, high, {7, 25}, {0, 5}},    {684, 3200, higher, {5, 28}, {2, 2}}};
}

// The point of column n as a point view's words: "LAT37.00N LON108.00W".
inline std::string nam_point(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "LAT%.2fN LON%.2fW", 37.0 + n / 4, 108.0 - n % 4);
    return text;
}

// The run at each of `hours`; LFT4 (the column's number less 5, C) stored
// at `lft4_level` (" SFC", "B090"), none where it is empty.
inline pgdwriter::FileSpec nam_spec(const std::vector<int16_t>& hours = {0},
                                    const std::string& lft4_level = {}) {
    const std::vector<NamColumn> cols = nam_columns();
    pgdwriter::FileSpec s;
    s.model = "NAMA";
    s.kgds = {};
    s.kgds[kgds::kNx] = 4, s.kgds[kgds::kNy] = 2;
    s.kgds[kgds::kLat1] = 38000, s.kgds[kgds::kLon1] = -108000, s.kgds[kgds::kResolution] = 128;
    const auto latlon = kgds::view<kgds::latlon>(s.kgds);
    latlon[kgds::latlon::kLat2] = 37000, latlon[kgds::latlon::kLon2] = -105000;
    latlon[kgds::latlon::kDlat] = latlon[kgds::latlon::kDlon] = 1000, s.kgds[kgds::kScanMode] = 64;
    const auto add = [&](const std::string& param, const std::string& level, int16_t hour, auto f) {
        pgdwriter::Field fd;
        fd.param = param, fd.level = level, fd.hour = hour;
        for (const NamColumn& c : cols)
            fd.values.push_back(f(c));
        s.fields.push_back(fd);
    };
    for (const int16_t h : hours) {
        // The temperatures, dew points and winds of a level at its pressure.
        const auto level_fields = [&](const std::string& lv, auto at) {
            add("TEMP", lv, h, [at](const NamColumn& c) { return c.temp(at(c)) + 273.15f; });
            add("DWPT", lv, h, [at](const NamColumn& c) { return c.dwpt(at(c)) + 273.15f; });
            add("UGRD", lv, h, [at](const NamColumn& c) { return c.ugrd(at(c)); });
            add("VGRD", lv, h, [at](const NamColumn& c) { return c.vgrd(at(c)); });
        };
        add("PRES", " SFC", h, [](const NamColumn& c) { return 100 * c.psfc; });
        add("HGHT", " SFC", h, [](const NamColumn& c) { return c.zsfc; });
        level_fields(" SFC", [](const NamColumn& c) { return c.psfc; });
        for (int k = 0; k <= 36; ++k) {
            const float p = 1000.0f - 25.0f * static_cast<float>(k);
            char level[8];
            std::snprintf(level, sizeof level, "%4d", static_cast<int>(p));
            add("HGHT", level, h, [p](const NamColumn& c) { return c.height(p); });
            level_fields(level, [p](const NamColumn&) { return p; });
        }
        if (!lft4_level.empty()) {
            int n = 0;
            add("LFT4", lft4_level, h, [&n](const NamColumn&) { return n++ - 5.0f; });
        }
    }
    return s;
}

} // namespace nimbo::testing
