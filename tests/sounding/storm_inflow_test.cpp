// Storm motions and the effective inflow layer: the test soundings against
// the peers' values, the layer's thresholds and gate, the elevated storm,
// the parcel definition every routine gives back, and the results one
// analysis keeps.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "severe_profiles.h"
#include "sounding/params/access.h"
#include "sounding/params/composites.h"
#include "sounding/params/dcape.h"
#include "sounding/params/define.h"
#include "sounding/params/energy_batch.h"
#include "sounding/params/layer_wind.h"
#include "sounding/params/lift.h"
#include "sounding/params/parcel.h"
#include "sounding/params/pclrec.h"
#include "sounding/params/profile.h"
#include "sounding/params/reuse.h"
#include "sounding/params/storm.h"
#include "sounding/params/winds.h"
#include "sounding/records.h"

namespace storm_inflow_test {

namespace {

using namespace nimbo::snd;
using nimbo::SNDBLK;
constexpr float M = -9999.0f;

class StormInflow : public nimbo::testing::NimboTest {
  protected:
    struct Layer {
        float pb, pt, hb, ht, dp, dh;
    };
    static Layer inflow(float cape = 100, float cin = -250) {
        Layer l;
        EFFECTIVE_INFLOW_LAYER(cape, cin, l.pb, l.pt, l.hb, l.ht, l.dp, l.dh);
        return l;
    }
    static int level_of(float p) {
        for (int i = 0; i < SNDBLK.count; ++i)
            if (SNDBLK.levels[static_cast<std::size_t>(i)][0] == p) return i;
        return -1;
    }
    static float level_agl(int i) { return AGL(SNDBLK.levels[static_cast<std::size_t>(i)][1]); }
    static float helicity(float lower, float upper, nimbo::testing::EastNorth storm_kt) {
        float dir, spd, pos, neg;
        nimbo::testing::direction_speed_of(storm_kt, dir, spd);
        return HELICITY(lower, upper, dir, spd, pos, neg);
    }
};

// The storm motions as published (the first peer's): the pressure-weighted
// mean wind of the lowest 6 km, 7.5 m/s across the shear between its lowest
// and its top 500 m, within 0.3 knot; the second peer's "non-parcel" motion
// takes the plain mean and the 0-6 km wind difference. Winds as
// eastward, northward knots; the peers' right movers; helicities 0-1 and
// 0-3 km (MetPy, then the second peer); the 0-6 km shear; the inflow top
// (m above ground, -1 none).
struct Reference {
    const char* file;
    float rm_u, rm_v;           // non-parcel right mover
    float mp_u, mp_v, mp1, mp3; // MetPy's right mover and its helicities
    float sp_u, sp_v, sp1, sp3; // the second peer's
    float shear6;
    float inflow_top;
};
constexpr Reference kSoundings[] = {
    {"sharppy/14061619.OAX", 20.160f, 20.793f, 18.847f, 20.915f, 345.36f, 559.80f, 19.480f, 19.041f,
     355.10f, 584.02f, 55.96f, 2118},
    {"metpy/may22_sounding.table.txt", 6.602f, 0.246f, 4.010f, 1.871f, 246.82f, 454.18f, 4.539f,
     1.392f, 252.66f, 456.76f, 33.17f, 1154},
    {"metpy/may4_sounding.table.txt", 20.838f, 16.555f, 15.622f, 16.585f, 227.56f, 311.72f, 20.838f,
     16.555f, 255.29f, 327.74f, 41.51f, 1421},
    {"metpy/20110522_OUN_12Z.table.txt", 27.235f, 3.202f, 21.889f, 4.537f, 279.84f, 270.20f,
     32.240f, 4.665f, 350.78f, 280.29f, 44.60f, 1150},
    {"metpy/jan20_sounding.table.txt", 18.492f, -35.640f, 25.956f, -35.975f, -136.09f, 73.38f,
     18.492f, -35.640f, -64.18f, 61.60f, 37.18f, -1},
};

TEST_F(StormInflow, TestSoundingsAgainstPeers) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    for (const Reference& s : kSoundings) {
        SCOPED_TRACE(s.file);
        ASSERT_TRUE(nimbo::testing::load_test_sounding(s.file));
        DEFINE_PARCEL(1, 0.0f);
        float ru, rv, rd, rs, lu, lv, ld, ls;
        BUNKERS_STORM_MOTION(ru, rv, rd, rs);
        BUNKERS_LEFT_MOTION(lu, lv, ld, ls);
        EXPECT_NEAR(-ru, s.mp_u, 0.3);
        EXPECT_NEAR(-rv, s.mp_v, 0.3);
        // Symmetric about the mean wind, 7.5 m/s from it.
        float b = SNDBLK.levels[static_cast<std::size_t>(SFC())][0], t = I_PRES(MSL(6000)), mu, mv;
        mean_wind_continuous(*ProfileView(), b, t, mu, mv);
        EXPECT_NEAR((ru + lu) / 2, mu, 1E-3);
        EXPECT_NEAR((rv + lv) / 2, mv, 1E-3);
        EXPECT_NEAR(std::hypot(ru - lu, rv - lv) / 2, 14.569048, 1E-3);
        EXPECT_NEAR(rs, std::hypot(ru, rv), 1E-3);

        float du, dv, dir, mag;
        WIND_SHEAR(b, t, du, dv, dir, mag);
        EXPECT_NEAR(mag, s.shear6, 0.1);

        // Each peer's helicity with its own storm motion, within 1 %.
        EXPECT_NEAR(helicity(0, 1000, {s.mp_u, s.mp_v}), s.mp1, 0.01 * std::fabs(s.mp1));
        EXPECT_NEAR(helicity(0, 3000, {s.mp_u, s.mp_v}), s.mp3, 0.01 * std::fabs(s.mp3));
        EXPECT_NEAR(helicity(0, 1000, {s.sp_u, s.sp_v}), s.sp1, 0.01 * std::fabs(s.sp1));
        EXPECT_NEAR(helicity(0, 3000, {s.sp_u, s.sp_v}), s.sp3, 0.01 * std::fabs(s.sp3));

        SNDBLK.pclrec[kPclDcape] = 1234.5f; // no lift writes it
        const Layer l = inflow();
        EXPECT_EQ(SNDBLK.pclrec[kPclDcape], 1234.5f);
        if (s.inflow_top < 0) {
            for (float x : {l.pb, l.pt, l.hb, l.ht, l.dp, l.dh})
                EXPECT_EQ(x, M);
            continue;
        }
        EXPECT_EQ(l.pb, SNDBLK.levels[static_cast<std::size_t>(SFC())][0]);
        EXPECT_EQ(l.hb, 0);
        EXPECT_EQ(l.dp, l.pb - l.pt);
        EXPECT_EQ(l.dh, l.ht - l.hb);
        const int top = level_of(l.pt);
        ASSERT_GT(top, 0);
        EXPECT_EQ(l.ht, level_agl(top));
        // The peer's top (its parcels lift as ours do: OAX's 844 hPa parcel
        // keeps 228 J/kg of CIN, inside the layer), within one level.
        EXPECT_LE(level_agl(top - 1), s.inflow_top);
        EXPECT_GE(level_agl(top + 1), s.inflow_top);
    }
}

// The thresholds decide the bottom with >= and end the layer with <=.
TEST_F(StormInflow, Thresholds) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    ASSERT_TRUE(nimbo::testing::load_test_sounding("sharppy/14061619.OAX"));
    const Layer oax = inflow();
    const int top = level_of(oax.pt);
    const auto lifted = [](int i) {
        nimbo::SndLevel& l = SNDBLK.levels[static_cast<std::size_t>(i)];
        float b = -1, t = -1;
        nimbo::PclRec r;
        PARCEL(b, t, l[0], l[2], l[3], r);
        return r;
    };
    // The parcel that ends the layer, with its CAPE (or CIN) as the
    // threshold: it still ends it; a hair past, the layer goes on.
    const nimbo::PclRec end = lifted(top + 1);
    if (end[kPclCin] <= -250) {
        const float cin = end[kPclCin];
        EXPECT_EQ(inflow(100, cin).pt, oax.pt);
        EXPECT_LT(inflow(100, std::nextafter(cin, -1E9f)).pt, oax.pt);
    } else {
        const float cape = end[kPclCape];
        ASSERT_LE(cape, 100);
        EXPECT_EQ(inflow(cape, -250).pt, oax.pt);
        EXPECT_LT(inflow(std::nextafter(cape, -1E9f), -250).pt, oax.pt);
    }
    // The surface parcel exactly on both thresholds is the bottom, and the
    // whole layer.
    const nimbo::PclRec base = lifted(level_of(oax.pb));
    const Layer l = inflow(base[kPclCape], base[kPclCin]);
    EXPECT_EQ(l.pb, oax.pb);
    EXPECT_EQ(l.pt, oax.pb);
    EXPECT_EQ(l.dh, 0);
    // Thresholds no level meets: none.
    EXPECT_EQ(inflow(1E6, -250).pb, M);
    EXPECT_EQ(inflow(1E6, -250).ht, M);
}

