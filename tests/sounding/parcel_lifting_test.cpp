// Lifting parcels through the sounding block: the test soundings against
// the values published with them and an independent pseudo-adiabat, the
// edge cases of the ascent on made-up profiles, the layer mean wind and the
// bulk Richardson number, the isotherm levels and the sounding reader.
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

#include "kit/runlog.h"
#include "kit/trace.h"
#include "sounding/library/saturated.h"
#include "sounding/params/access.h"
#include "sounding/params/define.h"
#include "sounding/params/parcel.h"
#include "sounding/params/thermo.h"
#include "sounding/params/winds.h"
#include "sounding/records.h"
#include "sounding_block.h"

namespace parcel_lifting_test {

namespace {

using namespace nimbo::snd;
using nimbo::SNDBLK;
using nimbo::testing::set_levels;
using nimbo::testing::set_profile;
constexpr float M = -9999.0f;

class ParcelLifting : public nimbo::testing::NimboTest {
  protected:
    // DEFINE_PARCEL then PARCEL, as the convective analysis calls them.
    float lift(int16_t code, float arg) {
        DEFINE_PARCEL(code, arg);
        nimbo::LplVals& l = SNDBLK.lplvals;
        float bottom = -1, top = -1;
        return PARCEL(bottom, top, l.pres, l.temp, l.dwpt, SNDBLK.pclrec);
    }
    float lift_from(float p, float t, float td) {
        float bottom = -1, top = -1;
        return PARCEL(bottom, top, p, t, td, SNDBLK.pclrec);
    }
    const nimbo::PclRec& rec() const { return SNDBLK.pclrec; }
    static float agl(float p) { return QC(p) ? AGL(I_HGHT(p, 0)) : M; }
};

// The parcel lifted from 1000 hPa, 24 C, saturated: dry below its
// condensation level, then the saturated adiabat.
float parcel_curve(float p) {
    return WETLIFT(1000, 24, p);
}

// Environment 2 K cooler than that parcel above a saturated surface, a
// bump of `bump` kelvin at pressure `at`.
void unstable_profile(float ptop = 150, float at = 0, float bump = 0, float wind_speed = -1) {
    set_profile(
        1000, ptop, 25,
        [=](float p) { return p >= 1000 ? 24.0f : parcel_curve(p) - 2 + (p == at ? bump : 0); },
        [](float p) { return p >= 1000 ? 24.0f : parcel_curve(p) - 12; }, 300,
        [=](float p) {
            return std::array<float, 2>{250.0f,
                                        wind_speed >= 0 ? wind_speed : 10 + (1000 - p) / 20};
        });
}

// The published values of the test soundings' parcels (surface: CAPE, CIN,
// LCL, LFC, EL in m above ground, the 500 hPa value; mixed layer: CAPE,
// CIN).
struct Published {
    const char* file;
    float cape, cin, lcl, lfc, el, li, ml_cape, ml_cin;
};

TEST_F(ParcelLifting, TestSoundingsAgainstPublishedValues) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const Published table[] = {
        {"sharppy/14061619.OAX", 5769, -0.6f, 513, 613, 13883, -13.81f, 4206, -59},
        {"metpy/may22_sounding.table.txt", 2947, -87.6f, 887, 2357, 12651, -6.77f, 1709, -189},
        {"metpy/may4_sounding.table.txt", 2571, -44.2f, 423, 2093, M, -9.69f, 2327, -60},
        {"metpy/20110522_OUN_12Z.table.txt", 3413, -138.1f, 153, 2093, 12060, -7.89f, 3563, -110},
    };
    for (const Published& s : table) {
        SCOPED_TRACE(s.file);
        ASSERT_TRUE(nimbo::testing::load_test_sounding(s.file));
        // The published lift: within 0.2 % of the CAPE (the energies take
        // g as 9.8, the published 9.80665).
        const float cape = lift(1, 0);
        EXPECT_NEAR(cape, s.cape, 0.002f * s.cape);
        EXPECT_NEAR(rec()[kPclCin], s.cin, 10);
        EXPECT_NEAR(agl(rec()[kPclLclPres]), s.lcl, 25);
        EXPECT_NEAR(agl(rec()[kPclLfcPres]), s.lfc, 100);
        if (s.el == M) {
            EXPECT_EQ(rec()[kPclElPres], M);
        } else {
            EXPECT_NEAR(agl(rec()[kPclElPres]), s.el, 300);
        }
        EXPECT_NEAR(rec()[kPclLi500], s.li, 1);

        const float ml = lift(2, 100);
        EXPECT_NEAR(ml, s.ml_cape, 0.002f * s.ml_cape);
        EXPECT_NEAR(rec()[kPclCin], s.ml_cin, 10);
    }
    // The elevated most-unstable parcel above the capping inversion.
    const float mu = lift(0, 300);
    EXPECT_EQ(SNDBLK.lplvals.pres, 886);
    EXPECT_NEAR(mu, 4860, 0.002f * 4860);

