/*
 * Checks the field statistics, the missing-value tests, the value check PRTCHK and the pointwise
 * maximum or minimum on small grids with hand-worked results. Most tests run a table of cases
 * through one call and compare each output with the row. What counts as missing matters
 * throughout: the statistics drop such points but count them, while MAXMIN keeps the value already
 * in its first grid. The limit is not the same everywhere, so a change to one test for missing
 * values does not carry over to the others.
 */
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "core/grid/gridops.h"
#include "core/grid/gridstats.h"
#include "core/grid/missing.h"
#include "core/grid/statuses.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "support/fixtures.h"

namespace {

using Grid = std::vector<float>;

struct GridStatsTest : nimbo::testing::NimboTest {};

TEST_F(GridStatsTest, StatisticsLeaveOutTheFirstPointAndReportFlatOrEmptyFields) {
    struct Case {
        const char* label;
        Grid a;
        int nx, ny;
        int32_t nmiss;
        nimbo::GridStatsStatus iret;
        float amin, amax, amean, astd;
    };
    Grid constant(6);
    ACONST(constant.data(), 3, 2, 5.0f);
    // 1200 points, read a few hundred at a time: after the first, 1, 3,
    // -9999 and no number in turn.
    Grid long_grid{42};
    // The 1199 points after the first are 300 ones, 300 threes, 300 of -9999 and 299 NaN. The
    // missing count is then 1 + 300 + 299 = 600, and equal numbers of ones and threes give mean 2
    // and deviation 1.
    for (int k = 1; k < 1200; ++k)
        long_grid.push_back(std::array{1.0f, 3.0f, -9999.0f, std::nanf("")}[(k - 1) % 4]);
    // The missing count includes the first point. In {42, 1, 2, 3} the squared deviations from 2
    // add up to 2 and are divided by 3, not 2: sqrt(2/3) = 0.8164966.
    const Case cases[] = {
        {"constant grid", constant, 3, 2, 1, nimbo::kConstantField, 5, 5, 5, 0},
        {"one present point", {3, 7}, 2, 1, 1, nimbo::kTooFewValues, 7, 7, 0, 0},
        {"zeros", Grid(4, 0.0f), 2, 2, 1, nimbo::kConstantField, 1.0E-30f, 1.0E-30f, 1.0E-30f, 0},
        {"population deviation", {42, 1, 2, 3}, 4, 1, 1, nimbo::kNoFailure, 1, 3, 2, 0.8164966f},
        {"missing forms",
         {42, -9999, -9.9E31f, 2.0E24f, 1, 3},
         6,
         1,
         4,
         nimbo::kNoFailure,
         1,
         3,
         2,
         1},
        {"no rows", {}, 3, 0, 0, nimbo::kTooFewValues, 1.0E30f, -1.0E30f, 0, 0},
        {"missing forms over many points", long_grid, 40, 30, 600, nimbo::kNoFailure, 1, 3, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // No case expects these starting numbers, so an output that GDSTAT leaves unwritten fails
        // its check.
        int32_t nmiss = -1;
        nimbo::GridStatsStatus iret = nimbo::GridStatsStatus::from_number(-1);
        float amin = 0, amax = 0, amean = -1, astd = -1;
        GDSTAT(c.a.data(), c.nx, c.ny, 9.9E31f, nmiss, amin, amax, amean, astd, iret);
        EXPECT_EQ(nmiss, c.nmiss);
        EXPECT_EQ(iret, c.iret);
        EXPECT_FLOAT_EQ(amin, c.amin);
        EXPECT_FLOAT_EQ(amax, c.amax);
        EXPECT_FLOAT_EQ(amean, c.amean);
        EXPECT_FLOAT_EQ(astd, c.astd);
    }
}

// PRTCHK, which no routine calls, looks at the values and changes nothing;
// with the trace switch on it logs its start and end.
// The missing tests side by side: the grids' (large positive, NaN), both
// ends of the scale, and the sounding library's: its markers (-9999, a
// speed's -19423.06) give no value, a CIN below -998 is a result but no
// input to its analyses.
TEST(MissingTests, GridAndSoundingMarkers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        bool missing, absent, snd_input, snd_none;
    };
    // -1200 is the one value with both sounding flags false, and -9.9E31 the one where is_missing
    // and is_absent differ.
    const Case cases[] = {
        {0, false, false, true, false},          {-500, false, false, true, false},
        {-1200, false, false, false, false},     {-9999, false, false, false, true},
        {-19423.06f, false, false, false, true}, {9.9E31f, true, true, false, true},
        {1.0E30f, true, true, false, true},      {-9.9E31f, false, true, false, true},
        {nan, true, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(nimbo::is_missing(c.v), c.missing);
        EXPECT_EQ(nimbo::is_absent(c.v), c.absent);
        EXPECT_EQ(nimbo::snd_valid(c.v), c.snd_input);
        EXPECT_EQ(nimbo::is_snd_missing(c.v), c.snd_none);
    }
}

TEST_F(GridStatsTest, PrtchkOnlyLooks) {
    // PRTCHK gets a copy, so comparing it with this grid shows any point that was changed.
    const Grid values{0.0f, 1.0E-30f, 2.0f, 0.0f};
    Grid copy = values;
    // The switch must be on before the call, or the two log lines checked below are not written.
    nimbo::TRCFLG = true;
    PRTCHK(copy.data(), static_cast<int32_t>(copy.size()));
    EXPECT_EQ(copy, values);
    EXPECT_TRUE(nimbo::runlog::captured_contains("prtchk start"));
    EXPECT_TRUE(nimbo::runlog::captured_contains("prtchk end"));
}

TEST_F(GridStatsTest, MaxMinKeepsMissingPoints) {
    struct Case {
        float a, b;
        int16_t mode;
        float expected;
    };
    // Mode 1 takes the larger value, mode 0 the smaller. 2.0E30 on either side leaves the first
    // grid's value, but 1.0E30 still wins as a number here, although is_missing already rejects
    // it.
    const Case cases[] = {{3, 5, 1, 5},
                          {3, 5, 0, 3},
                          {3, 2, 0, 2},
                          {3, 2.0E30f, 1, 3},
                          {2.0E30f, 5, 0, 2.0E30f},
                          {3, 1.0E30f, 1, 1.0E30f}};
    for (const auto& c : cases) {
        // The result replaces the first grid. Only point 1 is in the window, so the second must
        // stay -1 although 100 is larger.
        Grid a{c.a, -1}, b{c.b, 100};
        MAXMIN(a.data(), b.data(), 2, 1, 1, 1, 1, 1, c.mode);
        EXPECT_EQ(a, (Grid{c.expected, -1})) << c.a << " " << c.b << " " << c.mode;
    }
}

} // namespace
