// The index steps of the profile analysis: stability indices, precipitable
// water, the convective condensation level and temperature, the wind
// steps, the freezing level, the -8D layers, the energy deficit and the
// updraft, on the test soundings and on small profiles that show the edge
// cases.
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "column_profile.h"
#include "kit/runlog.h"
#include "sounding/analysis/column_interp.h"
#include "sounding/analysis/column_levels.h"
#include "sounding/analysis/moisture_columns.h"
#include "sounding/analysis/pseudo_adiabat.h"
#include "sounding/analysis/stability_indices.h"
#include "sounding/analysis/updraft.h"
#include "sounding/analysis/wind_steps.h"
#include "sounding/library/condensation.h"
#include "sounding/library/humidity.h"
#include "sounding/library/potential.h"
#include "sounding/library/saturated.h"
#include "sounding/library/wobus.h"
#include "sounding/params/thermo.h"

namespace {

using nimbo::SndProf;
using nimbo::testing::kSoundings;
using nimbo::testing::profile_of;
using nimbo::testing::test_profile;
using nimbo::testing::wind_profile;
constexpr float M = -9999.0f;

class ColumnIndices : public nimbo::testing::NimboTest {};

struct Indices {
    float totl = 0, ctot = 0, vtot = 0, show = 0, kinx = 0, swet = 0;
};

Indices indices(const SndProf& s) {
    Indices x;
    SOUNDINGTOTALS(s.pres, s.temp, s.dwpt, s.n, x.totl, x.ctot, x.vtot);
    SOUNDINGSHOWAL(s.pres, s.temp, s.dwpt, s.n, x.show);
    SOUNDINGK(s.pres, s.temp, s.dwpt, s.n, x.kinx);
    const auto w = wind_profile(s);
    SOUNDINGSWEAT(s.pres, s.temp, s.dwpt, s.n, w.p, w.u, w.v, w.n, x.swet);
    return x;
}

TEST_F(ColumnIndices, PublishedIndexValues) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    EXPECT_NEAR(indices(test_profile("metpy/profile_total_totals.txt")).totl, 45.10f, 0.02f);
    EXPECT_NEAR(indices(test_profile("metpy/profile_lifted_index.txt")).kinx, 33.5f, 0.02f);
    // The index as defined, without virtual temperatures: the published
    // value within the tenth that the Wobus saturated adiabat and the
    // pseudo-adiabat differ by.
    EXPECT_NEAR(indices(test_profile("metpy/profile_showalter.txt")).show, 7.62f, 0.1f);
    const float kinx[5] = {37.1f, 22.7f, 27.4f, 22.1f, 4.9f};
    for (std::size_t k = 0; k < kSoundings.size(); ++k)
        EXPECT_NEAR(indices(test_profile(kSoundings[k])).kinx, kinx[k], 0.05f) << kSoundings[k];
    // 0.017 radians a degree costs about 1.6.
    EXPECT_NEAR(indices(test_profile(kSoundings[0])).swet, 622.0f, 2.0f);
}

// Temperatures falling 6.5 K/km-ish from 20 C, dew point 5 below; winds
// from 240 at 10 m/s below 700 hPa, from 270 at 20 m/s above.
SndProf standard_profile(float p1, float ptop, bool with_300 = true) {
    SndProf s;
    for (float p = p1; p >= ptop - 0.01f;
         p -= (p == p1 && std::fmod(p, 50.0f) != 0) ? std::fmod(p, 50.0f) : 50.0f) {
        if (!with_300 && p == 300) continue;
        s.pres.push_back(p);
        s.hght.push_back(44300.0f * (1 - std::pow(p / 1013.25f, 0.19f)));
        s.temp.push_back(20 - (1000 - p) * 0.12f);
        s.dwpt.push_back(20 - (1000 - p) * 0.12f - 5);
        s.drct.push_back(p > 700 ? 240.0f : 270.0f);
        s.sped.push_back((p > 700 ? 10.0f : 20.0f) / 0.5144f);
    }
    s.n = static_cast<int32_t>(s.pres.size());
    return s;
}

