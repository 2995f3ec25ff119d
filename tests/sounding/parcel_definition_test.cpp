// Choosing the parcel: each parcel code, the layer routines' defaults and
// write-backs, ties and missing values.
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "kit/runlog.h"
#include "sounding/params/access.h"
#include "sounding/params/define.h"
#include "sounding/params/storm.h"
#include "sounding/params/thermo.h"
#include "sounding/records.h"
#include "sounding_block.h"

namespace parcel_definition_test {

namespace {

using nimbo::SNDBLK;
using nimbo::testing::set_levels;
constexpr float M = -9999.0f;

class ParcelDefinition : public nimbo::testing::NimboTest {
  protected:
    const nimbo::LplVals& lpl() const { return SNDBLK.lplvals; }
};

// Potential temperature 300 K up to 850 hPa, the dew point falling 2 K a
// level.
void mixed_layer() {
    const auto t = [](float p) {
        return static_cast<float>(300.0 * std::pow(p / 1000.0, 0.28571428) - 273.15);
    };
    set_levels({{1000, 100, t(1000), 16, 0, 0},
                {975, 320, t(975), 14, 0, 0},
                {950, 540, t(950), 12, 0, 0},
                {900, 1000, t(900), 10, 0, 0},
                {850, 1470, t(850), 8, 0, 0},
                {700, 3000, 2, -10, 0, 0},
                {500, 5600, -15, -30, 0, 0}});
}

TEST_F(ParcelDefinition, SurfaceParcelSkipsLevelsWithoutTemperature) {
    set_levels({{1000, 100, M, M, 0, 0}, {975, 300, 22, 17, 0, 0}, {900, 1000, 16, 12, 0, 0}});
    DEFINE_PARCEL(1, 0.0f);
    EXPECT_EQ(lpl().flag, 1);
    EXPECT_EQ(lpl().pres, 975);
    EXPECT_EQ(lpl().temp, 22);
    EXPECT_EQ(lpl().dwpt, 17);
    EXPECT_EQ(lpl().desc, "SFC PARCEL");
}

TEST_F(ParcelDefinition, MostUnstableTieKeepsTheLowerLevel) {
    // The level at the surface parcel's condensation level, saturated at its
    // condensation temperature, has the very same wet-bulb potential
    // temperature: the surface keeps it; a tenth of a kelvin more and the
    // upper level wins.
    float pl, tl;
    FDRYLIFT(1000, 25, 15, pl, tl);
    for (const float warmer : {0.0f, 0.1f}) {
        set_levels({{1000, 100, 25, 15, 0, 0},
                    {pl, 1200, tl + warmer, tl + warmer, 0, 0},
                    {700, 3000, 0, -30, 0, 0},
                    {500, 5600, -20, -50, 0, 0}});
        DEFINE_PARCEL(0, 400.0f);
        EXPECT_EQ(lpl().flag, 0);
        EXPECT_EQ(lpl().pres, warmer == 0 ? 1000 : pl);
        EXPECT_EQ(lpl().temp, I_TEMP(lpl().pres, 0));
        EXPECT_EQ(lpl().dwpt, I_DWPT(lpl().pres, 0));
    }
    // Points without a dew point take no part; with none the level is missing.
    set_levels({{1000, 100, 25, M, 0, 0}, {900, 1000, 18, M, 0, 0}});
    float out, bottom = -1, top = -1;
    EXPECT_EQ(UNSTBL_LVL(out, bottom, top), M);
    EXPECT_EQ(bottom, 1000);
    EXPECT_EQ(top, 700);
}

TEST_F(ParcelDefinition, MixedLayerOfAWellMixedLayer) {
    mixed_layer();
    DEFINE_PARCEL(2, 100.0f);
    EXPECT_EQ(lpl().flag, 2);
    EXPECT_EQ(lpl().pres, 1000);
    EXPECT_NEAR(lpl().temp, 26.85f, 1E-3f); // the surface temperature
    // Dew point and pressure averaged in pairs: the points 1000, 975, 950,
    // 900 and the top, 900 hPa (its own level at the end, not interior).
    const float tdm = ((16 + 14) / 2.0f + (14 + 12) / 2.0f + (12 + 10) / 2.0f) / 3;
    const float pm = ((1000 + 975) / 2.0f + (975 + 950) / 2.0f + (950 + 900) / 2.0f) / 3;
    EXPECT_NEAR(lpl().dwpt, TEMP_AT_MIXRAT(MIXRATIO(pm, tdm), 1000), 1E-4f);
    // The layer routines' defaults come back in the bound variables.
    float out, bottom = -1, top = -1;
    MEAN_THETA(out, bottom, top);
    EXPECT_EQ(bottom, 1000);
    EXPECT_EQ(top, 900);
    EXPECT_NEAR(out, 26.85f, 1E-3f);
    // A layer with no level inside: the mean of its two ends.
    bottom = 990;
    top = 980;
    EXPECT_NEAR(MEAN_THETA(out, bottom, top),
                (FTHETA(990, I_TEMP(990, 0), 1000) + FTHETA(980, I_TEMP(980, 0), 1000)) / 2, 1E-5f);
    // A bottom without a temperature moves to the surface.
    bottom = 1050;
    top = 950;
    MEAN_THETA(out, bottom, top);
    EXPECT_EQ(bottom, 1000);
}

TEST_F(ParcelDefinition, GivenLevelInflowLayerAndForecastParcels) {
    mixed_layer();
    SNDBLK.user_parcel[0] = 925;
    float arg = 400;
    DEFINE_PARCEL(3, arg);
    EXPECT_EQ(arg, 925); // overwritten with the level's pressure
    EXPECT_EQ(lpl().argument, 925);
    EXPECT_EQ(lpl().pres, 925);
    EXPECT_EQ(lpl().temp, I_TEMP(925, 0));

    // The mean parcel of the effective inflow layer, at its middle.
    float pb, pt, hb, ht, dp, dh;
    EFFECTIVE_INFLOW_LAYER(100, -250, pb, pt, hb, ht, dp, dh);
    ASSERT_EQ(pb, 1000);
    ASSERT_EQ(pt, 900);
    DEFINE_PARCEL(4, 400.0f);
    EXPECT_EQ(lpl().flag, 4);
    EXPECT_EQ(lpl().pres, 950);
    float out, b = pb, t = pt;
    EXPECT_EQ(lpl().temp, FTHETA(1000, MEAN_THETA(out, b, t), 950));
    b = pb, t = pt;
    EXPECT_EQ(lpl().dwpt, TEMP_AT_MIXRAT(MEAN_MIXRATIO(out, b, t), 950));

    // The temperature 100 hPa up, 2 K warmer, brought down dry.
    DEFINE_PARCEL(5, 0.0f);
    EXPECT_EQ(lpl().desc, "FCST SFC PARCEL");
    EXPECT_NEAR(lpl().temp,
                (SNDBLK.levels[3][2] + 275.15) * std::pow(1000 / 900.0, 0.28571428) - 273.15, 1E-4);
    EXPECT_NEAR(lpl().temp - 26.85f, 2 * std::pow(1000 / 900.0, 0.28571428), 1E-3);
    EXPECT_EQ(lpl().pres, 1000);

    // Without an inflow layer (air too dry to rise): the surface parcel.
    for (int i = 0; i < 7; ++i)
        SNDBLK.levels[static_cast<std::size_t>(i)][3] = -40;
    DEFINE_PARCEL(4, 400.0f);
    EXPECT_EQ(lpl().flag, 4);
    EXPECT_EQ(lpl().pres, 1000);
    EXPECT_EQ(lpl().temp, SNDBLK.levels[0][2]);
}

TEST_F(ParcelDefinition, UndefinedParcels) {
    mixed_layer();
    DEFINE_PARCEL(9, 123.0f); // no such kind: the flag is the code, no values
    EXPECT_EQ(lpl().flag, 9);
    EXPECT_EQ(lpl().pres, M);
    EXPECT_EQ(lpl().temp, M);
    EXPECT_EQ(lpl().dwpt, M);
    EXPECT_EQ(lpl().argument, 123);

    // No dew point anywhere: the DWPT column is missing.
    for (int i = 0; i < 7; ++i)
        SNDBLK.levels[static_cast<std::size_t>(i)][3] = M;
    DEFINE_PARCEL(1, 0.0f);
    EXPECT_EQ(lpl().flag, -9999);
    EXPECT_EQ(lpl().pres, M);

    SNDBLK.count = 0;
    DEFINE_PARCEL(1, 0.0f);
    EXPECT_EQ(lpl().flag, -9999);
    EXPECT_EQ(lpl().temp, M);
}

} // namespace

} // namespace parcel_definition_test