    // A stable winter sounding: no CAPE, no CIN, no LFC; the ascent stops
    // being buoyant at once, at the condensation level.
    ASSERT_TRUE(nimbo::testing::load_test_sounding("metpy/jan20_sounding.table.txt"));
    EXPECT_EQ(lift(1, 0), 0);
    EXPECT_EQ(rec()[kPclCin], 0);
    EXPECT_NEAR(agl(rec()[kPclLclPres]), 870, 25);
    EXPECT_EQ(rec()[kPclLfcPres], M);
    EXPECT_EQ(rec()[kPclElPres], rec()[kPclLclPres]);
    EXPECT_NEAR(rec()[kPclLi500], 17.15f, 1);
    EXPECT_EQ(lift(2, 100), 0);
    EXPECT_EQ(rec()[kPclCin], 0);
}

// CAPE from an independent pseudo-adiabat (RK4, make_parcel_reference.py)
// with the library's virtual correction and trapezoid: within 3 %, except
// the surface parcel of the 70-level OUN sounding, whose level-by-level lift
// on the adiabat's 0.03 K lattice runs up to 0.6 K cool by 100 hPa (3.7 %).
TEST_F(ParcelLifting, AgreesWithAnIndependentPseudoAdiabat) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const std::map<std::string, std::string> files = {{"oax", "sharppy/14061619.OAX"},
                                                      {"may22", "metpy/may22_sounding.table.txt"},
                                                      {"may4", "metpy/may4_sounding.table.txt"},
                                                      {"oun", "metpy/20110522_OUN_12Z.table.txt"},
                                                      {"jan20", "metpy/jan20_sounding.table.txt"}};
    std::ifstream in(std::string(NIMBO_TEST_DIR) + "/sounding/data/parcel_reference.csv");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string name, kind, value;
        std::getline(ss, name, ',');
        std::getline(ss, kind, ',');
        std::getline(ss, value, ',');
        const float expected = std::stof(value);
        ASSERT_TRUE(nimbo::testing::load_test_sounding(files.at(name)));
        const float cape = kind == "sb" ? lift(1, 0) : kind == "ml" ? lift(2, 100) : lift(0, 300);
        // The published lift's Wobus adiabat runs warmer aloft than the
        // integrated pseudo-adiabat (by up to 1 K): 3 to 19 % more CAPE,
        // never less.
        EXPECT_GE(cape, expected) << name << " " << kind;
        EXPECT_LE(cape, 1.2f * expected + 1) << name << " " << kind;
        ++rows;
    }
    EXPECT_EQ(rows, 15);
}