TEST_F(ColumnIndices, StandardLevelsByTheFirstPressure) {
    // 905 hPa: L = 850; 899: L = 800; 799: nothing.
    const Indices a = indices(standard_profile(905, 200));
    EXPECT_NEAR(a.vtot, (20 - 150 * 0.12f) - (20 - 500 * 0.12f), 1E-3f);
    const Indices b = indices(standard_profile(899, 200));
    EXPECT_NEAR(b.vtot, (20 - 200 * 0.12f) - (20 - 500 * 0.12f), 1E-3f);
    const Indices c = indices(standard_profile(799, 200));
    const Indices d = indices(standard_profile(1000, 600));
    for (const Indices& x : {c, d})
        for (float v : {x.totl, x.ctot, x.vtot, x.show, x.kinx, x.swet})
            EXPECT_EQ(v, M);
    // 850 hPa wind 240 at 19.4 knots, 500 hPa 270 at 38.9 knots: the shear
    // term sin(30 x 0.017).
    const Indices e = indices(standard_profile(1000, 200));
    const float s = std::sin(30 * 0.017f);
    EXPECT_NEAR(e.swet,
                20 * std::max(e.totl - 49, 0.0f) + 12 * std::max(20 - 150 * 0.12f - 5, 0.0f) +
                    2 * 10 * 1.9425f + 20 * 1.9425f + 125 * (s + 0.2f),
                0.05f);
}

TEST_F(ColumnIndices, CorfidiNeedsTheExactLevels) {
    const SndProf s = standard_profile(1000, 200);
    const auto w = wind_profile(s);
    float dir = 0, spd = 0;
    SOUNDINGCORFIDI(0, w.p, w.u, w.v, w.n, dir, spd);
    // (10 + 3 x 20) / 4 from the west-ish less the 850 wind.
    EXPECT_NEAR(spd,
                std::hypot(20 * 0.75f * std::sin(30 * 0.0174533f),
                           20 * 0.75f * std::cos(30 * 0.0174533f) + 10 * 0.25f - 10),
                0.05f);
    const auto w2 = wind_profile(standard_profile(1000, 200, false));
    SOUNDINGCORFIDI(0, w2.p, w2.u, w2.v, w2.n, dir, spd);
    EXPECT_EQ(dir, M);
    EXPECT_EQ(spd, M);
}

TEST_F(ColumnIndices, PrecipitableWater) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const float pw[5] = {3.88f, 2.26f, 2.62f, 2.69f, 1.52f};
    for (std::size_t k = 0; k < kSoundings.size(); ++k) {
        const SndProf s = test_profile(kSoundings[k]);
        EXPECT_NEAR(PRECPW(s.dwpt, s.pres, s.n), pw[k], 0.02f * pw[k]) << kSoundings[k];
    }
    const SndProf may22 = test_profile(kSoundings[1]);
    EXPECT_NEAR(PRECPW(may22.dwpt, may22.pres, may22.n), 2.2588f, 0.01f * 2.2588f);

    // Dew points missing above 600 hPa: the integral over the levels that
    // have one, whatever the first level holds.
    SndProf dec9 = test_profile("metpy/dec9_sounding.table.txt");
    std::vector<float> p, td;
    for (int32_t i = 0; i < dec9.n; ++i)
        if (dec9.dwpt[i] != M) p.push_back(dec9.pres[i]), td.push_back(dec9.dwpt[i]);
    const float all = PRECPW(dec9.dwpt, dec9.pres, dec9.n);
    EXPECT_TRUE(std::isfinite(all));
    EXPECT_FLOAT_EQ(all, PRECPW(td, p, static_cast<int32_t>(p.size())));
    dec9.dwpt[0] = M;
    EXPECT_FLOAT_EQ(PRECPW(dec9.dwpt, dec9.pres, dec9.n),
                    PRECPW(std::span(td).subspan(1), std::span(p).subspan(1),
                           static_cast<int32_t>(p.size()) - 1));
    EXPECT_EQ(PRECPW(dec9.dwpt, dec9.pres, 1), 0.0f);
}

