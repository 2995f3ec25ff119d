// Precipitation type and the wet-bulb zero of a column.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "columns.h"
#include "sounding/analysis/precip_type.h"

namespace {

// A column given level by level: pressure, height, temperature, dew point.
struct Prof {
    std::vector<float> p, z, t, td;
    Prof(std::initializer_list<std::array<float, 4>> rows) {
        for (const auto& r : rows) {
            p.push_back(r[0]);
            z.push_back(r[1]);
            t.push_back(r[2]);
            td.push_back(r[3]);
        }
    }
    int n() const { return static_cast<int>(p.size()); }
    int32_t code() const {
        int32_t c = -1;
        PRECIPTYPE(n(), p, z, t, td, c);
        return c;
    }
    nimbo::PtypeAreas areas() const { return nimbo::ptype_areas(n(), p, z, t, td); }
};

// Saturated column: cold at the ground, a warm nose at 850-800 hPa, a cold
// saturated source layer at 600-500 hPa.
Prof sleet_column() {
    return {{1000, 0, -8, -8},   {950, 420, -6, -6},    {900, 860, -5, -5},
            {850, 1320, 3, 3},   {800, 1800, 4, 4},     {750, 2300, 0, 0},
            {700, 2850, -6, -6}, {600, 4000, -15, -15}, {500, 5400, -25, -25}};
}

// Saturated column with a shallow cold layer at the ground (surface
// temperature `ts`) under a deep warm layer, the same source layer.
Prof shallow_cold_column(float ts) {
    return {{1000, 0, ts, ts},     {980, 165, ts, ts},   {950, 420, 3, 3},    {900, 860, 5, 5},
            {850, 1320, 4, 4},     {800, 1800, 1, 1},    {750, 2300, -3, -3}, {700, 2850, -8, -8},
            {600, 4000, -15, -15}, {500, 5400, -25, -25}};
}

TEST(PrecipType, OneProfilePerClass) {
    const Prof snow{
        {1000, 0, -6, -6}, {900, 850, -9, -9}, {800, 1800, -14, -14}, {700, 2850, -20, -20}};
    const Prof rain{{1000, 0, 15, 13},
                    {900, 900, 10, 9},
                    {800, 1900, 5, 4},
                    {700, 3000, -2, -3},
                    {600, 4200, -9, -10}};
    EXPECT_EQ(snow.code(), kPtypeSnow);
    EXPECT_EQ(snow.areas().snow, 0.0f);
    EXPECT_EQ(sleet_column().code(), kPtypeSleet);
    EXPECT_EQ(rain.code(), kPtypeRain);
    // Freezing rain against rain at the two-level mean 272.9 / 273.0 K.
    EXPECT_EQ(shallow_cold_column(-0.25f).code(), kPtypeFreezingRain);
    EXPECT_EQ(shallow_cold_column(-0.15f).code(), kPtypeRain);
}

TEST(PrecipType, AreasOfTheSleetColumnMatchHandValues) {
    // By hand, with the wet bulb equal to the saturated temperature:
    // snow: the crossing layers 900-850 (269 K at 908.9 m) and 750-700
    // (at 2680.4 m) and the warm layers between them;
    // low layer: 1000-850 against 273.15 K; no warm area at the ground; the
    // cold walk ends in the crossing layer 900-850 (0 C at 1147.5 m).
    const auto a = sleet_column().areas();
    const float snow = 0.5f * 7.15f * (1320 - 908.9f) + (3.5f + 4.15f) * 480 +
                       (2.0f + 4.15f) * 500 + 0.5f * 4.15f * (2680.4f - 2300);
    const float low = -7.0f * 420 - 5.5f * 440 - 0.5f * 5 * 287.5f + 0.5f * 3 * 172.5f;
    const float cold = -7.0f * 420 - 5.5f * 440 - 0.5f * 5 * 287.5f;
    EXPECT_FLOAT_EQ(a.source_temp, 253.15f);
    EXPECT_NEAR(a.snow, snow, 0.01f * snow);
    EXPECT_NEAR(a.low, low, 0.01f * std::fabs(low));
    EXPECT_EQ(a.warm, 0.0f);
    EXPECT_NEAR(a.cold, cold, 0.01f * std::fabs(cold));
}

TEST(PrecipType, SourceLayerRules) {
    // A warm source layer allows only freezing rain or rain, whatever the
    // areas: the sleet column with only the warm nose saturated.
    Prof warm_source = sleet_column();
    for (std::size_t i = 0; i < warm_source.td.size(); ++i)
        if (i != 3 && i != 4) warm_source.td[i] -= 5;
    EXPECT_GT(warm_source.areas().source_temp, 269.0f);
    EXPECT_EQ(warm_source.code(), kPtypeFreezingRain);

    // A mean depression of exactly 2 counts as saturated: the colder layer
    // above is then chosen over the saturated one below it.
    for (const auto& [td900, want] : {std::pair{-12.5f, kPtypeSnow}, {-12.51f, 3}}) {
        const Prof p{{1000, 0, -2, -3.5f}, {950, 410, -2, -3.5f}, {900, 830, -10, td900}};
        EXPECT_EQ(p.code(), want) << td900;
    }
}

TEST(PrecipType, ShortAndMissingProfiles) {
    // One level stands for two: the code follows the first temperature.
    EXPECT_EQ((Prof{{1000, 0, -1, -1}}.code()), kPtypeFreezingRain);
    EXPECT_EQ((Prof{{1000, 0, 1, -1}}.code()), kPtypeRain);
    // Levels without a temperature or dew point are left out first.
    Prof gaps = sleet_column();
    gaps.t[1] = -9999;
    gaps.td[2] = 9.9E31f;
    EXPECT_EQ(gaps.code(), kPtypeSleet);
    // Shallower than 150 hPa: the low-layer top lies beyond the top level.
    const Prof shallow{{1000, 0, -8, -8}, {950, 420, -6, -6}, {900, 860, -9, -9}};
    const auto a = shallow.areas();
    EXPECT_TRUE(std::isfinite(a.low) && a.low < 0);
    EXPECT_EQ(shallow.code(), kPtypeSnow);
    const Prof none{{1000, 0, -9999, -9999}};
    EXPECT_EQ(none.code(), kPtypeRain);
}

TEST(WetBulbZero, RealSoundingsAndSurfaceCases) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    struct Case {
        const char* file;
        float p;
    };
    for (const Case& c : {Case{"sharppy/14061619.OAX", 641},
                          {"metpy/may22_sounding.table.txt", 674},
                          {"metpy/jan20_sounding.table.txt", 900}}) {
        const auto s = nimbo::testing::sounding_columns(c.file);
        float p = 0, z = 0, t = 0;
        WBZERO(s.z[0], s.p, s.z, s.t, s.td, s.n(), p, z, t);
        EXPECT_NEAR(p, c.p, 5.0f) << c.file;
        EXPECT_GT(z, s.z[0]);
        EXPECT_LT(std::fabs(t), 10.0f);

        // Kelvin input: the same crossing, the temperature returned in kelvin.
        auto k = s;
        for (auto* v : {&k.t, &k.td})
            for (float& x : *v)
                x += 273.16f;
        float pk = 0, zk = 0, tk = 0;
        WBZERO(s.z[0], k.p, k.z, k.t, k.td, k.n(), pk, zk, tk);
        EXPECT_NEAR(pk, p, 0.5f) << c.file;
        EXPECT_NEAR(tk, t + 273.16f, 0.2f) << c.file;
    }
    // dec9: the surface wet bulb is just below 0 C, so the surface values.
    const auto s = nimbo::testing::sounding_columns("metpy/dec9_sounding.table.txt");
    float p = 0, z = 0, t = 0;
    WBZERO(123.0f, s.p, s.z, s.t, s.td, s.n(), p, z, t);
    EXPECT_EQ(p, s.p[0]);
    EXPECT_EQ(z, 123.0f);
    EXPECT_EQ(t, s.t[0]);
}

TEST(WetBulbZero, NeverCoolingAndEmptyColumns) {
    const std::vector<float> p{1000, 900}, z{0, 900}, t{30, 25}, td{25, 20};
    float pw = 0, zw = 0, tw = 0;
    WBZERO(5.0f, p, z, t, td, 2, pw, zw, tw);
    EXPECT_EQ(pw, 1000.0f);
    EXPECT_EQ(zw, 5.0f);
    EXPECT_EQ(tw, 30.0f);
    const std::vector<float> missing{-9999};
    WBZERO(5.0f, missing, missing, missing, missing, 1, pw, zw, tw);
    EXPECT_EQ(pw, 9.9E31f);
    WBZERO(5.0f, p, z, t, td, 0, pw, zw, tw);
    EXPECT_EQ(tw, 9.9E31f);
}

} // namespace
