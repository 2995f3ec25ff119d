// The lid analysis of a sounding column: moisture break, warm layer, the
// elevated mixed layer and the lid strength index.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "columns.h"
#include "sounding/analysis/lid_eml.h"
#include "sounding/library/humidity.h"

namespace {

constexpr float kNone = 9.9E31f;

// Moist to 850 hPa, a humidity break and warm nose at 850-800 hPa, dry
// adiabatic (theta 312.4 K) from 800 to 550 hPa, stable above.
struct Column {
    std::vector<float> p{1000, 950, 900, 850, 800, 750, 700, 650, 600, 550, 500, 400, 300, 250};
    std::vector<float> z{100,  550,  1000, 1480, 1990, 2530, 3110,
                         3730, 4400, 5130, 5920, 7700, 9900, 11200};
    std::vector<float> t{26, 22, 19, 16, 20, 14.6f, 9.0f, 3.1f, -3.2f, -9.8f, -14, -25, -40, -50};
    std::vector<float> td{22, 19, 17, 14, -2, -5, -9, -14, -20, -30, -35, -45, -55, -65};
    LidResults run() {
        LidResults r;
        CALCLIDEML(p, t, td, z, static_cast<int32_t>(p.size()), r);
        return r;
    }
};

void expect_all_missing(const LidResults& r) {
    const float* f = &r.PRHB;
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(f[i], kNone) << i;
    for (float v : {r.HEML, r.THKEML, r.AVGTHTEEML, r.INVLSI, r.LSILT, r.LSIBT})
        EXPECT_EQ(v, kNone);
}

TEST(LidAnalysis, ElevatedMixedLayerSounding) {
    Column c;
    const LidResults r = c.run();
    // By hand: the break 850-800 (RH 88 -> 23 %), the warm level 800 hPa,
    // the temperature falls again at 750; the EML climbs the dry adiabat to
    // 550 hPa, where the layer to 500 (5.8) and the one above (5.3) are
    // stable.
    EXPECT_NEAR(r.PRHB, 800, 0.1f);
    EXPECT_NEAR(r.HRHB, 1990, 1);
    EXPECT_NEAR(r.PBINV, 800, 0.1f);
    EXPECT_NEAR(r.HBINV, 1990, 1);
    EXPECT_NEAR(r.PTINV, 750, 0.1f);
    EXPECT_NEAR(r.HTINV, 2530, 1);
    EXPECT_NEAR(r.THKINV, 540, 1);
    EXPECT_NEAR(r.TBINV, 20, 0.05f);
    EXPECT_NEAR(r.TTINV, 14.6f, 0.05f);
    EXPECT_NEAR(r.TDIFINV, 5.4f, 0.05f);
    EXPECT_NEAR(r.THTATINV, 312.459f, 0.05f);
    EXPECT_NEAR(r.THTABINV, 312.412f, 0.05f);
    EXPECT_NEAR(r.RHBINV, 23, 1.5f);
    EXPECT_EQ(r.EMLFLG, 1);
    EXPECT_NEAR(r.HEML, 550, 0.1f);
    EXPECT_NEAR(r.THKEML, 250, 0.1f);
    EXPECT_NEAR(r.AVGTHTEEML, 39.273f, 0.05f);
    // The lid term: the warm nose's saturated wet-bulb potential temperature
    // above the boundary layer's; the buoyancy term at 500 hPa is negative.
    EXPECT_GT(r.LSILT, 0);
    EXPECT_LT(r.LSIBT, 0);
    EXPECT_FLOAT_EQ(r.INVLSI, r.LSILT + r.LSIBT);
    // T(1) > T(2): the profile comes back as it went in.
    EXPECT_EQ(c.t, Column{}.t);
    EXPECT_EQ(c.td, Column{}.td);
}

// The 22 results on two test soundings against the table that
// make_lid_reference.py computes from the definitions.
TEST(LidAnalysis, TableOfTheDefinitions) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    std::ifstream in(std::string(NIMBO_TEST_DIR) + "/sounding/data/lid_reference.csv");
    ASSERT_TRUE(in);
    std::map<std::string, LidResults> done;
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream ss(line);
        std::string name, result, value;
        std::getline(ss, name, ',');
        std::getline(ss, result, ',');
        std::getline(ss, value);
        if (!done.count(name)) {
            auto s = nimbo::testing::sounding_columns(name);
            CALCLIDEML(s.p, s.t, s.td, s.z, static_cast<int32_t>(s.p.size()), done[name]);
        }
        const LidResults& r = done[name];
        const std::map<std::string, float> got = {{"PRHB", r.PRHB},
                                                  {"HRHB", r.HRHB},
                                                  {"PBINV", r.PBINV},
                                                  {"HBINV", r.HBINV},
                                                  {"PTINV", r.PTINV},
                                                  {"HTINV", r.HTINV},
                                                  {"TBINV", r.TBINV},
                                                  {"TTINV", r.TTINV},
                                                  {"RHBINV", r.RHBINV},
                                                  {"RHTINV", r.RHTINV},
                                                  {"THTATINV", r.THTATINV},
                                                  {"THTABINV", r.THTABINV},
                                                  {"THKINV", r.THKINV},
                                                  {"TDIFINV", r.TDIFINV},
                                                  {"RHDIFINV", r.RHDIFINV},
                                                  {"EMLFLG", static_cast<float>(r.EMLFLG)},
                                                  {"HEML", r.HEML},
                                                  {"THKEML", r.THKEML},
                                                  {"AVGTHTEEML", r.AVGTHTEEML},
                                                  {"INVLSI", r.INVLSI},
                                                  {"LSILT", r.LSILT},
                                                  {"LSIBT", r.LSIBT}};
        ASSERT_TRUE(got.count(result)) << result;
        const float expected = std::stof(value);
        EXPECT_NEAR(got.at(result), expected, 0.001f + 1E-6f * std::fabs(expected))
            << name << " " << result;
        ++rows;
    }
    EXPECT_EQ(rows, 2 * 22);
}

