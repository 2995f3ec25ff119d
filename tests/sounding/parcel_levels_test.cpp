// The parcel start and the characteristic levels of the convective column
// (LCL, CCL, LFC, EL) and the positive and negative areas: the test
// soundings against published values, and small profiles for the parcel
// settings, the sentinels and the refinement.
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "column_profile.h"
#include "kit/runlog.h"
#include "sounding/analysis/areas.h"
#include "sounding/analysis/column_interp.h"
#include "sounding/analysis/parcel_levels.h"
#include "sounding/analysis/parcel_start.h"
#include "sounding/analysis/pseudo_adiabat.h"
#include "sounding/analysis/refine.h"
#include "sounding/library/equivalent.h"
#include "sounding/library/humidity.h"
#include "sounding/library/potential.h"
#include "sounding/library/saturated.h"
#include "sounding/library/units.h"
#include "sounding/library/virtual.h"
#include "sounding/library/wetbulb.h"
#include "sounding/params/thermo.h"
#include "sounding/records.h"

namespace parcel_levels_test {

namespace {

using nimbo::SndProf;
using nimbo::testing::kSoundings;
using nimbo::testing::profile_of;
using nimbo::testing::test_profile;
constexpr float M = -9999.0f;

// The levels and areas of one column by the routines of this family, in
// their order: start, LCL, CCL, LFC, EL, then the areas between them, the
// heights interpolated in ln p.
struct ColumnLevels {
    float plpl = 0, tlpl = 0, tdlpl = 0, fourth = 0, hlpl = 0;
    int32_t sign = 0;
    float plcl = 0, rise = 0, tlcl = 0, tdlcl = 0, mlcl = 0;
    float pccl = 0, tccl = 0, hccl = 0;
    float plfc = 0, tlfc = 0, tdlfc = 0, hlfc = 0;
    float peql = 0, teql = 0, tdeql = 0, heql = 0;
    float cape = -1, cin = 1, mpl = 9.9E31f;
};

// The chain on `s` with PCLBLK's parcel setting (`level` for setting 3).
ColumnLevels run_column(const SndProf& s, int32_t level = 1) {
    ColumnLevels c;
    const int32_t n = s.n;
    LIFTST(s.pres, s.temp, s.dwpt, n, level, c.plpl, c.tlpl, c.tdlpl, c.fourth);
    const float h = HCOUNT(s.pres, s.hght, n, c.plpl);
    c.hlpl = h < 0 ? 0 : h;
    TPZLCL(s.pres, s.temp, s.dwpt, n, c.tlpl, c.tdlpl, c.plpl, c.sign, c.plcl, c.rise, c.tlcl,
           c.tdlcl, c.mlcl);
    CCLPAR(c.plpl, s.pres, s.hght, s.temp, s.dwpt, n, c.pccl, c.tccl, c.hccl);
    FREECL(s.pres, s.temp, s.dwpt, n, c.plcl, c.tlcl, 0, c.plfc, c.tlfc, c.tdlfc, 0);
    if (c.plfc == M || c.plfc > 1.0E30f) return c;
    EQLEV(s.pres, s.temp, s.dwpt, n, c.plcl, c.tlcl, c.plfc, c.tlfc, c.peql, c.teql, c.tdeql);
    c.hlfc = HCOUNT(s.pres, s.hght, n, c.plfc);
    c.heql = c.peql > 0 ? HCOUNT(s.pres, s.hght, n, c.peql) : M;
    ENERGY(c.plpl, c.tlpl, c.hlpl, c.plcl, c.tlcl, c.rise, c.plfc, c.peql, c.tlfc, c.teql, c.hlfc,
           c.heql, 0, s.pres, s.temp, s.hght, n, c.cape, c.cin, c.mpl);
    return c;
}

class ParcelLevels : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        NimboTest::SetUp();
        nimbo::PCLBLK.parcel = 1;
        nimbo::PCLBLK.virtual_temp = false;
    }
    static float agl(const SndProf& s, float p) {
        return HCOUNT(s.pres, s.hght, s.n, p) - s.hght[0];
    }
};