TEST_F(ColumnIndices, ConvectiveCondensationLevelAndTemperature) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    SndProf s = test_profile(kSoundings[0]);
    float w = 0;
    const float pccl = PRESCCL(s.pres[0], s.pres, s.temp, s.dwpt, w, s.n);
    float td = s.dwpt[0];
    EXPECT_NEAR(w, W(td, s.pres[0]), 0.02f);
    // Within the bracketing layer, the line meets the environment.
    int32_t i = 0;
    while (s.pres[i + 1] > pccl)
        ++i;
    const float f = std::log(pccl / s.pres[i]) / std::log(s.pres[i + 1] / s.pres[i]);
    EXPECT_NEAR(TMR(w, pccl), s.temp[i] + f * (s.temp[i + 1] - s.temp[i]), 0.1f);
    // The convective temperature is on the dry adiabat through the CCL.
    EXPECT_NEAR(O(CT(w, pccl, s.pres), s.pres[0]), O(TMR(w, pccl), pccl), 0.01f);
    EXPECT_GT(CT(w, pccl, s.pres), s.temp[0]);

    // A saturated first level is its own CCL; dew points in kelvin are
    // converted in place.
    SndProf sat = profile_of(
        {{1000, 100, 25, 298.12f, 0, 0}, {900, 1000, 18, 10, 0, 0}, {700, 3000, 4, -10, 0, 0}});
    EXPECT_EQ(PRESCCL(1000, sat.pres, sat.temp, sat.dwpt, w, sat.n), 1000.0f);
    EXPECT_NEAR(sat.dwpt[0], 24.96f, 1E-4f);
    // The crossing at the top level has no layer above it: no CCL.
    SndProf top = profile_of(
        {{1000, 100, 25, 20, 0, 0}, {900, 1000, 24, 10, 0, 0}, {700, 3000, 22, -10, 0, 0}});
    EXPECT_EQ(PRESCCL(1000, top.pres, top.temp, top.dwpt, w, top.n), 0.0f);
}

TEST_F(ColumnIndices, InterpolationRoutines) {
    const std::vector<float> P = {1000, 850, 700}, Y = {0, 10, 20};
    const float mid = static_cast<float>(10 * std::log(900.0 / 1000) / std::log(0.85));
    EXPECT_NEAR(HCOUNT(P, Y, 3, 900), mid, 1E-4f);
    EXPECT_EQ(HCOUNT(P, Y, 3, 1000), 0.0f);
    for (float p : {1001.0f, 700.0f, 0.0f, -5.0f})
        EXPECT_FLOAT_EQ(HCOUNT(P, Y, 3, p), -999.9f) << p;
    float v = 0;
    PVALUE(900, P, 3, Y, v);
    EXPECT_NEAR(v, mid, 1E-4f);
    PVALUE(999.95f, P, 3, Y, v);
    EXPECT_EQ(v, 0.0f);
    PVALUE(650, P, 3, Y, v);
    EXPECT_EQ(v, 9.9E31f);
    EXPECT_FLOAT_EQ(INTERP(2, 4, 0, 0.25f, 1), 2.5f);
}

// Heights 0..12 km every km above ZSFC 500, u = height km, v = 0.
struct LinearWinds {
    std::vector<float> z, u, v;
    LinearWinds() {
        for (int k = 0; k <= 12; ++k) {
            z.push_back(500.0f + 1000.0f * k);
            u.push_back(static_cast<float>(k));
            v.push_back(0);
        }
    }
};