TEST_F(ParcelLifting, ReadsTheListingWithItsLevelsBelowGround) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    ASSERT_TRUE(nimbo::testing::load_test_sounding("metpy/may4_sounding.table.txt"));
    const float cape = lift(1, 0);
    const nimbo::PclRec table = rec();
    ASSERT_TRUE(nimbo::testing::load_test_sounding("metpy/may4_sounding.txt"));
    EXPECT_EQ(SNDBLK.count, 31);
    EXPECT_EQ(SNDBLK.levels[0][0], 1000);
    EXPECT_EQ(SNDBLK.levels[0][1], -7);
    EXPECT_EQ(SNDBLK.levels[0][2], M); // below ground: a height only
    EXPECT_EQ(lift(1, 0), cape);
    for (int f :
         {kPclLclPres, kPclLfcPres, kPclElPres, kPclCin, kPclLi500, kPclCape3km, kPclIsoPres})
        EXPECT_EQ(rec()[static_cast<std::size_t>(f)], table[static_cast<std::size_t>(f)]) << f;
    // The other formats: the SPC listing (first level below ground), the
    // comma table, the three-column profile without heights.
    ASSERT_TRUE(nimbo::testing::load_test_sounding("sharppy/14061619.OAX"));
    EXPECT_EQ(SNDBLK.count, 151);
    EXPECT_EQ(SFC(), 1);
    ASSERT_TRUE(nimbo::testing::load_test_sounding("sharppy/test_profile_sounding.txt"));
    EXPECT_EQ(SNDBLK.count, 132);
    EXPECT_EQ(SNDBLK.levels[1][0], 976);
    ASSERT_TRUE(nimbo::testing::load_test_sounding("metpy/profile_six_level.txt"));
    EXPECT_EQ(SNDBLK.count, 6);
    EXPECT_EQ(SNDBLK.levels[0][1], M);
    EXPECT_EQ(lift(1, 0), M); // no heights: no energy
    // A sounding whose dew point stops at 600 hPa still gives numbers.
    ASSERT_TRUE(nimbo::testing::load_test_sounding("metpy/dec9_sounding.table.txt"));
    lift(1, 0);
    for (float v : rec())
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(ParcelLifting, StartAndFirstLayer) {
    unstable_profile();
    // Saturated at the surface: the condensation level is the start, and the
    // parcel is buoyant in the first layer: the LFC is found at once.
    lift_from(1000, 24, 24);
    EXPECT_EQ(rec()[kPclLclPres], 1000);
    EXPECT_EQ(rec()[kPclBottom], 1000);
    EXPECT_EQ(rec()[kPclTop], 150);
    EXPECT_TRUE(rec()[kPclLfcPres] == 1000 || rec()[kPclLfcPres] == 995) << rec()[kPclLfcPres];
    EXPECT_GT(rec()[kPclCape], 1000);
    EXPECT_EQ(rec()[kPclElPres], M); // buoyant to the top
    EXPECT_EQ(rec()[kPclMplPres], M);
    EXPECT_EQ(rec()[kPclMaxNegBuoy], 0);
    // Saturated above the surface: the lifting layer starts there.
    lift_from(850, parcel_curve(850), parcel_curve(850));
    EXPECT_EQ(rec()[kPclBottom], 850);
    // Unsaturated: it starts at the condensation level.
    lift_from(1000, 24, 20);
    EXPECT_EQ(rec()[kPclBottom], rec()[kPclLclPres]);
    EXPECT_LT(rec()[kPclLclPres], 1000);
    // The start's copy and the fields left to others.
    SNDBLK.pclrec[kPclDcape] = 123;
    lift_from(1000, 24, 20);
    EXPECT_EQ(rec()[kPclStartTemp], 24);
    EXPECT_EQ(rec()[kPclDcape], 123);
}

