/*
 * Builds the sample's specification in memory and evaluates its field formulas at every window
 * point, so no data file is written or read. The values for hour 12 go into one vector per
 * parameter and level, all in the order of the points. That shared order lets one index compare
 * levels and wind components at the same place. Range checks come first, then checks point by
 * point.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

#include "pgdwriter/sample.h"

using namespace nimbo::pgdwriter;

// The sample is the first picture a user sees: its fields must hang
// together like a real atmosphere.
TEST(SampleTest, LooksLikeWeather) {
    const FileSpec s = sample_spec();
    const std::vector<Point> pts = window_points(s);
    ASSERT_EQ(pts.size(), 90u * 60u);
    // The grid covers North America.
    EXPECT_NEAR(pts.front().lat, 12.19, 0.01);
    EXPECT_NEAR(pts.front().lon, -133.459, 0.01);
    const auto [lo, hi] =
        std::minmax_element(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.lat < b.lat; });
    EXPECT_GT(hi->lat, 55.0f);

    std::map<std::string, std::vector<float>> f; // "TEMP 500 12"
    for (const Field& fd : s.fields) {
        if (fd.hour != 12) continue;
        // The hour is not in the key, since only hour 12 gets here. Levels are four characters
        // wide: " 500" gives "TEMP 500", but "1000" gives "HGHT1000" without a blank.
        auto& v = f[fd.param + fd.level];
        for (const Point& p : pts)
            v.push_back(fd.formula(p));
    }
    auto range = [&](const std::string& key, float low, float high) {
        const auto& v = f.at(key);
        const auto [a, b] = std::minmax_element(v.begin(), v.end());
        EXPECT_GE(*a, low) << key;
        EXPECT_LE(*b, high) << key;
    };
    range("HGHT 500", 5000, 5950);
    range("HGHT 250", 9800, 11000);
    range("TEMP 850", 240, 300);
    range("TEMP 250", 195, 240);
    range("RELH 700", 0, 100);
    range("OMEG 500", -1.5f, 1.5f);
    range("PMSL MSL", 97000, 104500);

    // Heights grow and temperatures fall upward at every point; the jet is
    // westerly (earth-relative) and strongest aloft.
    float jet250 = 0, jet850 = 0;
    for (std::size_t k = 0; k < pts.size(); ++k) {
        EXPECT_LT(f["HGHT1000"][k], f["HGHT 850"][k]);
        EXPECT_LT(f["HGHT 300"][k], f["HGHT 250"][k]);
        EXPECT_GT(f["TEMP 850"][k], f["TEMP 500"][k]);
        const Point& p = pts[k];
        auto earth_u = [&](const std::string& lv) {
            const float ug = f["UGRD" + lv][k], vg = f["VGRD" + lv][k];
            // Turns the grid-relative wind by the point's own angle; with crot 1 and srot 0 it is
            // ug unchanged.
            return p.crot * ug + p.srot * vg;
        };
        if (std::fabs(p.lat - 45.0f) < 2.0f) {
            jet250 = std::max(jet250, earth_u(" 250"));
            jet850 = std::max(jet850, earth_u(" 850"));
        }
        // Speed is the same in grid and earth directions, so this needs no turning.
        EXPECT_LT(std::hypot(f["UGRD 250"][k], f["VGRD 250"][k]), 90.0f);
    }
    EXPECT_GT(jet250, 30.0f);
    EXPECT_GT(jet250, jet850);
}