TEST_F(ColumnIndices, WindLayersAboveGround) {
    const LinearWinds w;
    float dir = 0, spd = 0, S = -1;
    SOUNDINGTHWIND(500, 3, 0, w.z, w.u, w.v, 13, dir, spd);
    EXPECT_FLOAT_EQ(spd, 3.0f);
    EXPECT_FLOAT_EQ(dir, 270.0f);
    SOUNDINGTHWIND(500, 6.5f, 2.25f, w.z, w.u, w.v, 13, dir, spd);
    EXPECT_NEAR(spd, 4.25f, 1E-4f);
    SOUNDINGTHWIND(500, 13, 6, w.z, w.u, w.v, 13, dir, spd); // above the top
    EXPECT_EQ(spd, 99999.0f);
    SOUNDINGTHWIND(400, 3, 0, w.z, w.u, w.v, 13, dir, spd); // below the first level
    EXPECT_EQ(dir, 99999.0f);
    SOUNDINGSHEAR(500, 4, 0, w.z, w.u, w.v, 13, S);
    EXPECT_NEAR(S, 1E-3f, 1E-7f);
    S = -1;
    SOUNDINGSHEAR(500, 13, 0, w.z, w.u, w.v, 13, S);
    EXPECT_EQ(S, -1.0f);
    SOUNDINGAVWIND(500, 4, 1.5f, w.z, w.u, w.v, 13, dir, spd);
    EXPECT_NEAR(spd, 2.75f, 1E-4f);

    // Density-weighted means of a uniform atmosphere: the plain means.
    std::vector<float> rho(13, 1.0f);
    float brn = 0;
    SOUNDINGRICH(w.z, w.z, w.u, w.v, rho, 13, 13, 1800, brn, dir, spd);
    EXPECT_NEAR(spd, 3.0f - 0.25f, 1E-4f);
    EXPECT_NEAR(brn, 1800 / (0.5f * 2.75f * 2.75f), 0.01f);
}

TEST_F(ColumnIndices, FreezingLevelAndMinusEightDLayers) {
    // 10 C at the ground, 0 C between 800 and 700 hPa.
    const SndProf s = profile_of({{1000, 200, 10, 5, 0, 0},
                                  {900, 1000, 4, -20, 0, 0},
                                  {800, 2000, -2, -2, 0, 0},
                                  {700, 3000, -8, -8, 0, 0},
                                  {600, 4000, -14, -40, 0, 0}});
    float p = 0, z = 0;
    SOUNDINGFRZLEV(200, s.pres, s.hght, s.temp, s.n, p, z);
    EXPECT_NEAR(z, 1000 + 1000 * 4.0f / 6 - 200, 0.01f);
    EXPECT_NEAR(p, 900 - 100 * 4.0f / 6, 0.01f);
    const SndProf cold = profile_of({{1000, 200, -1, -5, 0, 0}, {900, 1000, -6, -20, 0, 0}});
    SOUNDINGFRZLEV(200, cold.pres, cold.hght, cold.temp, cold.n, p, z);
    EXPECT_EQ(p, 1000.0f);
    EXPECT_EQ(z, 0.0f);

    // Saturated below 0 C from about 1.8 to 3 km: one layer.
    std::vector<float> bounds(4, M), d(5);
    const int32_t nb = SOUNDINGDVALUE(200, s.hght, s.temp, s.dwpt, s.n, bounds, d);
    ASSERT_EQ(nb, 2);
    EXPECT_FLOAT_EQ(d[2], 2.0f);
    EXPECT_FLOAT_EQ(d[4], -14.9f);
    EXPECT_NEAR(bounds[0], 1000 + 1000 * 14.9f / 16.9f - 200, 0.01f);
    EXPECT_GT(bounds[1], 2800.0f - 200);
    // No room: nothing written beyond it.
    std::vector<float> one(1, M);
    EXPECT_EQ(SOUNDINGDVALUE(200, s.hght, s.temp, s.dwpt, s.n, one, d), 1);
}