// Buoyant in its first layers, then held back by a warm layer at 925 hPa,
// then buoyant again to the top: the equilibrium and maximum parcel levels
// the warm layer gave are not the ascent's (the maximum parcel level, the
// cloud top, stayed at 930 hPa under an ascent of 1000 J/kg).
TEST_F(ParcelLifting, AWarmLayerBelowTheFreeAscentLeavesNoLevelsOfItsOwn) {
    unstable_profile(150, 925, 20);
    lift_from(1000, 24, 24);
    EXPECT_LT(rec()[kPclLfcPres], 925);
    EXPECT_GT(rec()[kPclCape], 1000);
    EXPECT_EQ(rec()[kPclElPres], M);
    EXPECT_EQ(rec()[kPclMplPres], M);
}

TEST_F(ParcelLifting, CinCountsOnlyBelow500) {
    unstable_profile(150);
    const float cape = lift_from(1000, 24, 24);
    const float cin = rec()[kPclCin];
    // A warm layer at 450 hPa makes the parcel negative there: less CAPE, the
    // same CIN. One at 700 hPa lowers the CIN.
    unstable_profile(150, 450, 10);
    EXPECT_LT(lift_from(1000, 24, 24), cape - 20);
    EXPECT_EQ(rec()[kPclCin], cin);
    unstable_profile(150, 700, 10);
    lift_from(1000, 24, 24);
    EXPECT_LT(rec()[kPclCin], cin - 5);
}

TEST_F(ParcelLifting, StableProfiles) {
    // Warmer than any parcel: no CAPE, and then no CIN either.
    set_profile(
        1000, 200, 25, [](float p) { return 20 - (1000 - p) / 40; }, [](float) { return -30.0f; });
    EXPECT_EQ(lift_from(1000, 20, 0), 0);
    EXPECT_EQ(rec()[kPclCin], 0);
    EXPECT_EQ(rec()[kPclLfcPres], M);
    // A cold, dry winter profile: the -10 C level lies below the condensation
    // level, its CAPE field is 0.
    set_profile(
        1000, 300, 25, [](float p) { return -5 - (1000 - p) / 12; }, [](float) { return -35.0f; });
    lift_from(1000, -5, -35);
    ASSERT_GT(rec()[kPclIsoPres + 1], rec()[kPclLclPres]);
    EXPECT_EQ(rec()[kPclCapeM10C], 0);
    EXPECT_EQ(rec()[kPclIsoPres], M); // no 0 C level above a frozen surface
}

TEST_F(ParcelLifting, BulkRichardsonNumber) {
    // One wind at every level: no shear. With CAPE the number is 200.1, the
    // largest; without, 0.
    unstable_profile(150, 0, 0, 20);
    EXPECT_GT(lift(1, 0), 0);
    EXPECT_EQ(rec()[kPclBrn], 200.1f);
    set_profile(
        1000, 200, 25, [](float p) { return 20 - (1000 - p) / 40; }, [](float) { return -30.0f; });
    lift(1, 0);
    EXPECT_EQ(rec()[kPclBrn], 0);
    // With shear: CAPE over half the square of the mean-wind difference.
    unstable_profile();
    const float cape = lift(1, 0);
    float shear;
    const float brn = BULK_RICH(rec(), shear);
    EXPECT_EQ(rec()[kPclBrn], brn);
    EXPECT_GT(shear, 0);
    EXPECT_NEAR(brn, cape / shear, 1E-3f * brn);
    // No parcel defined: not computed.
    SNDBLK.lplvals.flag = -9999;
    EXPECT_EQ(BULK_RICH(rec(), shear), M);
    EXPECT_EQ(shear, M);
}