// Environment 2 K cooler than the saturated parcel from 1000 hPa, 24 C,
// every 50 hPa up to 200 hPa, with a warm layer `bump` K above the parcel
// between `from` and `to`.
SndProf parcel_profile(float bump = 0, float from = 0, float to = 0, float offset = -2) {
    nimbo::SndProf s;
    for (float p = 1000; p >= 200; p -= 50) {
        const float parcel = WETLIFT(1000, 24, p);
        const bool warm = p <= from && p >= to;
        s.pres.push_back(p);
        s.hght.push_back(44300.0f * (1 - std::pow(p / 1013.25f, 0.19f)));
        s.temp.push_back(p == 1000 ? 24.0f : parcel + (warm ? bump : offset));
        s.dwpt.push_back(p == 1000 ? 24.0f : parcel - 15);
        s.drct.push_back(0);
        s.sped.push_back(0);
    }
    s.n = static_cast<int32_t>(s.pres.size());
    return s;
}

// The saturated parcel through the LCL is no warmer than the environment
// (linear in ln p) at the EL, and warmer one step below it.
bool first_crossing(const SndProf& s, float plcl, float tlcl, float pel) {
    const auto excess = [&](float p) {
        int32_t i = 0;
        while (s.pres[i + 1] > p)
            ++i;
        const float f = std::log(p / s.pres[i]) / std::log(s.pres[i + 1] / s.pres[i]);
        return nimbo::thermo::moist_lift(plcl, tlcl, p) -
               (s.temp[i] + f * (s.temp[i + 1] - s.temp[i]));
    };
    return excess(pel) <= 1E-4f && excess(pel + 1) > -1E-4f;
}

// MetPy's surface parcel (LCL rise, lowest LFC and EL in m above ground,
// non-virtual CAPE) and SHARPpy's virtual LFC; 0 where nothing is checked,
// -1 for no EL.
struct Published {
    float rise, lfc, el, cape, lfc_virtual;
};

TEST_F(ParcelLevels, RealSoundingsAgainstPublishedLevels) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const Published pub[4] = {{514, 666, 0, 5682, 613},
                              {889, 2565, 12352, 2637, 2357},
                              {423, 2366, -1, 2470, 2093},
                              {0, 2332, 11901, 0, 2093}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(kSoundings[k]);
        const SndProf s = test_profile(kSoundings[k]);
        const Published& x = pub[k];
        nimbo::PCLBLK.virtual_temp = false;
        const ColumnLevels c = run_column(s);
        if (x.rise > 0) {
            EXPECT_NEAR(c.rise, x.rise, 25.0f);
        }
        EXPECT_NEAR(agl(s, c.plfc), x.lfc, 60.0f);
        if (x.el > 0) {
            EXPECT_NEAR(agl(s, c.peql), x.el, 50.0f);
            EXPECT_GT(c.mpl, c.heql);
            EXPECT_LT(c.mpl, s.hght[s.n - 1]);
        } else if (x.el < 0) {
            EXPECT_EQ(c.peql, M); // still buoyant at the data top
        }
        // The Parts' areas run about 8 % below MetPy's.
        if (x.cape > 0) {
            EXPECT_LE(c.cape, x.cape);
            EXPECT_GE(c.cape, 0.9f * x.cape);
        }
        nimbo::PCLBLK.virtual_temp = true;
        EXPECT_NEAR(agl(s, run_column(s).plfc), x.lfc_virtual, 100.0f);
    }
    // Omaha's parcel dips below the environment just above its LFC.
    nimbo::PCLBLK.virtual_temp = false;
    const SndProf oax = test_profile(kSoundings[0]);
    const ColumnLevels c = run_column(oax);
    EXPECT_NEAR(c.peql, 885.0f, 3.0f);
    EXPECT_TRUE(first_crossing(oax, c.plcl, c.tlcl, c.peql));
}

// The search step by step, as described: the levels of free convection and
// equilibrium found by the analysis are the same to the bit.
struct StepSearch {
    const SndProf& s;
    float pl, tl;
    bool virt;
    float env(int32_t k) const {
        return virt && s.dwpt[k] > -998 ? TMKC(TVRK(s.temp[k], s.dwpt[k], s.pres[k])) : s.temp[k];
    }
    float run(float from, bool warmer) const {
        int32_t i = 0;
        while (i + 1 < s.n && !(s.pres[i] >= from && from > s.pres[i + 1]))
            ++i;
        for (; i + 1 < s.n; ++i) {
            const double li = std::log(s.pres[i]), lj = std::log(s.pres[i + 1]);
            for (int j = 0; j < 1050; ++j) {
                const float p = s.pres[i] - static_cast<float>(j);
                if (p >= from) continue;
                if (std::fabs(s.pres[s.n - 1] - p) <= 5) return M;
                if (p <= s.pres[i + 1]) break;
                const double f = (std::log(p) - li) / (lj - li);
                const float e = static_cast<float>(env(i) + (env(i + 1) - env(i)) * f);
                float t = nimbo::thermo::moist_lift(pl, tl, p);
                if (virt) t = TMKC(TVRK(t, t, p));
                if (warmer ? t >= e : t <= e) return p;
            }
        }
        return M;
    }
};