// The moisture break's edge: from a relative humidity of exactly 30 %, a
// fall of exactly 0.87 % per hPa is a break, one a float step less is not.
TEST(LidAnalysis, BreakEdge) {
    const auto rh_of = [](float t, float td) { return HUM(t, td); };
    // The lowest dew point at t whose humidity is at least rh.
    const auto dew_point = [&](float t, float rh) {
        float lo = -80, hi = t;
        while (lo < hi) {
            float mid = lo + 0.5f * (hi - lo);
            if (mid == hi) mid = lo;
            if (rh_of(t, mid) < rh)
                lo = std::nextafter(mid, hi);
            else
                hi = mid;
        }
        return lo;
    };
    // A temperature near t and a dew point there whose humidity is exactly rh.
    const auto exact = [&](float t, float rh, float& te, float& td) {
        for (int k = 0; k < 200; ++k) {
            te = t + 0.01f * static_cast<float>(k);
            td = dew_point(te, rh);
            if (rh_of(te, td) == rh) return true;
        }
        return false;
    };
    // The level above 850 hPa and the humidity there whose fall from 30 % is
    // 0.87 % per hPa as the search computes it.
    float dp = 0, rhb = 0;
    for (float d = 2; d <= 20 && dp == 0; ++d)
        for (float r = 30 - 0.87f * d - 1E-4f; r < 30 - 0.87f * d + 1E-4f;
             r = std::nextafter(r, 100.0f))
            if ((30.0f - r) / d == 0.87f) {
                dp = d;
                rhb = r;
                break;
            }
    ASSERT_GT(dp, 0);
    // Slowly drying to exactly 30 % at 850 hPa, then the break; the warm nose
    // at 800 hPa above it.
    Column c;
    c.p = {1000, 950, 900, 850, 850 - dp, 800, 750, 700, 650, 600, 550, 500, 400, 300, 250};
    c.z = {100,  550,  1000, 1480, 1480 + 9 * dp, 1990, 2530, 3110,
           3730, 4400, 5130, 5920, 7700,          9900, 11200};
    c.t = {26, 22, 19, 16, 15.8f, 20, 14.6f, 9.0f, 3.1f, -3.2f, -9.8f, -14, -25, -40, -50};
    c.td = {dew_point(26, 33),
            dew_point(22, 32),
            dew_point(19, 31),
            0,
            0,
            -2,
            -5,
            -9,
            -14,
            -20,
            -30,
            -35,
            -45,
            -55,
            -65};
    ASSERT_TRUE(exact(16, 30, c.t[3], c.td[3]));
    ASSERT_TRUE(exact(15.8f, rhb, c.t[4], c.td[4]));
    ASSERT_EQ(rh_of(c.t[3], c.td[3]), 30.0f);
    ASSERT_EQ(rh_of(c.t[4], c.td[4]), rhb);
    Column edge = c;
    EXPECT_EQ(edge.run().PRHB, 850 - dp);
    // A little moister above 850 hPa: no break anywhere.
    float above = rhb;
    for (int k = 0; k < 1000 && above == rhb; ++k) {
        c.td[4] = std::nextafter(c.td[4], 100.0f);
        above = rh_of(c.t[4], c.td[4]);
    }
    ASSERT_LT((30.0f - above) / dp, 0.87f);
    EXPECT_EQ(c.run().PRHB, kNone);
}