// The most unstable parcel opens the search only with at least 100 J/kg,
// whatever thresholds the caller passes: a saturated surface parcel under
// an environment `a` kelvin cooler than its adiabat, tuned to just below
// and just above.
TEST_F(StormInflow, GateOfTheMostUnstableParcel) {
    const auto mu_cape = [](float a) {
        nimbo::testing::set_profile(
            1000, 150, 25,
            [a](float p) {
                if (p >= 1000) return 24.0f;
                if (p >= 300) return WETLIFT(1000, 24, p) - a;
                return WETLIFT(1000, 24, 300) - a + (300 - p) / 5;
            },
            [](float p) { return p >= 1000 ? 24.0f : WETLIFT(1000, 24, p) - 15; });
        DEFINE_PARCEL(0, 300.0f);
        nimbo::LplVals& lp = SNDBLK.lplvals;
        float b = -1, t = -1;
        return PARCEL(b, t, lp.pres, lp.temp, lp.dwpt, SNDBLK.pclrec);
    };
    const auto cooling_for = [&](float cape) { // bisection
        float lo = -3, hi = 3;
        for (int k = 0; k < 40; ++k) {
            const float mid = (lo + hi) / 2;
            (mu_cape(mid) < cape ? lo : hi) = mid;
        }
        return hi;
    };
    const float below = mu_cape(cooling_for(95));
    ASSERT_TRUE(below >= 90 && below < 100) << below;
    ASSERT_GT(SNDBLK.pclrec[kPclCin], -250);
    EXPECT_EQ(inflow(-1E6, -1E6).pb, M);
    const float above = mu_cape(cooling_for(105));
    ASSERT_TRUE(above >= 100 && above < 110) << above;
    EXPECT_EQ(inflow(-1E6, -1E6).pb, 1000);
}

