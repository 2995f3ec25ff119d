// The column interpolator to heights above the ground: exact levels, the
// ground below the lowest level, levels below the ground, the top, the
// ground height brought to 0, pressures of 0 and the warning.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diagnostics/convective/zinterp.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

namespace {

using Values = std::vector<float>;
// The missing marker goes into ZINTERP1 as its first argument and is also what the tests expect
// back for a target that cannot be filled.
constexpr float M = kProfileMissing;

class ZinterpTest : public nimbo::testing::NimboTest {};

TEST_F(ZinterpTest, Cases) {
    struct Case {
        const char* label;
        float zsfc, psfc, vsfc;
        Values z, v, p; // the levels, above sea level
        Values targets; // above the ground
        Values want_v, want_p;
        float zsfc_after;
        bool warning;
    };
    // Pressure is interpolated linearly in its logarithm, so halfway in height between 1000 and
    // 900 hPa gives the geometric mean, about 948.7 hPa, and not 950.
    const float mid_p = std::sqrt(1000.0f * 900.0f);
    // Targets count from the ground but z from sea level. With the ground at 200 m, the target 250
    // lies at 450 m, halfway from the ground to the level at 700 m: v = 6 + 0.5 (16 - 6) = 11. The
    // ground takes part in the interpolation only there, where a level lies below it. In the
    // second case the target 250 keeps the ground's 5 and is not blended towards the 10 at 500 m.
    const Case cases[] = {
        {"a target on a level takes the level's values",
         0,
         1010,
         5,
         {500, 1000, 2000},
         {10, 20, 40},
         {950, 900, 800},
         {1000, 1500, 2000},
         {20, 30, 40},
         {900, std::sqrt(900.0f * 800.0f), 800},
         0,
         false},
        {"below the lowest level: the ground's values unchanged",
         0,
         1010,
         5,
         {500, 1000, 2000},
         {10, 20, 40},
         {950, 900, 800},
         {0, 250, 500},
         {5, 5, 10},
         {1010, 1010, 950},
         0,
         false},
        {"a level below the ground: interpolated from the ground",
         200,
         1000,
         6,
         {100, 700, 1200},
         {99, 16, 26},
         {1010, 900, 850},
         {0, 250, 500},
         {6, 11, 16},
         {1000, mid_p, 900},
         200,
         false},
        {"a target above the top ends the loop",
         0,
         1010,
         5,
         {500, 1000, 2000},
         {10, 20, 40},
         {950, 900, 800},
         {0, 500, 1000, 2500, 3000},
         {5, 10, 20, M, M},
         {1010, 950, 900, M, M},
         0,
         false},
        {"a negative ground height is taken as 0",
         -50,
         1010,
         5,
         {500, 1000, 2000},
         {10, 20, 40},
         {950, 900, 800},
         {500, 750, 1000},
         {10, 15, 20},
         {950, std::sqrt(950.0f * 900.0f), 900},
         0,
         false},
        {"fewer than three targets filled: the warning",
         0,
         1010,
         5,
         {500, 1000, 2000},
         {10, 20, 40},
         {950, 900, 800},
         {0, 1000},
         {5, 20},
         {1010, 900},
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The log is emptied for each case, or a warning from an earlier one would satisfy the
        // check below.
        nimbo::runlog::clear_captured();
        // ZINTERP1 may change the ground height it is handed (-50 becomes 0), so it works on a
        // copy and the case keeps its input.
        float zsfc = c.zsfc;
        const auto n = static_cast<int32_t>(c.targets.size());
        // The outputs start at 1, which no numeric expectation equals, so a target left unwritten
        // shows up.
        Values v(c.targets.size(), 1.0f), p(c.targets.size(), 1.0f);
        const int32_t filled = ZINTERP1(M, static_cast<int32_t>(c.z.size()), zsfc, c.psfc, c.vsfc,
                                        c.v, c.p, c.z, n, c.targets, v, p);
        EXPECT_EQ(zsfc, c.zsfc_after);
        for (std::size_t t = 0; t < c.targets.size(); ++t) {
            EXPECT_NEAR(v[t], c.want_v[t], 1e-3) << "target " << t;
            EXPECT_NEAR(p[t], c.want_p[t], 1e-2) << "target " << t;
        }
        // Without the pressure: the same field.
        Values alone(c.targets.size(), 1.0f);
        // Put back because the first call may have changed it; both calls must start from the same
        // ground height.
        zsfc = c.zsfc;
        ZINTERP1(M, static_cast<int32_t>(c.z.size()), zsfc, c.psfc, c.vsfc, c.v, c.p, c.z, n,
                 c.targets, alone, {});
        // Compared exactly: leaving out the pressure output must not alter the field at all.
        EXPECT_EQ(alone, v);
        // The returned count and the warning must agree. Targets above the top do not bring the
        // warning as long as three others are filled, as in the fourth case.
        EXPECT_EQ(filled < 3, c.warning);
        EXPECT_EQ(nimbo::runlog::captured_contains("WARNING: NUMBER OF INTERPOLATED LEVELS < 3"),
                  c.warning);
    }
}

// A missing value leaves the field missing, a pressure of 0 the pressure;
// each is screened apart from the other.
TEST_F(ZinterpTest, FieldAndPressureScreenedApart) {
    float zsfc = 0;
    // The target 750 lies between a good value and a missing one, with good pressures on both
    // sides. The target 1500 lies between the missing value and the level whose pressure is 0, so
    // there both results are missing.
    const Values z{500, 1000, 2000}, v{10, M, 40}, p{950, 900, 0}, targets{750, 1500};
    Values out_v(2), out_p(2);
    ZINTERP1(M, 3, zsfc, 1010, 5, v, p, z, 2, targets, out_v, out_p);
    EXPECT_EQ(out_v[0], M);
    EXPECT_NEAR(out_p[0], std::sqrt(950.0f * 900.0f), 1e-2);
    EXPECT_EQ(out_v[1], M);
    EXPECT_EQ(out_p[1], M);
}

} // namespace