TEST_F(ParcelLifting, MeanWind) {
    unstable_profile();
    float u, v, dir, spd;
    // No parcel defined: nothing.
    SNDBLK.lplvals.flag = -9999;
    float bottom = 1000, top = 500;
    MEAN_WIND(bottom, top, u, v, dir, spd);
    EXPECT_EQ(u, M);
    EXPECT_EQ(spd, M);
    DEFINE_PARCEL(1, 0.0f);
    // A layer thinner than 20 hPa: its two ends, weighted by pressure.
    bottom = 1000;
    top = 990;
    MEAN_WIND(bottom, top, u, v, dir, spd);
    EXPECT_NEAR(u, (I_WNDU(1000, 0) * 1000 + I_WNDU(990, 0) * 990) / 1990, 1E-4);
    EXPECT_NEAR(dir, 250, 1E-3);
    // Default bounds: the parcel's LFC and EL (200 hPa without one).
    bottom = top = -1;
    MEAN_WIND(bottom, top, u, v, dir, spd);
    EXPECT_EQ(bottom, SNDBLK.pclrec[kPclLfcPres]);
    EXPECT_EQ(top, 200);
    // Levels without a wind are left out: winds only up to 700 hPa.
    for (int i = 0; i < SNDBLK.count; ++i)
        if (SNDBLK.levels[static_cast<std::size_t>(i)][0] < 700)
            SNDBLK.levels[static_cast<std::size_t>(i)][5] = M;
    bottom = 1000;
    top = 500;
    MEAN_WIND(bottom, top, u, v, dir, spd);
    double su = 0, sp = 0;
    for (float p = 1000; p >= 700; p -= 25) {
        su += I_WNDU(p, 0) * p;
        sp += p;
    }
    EXPECT_NEAR(u, su / sp, 1E-3);
}

TEST_F(ParcelLifting, IsothermLevels) {
    set_levels({{1000, 100, 10, 5, 0, 0},
                {900, 1000, 2, 0, 0, 0},
                {800, 2000, -4, -8, 0, 0},
                {700, 3000, -10, -20, 0, 0}});
    float p;
    EXPECT_NEAR(TEMP_LVL(0, p), 900 * std::exp(std::log(800 / 900.0) * 2 / 6), 1E-3);
    EXPECT_EQ(p, TEMP_LVL(0, p));
    EXPECT_EQ(TEMP_LVL(-10, p), 700); // at a level: its pressure, not written back
    EXPECT_EQ(p, M);
    EXPECT_EQ(TEMP_LVL(12, p), M); // colder already at the surface
    EXPECT_EQ(TEMP_LVL(-20, p), M);
}

TEST_F(ParcelLifting, FailuresAndTrace) {
    // No profile: the start copied, the layer fields -1, the rest missing.
    SNDBLK.count = 0;
    EXPECT_EQ(lift_from(1000, 20, 15), M);
    EXPECT_EQ(rec()[kPclStartPres], 1000);
    EXPECT_EQ(rec()[kPclBottom], -1);
    EXPECT_EQ(rec()[kPclTop], -1);
    EXPECT_EQ(rec()[kPclLclPres], M);
    // A start without a dew point has no condensation level.
    unstable_profile();
    EXPECT_EQ(lift_from(1000, 24, M), M);
    EXPECT_EQ(rec()[kPclLclPres], M);
    // A start below the data.
    EXPECT_EQ(lift_from(M, 24, 20), M);
    // The trace.
    DEFINE_PARCEL(1, 0.0f);
    nimbo::runlog::clear_captured();
    nimbo::TRCFLG = true;
    nimbo::LplVals& l = SNDBLK.lplvals;
    float bottom = -1, top = -1;
    const float cape = PARCEL(bottom, top, l.pres, l.temp, l.dwpt, SNDBLK.pclrec);
    nimbo::TRCFLG = false;
    const auto& log = nimbo::runlog::captured();
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0].rfind("QX-parcel start ", 0), 0u);
    EXPECT_EQ(log[1], std::string(54, '$'));
    EXPECT_TRUE(nimbo::runlog::captured_contains("QX-bulk_rich start "));
    EXPECT_EQ(log.back().rfind("QX-parcel end ", 0), 0u);
    // Traced or not, the same parcel.
    EXPECT_EQ(lift(1, 0), cape);
}

} // namespace

} // namespace parcel_lifting_test
