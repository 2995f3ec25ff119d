// The ground of a point view between grid points: the file's own surface
// pressure and height taken at the point as every level is, with BILIN
// (the 4 x 4 cubic stencil) on the fetched window. Over a mountain that
// differs from interpolating between the point's four neighbours alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/grid/interp_point.h"
#include "core/nav/gdswiz.h"
#include "maps/mapgeometry.h"
#include "sounding/library/ingredients.h"
#include "sounding/records.h"
#include "view_fixture.h"

namespace {

namespace pw = nimbo::pgdwriter;

// 40 x 30 points 40 km apart from 30 N 115 W: a mountain of 2600 m over
// a plain of 300 m, and a smaller peak.
nimbo::Kgds mountain_grid() {
    return {3, 40, 30, 30000, 245000, 8, 265000, 40000, 40000, 0, 64, 25000, 25000};
}
float mountain_height(float i, float j) {
    return 300 + 2600 * std::exp(-((i - 18) * (i - 18) + (j - 14) * (j - 14)) / 6) +
           400 * std::exp(-((i - 28) * (i - 28) + (j - 10) * (j - 10)) / 3);
}
float mountain_pressure(float i, float j) {
    return 101325 * std::pow(1 - mountain_height(i, j) / 44330.8f, 5.255f);
}
const char* const kMountainLevels[] = {"1000", " 925", " 850", " 700",
                                       " 500", " 400", " 300", " 250"};
float mountain_level_height(float p, float i, float j) {
    return 44330.8f * (1 - std::pow(p / 1013.25f, 0.1903f)) +
           30 * std::sin(0.7f * i) * std::cos(0.5f * j);
}

pw::FileSpec mountain_run() {
    pw::FileSpec s;
    s.kgds = mountain_grid();
    const auto at = [](float (*f)(float, float)) {
        return
            [f](const pw::Point& q) { return f(static_cast<float>(q.i), static_cast<float>(q.j)); };
    };
    s.fields.push_back(pw::formula_field("HGHT", " SFC", 0, at(mountain_height)));
    s.fields.push_back(pw::formula_field("PRES", " SFC", 0, at(mountain_pressure)));
    s.fields.push_back(pw::formula_field("TEMP", " SFC", 0, [](const pw::Point& q) {
        return 290 - 0.0065f * mountain_height(static_cast<float>(q.i), static_cast<float>(q.j));
    }));
    s.fields.push_back(pw::formula_field("DWPT", " SFC", 0, [](const pw::Point& q) {
        return 282 - 0.0065f * mountain_height(static_cast<float>(q.i), static_cast<float>(q.j));
    }));
    for (const char* wind : {"UGRD", "VGRD"})
        s.fields.push_back(
            pw::formula_field(wind, " 10M", 0, [](const pw::Point&) { return 5.0f; }));
    for (const char* level : kMountainLevels) {
        const float p = std::stof(level);
        s.fields.push_back(
            pw::formula_field("PRES", level, 0, [p](const pw::Point&) { return 100 * p; }));
        s.fields.push_back(pw::formula_field("HGHT", level, 0, [p](const pw::Point& q) {
            return mountain_level_height(p, static_cast<float>(q.i), static_cast<float>(q.j));
        }));
        s.fields.push_back(pw::formula_field("TEMP", level, 0, [p](const pw::Point&) {
            return 290 - 0.0065f * mountain_level_height(p, 0, 0);
        }));
        s.fields.push_back(pw::formula_field("DWPT", level, 0, [p](const pw::Point&) {
            return 282 - 0.0065f * mountain_level_height(p, 0, 0);
        }));
        for (const char* wind : {"UGRD", "VGRD"})
            s.fields.push_back(
                pw::formula_field(wind, level, 0, [](const pw::Point&) { return 10.0f; }));
    }
    return s;
}

// A field of the open file on its whole grid, as the program reads it, and
// its value at a grid position by BILIN and between the four neighbours
// alone.
struct RunField {
    std::vector<float> v;
    RunField(const char* name, const char* level) : v(10 * 40 * 30) {
        EXPECT_EQ(nimbo::thermo::fetch_field(name, v.data(), 40, 30, nimbo::C4(level), 0),
                  nimbo::kNoFailure)
            << name << level;
        v.resize(40 * 30);
    }
    float bilin(float x, float y) const {
        float out = 0;
        BILIN(v.data(), 40, 30, x, y, out);
        return out;
    }
    float between_four(float x, float y) const {
        const int i = static_cast<int>(x), j = static_cast<int>(y);
        const float a = x - static_cast<float>(i), b = y - static_cast<float>(j);
        const auto z = [&](int ii, int jj) {
            return v[static_cast<std::size_t>((jj - 1) * 40 + ii - 1)];
        };
        return (1 - b) * ((1 - a) * z(i, j) + a * z(i + 1, j)) +
               b * ((1 - a) * z(i, j + 1) + a * z(i + 1, j + 1));
    }
};

using nimbo::testing::SoundingViews;

TEST_F(SoundingViews, TheGroundIsTakenAtThePointAsTheLevelsAre) {
    open_file(mountain_run(), 0);
    const RunField height("HGHT", " SFC"), pressure("PRES", " SFC"), at700("HGHT", " 700");
    // Ten points between grid points: five on the mountain's flanks and
    // top, five on the plain and the small peak.
    const float points[][2] = {
        {17.37f, 13.62f}, {18.55f, 14.21f}, {16.48f, 15.33f}, {19.71f, 12.44f}, {20.26f, 15.87f},
        {6.41f, 5.58f},   {9.83f, 22.17f},  {33.29f, 25.66f}, {28.47f, 10.39f}, {3.62f, 26.71f}};
    int apart = 0; // points where the cubic stencil and the four neighbours differ
    for (const auto& want : points) {
        // The point's place, as typed, and where the view puts it.
        nimbo::Kgds k = mountain_grid();
        float x = want[0], y = want[1], lon = 0, lat = 0;
        int32_t n = 0;
        GDSWIZ(k, 1, 1, -9999, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, n);
        ASSERT_EQ(n, 1);
        // West of 0, however the navigation gives it.
        const float west = lon < 0 ? -lon : lon > 180 ? 360 - lon : lon;
        char line[64];
        std::snprintf(line, sizeof line, " LAT%.2fN LON%.2fW", lat, west);
        float typed_lat = 0, typed_west = 0;
        std::sscanf(line, " LAT%fN LON%fW", &typed_lat, &typed_west);
        const nimbo::maps::GridPos g = nimbo::maps::to_grid(typed_lat, typed_west);
        SCOPED_TRACE(std::string(line) + " at " + std::to_string(g.x) + ", " + std::to_string(g.y));
        ASSERT_GT(g.x - std::floor(g.x), 0.05f);
        ASSERT_GT(g.y - std::floor(g.y), 0.05f);
        if (std::fabs(height.bilin(g.x, g.y) - height.between_four(g.x, g.y)) > 5) ++apart;
        for (const char* view : {"SKEW", "TEPH", "HODO"}) {
            SCOPED_TRACE(view);
            const std::string command = view + std::string(line);
            const nimbo::PointViewStatus status = view[0] == 'S'   ? skewt(command)
                                                  : view[0] == 'T' ? tephigram(command)
                                                                   : hodograph(command);
            ASSERT_EQ(status, nimbo::kNoFailure);
            const nimbo::SndLevel& bottom = nimbo::SNDBLK.levels[0];
            EXPECT_NEAR(bottom[0], pressure.bilin(g.x, g.y), 0.01); // hPa as read
            EXPECT_NEAR(bottom[1], height.bilin(g.x, g.y), 0.1);
            // And a level above the ground, taken the same way.
            bool found = false;
            for (int32_t m = 1; m < nimbo::SNDBLK.count; ++m) {
                const nimbo::SndLevel& l = nimbo::SNDBLK.levels[static_cast<std::size_t>(m)];
                if (std::fabs(l[0] - 700) > 0.01f) continue;
                found = true;
                EXPECT_NEAR(l[1], at700.bilin(g.x, g.y), 0.1);
            }
            EXPECT_EQ(found, bottom[0] > 700);
        }
    }
    // The points tell the two ways apart: the mountain's flanks bend
    // between the grid points.
    EXPECT_GE(apart, 4);
}

} // namespace
