// The winter precipitation-type procedure of the sounding parameter library.
#include <gtest/gtest.h>

#include <string>

#include "sounding/params/winter.h"
#include "sounding_block.h"

namespace {

using nimbo::testing::set_levels;

// Dry everywhere but a saturated pair of levels at 750 and 700 hPa of
// temperature `t`.
void humid_700(float t) {
    // The other levels keep a dew-point depression of at least 20 degrees, so this pair is the one
    // place a search for humid air can stop.
    set_levels({{1000, 100, 10, -10, 0, 0},
                {900, 1000, 3, -17, 0, 0},
                {800, 2000, -2, -22, 0, 0},
                {750, 2500, t, t, 0, 0},
                {700, 3050, t, t, 0, 0},
                {600, 4200, -15, -35, 0, 0},
                {500, 5600, -25, -45, 0, 0}});
}

// A warm nose at 850-800 hPa over a cold surface layer, moist throughout.
void warm_nose() {
    // Temperature and dew point change sign between the same levels, 900 to 850 and 800 to 700
    // hPa, so the wet bulb between them crosses zero there too.
    set_levels({{1000, 100, -3, -4, 0, 0},
                {900, 950, -2, -3, 0, 0},
                {850, 1400, 3, 2, 0, 0},
                {800, 1900, 4, 3, 0, 0},
                {700, 3000, -6, -7, 0, 0},
                {600, 4200, -14, -15, 0, 0},
                {500, 5600, -25, -27, 0, 0}});
}

TEST(WinterProcedure, InitiationPhaseByTemperature) {
    struct Case {
        float t;
        const char* text;
        int16_t phase;
    };
    // The values sit on the class limits: -3 is already mixed and -9 already snow, while -8.9 is
    // still mixed. Between -3 and -5 the text changes but the phase does not.
    for (const Case& c : {Case{1, "Rain", kPhaseRain},
                          {-3, "Freezing Rain", kPhaseMixed},
                          {-5, "ZR/S Mix", kPhaseMixed},
                          {-8.9f, "ZR/S Mix", kPhaseMixed},
                          {-9, "Snow", kPhaseSnow}}) {
        humid_700(c.t);
        float p = 0;
        // Seeded with a value that no case expects, so a call that leaves the phase unwritten
        // fails.
        int16_t phase = 7;
        EXPECT_EQ(INIT_PHASE(p, phase), c.text) << c.t;
        EXPECT_EQ(phase, c.phase) << c.t;
        // The middle of the saturated pair, (750 + 700) / 2.
        EXPECT_EQ(p, 725.0f);
    }
    // No humid level: "N/A", 0, -1.
    set_levels(
        {{1000, 100, 10, -10, 0, 0}, {700, 3050, -5, -25, 0, 0}, {500, 5600, -25, -45, 0, 0}});
    float p = 1;
    int16_t phase = 7;
    EXPECT_EQ(INIT_PHASE(p, phase), "N/A");
    EXPECT_EQ(p, 0.0f);
    EXPECT_EQ(phase, kPhaseNone);
}

TEST(WinterProcedure, WarmAndColdAreasBelowTheInitiationLevel) {
    warm_nose();
    // A start of -1 asks for the initiation level to be looked up; the other four are outputs
    // only.
    float start = -1, pos, neg, top, bottom;
    POSNEG_WETBULB(start, pos, neg, top, bottom);
    EXPECT_GT(start, 600.0f); // the initiation level, written back
    // Both bounds are sounding levels, not interpolated crossings: 800 hPa is the highest level
    // above freezing, 900 hPa the first one below freezing underneath it.
    EXPECT_EQ(top, 800.0f);
    EXPECT_EQ(bottom, 900.0f);
    EXPECT_GT(pos, 0.0f);
    EXPECT_LT(neg, 0.0f);
    float start_t = -1, pos_t, neg_t, top_t, bottom_t;
    POSNEG_TEMPERATURE(start_t, pos_t, neg_t, top_t, bottom_t);
    EXPECT_EQ(top_t, 800.0f);
    EXPECT_GT(pos_t, pos); // the temperature is warmer than the wet bulb

    // Below 0 C throughout: four zeros.
    set_levels({{1000, 100, -3, -4, 0, 0},
                {850, 1400, -6, -7, 0, 0},
                {700, 3000, -10, -11, 0, 0},
                {500, 5600, -25, -27, 0, 0}});
    // The earlier call replaced start with the level it found, so it has to be reset.
    start = -1;
    pos = neg = top = bottom = 5;
    POSNEG_WETBULB(start, pos, neg, top, bottom);
    EXPECT_EQ(pos, 0.0f);
    EXPECT_EQ(neg, 0.0f);
    EXPECT_EQ(top, 0.0f);
    EXPECT_EQ(bottom, 0.0f);
}

TEST(WinterProcedure, DecisionTree) {
    warm_nose(); // heights above ground for the initiation pressure
    struct Case {
        InitRecord r;
        const char* text;
    };
    // Neighbouring rows mostly change one input to cross one limit: a cold area of -150 against
    // -100, or a surface temperature of 1 against -1. In the mixed rows, 950 hPa lies roughly 400
    // m above the lowest level and 600 hPa 4100 m above it.
    const Case cases[] = {
        {{700, -10, kPhaseSnow, 0, 0, 2}, "Snow."},
        {{700, -10, kPhaseSnow, 0, 0, 5}, "Rain."},
        {{700, -10, kPhaseRain, 100, -150, -1}, "Sleet."},
        {{700, -10, kPhaseRain, 100, -100, -1}, "Freezing Rain."},
        {{700, -10, kPhaseRain, 100, -100, 1}, "Rain."},
        {{700, -10, kPhaseRain, 0, -100, 1}, "Unknown."},
        {{700, -10, kPhaseRain, 0, 0, 1}, "Rain."},
        {{950, -2, kPhaseMixed, 0, 0, 1}, "Rain."},
        {{950, -2, kPhaseMixed, 0, 0, -1}, "Freezing Rain/Drizzle."},
        {{600, -4, kPhaseMixed, 0, 0, -1}, "Sleet and Snow."},
        {{600, -3, kPhaseMixed, 0, 0, -1}, "Sleet."},
        {{700, -10, kPhaseNone, 100, -150, -1}, "None."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BEST_GUESS(c.r), c.text) << c.r.phase << " " << c.r.pos << " " << c.r.tsfc;
}

TEST(WinterProcedure, WetBulbMeanAndPotentialTemperature) {
    warm_nose();
    // Saturated at 1000 hPa: the wet-bulb potential temperature is the
    // temperature.
    EXPECT_NEAR(THETAW(1000, 5, 5), 5.0f, 0.05f);
    // Air with the same temperature and dew point warms more on its way down to 1000 hPa when it
    // starts higher up.
    EXPECT_GT(THETAW(700, 0, -5), THETAW(1000, 0, -5));
    EXPECT_EQ(THETAW(-9999, 0, 0), -9999.0f);
    // The -1 stands for the lowest level and is overwritten with its pressure.
    float out, lower = -1, upper = 850;
    MEAN_WBTEMP(out, lower, upper);
    EXPECT_EQ(lower, 1000.0f);
    // The limits follow from the layer: its lowest dew point is -4, and the wet bulb rises from
    // below -3 at 1000 hPa to between 2 and 3 at 850 hPa.
    EXPECT_GT(out, -4.0f);
    EXPECT_LT(out, 2.5f);
    EXPECT_EQ(PTYPE1(), 0.0f);
}

} // namespace
