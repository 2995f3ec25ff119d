// The kit contour modes' levels, the clamping into a range, the spreading
// of fill colours and the pattern styles of a pattern fill.
#include "planview/kit_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "contour_fields.h"
#include "core/nav/records.h"
#include "graphics/drawing_fixture.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "maps/records.h"
#include "planview/kit_contours.h"
#include "shell/records.h"

namespace nimbo {
namespace {

using KitLevelsTest = testing::DrawingTest;

// A plane from lo at the west edge to hi at the east edge.
testing::Field ramp(float lo, float hi) {
    return testing::make_field(21, 11,
                               [=](double i, double) { return lo + (hi - lo) * (i - 1) / 20; });
}

std::vector<float> levels_of(const KitLevels& lv) {
    return {lv.levels.begin(), lv.levels.begin() + lv.count};
}

TEST_F(KitLevelsTest, IntervalsFromTheRange) {
    // No interval asked for: the table (exactly 20000 gives 1500, above
    // 20000 always 2000), else the one-digit rule.
    for (auto [hi, want] : {std::pair{20000.0f, 1500.0f},
                            {25000.0f, 2000.0f},
                            {12000.0f, 1000.0f},
                            {7000.0f, 500.0f},
                            {100.0f, 10.0f},
                            {30.0f, 4.0f}}) {
        SCOPED_TRACE(hi);
        testing::Field g = ramp(0, hi);
        KitLevels lv;
        float interval = 0;
        CTOURCALC(g.v, g.nx, g.ny, lv, interval);
        EXPECT_FLOAT_EQ(WINBLK.working_interval, want);
        ASSERT_GT(lv.count, 1);
        EXPECT_FLOAT_EQ(lv.levels[1] - lv.levels[0], want);
        EXPECT_GT(lv.levels[0], 0);
        EXPECT_LT(lv.levels[static_cast<std::size_t>(lv.count - 1)], hi);
        EXPECT_EQ(lv.codes[0], KitLevels::kLabelled);
    }
    EXPECT_TRUE(runlog::captured_contains(" CTOUR PLOT"));
    EXPECT_TRUE(runlog::captured_contains(" MN/MX/CINT="));
}

TEST_F(KitLevelsTest, RequestedIntervalSingleContourAndTooManyLevels) {
    testing::Field g = ramp(0.3f, 9.3f);
    KitLevels lv;
    float interval = 2.5f;
    CTOURCALC(g.v, g.nx, g.ny, lv, interval);
    // Each level a thousandth of the interval above its multiple.
    const std::vector<float> want{2.5f, 5.0f, 7.5f};
    ASSERT_EQ(lv.count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(lv.levels[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)],
                    0.003);
    EXPECT_NEAR(lv.levels[1] - lv.levels[0], 2.5, 1e-3);

    MSCBLK.single_contour = true;
    MSCBLK.single_value = 4;
    lv = {};
    interval = 0;
    CTOURCALC(g.v, g.nx, g.ny, lv, interval);
    EXPECT_EQ(levels_of(lv), std::vector<float>{4});
    MSCBLK.single_contour = false;

    // More levels than the most allowed: no list, the count as it was.
    testing::Field wide = ramp(0, 1000);
    lv = {};
    interval = -1;
    CTOURCALC(wide.v, wide.nx, wide.ny, lv, interval);
    EXPECT_EQ(lv.count, 0);
}

TEST_F(KitLevelsTest, ClampLeavesOnlyTheMissingValue) {
    std::vector<float> g{9.9e31f, 9.8e31f, -9.8e31f, 5, -3};
    CTFLTMINMAX(g, 5, 1, -1, 2, 9.9e31f);
    EXPECT_EQ(g, (std::vector<float>{9.9e31f, 2, -1, 2, -1}));
}

TEST_F(KitLevelsTest, TwoColoursSpreadOverTwentyBands) {
    FILTAB.red[0] = 0, FILTAB.green[0] = 200, FILTAB.blue[0] = 255;
    FILTAB.red[1] = 255, FILTAB.green[1] = 20, FILTAB.blue[1] = 255;
    BandColours c;
    CTOURFILLCOLORINTP(20, 2, c);
    EXPECT_EQ(c.red[0], 0);
    EXPECT_EQ(c.red[19], 255);
    EXPECT_EQ(c.green[19], 20);
    for (std::size_t k = 1; k < 20; ++k) {
        EXPECT_GT(c.red[k], c.red[k - 1]);
        EXPECT_LT(c.green[k], c.green[k - 1]);
        EXPECT_EQ(c.blue[k], 255);
    }
    // One colour cannot be spread: every band takes it.
    CTOURFILLCOLORINTP(20, 1, c);
    for (std::size_t k = 0; k < 20; ++k)
        EXPECT_EQ(c.red[k], 0);
}

// Five colours over more bands than five steps of the spread reach: no
// band takes a table entry past the five (left from an earlier table);
// the bands run from the first colour to the fifth, each between two
// listed neighbours.
TEST_F(KitLevelsTest, FiveColoursSpreadOverTwelveBandsStayAmongThem) {
    const std::array<std::array<int32_t, 3>, 7> table{
        {{140, 130, 255},
         {60, 205, 255},
         {120, 225, 110},
         {255, 235, 90},
         {255, 105, 105},
         {1, 2, 3},
         {4, 5, 6}}}; // the last two are no colours of this table
    for (std::size_t k = 0; k < table.size(); ++k)
        FILTAB.red[k] = table[k][0], FILTAB.green[k] = table[k][1], FILTAB.blue[k] = table[k][2];
    BandColours c;
    for (const int32_t n : {8, 12, 20}) {
        SCOPED_TRACE(n);
        CTOURFILLCOLORINTP(n, 5, c);
        const auto k0 = static_cast<std::size_t>(n - 1);
        EXPECT_EQ(c.red[0], 140);
        EXPECT_EQ(c.blue[0], 255);
        EXPECT_EQ(c.red[k0], 255);
        EXPECT_EQ(c.green[k0], 105);
        for (std::size_t k = 0; k <= k0; ++k) {
            const int32_t rgb[3] = {c.red[k], c.green[k], c.blue[k]};
            bool between = false;
            for (std::size_t t = 0; t + 1 < 5 && !between; ++t) {
                bool all = true;
                for (std::size_t ch = 0; ch < 3; ++ch)
                    all = all && rgb[ch] >= std::min(table[t][ch], table[t + 1][ch]) &&
                          rgb[ch] <= std::max(table[t][ch], table[t + 1][ch]);
                between = all;
            }
            EXPECT_TRUE(between) << "band " << k << ": " << rgb[0] << " " << rgb[1] << " "
                                 << rgb[2];
        }
    }
}

TEST_F(KitLevelsTest, PatternFillCyclesEveryDensityAndAngle) {
    PNLBLK.contour_mode = 3;
    PNLBLK.pattern_style = 2;
    testing::Field g = ramp(0, 30);
    KitLevels lv;
    lv.count = 30;
    for (int i = 0; i < 30; ++i)
        lv.levels[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    Recorder r;
    float interval = 1;
    CTOURFILL(g.v, g.nx, g.ny, lv, interval);
    std::vector<std::pair<int, int>> pairs;
    for (const KitCall& c : r.named("IPgStyle"))
        pairs.emplace_back(static_cast<int>(c.args[2]), static_cast<int>(c.args[3]));
    ASSERT_EQ(pairs.size(), 30u);
    EXPECT_EQ(std::set(pairs.begin(), pairs.begin() + 20).size(), 20u);
    EXPECT_EQ(pairs[0], std::pair(1, 1));
    EXPECT_EQ(pairs[4], std::pair(2, 1));
    EXPECT_EQ(pairs[20], pairs[0]);
    EXPECT_EQ(r.named("IPgNewPlot").at(0).args, (std::vector<double>{8, 30, 21, 8}));
}

TEST_F(KitLevelsTest, AutomaticFillLeavesOutOnlyAHandfulOfIsolatedPoints) {
    // An automatic fill spreads its levels over the field's own range but
    // at an end where a handful of isolated points (at most a thousandth
    // of them, 2 here, no two neighbours on the 50-point rows) stretch the
    // rest's by more than a sixth: there over the rest's, exactly. Found
    // with many points alike (one bin of the search), missing values among
    // them, or a range of tiny numbers. Outliers side by side, more than a
    // handful of them, or one that stretches the range little set it.
    const auto spread = [](int n, float lo, float hi) {
        std::vector<float> v;
        for (int k = 0; k < n; ++k)
            v.push_back(lo + (hi - lo) * static_cast<float>(((k + 1) * 7919) % n) /
                                 static_cast<float>(n));
        return v;
    };
    const auto with = [](std::vector<float> v, std::initializer_list<float> more, int times) {
        for (int t = 0; t < times; ++t)
            v.insert(v.end(), more);
        return v;
    };
    // Values put in place of others, at indices far apart.
    const auto put = [](std::vector<float> v, std::initializer_list<std::pair<int, float>> at) {
        for (const auto& [i, x] : at)
            v[static_cast<std::size_t>(i)] = x;
        return v;
    };
    struct Case {
        std::vector<float> field;
        std::vector<int> left_out; // indices of the isolated points
    };
    const Case cases[] = {
        {put(spread(2000, 1, 101), {{120, 2000}, {1460, -700}}), {120, 1460}},
        {put(spread(2000, 1, 101), {{120, 2000}, {777, 1900}}), {120, 777}},
        {with(spread(1985, 1, 101), {1000, 2000, -700}, 5), {}},
        {put(spread(2000, 1, 101), {{120, 2000}, {121, 1990}}), {}},
        {put(spread(2000, 1, 101), {{120, 2000}, {777, 1900}, {1460, 1950}}), {}},
        {put(with(with(spread(85, 1, 11), {5.0f}, 1900), {5.0f}, 15), {{333, 1000}}), {333}},
        {put(with(with(spread(1900, 260, 310), {9.9e31f}, 80), {300}, 20),
             {{640, 150}, {1990, 450}}),
         {640, 1990}},
        {put(spread(2000, 1e-6f, 2e-6f), {{1001, 1e-4f}}), {1001}},
        {put(spread(2000, 1, 101), {{120, 112}}), {}},
    };
    PNLBLK.contour_mode = 3;
    PNLBLK.contour_low = -9.0e31f;
    PNLBLK.contour_high = 9.0e31f;
    for (std::size_t f = 0; f < std::size(cases); ++f) {
        SCOPED_TRACE(f);
        const std::vector<float>& v = cases[f].field;
        std::vector<float> rest;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (std::fabs(v[i]) <= 1.0e24f &&
                std::find(cases[f].left_out.begin(), cases[f].left_out.end(),
                          static_cast<int>(i)) == cases[f].left_out.end())
                rest.push_back(v[i]);
        KitLevels lv;
        float interval = 0;
        CTOURCALC(v, 50, static_cast<int32_t>(v.size() / 50), lv, interval);
        EXPECT_EQ(lv.low, *std::min_element(rest.begin(), rest.end()));
        EXPECT_EQ(lv.high, *std::max_element(rest.begin(), rest.end()));
    }
}

} // namespace
} // namespace nimbo