// An inflow layer based 750 m or more above ground: the motions are still
// the published ones of the lowest 6 km, 7.5 m/s either side of the mean
// wind there.
TEST_F(StormInflow, ElevatedStorm) {
    nimbo::testing::set_elevated_profile();
    const Layer l = inflow();
    ASSERT_EQ(l.pb, 850);
    ASSERT_GE(l.hb, 750);
    float b = SNDBLK.levels[static_cast<std::size_t>(SFC())][0], t = I_PRES(MSL(6000)), mu, mv;
    mean_wind_continuous(*ProfileView(), b, t, mu, mv);
    float ru, rv, lu, lv, dir, spd;
    BUNKERS_LEFT_MOTION(lu, lv, dir, spd);
    BUNKERS_STORM_MOTION(ru, rv, dir, spd);
    EXPECT_NEAR((ru + lu) / 2, mu, 1E-3);
    EXPECT_NEAR((rv + lv) / 2, mv, 1E-3);
    EXPECT_NEAR(std::hypot(ru - lu, rv - lv) / 2, 14.569048, 1E-3);

    // The composite on the layer from 500 m below the most unstable
    // parcel: nothing where that base lies above the ground.
    EXPECT_EQ(SIGTORN_TEST(dir, spd), 0);
}

// Every routine that defines parcels of its own gives back the definition
// in force, whatever its kind.
TEST_F(StormInflow, ParcelDefinitionSurvives) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    ASSERT_TRUE(nimbo::testing::load_test_sounding("metpy/may22_sounding.table.txt"));
    for (const int16_t code : {0, 1, 2, 4, 5}) {
        SCOPED_TRACE(code);
        DEFINE_PARCEL(code, code == 0 ? 250.0f : 50.0f);
        const nimbo::LplVals kept = SNDBLK.lplvals;
        const auto same = [&] {
            const nimbo::LplVals& l = SNDBLK.lplvals;
            return l.flag == kept.flag && l.pres == kept.pres && l.temp == kept.temp &&
                   l.dwpt == kept.dwpt && l.argument == kept.argument && l.desc == kept.desc;
        };
        float a, b, c, d, e, f, h;
        inflow();
        EXPECT_TRUE(same());
        BUNKERS_STORM_MOTION(a, b, c, d);
        BUNKERS_LEFT_MOTION(a, b, c, d);
        CORFIDI_MCS_MOTION(a, b, c, d, e, f, h, h);
        EXPECT_TRUE(same());
        FSCP(250, 30, h);
        SIGTORN(250, 30);
        SIGTORN_CIN(250, 30);
        EXPECT_TRUE(same());
        SIGTORN_FIXED(250, 30);
        SIGTORN_TC(250, 30);
        SIGTORN_TEST(250, 30);
        CB_SIGTOR();
        DCAPE(a, b);
        EXPECT_TRUE(same());
    }
}

