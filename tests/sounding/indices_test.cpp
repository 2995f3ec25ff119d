// Stability indices and layer statistics of the sounding parameter library.
#include <gtest/gtest.h>

#include <cmath>

#include "sounding/params/indices.h"
#include "sounding/params/layer_stats.h"
#include "sounding_block.h"

namespace {

using nimbo::testing::set_levels;

// 850, 700 and 500 hPa values of the index tables, levels at each.
void index_profile() {
    // Columns are pressure (hPa), height (m), temperature, dew point (C), wind direction and speed
    // (knots). The 850, 700 and 500 hPa rows sit exactly on the index levels, so the expected
    // values need no interpolation.
    set_levels({{1000, 100, 28, 18, 180, 10},
                {850, 1500, 20, 14, 200, 10},
                {700, 3100, 8, 2, 230, 20},
                {500, 5800, -12, -30, 260, 10},
                {300, 9400, -40, -55, 270, 40}});
}

TEST(StabilityIndices, HandValues) {
    index_profile();
    float k, tt, ct, vt, sweat, dt, vtot;
    // 850 less 500 hPa temperature, plus the 850 dew point, less the 700 dew point depression: 20
    // + 12 + 14 - 6 = 40.
    EXPECT_FLOAT_EQ(K_INDEX(k), 40.0f);
    // Cross totals 14 + 12 = 26 and vertical totals 20 + 12 = 32 add up to 58.
    EXPECT_FLOAT_EQ(T_TOTALS(tt, ct, vt), 58.0f);
    EXPECT_FLOAT_EQ(ct, 26.0f);
    EXPECT_FLOAT_EQ(vt, 32.0f);
    // 12 Td850 + 20 (TT - 49) + 2 V850 + V500; the veering (sin 60) adds
    // nothing with winds under 15 knots.
    EXPECT_NEAR(SWEAT_INDEX(sweat), 168 + 180 + 30, 0.05f);
    EXPECT_FLOAT_EQ(DELTA_T(dt), 20.0f);
    EXPECT_GT(VERT_TOT(vtot), 32.0f); // the moister 850 level is virtually warmer
    EXPECT_FLOAT_EQ(THALVL(15, 15), 1000.0f);

    // A pressure of -1 asks for the default level, which is written back as the surface, 1000 hPa.
    float p = -1, rh;
    RELH(p, rh);
    EXPECT_EQ(p, 1000.0f);
    // Ratio of the approximate mixing ratios (g/kg) at the dew point 18 and the temperature 28,
    // about 53 percent.
    EXPECT_NEAR(rh, 100.0f * 13.1f / 24.6f, 1.5f);
    float lr, lower = 850, upper = 850;
    // Equal bounds leave no thickness to divide by, so the result is missing.
    EXPECT_EQ(LAPSE_RATE(lr, lower, upper), -9999.0f);
    upper = 700;
    // Plain temperatures fall 12 C over 1600 m, or 7.5 C/km; 12.6 gives 7.875, and the tolerance
    // spans both.
    EXPECT_NEAR(LAPSE_RATE(lr, lower, upper), 1000.0f * 12.6f / 1600, 0.5f);
    float td;
    // EXPECT_EQ takes references and compares after the call, so td already holds the result.
    EXPECT_EQ(THETAE_DIFF(td), td);
    EXPECT_GT(td, 0.0f);
    EXPECT_EQ(TOP_PRES(), 300.0f);
}

TEST(StabilityIndices, MissingValues) {
    // The profile stops at 900 hPa, short of 850, 700 and 500.
    set_levels({{1000, 100, 28, 18, 180, 10}, {900, 900, 22, 15, 200, 10}});
    float k, tt, ct, vt, sweat;
    EXPECT_EQ(K_INDEX(k), -9999.0f);
    EXPECT_EQ(T_TOTALS(tt, ct, vt), -9999.0f);
    EXPECT_EQ(SWEAT_INDEX(sweat), -9999.0f);
    float p = 950, rh;
    set_levels({{1000, 100, 28, -9999, 180, 10}, {900, 900, 22, -9999, 200, 10}});
    EXPECT_EQ(RELH(p, rh), -9999.0f);
    float td;
    EXPECT_EQ(THETAE_DIFF(td), -9999.0f);
    set_levels({});
    EXPECT_EQ(TOP_PRES(), -9999.0f);
    float pw, lower = -1, upper = -1;
    EXPECT_EQ(PRECIP_WATER(pw, lower, upper), -9999.0f);
}

TEST(StabilityIndices, PrecipitableWaterEndsWithTheDewPoint) {
    set_levels({{1000, 100, 20, 15, 0, 0},
                {900, 1000, 14, 10, 0, 0},
                {700, 3000, 2, -2, 0, 0},
                {600, 4200, -5, -10, 0, 0},
                {500, 5600, -15, -9999, 0, 0},
                {400, 7200, -27, -9999, 0, 0}});
    float pw, lower = -1, upper = -1;
    PRECIP_WATER(pw, lower, upper);
    EXPECT_EQ(lower, 1000.0f);
    // The default top is the last level with a dew point, not the profile's top at 400 hPa.
    EXPECT_EQ(upper, 600.0f);
    // In inches: a hand integration of the four moist levels gives about 27 mm, or 1.08.
    EXPECT_GT(pw, 0.5f);
    EXPECT_LT(pw, 1.5f);
}

TEST(StabilityIndices, TestSoundings) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    struct Case {
        const char* file;
        float pw, k;
    };
    for (const Case& c : {Case{"sharppy/14061619.OAX", 1.526f, 37.1f},
                          {"metpy/may22_sounding.table.txt", 0.891f, 22.7f},
                          {"metpy/may4_sounding.table.txt", 1.033f, 27.4f},
                          {"metpy/20110522_OUN_12Z.table.txt", 1.059f, 22.1f},
                          {"metpy/jan20_sounding.table.txt", 0.597f, 4.9f}}) {
        ASSERT_TRUE(nimbo::testing::load_test_sounding(c.file));
        float pw, lower = -1, upper = -1, k;
        EXPECT_NEAR(PRECIP_WATER(pw, lower, upper), c.pw, 0.01f * c.pw) << c.file;
        EXPECT_NEAR(K_INDEX(k), c.k, 0.2f) << c.file;
        float rate, tmax, top = -1, tc, limit = -1, tc_old, moist, unc;
        // The missing value -9999 is finite too, so these checks exclude only NaN and infinity.
        EXPECT_TRUE(std::isfinite(ROGASH_QPF(rate))) << c.file;
        EXPECT_TRUE(std::isfinite(MAX_TEMP(tmax, top))) << c.file;
        EXPECT_TRUE(std::isfinite(CNVTV_TEMP(tc, limit))) << c.file;
        EXPECT_EQ(limit, -50.0f);
        EXPECT_TRUE(std::isfinite(OLD_CNVTV_TEMP(tc_old))) << c.file;
        EXPECT_TRUE(std::isfinite(TOP_MOISTLYR(moist))) << c.file;
        // The return value and the output differ here: 0 against missing.
        EXPECT_EQ(UNCAPPED_CAPE(unc), 0.0f);
        EXPECT_EQ(unc, -9999.0f);
    }
    // The loop leaves its last sounding loaded, so the first must be read again.
    ASSERT_TRUE(nimbo::testing::load_test_sounding("sharppy/14061619.OAX"));
    float sweat;
    EXPECT_NEAR(SWEAT_INDEX(sweat), 622.0f, 1.0f);
}

} // namespace