TEST_F(ColumnIndices, EnergyDeficit) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const SndProf s = test_profile(kSoundings[0]);
    float e = 0;
    SOUNDINGDEFICIT(s.pres, s.hght, s.temp, s.temp[0], s.n, e);
    EXPECT_EQ(e, 1.0f);
    SOUNDINGDEFICIT(s.pres, s.hght, s.temp, s.temp[0] + 5, s.n, e);
    EXPECT_GT(e, 10.0f);
    EXPECT_FALSE(nimbo::runlog::captured_contains(" Intersection"));
    SOUNDINGDEFICIT(s.pres, s.hght, s.temp, 60, 10, e);
    EXPECT_EQ(e, 1.0f);
    EXPECT_TRUE(nimbo::runlog::captured_contains(" Intersection of THETA and ENV not found"));
}

TEST_F(ColumnIndices, UpdraftOfTheLiftedParcel) {
    // The environment the parcel's own path (its virtual temperature, dry
    // below its condensation level): no buoyancy, only the water it
    // condenses, so no updraft.
    const float p0 = 1000, t0 = 25, td0 = 18;
    SndProf s;
    s.resize(9);
    float pl = 0, tl = 0;
    FDRYLIFT(p0, t0, td0, pl, tl);
    const float w0 = MIXRATIO(p0, td0);
    for (int k = 0; k < 9; ++k) {
        const float p = 1000.0f - 75.0f * static_cast<float>(k);
        const bool dry = p >= pl;
        const float t = dry ? (t0 + 273.15f) * std::pow(p / p0, 0.28571428f) - 273.15f
                            : nimbo::thermo::wobus_lift(pl, tl, p);
        s.pres[k] = p, s.hght[k] = 800.0f * static_cast<float>(k);
        s.temp[k] = t, s.dwpt[k] = dry ? TEMP_AT_MIXRAT(w0, p) : t;
    }
    std::vector<float> vv(9);
    float vmax = -1, density = 0;
    SOUNDINGVVEL(100, s.pres, s.hght, s.temp, s.dwpt, p0, t0, td0, 9, vv, vmax, density);
    EXPECT_NEAR(vmax, 0, 0.5);
    // 2 K cooler all the way up: an updraft, near two thirds of the
    // parcel's energy, and its air's density where it is largest.
    for (int k = 1; k < 9; ++k)
        s.temp[k] -= 2, s.dwpt[k] -= 2;
    SOUNDINGVVEL(100, s.pres, s.hght, s.temp, s.dwpt, p0, t0, td0, 9, vv, vmax, density);
    EXPECT_GT(vmax, 15);
    EXPECT_LT(vmax, std::sqrt(2 * 0.67 * 9.81 * 6400 * 2 / 260.0f));
    EXPECT_GT(density, 0.5);
    EXPECT_LT(density, 1.0);
    // The hailstone the updraft holds up: its size scales with the density.
    float hail = 0;
    SOUNDINGHAILSIZ(30, 1.225f, hail);
    EXPECT_NEAR(hail, 900 * 1.655445f / 70560 * 200, 1E-4f);
    SOUNDINGHAILSIZ(30, 0.6125f, hail);
    EXPECT_NEAR(hail, 450 * 1.655445f / 70560 * 200, 1E-4f);
    float top = 0;
    const std::vector<float> up = {0, 5, 0.005f};
    const std::vector<float> P3 = {1000, 900, 800}, Z3 = {0, 1000, 2000};
    SOUNDINGCTOP(P3, Z3, up, 950, 3, top);
    EXPECT_EQ(top, 2000.0f);
    SOUNDINGCTOP(P3, Z3, up, 790, 3, top);
    EXPECT_EQ(top, 99999.0f);
    SOUNDINGCTOP(P3, Z3, up, 850, 3, top);
    EXPECT_EQ(top, 88888.0f);
}