TEST_F(ParcelLevels, SearchTakesEveryStep) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    int compared = 0;
    for (const std::string& name : kSoundings) {
        const SndProf s = test_profile(name);
        for (bool virt : {false, true}) {
            nimbo::PCLBLK.virtual_temp = virt;
            nimbo::PCLBLK.parcel = 3;
            for (int32_t level = 1; level <= 12; ++level) {
                const ColumnLevels c = run_column(s, level);
                if (c.plcl == M) continue;
                const StepSearch ref{s, c.plcl, c.tlcl, virt};
                const float lfc = ref.run(c.plcl, true);
                EXPECT_EQ(c.plfc, lfc == M ? 9.9E31f : lfc) << name << " " << level;
                if (lfc == M) continue;
                EXPECT_EQ(c.peql, ref.run(lfc, false)) << name << " " << level;
                ++compared;
            }
            // Saturated parcels from many points, warm and cold ones, whose
            // searches pass over whole layers.
            for (int32_t k = 0; k < 8 && k < s.n; ++k)
                for (float dt = -12; dt <= 12; dt += 3) {
                    const float pl = s.pres[k] - 3, tl = s.temp[k] + dt;
                    const StepSearch ref{s, pl, tl, virt};
                    float p, t, td;
                    FREECL(s.pres, s.temp, s.dwpt, s.n, pl, tl, 0, p, t, td, 0);
                    const float lfc = ref.run(pl, true);
                    ASSERT_EQ(p, lfc == M ? 9.9E31f : lfc) << name << " " << k << " " << dt;
                    if (lfc == M) continue;
                    EQLEV(s.pres, s.temp, s.dwpt, s.n, pl, tl, lfc, t, p, t, td);
                    ASSERT_EQ(p, ref.run(lfc, false)) << name << " " << k << " " << dt;
                    ++compared;
                }
        }
    }
    EXPECT_GT(compared, 150);
}

// Short profiles with missing ends: nothing read past N, nothing NaN.
TEST_F(ParcelLevels, ShortAndGappyProfiles) {
    for (int setting = 0; setting < 4; ++setting) {
        nimbo::PCLBLK.parcel = setting;
        for (int32_t n : {1, 2, 5}) {
            nimbo::SndProf s = parcel_profile();
            for (auto* v : {&s.pres, &s.hght, &s.temp, &s.dwpt})
                v->resize(static_cast<std::size_t>(n));
            s.n = n;
            s.temp[n - 1] = s.dwpt[n - 1] = M;
            for (bool first_missing : {false, true}) {
                if (first_missing) s.temp[0] = s.dwpt[0] = M;
                const ColumnLevels c = run_column(s, 2);
                for (float v : {c.plpl, c.plcl, c.pccl, c.plfc, c.peql, c.cape, c.cin, c.mpl})
                    EXPECT_FALSE(std::isnan(v)) << setting << " " << n;
            }
        }
    }
}

// The levels on MetPy's profiles without heights.
TEST_F(ParcelLevels, FreeConvectionAndEquilibriumOnSmallProfiles) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const SndProf m = test_profile("metpy/profile_multiple_intersections.txt");
    const ColumnLevels c = run_column(m);
    EXPECT_NEAR(c.plfc, 883.8f, 5.0f);
    EXPECT_NEAR(c.peql, 849.8f, 5.0f);
    SndProf six = test_profile("metpy/profile_six_level.txt");
    for (int32_t i = 0; i < six.n; ++i)
        if (six.pres[i] == 269) six.temp[i] = -49;
    EXPECT_NEAR(run_column(six).plfc, 727.1f, 5.0f);
    // MetPy's six-level EL (476 hPa) takes the parcel linear between the
    // levels; on the saturated adiabat it lies far higher, in the top layer.
    const SndProf six38 = test_profile("metpy/profile_six_level.txt");
    const ColumnLevels e = run_column(six38);
    EXPECT_LT(e.peql, 400.0f);
    EXPECT_TRUE(first_crossing(six38, e.plcl, e.tlcl, e.peql));
}