// The outputs of a run of routines and the state after each, as float bits.
struct Bits {
    std::vector<uint32_t> out;
    void put(float v) { out.push_back(std::bit_cast<uint32_t>(v)); }
    void state() {
        for (float v : SNDBLK.pclrec)
            put(v);
        const nimbo::LplVals& l = SNDBLK.lplvals;
        for (float v : {l.pres, l.temp, l.dwpt, l.argument, static_cast<float>(l.flag)})
            put(v);
    }
};

// `run` on each test sounding alone and while one analysis keeps its
// results: the same bits.
template <class Run> void expect_same_when_kept(Run run) {
    for (const Reference& s : kSoundings) {
        SCOPED_TRACE(s.file);
        ASSERT_TRUE(nimbo::testing::load_test_sounding(s.file));
        Bits fresh, kept;
        run(fresh);
        {
            const SoundingReuse reuse;
            run(kept);
        }
        ASSERT_EQ(fresh.out.size(), kept.out.size());
        const auto diff = std::mismatch(fresh.out.begin(), fresh.out.end(), kept.out.begin());
        EXPECT_TRUE(diff.first == fresh.out.end())
            << "first difference at " << diff.first - fresh.out.begin();
    }
}

// While one analysis keeps its parcels, inflow layer and storm motions, every
// routine gives what it gives alone, bit for bit: its outputs, PCLREC
// (including the fields it leaves to the caller) and the parcel definition;
// the inflow layer's record depends on the parcel code in force.
TEST_F(StormInflow, KeptResultsEqualFreshOnes) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    expect_same_when_kept([](Bits& x) {
        SNDBLK.pclrec.fill(-7.0f); // the fields no routine writes keep these
        SNDBLK.lplvals = {};
        float arg = 0;
        DEFINE_PARCEL(1, arg);
        float a, b, c, d, e, f, h;
        for (int pass = 0; pass < 2; ++pass) {
            BUNKERS_STORM_MOTION(a, b, c, d);
            for (float v : {a, b, c, d})
                x.put(v);
            x.state();
            BUNKERS_LEFT_MOTION(a, b, c, d);
            for (float v : {a, b, c, d})
                x.put(v);
            x.state();
            for (const int16_t code : {1, 0}) { // the layer under two parcel codes
                arg = 300;
                DEFINE_PARCEL(code, arg);
                EFFECTIVE_INFLOW_LAYER(100, -250, a, b, c, d, e, f);
                for (float v : {a, b, c, d, e, f})
                    x.put(v);
                x.state();
            }
            x.put(FSCP(c, d, h));
            x.put(SIGTORN(c, d));
            x.put(CB_SIGTOR());
            x.state();
            DEFINE_PARCEL(4, a);
            x.put(PARCEL(a, b, SNDBLK.lplvals.pres, SNDBLK.lplvals.temp, SNDBLK.lplvals.dwpt,
                         SNDBLK.pclrec));
            x.state();
            SNDBLK.pclrec[5] = SNDBLK.pclrec[7] = SNDBLK.pclrec[kPclDcape] = -8.0f;
        }
    });
}