// Two parcels lifted together give each one's lone lift, bit for bit:
// saturated at different heights (different step counts), one still dry at
// the end pressure, and both dry.
TEST_F(ColumnIndices, ParcelsLiftedTogetherAsAlone) {
    struct Start {
        float p, t, td, p2;
    };
    std::vector<Start> starts;
    for (float p : {1013.0f, 925.0f, 850.0f, 700.0f})
        for (float t : {-12.0f, 4.5f, 21.0f, 33.0f})
            for (float dd : {0.0f, 3.7f, 18.0f, 45.0f})
                for (float p2 : {500.0f, 300.0f, 650.0f})
                    starts.push_back({p, t, t - dd, p2});
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    for (std::size_t a = 0; a < starts.size(); ++a) {
        const Start& x = starts[a];
        const Start& y = starts[(a * 37 + 11) % starts.size()];
        const auto both = nimbo::lifted_parcels({x.p, y.p}, {x.t, y.t}, {x.td, y.td}, {x.p2, y.p2});
        ASSERT_EQ(bits(both[0]), bits(nimbo::lifted_parcel(x.p, x.t, x.td, x.p2))) << a;
        ASSERT_EQ(bits(both[1]), bits(nimbo::lifted_parcel(y.p, y.t, y.td, y.p2))) << a;
    }
}

// The index parcel's pseudo-adiabat takes steps sized to the end pressure:
// it stays within 0.001 K of the same lift in 10 hPa steps, from warm and
// cold condensation levels to end pressures near the ground and high up.
TEST_F(ColumnIndices, ParcelLiftAsInTenHectopascalSteps) {
    for (float p : {1050.0f, 925.0f, 700.0f, 450.0f})
        for (float t : {-45.0f, -10.0f, 15.0f, 36.0f})
            for (float p2 : {1000.0f, 850.0f, 500.0f, 300.0f, 150.0f, 100.0f, 60.0f}) {
                float pl = 0, tl = 0;
                nimbo::thermo::depression_lcl(p, t, t - 2, pl, tl);
                if (!(pl > p2)) continue;
                const auto steps = static_cast<int32_t>(std::ceil((pl - p2) / 10.0f));
                const float fine = PSEUDOLIFT(pl, tl + 273.15f, p2, steps) - 273.15f;
                EXPECT_NEAR(nimbo::lifted_parcel(p, t, t - 2, p2), fine, 1E-3)
                    << p << " " << t << " " << p2;
            }
}

// Short profiles and missing values at the ends: nothing is read past N
// and nothing turns NaN.
TEST_F(ColumnIndices, ShortAndGappyProfiles) {
    for (int32_t n : {1, 2, 5}) {
        SndProf s = standard_profile(1000, 1000 - 50.0f * (n - 1));
        s.temp[0] = s.dwpt[0] = M;
        s.temp[n - 1] = s.dwpt[n - 1] = M;
        const Indices x = indices(s);
        for (float v : {x.totl, x.show, x.kinx, x.swet})
            EXPECT_FALSE(std::isnan(v));
        float w = 0, e = 0, p = 0, z = 0;
        EXPECT_FALSE(std::isnan(PRECPW(s.dwpt, s.pres, n)));
        EXPECT_FALSE(std::isnan(PRESCCL(s.pres[0], s.pres, s.temp, s.dwpt, w, n)));
        SOUNDINGDEFICIT(s.pres, s.hght, s.temp, 30, n, e);
        SOUNDINGFRZLEV(0, s.pres, s.hght, s.temp, n, p, z);
        std::vector<float> vv(static_cast<std::size_t>(n)), b(4), d(static_cast<std::size_t>(n));
        float density = 0;
        SOUNDINGVVEL(100, s.pres, s.hght, s.temp, s.dwpt, s.pres[0], 20, 10, n, vv, w, density);
        SOUNDINGDVALUE(0, s.hght, s.temp, s.dwpt, n, b, d);
        for (float v : vv)
            EXPECT_FALSE(std::isnan(v));
    }
}

} // namespace