TEST(LidAnalysis, CoolingSoundingAndNoCarryOver) {
    Column c;
    const LidResults first = c.run();
    ASSERT_EQ(first.EMLFLG, 1);
    // The same result holder for a column cooling everywhere: every result
    // back to the presets, flag 4.
    Column cool;
    for (std::size_t i = 0; i < cool.t.size(); ++i) {
        cool.t[i] = 26 - 0.11f * (1000 - cool.p[i]);
        cool.td[i] = cool.t[i] - 3;
    }
    LidResults r = first;
    CALCLIDEML(cool.p, cool.t, cool.td, cool.z, static_cast<int32_t>(cool.p.size()), r);
    EXPECT_EQ(r.EMLFLG, 4);
    for (float v :
         {r.PRHB, r.PBINV, r.PTINV, r.HBINV, r.TBINV, r.THKINV, r.HEML, r.THKEML, r.AVGTHTEEML})
        EXPECT_EQ(v, kNone);
    // The strength index is still formed for a column spanning 500-300 hPa.
    EXPECT_TRUE(std::isfinite(r.INVLSI));
}

TEST(LidAnalysis, StrengthIndexRewritesOnlyTheWarmingSurfaceLayer) {
    Column c;
    c.t[0] = 20; // 1000 hPa cooler than 950: warming up to 950, cooling above
    c.td[0] = 18;
    const Column before = c;
    float lsi, lt, bt;
    SNDLSI(static_cast<int32_t>(c.p.size()), c.p, c.t, c.td, 1, 800, 800, lsi, lt, bt);
    const float dry = (22 + 273.15f) * std::pow(1000.0f / 950.0f, 0.2857143f) - 273.15f;
    EXPECT_NEAR(c.t[0], dry, 0.01f);
    EXPECT_NEAR(c.td[0], 18 + (dry - 20) / 2, 0.01f);
    for (std::size_t i = 1; i < c.t.size(); ++i) {
        EXPECT_EQ(c.t[i], before.t[i]);
        EXPECT_EQ(c.td[i], before.td[i]);
    }
}

TEST(LidAnalysis, MixedLayerStability) {
    // Potential temperature 310 K at 800 hPa; the first layer to 790 hPa
    // warms by dtheta, the rest is dry adiabatic to 600 hPa, stable above.
    auto run = [](float dtheta, float p2) {
        std::vector<float> p{800, p2, 700, 650, 600, 500, 400};
        std::vector<float> th{310,          310 + dtheta, 310 + dtheta, 310 + dtheta,
                              310 + dtheta, 320 + dtheta, 330 + dtheta};
        std::vector<float> t, td;
        for (std::size_t i = 0; i < p.size(); ++i) {
            t.push_back(th[i] * std::pow(p[i] / 1000.0f, 0.2857143f) - 273.16f);
            td.push_back(t.back() - 20);
        }
        int32_t flag;
        float heml, thk, avg;
        SNDEML(p, t, td, 800, 800, 50, static_cast<int32_t>(p.size()), flag, heml, thk, avg);
        return std::array<float, 2>{static_cast<float>(flag), heml};
    };
    EXPECT_EQ(run(1.45f, 790)[1], 600.0f); // within 1.5 K: stability 0
    EXPECT_EQ(run(-1.45f, 790)[1], 600.0f);
    EXPECT_EQ(run(3.0f, 790)[0], 2.0f); // very stable first layer: none
    // Between 4.5 and 7 over a thin first layer, passed over; over more
    // than 50 hPa, no EML.
    EXPECT_EQ(run(2.5f, 760)[1], 600.0f);
    EXPECT_EQ(run(6.0f, 700)[0], 2.0f);
    // No level at the base pressure.
    int32_t flag;
    float heml, thk, avg;
    const std::vector<float> p{800, 700}, t{10, 5}, td{0, -5};
    SNDEML(p, t, td, 400, 400, 50, 2, flag, heml, thk, avg);
    EXPECT_EQ(flag, 2);
    EXPECT_EQ(heml, kNone);
}

TEST(LidAnalysis, BadColumnsKeepThePresets) {
    Column c;
    LidResults r = c.run();
    for (int n : {0, 1}) {
        Column d;
        CALCLIDEML(d.p, d.t, d.td, d.z, n, r);
        EXPECT_EQ(r.EMLFLG, 4);
        expect_all_missing(r);
    }
    Column m;
    m.t[0] = -9999;
    CALCLIDEML(m.p, m.t, m.td, m.z, static_cast<int32_t>(m.p.size()), r);
    expect_all_missing(r);
    Column g;
    for (float& v : g.t)
        v = kNone;
    CALCLIDEML(g.p, g.t, g.td, g.z, static_cast<int32_t>(g.p.size()), r);
    expect_all_missing(r);
    // Not spanning 500-300 hPa.
    Column s;
    s.p.resize(10), s.t.resize(10), s.td.resize(10), s.z.resize(10);
    CALCLIDEML(s.p, s.t, s.td, s.z, 10, r);
    expect_all_missing(r);
}

} // namespace