// Whole lifts left pending while one analysis keeps its results: PCLREC
// when the holder ends, whether a later lift wrote over the pending one or
// not, and what a routine kept meanwhile hands out afterwards, equal what
// the routines give one after the other, bit for bit.
TEST_F(StormInflow, PendingLiftsEqualDoneOnes) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    expect_same_when_kept([](Bits& x) {
        SNDBLK.pclrec.fill(-7.0f);
        SNDBLK.lplvals = {};
        float arg = 0;
        DEFINE_PARCEL(1, arg);
        float a, b, c, d, e, f, h;
        for (const bool written_over : {true, false}) {
            {
                const PendingLifts pending;
                // The inflow layer's last parcel, lifted under the most
                // unstable parcel's code, then (or not) the surface parcel.
                BUNKERS_STORM_MOTION(a, b, c, d);
                x.put(FSCP(c, d, h));
                if (written_over) x.put(SIGTORN_FIXED(c, d));
            }
            x.state();
            BUNKERS_LEFT_MOTION(a, b, c, d);
            for (float v : {a, b, c, d})
                x.put(v);
            x.state();
            arg = 300;
            DEFINE_PARCEL(0, arg);
            EFFECTIVE_INFLOW_LAYER(100, -250, a, b, c, d, e, f);
            for (float v : {a, b, c, d, e, f})
                x.put(v);
            x.state();
            arg = 0;
            DEFINE_PARCEL(1, arg);
        }
    });
}

// The energies alone equal PARCEL's; lifted only until they decide the
// inflow layer's tests, they decide them alike.
TEST_F(StormInflow, ParcelEnergiesAlone) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    // Each sounding as it is, warmer and moister below 700 hPa (more parcels
    // reach a CAPE near the stops), and warmer above 500 hPa (more ascents
    // there cannot reach them and end early).
    constexpr std::array<std::pair<float, float>, 3> kShifts = {{{0, 0}, {2.5f, 0}, {0, 3}}};
    for (const Reference& s : kSoundings)
        for (const auto& [low, aloft] : kShifts) {
            SCOPED_TRACE(std::string(s.file) + " " + std::to_string(low) + " " +
                         std::to_string(aloft));
            ASSERT_TRUE(nimbo::testing::load_test_sounding(s.file));
            for (int i = 0; i < SNDBLK.count; ++i) {
                auto& l = SNDBLK.levels[static_cast<std::size_t>(i)];
                if (!QC(l[2])) continue;
                const float shift = l[0] > 700.0f ? low : l[0] < 500.0f ? aloft : 0.0f;
                l[2] += shift;
                if (QC(l[3])) l[3] = std::min(l[2], l[3] + shift);
            }
            for (int i = 0; i < SNDBLK.count; ++i) {
                auto& l = SNDBLK.levels[static_cast<std::size_t>(i)];
                nimbo::PclRec r{};
                float b = -1, t = -1;
                PARCEL(b, t, l[0], l[2], l[3], r);
                float cape, cin;
                constexpr float kNever = std::numeric_limits<float>::infinity();
                bool lfc = false;
                lift_energies(l[0], l[2], l[3], kNever, -kNever, cape, cin, &lfc);
                EXPECT_EQ(std::bit_cast<uint32_t>(cape), std::bit_cast<uint32_t>(r[kPclCape])) << i;
                EXPECT_EQ(std::bit_cast<uint32_t>(cin), std::bit_cast<uint32_t>(r[kPclCin])) << i;
                // Whether the lift finds a level of free convection, told
                // without its searches where the ascent can.
                EXPECT_EQ(lfc, QC(r[kPclLfcPres])) << i;
                // Lifted until decided, with the inflow layer's tests.
                const auto passes = [](float cape, float cin, float x, float f, bool strict) {
                    return QC(cape) && QC(cin) &&
                           (strict ? cape > x && cin > f : cape >= x && cin >= f);
                };
                for (const auto& [x, f] : {std::pair{100.0f, -250.0f}, std::pair{1000.0f, -10.0f},
                                           std::pair{0.0f, -50.0f}, std::pair{10.0f, -5000.0f}}) {
                    lift_energies(l[0], l[2], l[3], x, f, cape, cin);
                    for (const bool strict : {false, true})
                        EXPECT_EQ(passes(cape, cin, x, f, strict),
                                  passes(r[kPclCape], r[kPclCin], x, f, strict))
                            << i << " " << x << " " << f;
                }
            }
        }
}

