// Downdraft CAPE and the layer means and levels it rests on: the test
// soundings against the peers and an independent descent, the source
// search on made-up profiles, the layer mean's ends, the wet-bulb zero and
// the effective surface.
#include <cmath>
#include <gtest/gtest.h>

#include "kit/runlog.h"
#include "kit/trace.h"
#include "sounding/library/saturated.h"
#include "sounding/params/access.h"
#include "sounding/params/dcape.h"
#include "sounding/params/stats.h"
#include "sounding/params/thermo.h"
#include "sounding/params/wetbulb.h"
#include "sounding/records.h"
#include "sounding_block.h"

namespace downdraft_test {

namespace {

using namespace nimbo::snd;
using nimbo::SNDBLK;
using nimbo::testing::set_levels;
constexpr float M = -9999.0f;

class Downdraft : public nimbo::testing::NimboTest {};

TEST_F(Downdraft, TestSoundings) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    // Source pressure; the second peer's DCAPE (its downdraft follows the
    // same Wobus adiabat) with the tolerance it is met to. OAX: the peer
    // takes another source layer.
    struct Case {
        const char* file;
        float source, peer, tolerance;
    };
    const Case cases[] = {
        {"sharppy/14061619.OAX", 573.0f, 1590, 0.05f * 1590},
        {"metpy/may22_sounding.table.txt", 537.3f, 1425.29f, 0.5f},
        {"metpy/may4_sounding.table.txt", 650.0f, 1038.98f, 0.5f},
        {"metpy/20110522_OUN_12Z.table.txt", 603.3f, 1191.78f, 0.5f},
        {"metpy/jan20_sounding.table.txt", 921.0f, 53.36f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(nimbo::testing::load_test_sounding(c.file));
        float source, t_down;
        const float d = DCAPE(source, t_down);
        EXPECT_NEAR(source, c.source, 0.05);
        EXPECT_NEAR(d, c.peer, c.tolerance);
        // The downdraft reaches the surface at about the wet-bulb
        // temperature of the source's air brought down.
        EXPECT_TRUE(QC(t_down));
        EXPECT_LT(t_down, SNDBLK.levels[static_cast<std::size_t>(SFC())][2]);
    }

    // Entrainment is always off.
    float s, t;
    const float plain = DCAPE(s, t);
    SETDCAPE_ENTRAIN(0.2f);
    EXPECT_EQ(GETDCAPE_ENTRAIN(), 0.2f);
    EXPECT_EQ(DCAPE(s, t), plain);
    EXPECT_EQ(GETDCAPE_ENTRAIN(), 0);
}

// Seven levels 50 hPa apart with a moist dry-adiabatic layer under a dry
// one: the source is where the layer mean is lowest.
class DowndraftMadeUp : public Downdraft {
  protected:
    void SetUp() override {
        Downdraft::SetUp();
        set_levels({{1000, 100, 25, 18, 0, 0},
                    {950, 550, 21, 15, 0, 0},
                    {900, 1010, 17, 10, 0, 0},
                    {850, 1490, 14, -5, 0, 0},
                    {800, 2000, 11, -12, 0, 0},
                    {750, 2540, 8, -6, 0, 0},
                    {700, 3100, 5, -3, 0, 0},
                    {650, 3690, 1, -6, 0, 0},
                    {600, 4300, -3, -10, 0, 0}});
    }
    static float mean(float lower, float upper) { return MEAN_THETAE(lower, upper); }
    static float thetae(int i) {
        const nimbo::SndLevel& l = SNDBLK.levels[static_cast<std::size_t>(i)];
        return FTHETAE(l[0], l[2], l[3]);
    }
};

TEST_F(DowndraftMadeUp, SourceAndDescent) {
    // The candidates start 1000 to 700 hPa; each layer's mean by hand.
    float lowest = 1E9, source = M;
    for (int i = 0; i < 6; ++i) {
        const float p = SNDBLK.levels[static_cast<std::size_t>(i)][0];
        const float m = (thetae(i) + 2 * thetae(i + 1) + thetae(i + 2)) / 4;
        EXPECT_NEAR(mean(p, p - 100), m, 1E-3);
        if (m < lowest) lowest = m, source = p - 50;
    }
    float s, t_down;
    const float d = DCAPE(s, t_down);
    EXPECT_EQ(s, source);
    // The descent by hand: saturated at the source's wet-bulb temperature,
    // then level by level down to the surface.
    float pl, tl;
    FDRYLIFT(s, I_TEMP(s, 0), I_DWPT(s, 0), pl, tl);
    float tp = FWETLIFT(pl, tl, s), te = I_TEMP(s, 0), z = I_HGHT(s, 0), pe = s;
    double e = 0;
    for (int k = 8; k >= 0; --k) {
        const nimbo::SndLevel& l = SNDBLK.levels[static_cast<std::size_t>(k)];
        if (!(l[0] > s)) continue;
        const float tp2 = FWETLIFT(pe, tp, l[0]);
        e -= 4.9 * (z - l[1]) * ((tp - te) / (te + 273.15) + (tp2 - l[2]) / (l[2] + 273.15));
        tp = tp2, te = l[2], z = l[1], pe = l[0];
    }
    EXPECT_NEAR(d, e, 1E-3 * std::fabs(e));
    EXPECT_EQ(t_down, tp);
    EXPECT_GT(d, 0);

    // A candidate without a dew point gives no layer.
    SNDBLK.levels[static_cast<std::size_t>((1000 - static_cast<int>(source) - 50) / 50)][3] = M;
    DCAPE(s, t_down);
    EXPECT_NE(s, source);

    // Air near the ground colder than any downdraft: negative, unclamped.
    SetUp();
    for (int i = 0; i < 3; ++i)
        SNDBLK.levels[static_cast<std::size_t>(i)][2] = -20,
        SNDBLK.levels[static_cast<std::size_t>(i)][3] = -25;
    EXPECT_LT(DCAPE(s, t_down), 0);

    // No dew point column: nothing.
    for (int i = 0; i < 9; ++i)
        SNDBLK.levels[static_cast<std::size_t>(i)][3] = M;
    EXPECT_EQ(DCAPE(s, t_down), M);
    EXPECT_EQ(s, M);
    EXPECT_EQ(t_down, M);
}

TEST_F(DowndraftMadeUp, LayerMeans) {
    // No level inside: the mean of the two ends.
    float lower = 990, upper = 960;
    EXPECT_NEAR(MEAN_THETAE(lower, upper),
                (FTHETAE(990, I_TEMP(990, 0), I_DWPT(990, 0)) +
                 FTHETAE(960, I_TEMP(960, 0), I_DWPT(960, 0))) /
                    2,
                1E-4);
    // An end outside the profile, or below the ground: the lower one moves
    // to the surface, the upper one gives nothing.
    lower = 1020, upper = 950;
    EXPECT_NEAR(MEAN_THETAE(lower, upper), (thetae(0) + thetae(1)) / 2, 1E-4);
    EXPECT_EQ(lower, 1000);
    lower = 700, upper = 550;
    EXPECT_EQ(MEAN_THETAE(lower, upper), M);

    // The default layer is the 100 hPa centred on the wet-bulb zero.
    float wbz;
    const float zero = WB_LVL(0, wbz);
    ASSERT_EQ(zero, wbz);
    // Wet-bulb temperature 0 there (the levels' own, ln p between them).
    EXPECT_GT(zero, 650);
    EXPECT_LT(zero, 700);
    lower = -1, upper = -1;
    const float m = MEAN_THETAE(lower, upper);
    EXPECT_EQ(lower, zero + 50);
    EXPECT_EQ(upper, zero - 50);
    float l2 = zero + 50, u2 = zero - 50;
    EXPECT_EQ(MEAN_THETAE(l2, u2), m);

    // A wet-bulb temperature already below 0 at the bottom: no zero, no
    // default layer.
    for (int i = 0; i < 9; ++i)
        SNDBLK.levels[static_cast<std::size_t>(i)][2] -= 30,
            SNDBLK.levels[static_cast<std::size_t>(i)][3] -= 40;
    EXPECT_EQ(WB_LVL(0, wbz), M);
    lower = -1, upper = -1;
    EXPECT_EQ(MEAN_THETAE(lower, upper), M);

    // The mean temperature: defaults written back, the levels weighed alike.
    SetUp();
    float out;
    lower = -1, upper = -1;
    EXPECT_NEAR(MEAN_TEMP(out, lower, upper), ((25 + 21) / 2.0 + (21 + 17) / 2.0) / 2, 1E-4);
    EXPECT_EQ(out, MEAN_TEMP(out, lower, upper));
    EXPECT_EQ(lower, 1000);
    EXPECT_EQ(upper, 900);
}

TEST_F(DowndraftMadeUp, WetBulbAndEffectiveSurface) {
    EXPECT_NEAR(WETBULB(1000, 20, 20), 20, 0.02);
    const float tw = WETBULB(1000, 30, 20);
    EXPECT_GT(tw, 20);
    EXPECT_LT(tw, 25);
    EXPECT_EQ(WETBULB(1000, M, 20), M);

    float wbz;
    const float zero = WB_LVL(0, wbz);
    EXPECT_NEAR(WETBULB(zero, I_TEMP(zero, 0), I_DWPT(zero, 0)), 0, 0.1);

    // The first level from the surface whose parcel reaches the CAPE (the
    // surface parcel has 255 J/kg, the one of 950 hPa 73).
    EXPECT_EQ(ESFC(50), 1000);
    EXPECT_EQ(ESFC(300), M);
    SNDBLK.levels[0][3] = 0;
    EXPECT_EQ(ESFC(50), 950);
    EXPECT_EQ(ESFC(100), M);
    SNDBLK.count = 0;
    EXPECT_EQ(ESFC(0), M);
}

} // namespace

} // namespace downdraft_test