TEST_F(ParcelLevels, NoCrossingsAndTheErrorLine) {
    // A parcel colder than the environment all the way: no LFC.
    const SndProf cold = parcel_profile(0, 0, 0, 3);
    float p = 0, t = 0, td = 0;
    FREECL(cold.pres, cold.temp, cold.dwpt, cold.n, 1000, 24, 0, p, t, td, 0);
    EXPECT_EQ(p, 9.9E31f);
    EXPECT_EQ(t, 9.9E31f);
    EXPECT_EQ(td, 9.9E31f);
    // Warmer all the way: an LFC just above the LCL and no EL.
    const SndProf warm = parcel_profile();
    FREECL(warm.pres, warm.temp, warm.dwpt, warm.n, 1000, 24, 0, p, t, td, 0);
    EXPECT_EQ(p, 999.0f);
    float pe = 0, te = 0, tde = 0;
    EQLEV(warm.pres, warm.temp, warm.dwpt, warm.n, 1000, 24, p, t, pe, te, tde);
    EXPECT_EQ(pe, M);
    EXPECT_FALSE(nimbo::runlog::captured_contains(" ERROR AT THE SOUNDING DATA"));
    // An LFC outside the profile.
    EQLEV(warm.pres, warm.temp, warm.dwpt, warm.n, 1000, 24, 100, t, pe, te, tde);
    EXPECT_TRUE(nimbo::runlog::captured_contains(" ERROR AT THE SOUNDING DATA"));
    // The warm layer 700-600 hPa: the EL at its base, to within a step.
    const SndProf bump = parcel_profile(1, 700, 600);
    EQLEV(bump.pres, bump.temp, bump.dwpt, bump.n, 1000, 24, 999, 24, pe, te, tde);
    EXPECT_GT(pe, 700.0f);
    EXPECT_LT(pe, 750.0f);
}

TEST_F(ParcelLevels, VirtualSwitchCorrectsBothSides) {
    // Parcel and environment equal above the LCL, the environment moist: the
    // saturated parcel's own vapour decides.
    nimbo::SndProf s = parcel_profile(0, 0, 0, 0);
    for (int32_t i = 1; i < s.n; ++i)
        s.dwpt[i] = s.temp[i] - 1;
    float p = 0, t = 0, td = 0;
    nimbo::PCLBLK.virtual_temp = true;
    FREECL(s.pres, s.temp, s.dwpt, s.n, 1000, 24, 0, p, t, td, 0);
    EXPECT_EQ(p, 999.0f);
    // The LFC's temperature is the environment's own, not its virtual one.
    EXPECT_NEAR(t, WETLIFT(1000, 24, 999), 0.05f);
}