// Parcels lifted together, each through the sounding SNDBLK held when it
// was added (the soundings one after the other), give each lone lift's
// energies, whatever their stops.
TEST_F(StormInflow, ParcelEnergiesInBatches) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    constexpr float kNever = std::numeric_limits<float>::infinity();
    constexpr std::array<std::pair<float, float>, 3> kStops = {
        {{kNever, -kNever}, {100.0f, -250.0f}, {0.0f, -50.0f}}};
    EnergyBatch batch;
    std::vector<std::pair<float, float>> lone;
    for (const Reference& s : kSoundings) {
        ASSERT_TRUE(nimbo::testing::load_test_sounding(s.file));
        for (int i = 0; i < SNDBLK.count; ++i) {
            const auto& l = SNDBLK.levels[static_cast<std::size_t>(i)];
            for (const auto& [x, f] : kStops) {
                float cape, cin;
                lift_energies(l[0], l[2], l[3], x, f, cape, cin);
                lone.emplace_back(cape, cin);
                batch.add(l[0], l[2], l[3], x, f);
            }
        }
    }
    batch.run();
    ASSERT_EQ(batch.size(), lone.size());
    for (std::size_t k = 0; k < lone.size(); ++k) {
        ASSERT_EQ(std::bit_cast<uint32_t>(batch.cape(k)), std::bit_cast<uint32_t>(lone[k].first))
            << k;
        ASSERT_EQ(std::bit_cast<uint32_t>(batch.cin(k)), std::bit_cast<uint32_t>(lone[k].second))
            << k;
    }
}

// A start lifted again under another parcel code (here the user's level at
// the most unstable parcel's) is what PARCEL gives under that code: the
// whole record, the bulk Richardson number of the new code included.
TEST_F(StormInflow, SameStartUnderAnotherCode) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    ASSERT_TRUE(nimbo::testing::load_test_sounding("metpy/20110522_OUN_12Z.table.txt"));
    const nimbo::PclRec mu = define_and_lift(0, 300.0f);
    SNDBLK.user_parcel[0] = mu[kPclStartPres];
    const nimbo::PclRec fresh = define_and_lift(3, SNDBLK.user_parcel[0]);
    ASSERT_EQ(fresh[kPclStartTemp], mu[kPclStartTemp]);
    ASSERT_EQ(fresh[kPclStartDwpt], mu[kPclStartDwpt]);
    ASSERT_NE(fresh[kPclBrn], mu[kPclBrn]); // the codes' layers differ
    SNDBLK.pclrec.fill(-5.0f);
    const nimbo::PclRec before = SNDBLK.pclrec;
    nimbo::PclRec kept;
    {
        const SoundingReuse reuse;
        define_and_lift(0, 300.0f);
        SNDBLK.pclrec = before;
        kept = define_and_lift(3, SNDBLK.user_parcel[0]);
    }
    SNDBLK.pclrec = before;
    const nimbo::PclRec again = define_and_lift(3, SNDBLK.user_parcel[0]);
    for (std::size_t f = 0; f < kept.size(); ++f)
        EXPECT_EQ(std::bit_cast<uint32_t>(kept[f]), std::bit_cast<uint32_t>(again[f])) << f;
}

} // namespace

} // namespace storm_inflow_test
