// Composite severe-weather parameters: their terms on the published cases,
// the test soundings against the peers and against the ingredients the
// library itself reports, the downdraft composite's record, and the
// robustness case.
#include <array>
#include <cmath>
#include <gtest/gtest.h>

#include "core/grid/missing.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "severe_profiles.h"
#include "sounding/params/access.h"
#include "sounding/params/composite_terms.h"
#include "sounding/params/composites.h"
#include "sounding/params/dcape.h"
#include "sounding/params/define.h"
#include "sounding/params/parcel.h"
#include "sounding/params/stats.h"
#include "sounding/params/storm.h"
#include "sounding/params/wetbulb.h"
#include "sounding/params/winds.h"
#include "sounding/records.h"

namespace composites_test {

namespace {

using namespace nimbo::snd;
using nimbo::SNDBLK;
constexpr float M = -9999.0f;

class Composites : public nimbo::testing::NimboTest {
  protected:
    static const nimbo::PclRec& lift(int16_t code, float arg) {
        DEFINE_PARCEL(code, arg);
        nimbo::LplVals& l = SNDBLK.lplvals;
        float b = -1, t = -1;
        PARCEL(b, t, l.pres, l.temp, l.dwpt, SNDBLK.pclrec);
        return SNDBLK.pclrec;
    }
    static float height(float p) { return AGL(I_HGHT(p, 0)); }
    static float shear(float bottom, float top) {
        float du, dv, dir, mag;
        WIND_SHEAR(bottom, top, du, dv, dir, mag);
        return mag;
    }
    static float helicity(float lower, float upper, float dir, float spd) {
        float pos, neg;
        return HELICITY(lower, upper, dir, spd, pos, neg);
    }
    static float psfc() { return SNDBLK.levels[static_cast<std::size_t>(SFC())][0]; }
};

TEST_F(Composites, Terms) {
    // Supercell: 2000 J/kg, 40 knots, 100 m²/s² give 2 x 1 x 2; below 20
    // knots nothing; from 40 knots up the shear counts 1.
    EXPECT_FLOAT_EQ(supercell_composite(2000, 40, 100), 4);
    EXPECT_EQ(supercell_composite(2000, 19, 100), 0);
    EXPECT_FLOAT_EQ(supercell_composite(2000, 60, 100), 4);
    EXPECT_FLOAT_EQ(supercell_composite(2000, 30, 100), 3);
    EXPECT_EQ(supercell_composite(M, 40, 100), M);
    // LCL, shear and CIN terms at their corners.
    struct Term {
        float (*f)(float);
        float x, expected;
    };
    const Term terms[] = {
        {lcl_term, 2000, 0},
        {lcl_term, 1000, 1},
        {lcl_term, 1500, 0.5f},
        {lcl_term, 2500, 0},
        // Knots in, weighed in m/s: 12.65 m/s just over the 12.5 m/s
        // cut-off counts (it is under 25 knots), 30 m/s counts 1.5.
        {tornado_shear_term, 12.4f / 0.514444f, 0},
        {tornado_shear_term, 12.65f / 0.514444f, 0.6325f},
        {tornado_shear_term, 29.9f / 0.514444f, 1.495f},
        {tornado_shear_term, 60, 1.5f},
        {cin_term, -125, 0.5f},
        {cin_term, -50, 1},
        {cin_term, -200, 0},
        {cin_term, -201, 0},
    };
    for (const Term& t : terms)
        EXPECT_FLOAT_EQ(t.f(t.x), t.expected) << t.x;
    // The fixed-layer composite of a 2500 m LCL is 0; never below 0.
    EXPECT_EQ(tornado_composite(3000, 1500, 2500, 50, 300), 0);
    EXPECT_EQ(tornado_composite(3000, 1500, 500, 50, -300), 0);
    EXPECT_FLOAT_EQ(tornado_composite(3000, 1500, 500, 20 / 0.514444f, 150), 2);
    // The 0-3 km composite: an LCL of 500 m counts 1.07; no CAPE, nothing.
    EXPECT_NEAR(tc_composite(1000, 23, 40, 500), 1.0714, 1E-4);
    EXPECT_EQ(tc_composite(0, 60, 400, 500), 0);
    EXPECT_EQ(tc_composite(1000, M, -400, 500), 0);
    // The downdraft composite: above 5, or without a DCAPE or LCL, missing.
    EXPECT_FLOAT_EQ(cb_composite(1000, 20, 10, 1000, 100), 2);
    EXPECT_EQ(cb_composite(1000, 20, 10, 100, 100), nimbo::GMISS);
    EXPECT_EQ(cb_composite(M, 20, 10, 1000, 100), nimbo::GMISS);
    EXPECT_EQ(cb_composite(1000, 20, 10, 0, 100), nimbo::GMISS);
    EXPECT_EQ(cb_composite(1000, 20, 10, 1000, 0), nimbo::GMISS);
    EXPECT_EQ(cb_composite(1000, 20, 10, -50, 100), nimbo::GMISS);
    // The energy-helicity index.
    EXPECT_FLOAT_EQ(EHI(1000, 160), 1);
    EXPECT_EQ(EHI(M, 160), M);
}

// The library's composites on the test soundings: with each peer's own
// right mover against that peer (the first takes the published motion, the
// library's own; the second its effective-layer motion), and exactly
// against the ingredients they report.
TEST_F(Composites, TestSoundings) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    struct Case {
        const char* file;
        float first_fixed;          // the first peer's fixed-layer composite
        float fixed;                // the second peer's (its parcel lift)
        float scp;                  // the second peer's supercell composite (-1: not compared)
        std::array<float, 2> mover; // the second peer's right mover (eastward, northward knots)
        float stp_cin; // its effective-layer composite with the CIN term (-1: not compared)
    };
    const Case cases[] = {
        {"sharppy/14061619.OAX", 12.54f, 13.11f, 60.91f, {19.48f, 19.04f}, 13.873f},
        {"metpy/may22_sounding.table.txt", 2.469f, 2.82f, 15.67f, {4.539f, 1.392f}, 0.127f},
        {"metpy/may4_sounding.table.txt", 2.668f, 3.12f, -1, {20.84f, 16.55f}, -1},
        {"metpy/20110522_OUN_12Z.table.txt", 4.706f, 6.10f, 30.24f, {32.24f, 4.665f}, 3.245f},
        {"metpy/jan20_sounding.table.txt", 0, 0, -1, {18.49f, -35.64f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(nimbo::testing::load_test_sounding(c.file));
        // The second peer's mover as the library takes a motion: the
        // direction it comes from and its speed.
        const float peer_dir =
            std::fmod(std::atan2(-c.mover[0], -c.mover[1]) * 57.29578f + 360.0f, 360.0f);
        const float peer_spd = std::hypot(c.mover[0], c.mover[1]);
        EXPECT_NEAR(SIGTORN_FIXED(peer_dir, peer_spd), c.fixed, 0.1 * c.fixed);
        // The effective-layer composite with the CIN term as published:
        // within 0.1.
        if (c.stp_cin >= 0) {
            EXPECT_NEAR(SIGTORN_CIN(peer_dir, peer_spd), c.stp_cin, 0.1);
        }
        if (c.scp > 0) {
            float h;
            DEFINE_PARCEL(0, 300.0f);
            EXPECT_NEAR(FSCP(peer_dir, peer_spd, h), c.scp, 0.25 * c.scp);
        }
        float u, v, dir, spd;
        BUNKERS_STORM_MOTION(u, v, dir, spd);

        // The first peer lifts without the virtual temperature, and its
        // CAPE runs some 8 % under the library's (the second peer's, met
        // within 10 % above): within 15 % of it.
        const float fixed = SIGTORN_FIXED(dir, spd);
        EXPECT_NEAR(fixed, c.first_fixed, 0.15 * c.first_fixed);
        const nimbo::PclRec sb = lift(1, 0);
        const float own = tornado_composite(
            std::max(sb[kPclCape], 0.0f), 1500, height(sb[kPclLclPres]),
            shear(psfc(), I_PRES(MSL(6000))), std::max(helicity(0, 1000, dir, spd), 0.0f));
        EXPECT_NEAR(fixed, own, 0.005 * own);

        // The supercell composite of the most unstable parcel: its CAPE, the
        // largest shear to 40-60 % of its depth, the effective helicity.
        DEFINE_PARCEL(0, 300.0f);
        float h;
        const float scp = FSCP(dir, spd, h);
        const nimbo::PclRec mu = lift(0, 300);
        float s = M;
        const float hb = height(mu[kPclStartPres]), depth = height(mu[kPclElPres]) - hb;
        if (QC(mu[kPclElPres]))
            for (float f : {0.4f, 0.5f, 0.6f})
                s = std::max(s, shear(mu[kPclStartPres], I_PRES(MSL(hb + f * depth))));
        if (s < 0) s = shear(psfc(), I_PRES(MSL(6000))); // no EL (may4): the lowest 6 km
        float pb, pt, b, t, dp, dz;
        EFFECTIVE_INFLOW_LAYER(100, -250, pb, pt, b, t, dp, dz);
        EXPECT_EQ(h, QC(pb) ? helicity(height(pb), height(pt), dir, spd) : 0);
        EXPECT_NEAR(scp, supercell_composite(mu[kPclCape], s, h), 1E-4 * std::fabs(scp));

        // The downdraft composite leaves the mixed-layer parcel in PCLREC,
        // its DCAPE in field 14.
        const float cb = CB_SIGTOR();
        const nimbo::PclRec ml = SNDBLK.pclrec;
        float source, t_down;
        EXPECT_EQ(ml[kPclDcape], DCAPE(source, t_down));
        EXPECT_EQ(ml[kPclStartPres], psfc());
        EXPECT_EQ(lift(2, 100), ml); // the same parcel, lifted again
        EXPECT_EQ(cb, cb_composite(ml[kPclCape], shear(psfc(), I_PRES(MSL(6000))) * 0.514f,
                                   shear(psfc(), I_PRES(MSL(1000))) * 0.514f, ml[kPclDcape],
                                   height(ml[kPclLclPres])));
    }
}

TEST_F(Composites, EffectiveLayerCompositesOnMay22) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    ASSERT_TRUE(nimbo::testing::load_test_sounding("metpy/may22_sounding.table.txt"));
    float u, v, dir, spd;
    BUNKERS_STORM_MOTION(u, v, dir, spd);
    // The effective-layer composites take the 100 hPa mixed-layer parcel:
    // its CIN of -188 J/kg weighs (-188 + 200) / 150.
    const nimbo::PclRec ml = lift(2, 100);
    ASSERT_NEAR(ml[kPclCin], -188, 10);
    DEFINE_PARCEL(1, 0.0f);
    const float stp = SIGTORN(dir, spd);
    nimbo::SNDDBG = true;
    const float with_cin = SIGTORN_CIN(dir, spd);
    EXPECT_FALSE(nimbo::SNDDBG);
    EXPECT_GT(stp, 0);
    // The published form: the effective bulk wind difference from the
    // inflow base (the ground here) to half the most unstable parcel's
    // equilibrium level height, in m/s over 20, and the effective helicity.
    float pb, pt, b, t, dp, dz;
    EFFECTIVE_INFLOW_LAYER(100, -250, pb, pt, b, t, dp, dz);
    ASSERT_EQ(b, 0);
    const float ebwd = shear(pb, I_PRES(MSL(0.5f * height(lift(0, 300)[kPclElPres])))) * 0.514444f;
    ASSERT_GT(ebwd, 12.5f);
    ASSERT_LT(ebwd, 30.0f);
    const float published = ml[kPclCape] / 1500 * lcl_term(height(ml[kPclLclPres])) * ebwd / 20 *
                            helicity(b, t, dir, spd) / 150 * cin_term(ml[kPclCin]);
    EXPECT_NEAR(with_cin, published, 1E-3 * published);
    float h;
    const float scp = FSCP(dir, spd, h);

    // Whatever parcel is in force, none included, the composites are the same.
    SNDBLK.lplvals.flag = -9999;
    SNDBLK.lplvals.pres = SNDBLK.lplvals.temp = SNDBLK.lplvals.dwpt = M;
    EXPECT_EQ(FSCP(dir, spd, h), scp);
    EXPECT_EQ(SIGTORN(dir, spd), stp);
    EXPECT_EQ(SIGTORN_CIN(dir, spd), with_cin);
    EXPECT_EQ(SNDBLK.lplvals.flag, -9999);

    // The downdraft composite's line under the sounding debug switch.
    nimbo::TRCFLG = true;
    nimbo::SNDDBG = true;
    CB_SIGTOR();
    nimbo::TRCFLG = false;
    EXPECT_TRUE(nimbo::runlog::captured_contains("QX-CB_sigtor: cape,shr6,shr1,dcapeval,lclh = "));
    EXPECT_TRUE(nimbo::runlog::captured_contains("QX-CB_sigtor end "));
}

// Dew points missing above 600 hPa: every routine ends with a number or
// the missing value.
TEST_F(Composites, MissingDewPointsAloft) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    ASSERT_TRUE(nimbo::testing::load_test_sounding("metpy/dec9_sounding.table.txt"));
    const auto sound = [](float x) { return std::isfinite(x) && (QC(x) || x == M); };
    DEFINE_PARCEL(1, 0.0f);
    float u, v, dir, spd, a, b, c, d, e, f, g, h;
    BUNKERS_STORM_MOTION(u, v, dir, spd);
    for (float x : {u, v, dir, spd})
        EXPECT_TRUE(sound(x)) << x;
    BUNKERS_LEFT_MOTION(a, b, c, d);
    CORFIDI_MCS_MOTION(e, f, g, h, a, b, c, d);
    for (float x : {a, b, c, d, e, f, g, h})
        EXPECT_TRUE(sound(x)) << x;
    EFFECTIVE_INFLOW_LAYER(100, -250, a, b, c, d, e, f);
    for (float x : {a, b, c, d, e, f})
        EXPECT_TRUE(sound(x)) << x;
    float lower = -1, upper = -1;
    EXPECT_TRUE(sound(HELICITY(lower, upper, dir, spd, a, b)));
    EXPECT_TRUE(sound(a) && sound(b));
    lower = 0, upper = 3000;
    EXPECT_TRUE(sound(HELICITY(lower, upper, dir, spd, a, b)));
    lower = -1, upper = -1;
    WIND_SHEAR(lower, upper, a, b, c, d);
    for (float x : {a, b, c, d})
        EXPECT_TRUE(sound(x)) << x;
    lower = -1, upper = -1;
    MEAN_WIND(lower, upper, a, b, c, d);
    MEAN_WIND_NPW(lower, upper, e, f, g, h);
    for (float x : {a, b, c, d, e, f, g, h})
        EXPECT_TRUE(sound(x)) << x;
    EXPECT_TRUE(sound(DCAPE(a, b)) && sound(a) && sound(b));
    lower = -1, upper = -1;
    EXPECT_TRUE(sound(MEAN_THETAE(lower, upper)));
    EXPECT_TRUE(sound(WB_LVL(0, a)));
    EXPECT_TRUE(sound(ESFC(50)));
    lower = 500, upper = 300;
    EXPECT_TRUE(sound(MEAN_TEMP(a, lower, upper)));
    for (float x : {FSCP(dir, spd, a), a, SIGTORN(dir, spd), SIGTORN_CIN(dir, spd),
                    SIGTORN_FIXED(dir, spd), SIGTORN_TC(dir, spd), SIGTORN_TEST(dir, spd)})
        EXPECT_TRUE(sound(x)) << x;
    const float cb = CB_SIGTOR();
    EXPECT_TRUE(sound(cb) || cb == nimbo::GMISS);
}

} // namespace

} // namespace composites_test