TEST_F(ParcelLevels, ParcelSettings) {
    const SndProf s = profile_of({{1000, 100, 25, 15, 0, 0},
                                  {950, 550, 22, 18, 0, 0},
                                  {900, 1000, 19, 12, 0, 0},
                                  {800, 2000, 12, 0, 0, 0},
                                  {650, 3600, 0, -20, 0, 0},
                                  {500, 5600, -12, -40, 0, 0}});
    float p = 0, t = 0, td = 0, x = 0;
    nimbo::PCLBLK.parcel = 1;
    LIFTST(s.pres, s.temp, s.dwpt, s.n, 0, p, t, td, x);
    EXPECT_EQ(p, 1000.0f);
    EXPECT_EQ(t, 25.0f);
    EXPECT_EQ(td, 15.0f);
    EXPECT_EQ(x, OW(25, 15, 1000));
    EXPECT_EQ(nimbo::SNDBLK.user_parcel[0], 1000.0f);
    nimbo::PCLBLK.parcel = 3;
    LIFTST(s.pres, s.temp, s.dwpt, s.n, 2, p, t, td, x);
    EXPECT_EQ(p, 950.0f);
    EXPECT_EQ(nimbo::SNDBLK.user_parcel[2], 18.0f);
    LIFTST(s.pres, s.temp, s.dwpt, s.n, 9, p, t, td, x);
    EXPECT_EQ(p, M);

    // Most unstable: the brute-force maximum of the equivalent potential
    // temperature in 1-hPa steps, T and TD linear in pressure, over the
    // lowest 300 hPa and no higher; its wet-bulb potential temperature.
    nimbo::PCLBLK.parcel = 0;
    LIFTST(s.pres, s.temp, s.dwpt, s.n, 0, p, t, td, x);
    float best = -100, at = 0;
    for (float q = 1000; q >= 700; q -= 1) {
        int j = 0;
        while (s.pres[j + 1] > q)
            ++j;
        const float f = (q - s.pres[j + 1]) / (s.pres[j] - s.pres[j + 1]);
        const float te = THTAE(q, s.temp[j + 1] + f * (s.temp[j] - s.temp[j + 1]),
                               s.dwpt[j + 1] + f * (s.dwpt[j] - s.dwpt[j + 1]));
        if (te > best) best = te, at = q;
    }
    EXPECT_EQ(p, at);
    EXPECT_NEAR(x, OW(t, td, p), 1E-5f);
    // The second level 350 hPa up: the parcel lies within the lowest 300
    // hPa of the first layer.
    const SndProf tall = profile_of({{1000, 100, 25, 10, 0, 0},
                                     {650, 3600, 12, 11, 0, 0},
                                     {400, 7000, -10, -11, 0, 0},
                                     {300, 9000, -30, -40, 0, 0}});
    float q = 0, qt = 0, qtd = 0, qx = 0;
    PMAX(tall.pres, tall.temp, tall.dwpt, 4, q, qt, qtd, qx);
    EXPECT_GE(q, 700.0f);
    EXPECT_LE(q, 1000.0f);

    // Mixed layer: the pair means of the potential temperature and of the
    // dew point and pressure over the lowest 100 hPa (its ends and the
    // levels inside it), brought to the first level.
    nimbo::PCLBLK.parcel = 2;
    LIFTST(s.pres, s.temp, s.dwpt, s.n, 0, p, t, td, x);
    const auto th = [](float pp, float tt) { return FTHETA(pp, tt, 1000); };
    const float thm = ((th(1000, 25) + th(950, 22)) / 2 + (th(950, 22) + th(900, 19)) / 2) / 2;
    EXPECT_EQ(p, 1000.0f);
    EXPECT_NEAR(x, thm, 1E-4f);
    EXPECT_NEAR(t, thm, 1E-4f); // at 1000 hPa: the potential temperature itself
    EXPECT_NEAR(td, TEMP_AT_MIXRAT(MIXRATIO(950, 15.75f), 1000), 1E-4f);
    // A profile that ends inside the lowest 100 hPa gives no mixed parcel.
    LIFTST(s.pres, s.temp, s.dwpt, 2, 0, p, t, td, x);
    EXPECT_EQ(p, M);
}

TEST_F(ParcelLevels, CondensationLevels) {
    // The mixing-ratio line's two forms agree (g/kg and kg/kg) from the
    // upper air to the tropics.
    float tk = 0;
    for (const auto& [w, p] : {std::pair{2.0f, 500.0f}, std::pair{5.0f, 700.0f},
                               std::pair{10.0f, 800.0f}, std::pair{18.0f, 850.0f}}) {
        MIXRATIO_TEMP(p, w / 1000, tk);
        EXPECT_NEAR(tk - 273.15f, TMR(w, p), 0.05f) << w << " " << p;
    }
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const SndProf s = test_profile(kSoundings[0]);
    int32_t sign = 0;
    float pl = 0, dz = 0, tl = 0, tdl = 0, ml = 0;
    TPZLCL(s.pres, s.temp, s.dwpt, s.n, s.temp[0], s.dwpt[0], s.pres[0], sign, pl, dz, tl, tdl, ml);
    float td = s.dwpt[0];
    EXPECT_NEAR(ml, W(td, s.pres[0]), 0.1f);
    EXPECT_EQ(tdl, tl);
    EXPECT_EQ(sign, 1);

    float pc = 0, tc = 0, hc = 0;
    CCLPAR(s.pres[0], s.pres, s.hght, s.temp, s.dwpt, s.n, pc, tc, hc);
    td = s.dwpt[0];
    // The temperature is the mixing-ratio line's (kelvin from MIXRATIO_TEMP,
    // within 0.07 K of TMR's form).
    EXPECT_NEAR(TMR(W(td, s.pres[0]), pc), tc, 0.1f);
    MIXRATIO_TEMP(pc, W(td, s.pres[0]) / 1000, tk);
    EXPECT_FLOAT_EQ(tc, tk - 273.16f);
    EXPECT_NEAR(hc, agl(s, pc), 1.0f);
    // Above the first level: the ln p mean mixing ratio of the layer below.
    CCLPAR(s.pres[0] - 50, s.pres, s.hght, s.temp, s.dwpt, s.n, pc, tc, hc);
    EXPECT_GT(pc, 300.0f);
    EXPECT_NEAR(hc, agl(s, pc), 1.0f);

    const SndProf sat = profile_of(
        {{1000, 100, 25, 24.96f, 0, 0}, {900, 1000, 18, 10, 0, 0}, {700, 3000, 4, -10, 0, 0}});
    CCLPAR(1000, sat.pres, sat.hght, sat.temp, sat.dwpt, sat.n, pc, tc, hc);
    EXPECT_EQ(pc, 1000.0f);
    EXPECT_EQ(tc, 25.0f);
    EXPECT_EQ(hc, 0.0f);
}

