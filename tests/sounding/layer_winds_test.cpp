// Layer winds, shear and helicity of the sounding parameter library: the
// analytic helicity cases, the test profile's published winds, the default
// bounds, and what is left missing.
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

#include "kit/runlog.h"
#include "severe_profiles.h"
#include "sounding/params/access.h"
#include "sounding/params/define.h"
#include "sounding/params/parcel.h"
#include "sounding/params/stats.h"
#include "sounding/params/storm.h"
#include "sounding/params/winds.h"
#include "sounding/records.h"

namespace layer_winds_test {

namespace {

using namespace nimbo::snd;
using nimbo::SNDBLK;
using nimbo::testing::EastNorth;
using nimbo::testing::set_height_winds;
using nimbo::testing::set_levels;
constexpr float M = -9999.0f;

class LayerWinds : public nimbo::testing::NimboTest {
  protected:
    static float helicity(float lower, float upper, EastNorth storm_ms, float* pos = nullptr,
                          float* neg = nullptr) {
        float dir, spd, p, n;
        nimbo::testing::direction_speed_of({storm_ms.east / 0.51479f, storm_ms.north / 0.51479f},
                                           dir, spd);
        const float total = HELICITY(lower, upper, dir, spd, p, n);
        if (pos) *pos = p;
        if (neg) *neg = n;
        return total;
    }
};

// Hodographs whose helicity is known in closed form: 400 positive, -100
// negative; the layer of the third and fourth needs the winds interpolated
// at both bounds, the fourth lies on ground 100 m above sea level.
TEST_F(LayerWinds, AnalyticHelicity) {
    struct Case {
        std::vector<float> z;
        std::vector<EastNorth> wind;
        float lower, upper;
        EastNorth storm;
    };
    const std::vector<EastNorth> arc = {{-5, 40}, {15, 20}, {25, 10}, {15, 10}, {-5, 30}};
    const Case cases[] = {
        {{0, 250, 500, 750}, {{0, 20}, {20, 0}, {10, 0}, {0, 10}}, 0, 750, {0, 0}},
        {{0, 250, 500, 750}, {{5, 30}, {25, 10}, {15, 10}, {5, 20}}, 0, 750, {5, 10}},
        {{0, 100, 200, 300, 400}, arc, 50, 350, {5, 10}},
        {{100, 200, 300, 400, 500}, arc, 50, 350, {5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z.front());
        set_height_winds(c.z, c.wind);
        float pos, neg;
        EXPECT_NEAR(helicity(c.lower, c.upper, c.storm, &pos, &neg), 300, 0.01);
        EXPECT_NEAR(pos, 400, 0.01);
        EXPECT_NEAR(neg, -100, 0.01);
    }

    // A quarter turn of a 2 m/s wind, 2.25 degrees every 50 m: pi over the
    // lowest 1000 m.
    std::vector<float> z;
    std::vector<EastNorth> wind;
    for (int i = 0; i <= 40; ++i) {
        const double dir = (180 + 2.25 * i) * std::numbers::pi / 180;
        z.push_back(50.0f * static_cast<float>(i));
        wind.push_back(
            {static_cast<float>(-2 * std::sin(dir)), static_cast<float>(-2 * std::cos(dir))});
    }
    set_height_winds(z, wind);
    float pos, neg;
    EXPECT_NEAR(helicity(0, 1000, {0, 0}, &pos, &neg), std::numbers::pi, 1E-3);
    EXPECT_NEAR(pos, std::numbers::pi, 1E-3);
    EXPECT_EQ(neg, 0);
}

// The published winds of the test profile (eastward, northward knots).
TEST_F(LayerWinds, TestProfileAgainstPublishedWinds) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    ASSERT_TRUE(nimbo::testing::load_test_sounding("sharppy/test_profile_sounding.txt"));
    DEFINE_PARCEL(1, 0.0f);
    ASSERT_EQ(SNDBLK.lplvals.pres, 976);

    float bottom = 976, top = I_PRES(MSL(1000)), du, dv, dir, mag;
    WIND_SHEAR(bottom, top, du, dv, dir, mag);
    EXPECT_NEAR(-du, -2.625075, 1E-3);
    EXPECT_NEAR(-dv, 10.226726, 1E-3);
    EXPECT_NEAR(mag, std::hypot(du, dv), 1E-4);

    float pos, neg;
    const float srh =
        helicity(0, 3000, {10.5329157627f * 0.51479f, -7.86385969675f * 0.51479f}, &pos, &neg);
    EXPECT_NEAR(srh, 284.92, 1);
    EXPECT_NEAR(pos, 302.93, 1);
    EXPECT_NEAR(neg, -18.01, 1);

    // The peer averages 1 hPa steps, the library 21 levels: against the
    // peer within 1 (0.5) knot, against make_severe_reference.py's 21-level
    // means within 0.01.
    float u, v, s;
    bottom = 850, top = 250;
    MEAN_WIND(bottom, top, u, v, dir, s);
    EXPECT_NEAR(-u, 27.347, 1);
    EXPECT_NEAR(-v, 1.709, 1);
    EXPECT_NEAR(u, -26.4180, 0.01);
    EXPECT_NEAR(v, -2.1385, 0.01);
    EXPECT_NEAR(s, std::hypot(u, v), 1E-4);
    MEAN_WIND_NPW(bottom, top, u, v, dir, s);
    EXPECT_NEAR(-u, 31.831, 0.5);
    EXPECT_NEAR(-v, -0.410, 0.5);
    EXPECT_NEAR(u, -31.5444, 0.01);
    EXPECT_NEAR(v, 0.3677, 0.01);

    // The supercell motions: the second library's published non-parcel
    // values take the plain mean wind and the 0-6 km wind difference; the
    // published method takes the pressure-weighted mean and the shear
    // between the lowest and the top 500 m (checked on the first library's
    // published values below), 2 knots apart on this profile.
    float ru, rv, lu, lv;
    BUNKERS_STORM_MOTION(ru, rv, dir, s);
    BUNKERS_LEFT_MOTION(lu, lv, dir, s);
    EXPECT_NEAR(-ru, 10.533, 2.5);
    EXPECT_NEAR(-rv, -7.864, 2.5);
    EXPECT_NEAR(-lu, 20.925, 2.5);
    EXPECT_NEAR(-lv, 19.379, 2.5);

    // The Corfidi vectors: upshear and downshear.
    float up[4], down[4];
    CORFIDI_MCS_MOTION(down[0], down[1], down[2], down[3], up[0], up[1], up[2], up[3]);
    EXPECT_NEAR(-up[0], 34.598, 1.5);
    EXPECT_NEAR(-up[1], -17.610, 1.5);
    EXPECT_NEAR(-down[0], 64.319, 1.5);
    EXPECT_NEAR(-down[1], -16.946, 1.5);
}

// The supercell motions of the first library's published test (the
// Dodge City sounding, m/s): the pressure-weighted mean wind of the lowest
// 6 km and 7.5 m/s across the shear from the mean of its lowest 500 m to
// that of its top 500 m, within 0.3 knot.
TEST_F(LayerWinds, SupercellMotionsAsPublished) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    ASSERT_TRUE(nimbo::testing::load_test_sounding("metpy/may22_sounding.table.txt"));
    float ru, rv, lu, lv, dir, s;
    BUNKERS_STORM_MOTION(ru, rv, dir, s);
    BUNKERS_LEFT_MOTION(lu, lv, dir, s);
    constexpr float kKnot = 0.514444f; // m/s
    const float published[] = {2.062733f, 0.96246913f, 11.22554254f, 12.83861839f};
    const float ours[] = {-ru, -rv, -lu, -lv}; // eastward, northward knots
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(ours[k], published[k] / kKnot, 0.3) << k;
}

// A made-up profile: a west wind strengthening 1 knot per 10 hPa from 10
// knots at 1000 hPa, a parcel defined.
class LayerWindsMadeUp : public LayerWinds {
  protected:
    void SetUp() override {
        LayerWinds::SetUp();
        nimbo::testing::set_profile(
            1000, 200, 10, [](float p) { return 25 - (1000 - p) / 12; },
            [](float p) { return 15 - (1000 - p) / 10; }, 300,
            [](float p) {
                return std::array<float, 2>{270, 10 + (1000 - p) / 10};
            });
        DEFINE_PARCEL(1, 0.0f);
    }
    // The library's u of the west wind at p (UCOMP: minus its speed).
    static float u_at(float p) { return -(10 + (1000 - p) / 10); }
};

TEST_F(LayerWindsMadeUp, MeanWindLevelsAndDefaults) {
    float u, v, dir, spd;
    // Thinner than 20 hPa: the two ends, weighted by their pressures.
    float bottom = 1000, top = 990;
    MEAN_WIND(bottom, top, u, v, dir, spd);
    EXPECT_NEAR(u, (u_at(1000) * 1000 + u_at(990) * 990) / 1990, 1E-4);
    EXPECT_NEAR(v, 0, 1E-4);
    EXPECT_NEAR(dir, 270, 1E-3); // the direction the components point to
    MEAN_WIND_NPW(bottom, top, u, v, dir, spd);
    EXPECT_NEAR(u, (u_at(1000) + u_at(990)) / 2, 1E-4);
    // Upside down: the two ends as well.
    bottom = 500, top = 700;
    MEAN_WIND_NPW(bottom, top, u, v, dir, spd);
    EXPECT_NEAR(u, (u_at(500) + u_at(700)) / 2, 1E-4);
    // 21 levels 20 hPa apart: a wind linear in p has its weighted mean at
    // the weighted mean pressure.
    bottom = 1000, top = 600;
    MEAN_WIND(bottom, top, u, v, dir, spd);
    double sp = 0, sp2 = 0;
    for (int i = 0; i <= 20; ++i)
        sp += 1000 - 20 * i, sp2 += (1000 - 20 * i) * (1000.0 - 20 * i);
    EXPECT_NEAR(u, u_at(static_cast<float>(sp2 / sp)), 1E-3);
    MEAN_WIND_NPW(bottom, top, u, v, dir, spd);
    EXPECT_NEAR(u, u_at(800), 1E-3);

    // Default bounds: the current parcel's LFC and EL, written back.
    bottom = -1, top = -1;
    MEAN_WIND(bottom, top, u, v, dir, spd);
    EXPECT_EQ(bottom, SNDBLK.pclrec[kPclLfcPres]);
    EXPECT_EQ(top, SNDBLK.pclrec[kPclElPres]);
    ASSERT_TRUE(QC(bottom) && QC(top));

    // No parcel: nothing, whatever the bounds.
    SNDBLK.lplvals.flag = -9999;
    bottom = 1000, top = 600;
    MEAN_WIND(bottom, top, u, v, dir, spd);
    EXPECT_EQ(u, M);
    EXPECT_EQ(spd, M);
}

TEST_F(LayerWindsMadeUp, ShearDefaultsAndMissingWinds) {
    float du, dv, dir, mag;
    float bottom = 1000, top = 700;
    WIND_SHEAR(bottom, top, du, dv, dir, mag);
    EXPECT_NEAR(du, u_at(700) - u_at(1000), 1E-4);
    EXPECT_NEAR(mag, 30, 1E-4);

    // Defaults: the 0-1000 m mean wind to the wind 3000 m above ground.
    bottom = -1, top = -1;
    WIND_SHEAR(bottom, top, du, dv, dir, mag);
    EXPECT_EQ(bottom, 1000);
    EXPECT_EQ(top, I_PRES(MSL(3000)));
    float b = 1000, t = I_PRES(MSL(1000)), mu, mv, d, s;
    MEAN_WIND(b, t, mu, mv, d, s);
    EXPECT_NEAR(du, I_WNDU(top, 0) - mu, 1E-4);
    // ... which needs a parcel.
    SNDBLK.lplvals.flag = -9999;
    bottom = -1, top = -1;
    WIND_SHEAR(bottom, top, du, dv, dir, mag);
    EXPECT_EQ(du, M);
    EXPECT_EQ(mag, M);

    // Winds above 500 hPa only: no bottom wind, no shear; no winds at all:
    // every mean missing, never a number made of -9999.
    DEFINE_PARCEL(1, 0.0f);
    for (int i = 0; i < SNDBLK.count; ++i)
        if (SNDBLK.levels[static_cast<std::size_t>(i)][0] > 500)
            SNDBLK.levels[static_cast<std::size_t>(i)][4] = M;
    bottom = 1000, top = 400;
    WIND_SHEAR(bottom, top, du, dv, dir, mag);
    EXPECT_EQ(mag, M);
    MEAN_WIND(bottom, top, du, dv, dir, mag);
    EXPECT_NEAR(du, u_at(450), 1.5); // the levels with a wind
    for (int i = 0; i < SNDBLK.count; ++i)
        SNDBLK.levels[static_cast<std::size_t>(i)][5] = M;
    for (auto mean : {MEAN_WIND, MEAN_WIND_NPW}) {
        mean(bottom, top, du, dv, dir, mag);
        EXPECT_EQ(du, M);
        EXPECT_EQ(dv, M);
        EXPECT_EQ(dir, M);
    }
    float pos, neg;
    EXPECT_EQ(HELICITY(bottom, top, 270, 10, pos, neg), M);
    float ru, rv;
    BUNKERS_STORM_MOTION(ru, rv, dir, mag);
    EXPECT_EQ(ru, M);
    EXPECT_EQ(mag, M);
}

TEST_F(LayerWindsMadeUp, HelicityCases) {
    float pos, neg;
    // A straight hodograph through the storm motion: none.
    float lower = 0, upper = 3000;
    EXPECT_NEAR(HELICITY(lower, upper, 270, 30, pos, neg), 0, 1E-3);
    EXPECT_NEAR(pos, 0, 1E-3);

    // A storm moving with the wind at every level: 0 and both parts 0.
    nimbo::testing::set_profile(
        1000, 200, 50, [](float p) { return 25 - (1000 - p) / 12; },
        [](float p) { return 15 - (1000 - p) / 10; });
    EXPECT_EQ(HELICITY(lower, upper, 250, 20, pos, neg), 0);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(neg, 0);

    // Missing storm motion, empty profile.
    EXPECT_EQ(HELICITY(lower, upper, M, 20, pos, neg), M);
    EXPECT_EQ(pos, M);
    SNDBLK.count = 0;
    EXPECT_EQ(HELICITY(lower, upper, 250, 20, pos, neg), M);
}

TEST_F(LayerWinds, HelicityDefaultBoundsFromTheEffectiveSurface) {
    // Cool and dry below 850 hPa, a buoyant layer above: the effective
    // surface is the lowest level whose parcel has 50 J/kg.
    nimbo::testing::set_elevated_profile();
    const float esfc = ESFC(50);
    ASSERT_EQ(esfc, 850);
    float lower = -1, upper = -1, pos, neg;
    const float h = HELICITY(lower, upper, 200, 15, pos, neg);
    EXPECT_EQ(lower, AGL(I_HGHT(850, 0)));
    EXPECT_EQ(upper, AGL(I_HGHT(850, 0) + 3000));
    float l = lower, u = upper;
    EXPECT_EQ(HELICITY(l, u, 200, 15, pos, neg), h);

    // No parcel up to 500 hPa reaches 50 J/kg: a log line and nothing.
    for (int i = 0; i < SNDBLK.count; ++i)
        SNDBLK.levels[static_cast<std::size_t>(i)][3] = -60;
    EXPECT_EQ(ESFC(50), M);
    lower = 0, upper = -1;
    nimbo::runlog::clear_captured();
    EXPECT_EQ(HELICITY(lower, upper, 200, 15, pos, neg), M);
    EXPECT_EQ(neg, M);
    EXPECT_TRUE(
        nimbo::runlog::captured_contains("helicity: effective surface not found in sounding."));
}

TEST_F(LayerWindsMadeUp, RoutinesWithoutCaller) {
    // The storm-relative mean: the mean wind less the storm motion.
    float bottom = 1000, top = 800, u, v, dir, spd, mu, mv;
    SR_WIND(bottom, top, 270, 20, u, v, dir, spd);
    MEAN_WIND(bottom, top, mu, mv, dir, spd);
    EXPECT_NEAR(u, mu + 20, 1E-4);
    EXPECT_NEAR(v, 0, 1E-4);
    bottom = -1, top = -1;
    SR_WIND(bottom, top, 270, 20, u, v, dir, spd);
    EXPECT_EQ(bottom, 1000);
    EXPECT_EQ(top, I_PRES(MSL(3000)));

    // The strongest wind of the lowest 300 hPa lies at its top.
    float p;
    bottom = -1, top = -1;
    EXPECT_NEAR(MAX_WIND(p, dir, spd, bottom, top), -u_at(700), 1E-4);
    EXPECT_EQ(p, 700);
    EXPECT_EQ(top, 700);

    // Veering with height is warm advection: the mean temperature (K) x
    // 0.14678898 x (v du - u dv) / dz in m/s, from the layer mean wind and
    // shear.
    nimbo::testing::set_profile(
        1000, 200, 10, [](float p) { return 25 - (1000 - p) / 12; },
        [](float p) { return 15 - (1000 - p) / 10; }, 300,
        [](float p) {
            return std::array<float, 2>{180 + (1000 - p) / 4, 20};
        });
    float adv;
    bottom = -1, top = -1;
    const float a = ADVECTION_LAYER(adv, bottom, top);
    EXPECT_EQ(a, adv);
    EXPECT_GT(a, 0);
    float out, lb = 1000, lt = 900, du, dv;
    const float tk = MEAN_TEMP(out, lb, lt) + 273.15f;
    lb = 1000, lt = 900;
    MEAN_WIND(lb, lt, mu, mv, dir, spd);
    lb = 1000, lt = 900;
    WIND_SHEAR(lb, lt, du, dv, dir, spd);
    const double k = 0.51479 * 0.51479;
    EXPECT_NEAR(a, tk * 0.14678898 * (mv * du - mu * dv) * k / (I_HGHT(900, 0) - I_HGHT(1000, 0)),
                1E-3 * std::fabs(a));

    // A warmer surface mixes the levels below its potential temperature.
    set_levels({{1000, 100, 20, 10, 0, 0}, {950, 540, 18, 8, 0, 0}, {900, 1000, 20, 5, 0, 0}});
    ADJBNDRYLAYER(24);
    EXPECT_NEAR(SNDBLK.levels[0][2], 24, 1E-4);
    EXPECT_NEAR(SNDBLK.levels[1][2], 297.15 / std::pow(1000 / 950.0, 0.286) - 273.15, 1E-3);
    EXPECT_EQ(SNDBLK.levels[2][2], 20); // already warmer in potential temperature
}

} // namespace

} // namespace layer_winds_test