TEST_F(ParcelLevels, RefinementHalvesThickLayers) {
    std::vector<float> z = {0, 1000}, p = {1000, 900}, t = {20, 10};
    int32_t n = 2;
    nimbo::RefineStatus status = nimbo::kTooManyLayers;
    INTPOS(40, z, p, t, n, status);
    EXPECT_EQ(status, nimbo::kNoFailure);
    ASSERT_EQ(n, 33);
    EXPECT_FLOAT_EQ(z[1], 31.25f);
    EXPECT_FLOAT_EQ(p[16], 950.0f);
    EXPECT_FLOAT_EQ(t[32], 10.0f);
    // One level at a time against the description: the same levels.
    std::vector<float> z2 = {0, 700, 1000}, p2 = {1000, 930, 900}, t2 = {20, 13, 10};
    std::vector<float> rz = z2, rp = p2, rt = t2;
    for (std::size_t i = 1; i < rz.size();) {
        if (rz[i] - rz[i - 1] > 90) {
            const float zm = (rz[i - 1] + rz[i]) / 2, f = (zm - rz[i - 1]) / (rz[i] - rz[i - 1]);
            rp.insert(rp.begin() + static_cast<long>(i), rp[i - 1] + (rp[i] - rp[i - 1]) * f);
            rt.insert(rt.begin() + static_cast<long>(i), rt[i - 1] + (rt[i] - rt[i - 1]) * f);
            rz.insert(rz.begin() + static_cast<long>(i), zm);
        } else {
            ++i;
        }
    }
    n = 3;
    INTPOS(90, z2, p2, t2, n, status);
    EXPECT_EQ(z2, rz);
    EXPECT_EQ(p2, rp);
    EXPECT_EQ(t2, rt);
    // More than 500 levels: the overflow status.
    std::vector<float> z3 = {0, 10000}, p3 = {1000, 300}, t3 = {20, -40};
    n = 2;
    INTPOS(10, z3, p3, t3, n, status);
    EXPECT_EQ(status, nimbo::kTooManyLayers);
}

TEST_F(ParcelLevels, AreaSentinels) {
    float cape = 0, cin = 0, mpl = 12345;
    const SndProf s = parcel_profile();
    ENERGY(1000, 24, s.hght[0], 1000, 24, 0, -9999, M, 0, 0, 0, 0, 0, s.pres, s.temp, s.hght, s.n,
           cape, cin, mpl);
    EXPECT_EQ(cape, -1.0f);
    EXPECT_EQ(cin, 1.0f);
    EXPECT_EQ(mpl, 12345.0f);
    // Starting within 2 hPa of the LFC: no inhibition, CAPE as usual; no EL
    // and a parcel still buoyant at the top: no maximum parcel level.
    const float tlfc = s.temp[1] + 2, hlfc = s.hght[1];
    ENERGY(951, 24, s.hght[0], 1000, 24, 0, 950, M, tlfc, M, hlfc, M, 0, s.pres, s.temp, s.hght,
           s.n, cape, cin, mpl);
    EXPECT_EQ(cin, 1.0f);
    EXPECT_GT(cape, 500.0f);
    EXPECT_EQ(mpl, 9.9E31f);

    // Half a joule either way reads as none: a 100 m layer 0.15 K off the
    // parcel's saturated adiabat.
    const float ths = OS(20, 900);
    const float p1 = 890, z0 = 1000;
    const auto layer = [&](float dt, float& out, bool positive) {
        const std::vector<float> wp = {900, p1}, wz = {z0, z0 + 100},
                                 wt = {TSA(ths, 900) - dt, TSA(ths, p1) - dt};
        if (positive)
            POSAREA(900, M, wt[0], M, z0, M, ths, wp, wz, wt, 2, out);
        else
            NEGAREA(0, 0, 0, p1, z0 + 100, wt[1], 0, ths, wp, wz, wt, 0, 2, out);
    };
    layer(0.15f, cape, true);
    EXPECT_EQ(cape, -1.0f);
    layer(-0.15f, cin, false);
    EXPECT_EQ(cin, -1.0f);
    layer(0.5f, cape, true);
    EXPECT_GT(cape, 1.0f);
}

TEST_F(ParcelLevels, BuoyantLayerAboveTheElCounts) {
    // Stable between 600 and 500 hPa, buoyant again above.
    const SndProf s = parcel_profile(2, 600, 500);
    const float hlfc = s.hght[1];
    float cape = 0, cin = 0, mpl = 0;
    const float tlfc = s.temp[1] + 2; // the parcel's own
    ENERGY(1000, 24, s.hght[0], 1000, 24, 0, 950, 620, tlfc, M, hlfc, M, 0, s.pres, s.temp, s.hght,
           s.n, cape, cin, mpl);
    const int32_t below = 9; // levels up to 600 hPa
    float lower = 0;
    ENERGY(1000, 24, s.hght[0], 1000, 24, 0, 950, 620, tlfc, M, hlfc, M, 0, s.pres, s.temp, s.hght,
           below, lower, cin, mpl);
    EXPECT_GT(cape, lower + 300);
}

TEST_F(ParcelLevels, CapeIsTheTrapezoidOfTheRefinedLayer) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const SndProf s = test_profile(kSoundings[1]);
    const ColumnLevels c = run_column(s);
    nimbo::WorkLayer w;
    w.push(c.plfc, c.hlfc, c.tlfc);
    for (int32_t i = 0; i < s.n; ++i)
        if (s.pres[i] < c.plfc) w.push(s.pres[i], s.hght[i], s.temp[i]);
    ASSERT_TRUE(nimbo::refine(w, (s.hght[s.n - 1] - c.hlfc) / 25));
    const float ths = OS(c.tlfc, c.plfc);
    double sum = 0;
    for (int32_t j = 1; j < w.size(); ++j) {
        double b[2];
        for (int k = 0; k < 2; ++k) {
            const float p = w.p[j - k];
            const double te = THTA(w.t[j - k], p), tp = THTA(TSA(ths, p), p);
            b[k] = (tp - te) / te;
        }
        if (b[0] + b[1] > 0) sum += 9.8 * (b[0] + b[1]) / 2 * (w.z[j] - w.z[j - 1]);
    }
    EXPECT_NEAR(c.cape, sum, 0.01 * sum);
}

// CALCLFC, which no routine calls: the moist adiabat of the parcel's
// wet-bulb potential temperature crosses the environment between 800 and
// 700 hPa; where it never gets as warm there is no LFC.
TEST_F(ParcelLevels, CalclfcFindsTheCrossingOfItsAdiabat) {
    const std::vector<float> p{1000, 900, 800, 700, 500, 300};
    const std::vector<float> warm_low{30, 25, 15, 5, -20, -45};
    float plfc = 0, tlfc = 0;
    CALCLFC(p, warm_low, 6, 1000, 25, 20, plfc, tlfc);
    EXPECT_LT(plfc, 800.0f);
    EXPECT_GT(plfc, 700.0f);
    EXPECT_LT(tlfc, 15.0f);
    EXPECT_GT(tlfc, 5.0f);
    const std::vector<float> warm_aloft{30, 28, 26, 24, 10, -10};
    CALCLFC(p, warm_aloft, 6, 1000, 25, 20, plfc, tlfc);
    EXPECT_EQ(plfc, 9.9E31f);
    EXPECT_EQ(tlfc, 9.9E31f);
}

} // namespace

} // namespace parcel_levels_test
