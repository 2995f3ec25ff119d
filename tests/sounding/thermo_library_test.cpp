// The pointwise thermodynamic library: scales and write-backs, clamps and
// failure values, the round trips of its searches, winds, the standard
// atmosphere and the section scale.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/grid/missing.h"
#include "graphics/records.h"
#include "kit/runlog.h"
#include "sections/records.h"
#include "shell/records.h"
#include "sounding/library/adiabat_search.h"
#include "sounding/library/condensation.h"
#include "sounding/library/equivalent.h"
#include "sounding/library/forms.h"
#include "sounding/library/humidity.h"
#include "sounding/library/interp.h"
#include "sounding/library/lattice.h"
#include "sounding/library/misc.h"
#include "sounding/library/potential.h"
#include "sounding/library/saturated.h"
#include "sounding/library/stdatm.h"
#include "sounding/library/units.h"
#include "sounding/library/vapour.h"
#include "sounding/library/virtual.h"
#include "sounding/library/wetbulb.h"
#include "sounding/library/wind.h"
#include "sounding/library/wobus.h"
#include "sounding/params/thermo.h"
#include "sounding/params/validity.h"
#include "support/fixtures.h"
#include "support/lane_copies.h"

namespace {

class ThermoLibrary : public nimbo::testing::NimboTest {};

TEST_F(ThermoLibrary, WriteBacksLeaveCelsius) {
    float t = 298.16f;
    EXPECT_EQ(W(t, 1000), [] {
        float c = 25;
        return W(c, 1000);
    }());
    EXPECT_EQ(t, 25.0f);
    t = 25;
    W(t, 1000);
    EXPECT_EQ(t, 25.0f);

    t = 300;
    const float e = VAPRP(t);
    EXPECT_NEAR(t, 26.85f, 1E-5f);
    EXPECT_EQ(e, SA_VAPR(t));

    float theta = 30;
    EXPECT_NEAR(TDA(theta, 1000), 30.0f, 1E-4f);
    EXPECT_NEAR(theta, 303.16f, 1E-4f);

    float dir = 450;
    EXPECT_NEAR(UCOMP(dir, 10), 10.0f, 1E-5f);
    EXPECT_EQ(dir, 90.0f);
    dir = 450;
    EXPECT_NEAR(VCOMP(dir, 10), 0.0f, 1E-5f);
    EXPECT_EQ(dir, 90.0f);

    float tt = 293.16f, td = 283.16f;
    const float tw = TW(tt, td, 1000);
    EXPECT_NEAR(tt, 20.0f, 1E-4f);
    EXPECT_NEAR(td, 10.0f, 1E-4f);
    EXPECT_EQ(tw, TW(tt, td, 1000));

    tt = 293.16f, td = 283.16f;
    const float rh = HUM(tt, td);
    EXPECT_NEAR(tt, 20.0f, 1E-4f);
    EXPECT_NEAR(td, 10.0f, 1E-4f);
    EXPECT_NEAR(rh, 52.6f, 0.1f);

    t = 293.16f;
    EXPECT_NEAR(DWPT(t, 100), 293.16f, 1E-4f);
    EXPECT_NEAR(t, 20.0f, 1E-4f);
    t = 293.16f;
    DPMIXR(t, 1000);
    EXPECT_NEAR(t, 20.0f, 1E-4f);
    t = 293.15f;
    WOBF(t);
    EXPECT_NEAR(t, 20.0f, 1E-4f);
    t = 288.15f;
    SATLFT(1000, t);
    EXPECT_NEAR(t, 15.0f, 1E-4f);
}

// Just below and just above each member's threshold the value is read in
// the scale its row gives: the same temperature written in the other scale
// gives the same result.
TEST_F(ThermoLibrary, EachThresholdPicksItsScale) {
    struct Row {
        const char* name;
        float threshold, constant;
        std::function<float(float)> f;
    };
    const auto tl_of = [](float t, float td) {
        float tl, pl;
        LCLTP(t, td, 1000, tl, pl);
        return tl;
    };
    const Row rows[] = {
        {"VAPRP", 100, 273.15f, [](float x) { return VAPRP(x); }},
        {"VP", 120, 273.16f, [](float x) { return VP(x, 0); }},
        {"W", 120, 273.16f, [](float x) { return W(x, 1000); }},
        {"AMIXR", 120, 273.16f, [](float x) { return AMIXR(x, 1000); }},
        {"APXMIXR", 120, 273.16f, [](float x) { return APXMIXR(1000, x); }},
        {"HUM", 120, 273.16f,
         [](float x) {
             float d = 10;
             return HUM(x, d);
         }},
        {"DWPT", 200, 273.16f, [](float x) { return DWPT(x, 80); }},
        {"ESUBS", 120, 273.16f, [](float x) { return ESUBS(x); }},
        {"ESAT", 120, 273.16f, [](float x) { return ESAT(x); }},
        {"ESW", 120, 273.16f, [](float x) { return ESW(x); }},
        {"DPMIXR", 120, 273.16f, [](float x) { return DPMIXR(x, 1000); }},
        {"DMIXR", 120, 273.16f, [](float x) { return DMIXR(x, 1000, 0); }},
        {"THETAK", 120, 273.16f, [](float x) { return THETAK(x, 850); }},
        {"TEMPK", 120, 273.16f, [](float x) { return TEMPK(x, 850); }},
        {"TH2PRS", 120, 273.16f, [](float x) { return TH2PRS(400, x); }},
        {"O", 120, 273.16f, [](float x) { return O(x, 850); }},
        {"TDA", 140, 273.16f, [](float x) { return TDA(x, 850); }},
        {"TV", 120, 273.16f, [](float x) { return TV(x, 10, 850); }},
        {"TV dew point", 120, 273.16f, [](float x) { return TV(20, x, 850); }},
        {"TVRK", 120, 273.16f, [](float x) { return TVRK(20, x, 850); }},
        {"TCON", 180, 273.15f, [](float x) { return TCON(x, 10); }},
        {"LCLTP", 100, 273.16f, [=](float x) { return tl_of(x, 10); }},
        {"LCLTP dew point", 100, 273.16f, [=](float x) { return tl_of(500, x); }},
        {"OS", 120, 273.16f, [](float x) { return OS(x, 850); }},
        {"TSA", 220, 273.16f, [](float x) { return TSA(x, 500); }},
        {"THW", 200, 273.16f, [](float x) { return THW(x, 850, 10); }},
        {"EPT", 120, 273.16f, [](float x) { return EPT(x, 10, 850); }},
        {"EPT dew point", 120, 273.16f, [](float x) { return EPT(20, x, 850); }},
        {"WOBF", 120, 273.15f, [](float x) { return WOBF(x); }},
        {"SATLFT", 120, 273.15f, [](float x) { return SATLFT(700, x); }},
        {"THWC", 120, 273.16f, [](float x) { return THWC(850, x); }},
    };
    for (const Row& r : rows) {
        const float below = r.threshold - 0.01f, above = r.threshold + 0.01f;
        const float celsius = r.f(below), kelvin = r.f(above);
        const float as_kelvin = r.f(below + r.constant), as_celsius = r.f(above - r.constant);
        EXPECT_NEAR(celsius, as_kelvin, 1E-4f * std::max(std::fabs(celsius), 1.0f)) << r.name;
        EXPECT_NEAR(kelvin, as_celsius, 1E-4f * std::max(std::fabs(kelvin), 1.0f)) << r.name;
        EXPECT_GT(std::fabs(celsius - kelvin), 1E-3f * std::max(std::fabs(celsius), 1.0f))
            << r.name << " does not change scale";
    }
    // W and HUM write back from 200 up but read 120 .. 200 as kelvin; TW
    // reads below 200 as Celsius.
    float t = 199.99f;
    EXPECT_EQ(W(t, 1000), [] {
        float k = 199.99f - 273.16f;
        return W(k, 1000);
    }());
    EXPECT_EQ(t, 199.99f);
    float d = 150;
    TW(t, d, 1000);
    EXPECT_EQ(t, 199.99f);
    t = 200.01f;
    TW(t, d, 1000);
    EXPECT_EQ(t, 200.01f - 273.16f);
}

TEST_F(ThermoLibrary, HumidityFloorsAndClamps) {
    EXPECT_NEAR(TMKC(TMCK(-17.3f)), -17.3f, 2E-5f);
    EXPECT_EQ(TMKF(273.15f), 32.0f);

    float t = 20, d = 25;
    EXPECT_EQ(HUM(t, d), 100.0f);
    EXPECT_EQ(DEWPNT(0, 850), DEWPNT(1E-5f, 850));
    EXPECT_TRUE(std::isfinite(DEWPNT(0, 850)));

    EXPECT_EQ(RH_CCM(400, 0.01f, 90000), RH_CCM(375.16f, 0.01f, 90000));
    EXPECT_EQ(RH_CCM(150, 1E-6f, 90000), RH_CCM(173.16f, 1E-6f, 90000));
    for (const float edge : {253.16f, 273.16f})
        EXPECT_NEAR(RH_CCM(edge - 1E-4f, 0.001f, 90000), RH_CCM(edge + 1E-4f, 0.001f, 90000), 0.01f)
            << edge;
    EXPECT_NEAR(RH_CCM(293.16f, 0.0147f, 100000), 100.0f, 2.0f);

    // Frost point whenever the water dew point is below freezing.
    const float frost = F_TDEW(1000, 0, 1E-4f);
    EXPECT_LT(frost, 273.15f);
    EXPECT_EQ(frost, F_TDEWI(1000, 1E-4f));
    EXPECT_EQ(F_TDEW(1000, 0, 0.01f), F_TDEWL(1000, 0.01f));
    EXPECT_EQ(F_TDEW(1000, -1, 0.01f), F_TDEWI(1000, 0.01f));
    EXPECT_EQ(F_TDEW(1000, 10, 0), F_TDEW(1000, 10, 1E-8f));

    t = 20;
    EXPECT_NEAR(DWPT(t, 100), 293.16f, 1E-4f);
    EXPECT_EQ(DWPTD(20, 100), 0.0f);

    EXPECT_EQ(SA_VAPR(nimbo::GMISS), nimbo::GMISS);
    EXPECT_EQ(SA_VAPR(-241), nimbo::GMISS);
    EXPECT_EQ(SA_MIXR(nimbo::GMISS, 850), nimbo::GMISS);
    EXPECT_EQ(SA_MIXR(10, nimbo::GMISS), nimbo::GMISS);
    EXPECT_EQ(SA_MIXR(60, 100), nimbo::GMISS); // e above P/2

    // A vapour pressure at or above the pressure is not screened.
    t = 60;
    EXPECT_LT(W(t, 150), 0.0f);
    EXPECT_LT(AMIXR(60, 150), 0.0f);
}

// A grid's dew points are each point's own, bit for bit, whatever the
// humidities before it: repeated, more distinct than the logarithms kept,
// clamped (0, -0, below 1, above 100), or missing with the temperature;
// in every copy of the lanes, and in the points after the last whole
// lanes.
TEST_F(ThermoLibrary, GridDewPointsAreEachPointsOwn) {
    std::vector<float> T, rh;
    for (const float r : {0.0f, -0.0f, 0.4f, 1.0f, 55.5f, 100.0f, 104.0f, nimbo::GMISS}) {
        T.push_back(280.0f);
        rh.push_back(r);
    }
    T.push_back(nimbo::GMISS);
    rh.push_back(50.0f);
    // 3,000 humidities of 0.1 % steps, each met at two temperatures far
    // apart in the grid.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> temperature(220.0f, 310.0f);
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < 3000; ++k) {
            T.push_back(temperature(random));
            rh.push_back(static_cast<float>((pass == 0 ? k : 2999 - k) % 1001) * 0.1f +
                         static_cast<float>(k / 1001) * 0.03f);
        }
    std::vector<float> td(T.size());
    nimbo::testing::for_each_lane_copy([&](nimbo::lanes::Copy) {
        for (int call = 0; call < 2; ++call) {
            nimbo::thermo::kelvin_dew_points(T.data(), rh.data(), td.data(), T.size());
            for (std::size_t k = 0; k < T.size(); ++k) {
                const float own =
                    nimbo::is_missing(T[k]) || nimbo::is_missing(rh[k])
                        ? nimbo::GMISS
                        : static_cast<float>(nimbo::thermo::kelvin_dew_point(T[k], rh[k]));
                ASSERT_EQ(std::bit_cast<uint32_t>(td[k]), std::bit_cast<uint32_t>(own))
                    << "point " << k << " T " << T[k] << " rh " << rh[k] << " call " << call;
            }
        }
    });
}

TEST_F(ThermoLibrary, DryAdiabatAndCondensationLevel) {
    EXPECT_EQ(O(293.16f, 850), O(20, 850));
    EXPECT_EQ(THETAK(293.16f, 850), THETAK(20, 850));
    EXPECT_EQ(TV(293.16f, 10, 850), TV(20, 10, 850));
    // The kept factor scales every temperature alike, whatever came before.
    const float first = THETAK(280, 700);
    THETAK(280, 500);
    EXPECT_EQ(THETAK(280, 700), first);
    EXPECT_NEAR(THETAK(300, 700) / THETAK(280, 700), 300.0f / 280.0f, 1E-6f);
    EXPECT_EQ(TEMPK(300, 0), 0.0f);
    EXPECT_NEAR(TEMPK(THETAK(250, 400), 400), 250.0f, 1E-4f);
    EXPECT_NEAR(TH2PRS(THETAK(250, 400), 250), 400.0f, 1E-3f);
    EXPECT_NEAR(THETAFNC(500, 20, 1000), 20.0f, 1E-5f);
    EXPECT_EQ(PCON(850, 5), 850.0f);
    EXPECT_EQ(LCLTEMP(20, 10), 7.0f); // 7.9 truncated

    float tl, pl;
    LCLTP(15, 15, 900, tl, pl);
    EXPECT_EQ(tl, 15.0f);
    EXPECT_NEAR(pl, 900.0f, 0.01f);
    LCLTP(15, 14.97f, 900, tl, pl);
    EXPECT_NEAR(tl, 14.985f, 1E-5f);
    LCLTP(293.16f, 283.16f, 1000, tl, pl); // kelvin alike
    EXPECT_NEAR(tl, 7.82f, 0.01f);

    float dz;
    nimbo::TRCFLG = true;
    DRYLIFT(1000, 20, 20, -1, pl, tl, dz);
    nimbo::TRCFLG = false;
    EXPECT_EQ(pl, 1000.0f);
    EXPECT_EQ(tl, 20.0f);
    EXPECT_EQ(dz, 0.0f);
    const std::vector<std::string> trace = {"drylift STARTING ", "drylift ENDING "};
    EXPECT_EQ(nimbo::runlog::captured(), trace);
}

// The saturated-adiabat search reads W's vapour pressure from the lattice of
// its trial temperatures, decides most steps on logarithms and keeps
// (1000/P)^0.286 out of the loop; it must give the very result of the
// search written out step by step.
// W written out, its vapour pressure always evaluated.
float literal_w(float t, float P) {
    const float tk = t < 120.0f ? t + 273.16f : t;
    const double es = static_cast<float>(nimbo::thermo::es_skewt(tk));
    return static_cast<float>(622.0 * es / (P - es));
}

float literal_tsa(float thetas, float P) {
    if (thetas < 220.0f) thetas = thetas + 273.16f;
    float tq = 253.16f, d = 120.0f;
    for (int k = 0; k < 12; ++k) {
        d = d / 2.0f;
        const double w = literal_w(tq - 273.16f, P);
        const double x = thetas * std::exp(-2.6518986 * w / tq) - tq * std::pow(1000.0 / P, 0.286);
        if (std::fabs(x) < 1E-7) break;
        tq = x >= 0.0 ? tq + d : tq - d;
    }
    return tq - 273.16f;
}

float literal_wetlift(float P, float t, float P2) {
    const float tk = t + 273.16f;
    const double w = literal_w(tk - 273.16f, P);
    const float os = static_cast<float>(
        tk * std::exp(0.286 * std::log(1000.0 / P) + 2.6518986 / tk * w) - 273.16);
    return literal_tsa(os, P2);
}

TEST_F(ThermoLibrary, TabledMoistAdiabatStaysWithinTheSearchResolution) {
    // The whole table, off its nodes (thetas in kelvin and Celsius), and
    // beyond its edges, where it is the search itself.
    float worst = 0;
    for (float p = 49.5f; p <= 1109; p += 3.3f)
        for (float th = 230.05f; th < 430; th += 0.11f) {
            worst = std::max(worst, std::fabs(nimbo::thermo::moist_adiabat(th, p) - TSA(th, p)));
            ASSERT_LE(worst, 0.03f) << th << " " << p;
        }
    EXPECT_GT(worst, 0.0f);
    EXPECT_NEAR(nimbo::thermo::moist_adiabat(20, 500), TSA(20, 500), 0.03f);
    for (const auto& [th, p] : {std::pair{229.0f, 500.0f},
                                {431.0f, 900.0f},
                                {300.0f, 30.0f},
                                {300.0f, 1120.0f},
                                {-60.0f, 700.0f}})
        EXPECT_EQ(nimbo::thermo::moist_adiabat(th, p), TSA(th, p)) << th << " " << p;
    for (float p = 1000; p > 150; p -= 25)
        EXPECT_NEAR(nimbo::thermo::moist_lift(1000, 24, p), WETLIFT(1000, 24, p), 0.03f) << p;
}

TEST_F(ThermoLibrary, BuildTablesHoldWhatTheRoutinesGive) {
    // The lattice and the adiabats' tables the build wrote, bit for bit,
    // against the routines run here: a maker built apart from the library
    // (other flags, a stale table) shows as a difference.
    using namespace nimbo::thermo;
    const auto walked = std::make_unique<WalkedLattice>();
    walk_lattice(*walked);
    for (int k = 0; k < kLatticePoints; ++k) {
        const LatticePoint &a = walked->point[static_cast<std::size_t>(k)], &b = kLatticeTable[k];
        ASSERT_EQ(std::bit_cast<uint32_t>(a.tq), std::bit_cast<uint32_t>(b.tq)) << k;
        ASSERT_EQ(std::bit_cast<uint32_t>(a.es), std::bit_cast<uint32_t>(b.es)) << k;
        ASSERT_EQ(std::bit_cast<uint64_t>(a.log_tq), std::bit_cast<uint64_t>(b.log_tq)) << k;
        ASSERT_EQ(std::bit_cast<uint64_t>(a.c), std::bit_cast<uint64_t>(b.c)) << k;
        ASSERT_EQ(std::bit_cast<uint32_t>(walked->key[static_cast<std::size_t>(k)]),
                  std::bit_cast<uint32_t>(kLatticeKeys[k]))
            << k;
    }
    const auto check = [](const AdiabatAxis& thetas, const AdiabatAxis& ln_p, const uint32_t* table,
                          float (*node)(int, int)) {
        int nan = 0;
        for (int i = 0; i < thetas.count; ++i)
            for (int j = 0; j < ln_p.count; ++j) {
                const float v = node(i, j);
                nan += std::isnan(v) ? 1 : 0;
                ASSERT_EQ(std::bit_cast<uint32_t>(v), table[i * ln_p.count + j]) << i << " " << j;
            }
        // Both tables reach past the adiabats' crossings somewhere, and
        // hold crossings elsewhere.
        EXPECT_GT(nan, 0);
        EXPECT_LT(nan, thetas.count * ln_p.count * 3 / 4);
    };
    check(kCrossingThetas, kCrossingLnP, kCrossingNodes, crossing_node);
    check(kAdiabatThetas, kAdiabatLnP, kAdiabatNodes, adiabat_node);
}

TEST_F(ThermoLibrary, SaturatedAdiabatSearch) {
    for (float p = 100; p <= 1050; p += 12.5f)
        for (float th = -60; th < 220; th += 0.37f)
            ASSERT_EQ(TSA(th, p), literal_tsa(th, p)) << th << " " << p;
    // Scattered points over the tabled adiabats and past their edges, where
    // most searches end by the table.
    std::mt19937 gen(55);
    std::uniform_real_distribution<float> thetas(225, 435), pres(40, 1115);
    for (int k = 0; k < 50000; ++k) {
        const float th = thetas(gen), p = pres(gen);
        ASSERT_EQ(TSA(th, p), literal_tsa(th, p)) << th << " " << p;
    }
    // Adiabats through the trial temperatures themselves: steps decided on
    // the difference as written.
    for (const float p : {1000.0f, 700.0f, 300.0f})
        for (const float tq : {253.16f, 313.16f, 223.16f, 268.16f, 260.66f}) {
            const double w = literal_w(tq - 273.16f, p);
            const float th =
                static_cast<float>(tq * std::pow(1000.0 / p, 0.286) * std::exp(2.6518986 * w / tq));
            for (const float t : {std::nextafter(th, 0.0f), th, std::nextafter(th, 1E3f)})
                ASSERT_EQ(TSA(t, p), literal_tsa(t, p)) << tq << " " << p;
        }
    // A parcel lifted level by level starts each lift on the lattice.
    for (float start = -30; start <= 30; start += 7.5f) {
        float t = start, literal = start;
        for (float p = 1000; p > 200; p -= 20) {
            t = WETLIFT(p, t, p - 20);
            literal = literal_wetlift(p, literal, p - 20);
            ASSERT_EQ(t, literal) << start << " " << p;
        }
    }
    // Round trips wherever theta-s stays below 220 C: TSA reads a larger
    // value as kelvin (only saturated air far warmer than any at its
    // pressure gets there: 0 C at 200 hPa, 40 C at 850).
    for (float p = 200; p <= 1050; p += 50)
        for (float t = -40; t <= 40; t += 2.5f) {
            if (OS(t, p) >= 220.0f) continue;
            EXPECT_NEAR(TSA(OS(t, p), p), t, 0.03f) << t << " " << p;
            EXPECT_NEAR(WETLIFT(p, t, p), t, 0.03f) << t << " " << p;
        }
    // Saturated air: its wet bulb is itself and at 1000 hPa so is OW.
    for (const float t : {-20.0f, 0.0f, 15.0f, 30.0f}) {
        float a = t, b = t;
        EXPECT_NEAR(TW(a, b, 850), t, 0.03f) << t;
        EXPECT_NEAR(OW(t, t, 1000), t, 0.03f) << t;
    }
    // The mixing-ratio line of the saturation mixing ratio at t passes t.
    float c = 10;
    EXPECT_NEAR(TMR(W(c, 850), 850), 10.0f, 0.05f);
}

// Lanes of lifts: every lane the lone lift's float, its secant stopping on
// its own test, and the saturated virtual temperature VIRTEMP's (NaN only
// where VIRTEMP leaves its plain form), on lanes that mix warm and cold
// adiabats, pressures at 1000 hPa, missing values and non-numbers. The
// lanes' virtual temperature of unsaturated air (dew points below the
// parcel, one missing) is VIRTEMP's as well; so in every copy of the
// lanes' loop the processor runs.
TEST_F(ThermoLibrary, LiftLanesEqualTheLoneLift) {
    constexpr int kLanes = nimbo::thermo::kLiftLanes;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::array<float, 3>> cases = {{850, 15, 1000},
                                               {1000, 20, 1000.0004f},
                                               {999.9996f, 20, 1000},
                                               {500, -9999, 400},
                                               {500, 10, -9999},
                                               {500, nan, 400},
                                               {500, 10, nan},
                                               {1000, 60, 1050},
                                               {200, -80, 150},
                                               {1000, 45, 100},
                                               {5, 1, 1},
                                               {300, -50, 50}};
    std::mt19937 gen(88);
    std::uniform_real_distribution<float> pres(100, 1050), temp(-60, 45);
    for (int k = 0; k < 40000; ++k)
        cases.push_back({pres(gen), temp(gen), pres(gen)});
    while (cases.size() % kLanes != 0)
        cases.push_back(cases[cases.size() % 7]);
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    nimbo::testing::for_each_lane_copy([&](auto) {
        int plain = 0;
        for (std::size_t i = 0; i < cases.size(); i += kLanes) {
            std::array<float, kLanes> P, t, P2, out, tv;
            for (std::size_t k = 0; k < kLanes; ++k)
                P[k] = cases[i + k][0], t[k] = cases[i + k][1], P2[k] = cases[i + k][2];
            nimbo::thermo::wobus_lift_lanes(P.data(), t.data(), P2.data(), out.data(), tv.data());
            for (std::size_t k = 0; k < kLanes; ++k) {
                ASSERT_EQ(bits(out[k]), bits(nimbo::thermo::wobus_lift(P[k], t[k], P2[k])))
                    << P[k] << " " << t[k] << " " << P2[k];
                const float want = VIRTEMP(P2[k], out[k], out[k]);
                if (std::isnan(tv[k])) {
                    EXPECT_TRUE(!QC(out[k]) || !QC(P2[k]) || want == nimbo::kSndMissing)
                        << P2[k] << " " << out[k];
                } else {
                    ++plain;
                    ASSERT_EQ(bits(tv[k]), bits(want)) << P2[k] << " " << out[k];
                }
            }
            std::array<float, kLanes> td, tvd;
            for (std::size_t k = 0; k < kLanes; ++k)
                td[k] = k + 1 == kLanes ? -9999.0f : out[k] - 3.7f * static_cast<float>(k);
            nimbo::thermo::virtual_lanes(P2.data(), out.data(), td.data(), tvd.data());
            for (std::size_t k = 0; k < kLanes; ++k) {
                const float want = VIRTEMP(P2[k], out[k], td[k]);
                if (std::isnan(tvd[k])) {
                    EXPECT_TRUE(!QC(out[k]) || !QC(P2[k]) || !QC(td[k]) ||
                                want == nimbo::kSndMissing)
                        << P2[k] << " " << out[k] << " " << td[k];
                } else {
                    ASSERT_EQ(bits(tvd[k]), bits(want)) << P2[k] << " " << out[k] << " " << td[k];
                }
            }
        }
        EXPECT_GT(plain, 40000);
    });
}

TEST_F(ThermoLibrary, MoistAdiabatInverses) {
    const float t = 18, p = 850;
    const float tk = t + 273.15f;
    // The skew-T theta-e of saturated air, as TMST's search sees it.
    float c = t;
    const double w = W(c, p);
    const float thetae = static_cast<float>(
        (t + 273.16) * std::pow(1000.0 / p, 0.286) * std::exp(2.6518986 * w / (t + 273.16)) - 0.01);
    EXPECT_NEAR(TMST(thetae, p, 0), tk, 0.05f);
    EXPECT_NEAR(TMST(thetae, p, tk + 8), tk, 0.05f);
    const float sat = SA_THTE(p, t, t);
    EXPECT_NEAR(SA_TMST(sat, p, 0), tk, 0.05f);
    EXPECT_NEAR(THWC(p, t), TMST(thetae, 1000, 0), 1E-3f);

    // THOTHE: theta of the saturated parcel carries back to theta-e.
    for (const float pp : {1000.0f, 700.0f, 500.0f})
        for (const float te : {290.0f, 320.0f, 350.0f}) {
            const float th = THOTHE(pp, te, 0, 0);
            ASSERT_GT(th, 0.0f) << pp << " " << te;
            EXPECT_LE(th, te);
            const double tt = th / std::pow(1000.0 / pp, 0.2857143);
            const double back = th * std::exp(2.5 * AMIXR(static_cast<float>(tt), pp) / tt);
            EXPECT_NEAR(back, te, 0.05) << pp << " " << te;
        }
    EXPECT_LE(THOTHE(1000, 250, 400, 0), 250.0f); // a guess above theta-e

    // Failure values.
    EXPECT_EQ(TMST(NAN, 850, 0), -9999.0f);
    EXPECT_EQ(SA_TMST(300, nimbo::GMISS, 0), 0.0f);
    EXPECT_EQ(SA_TMST(0, 850, 0), 0.0f);
    EXPECT_EQ(SA_TMST(300, -5, 0), 0.0f);
    EXPECT_EQ(SA_TMST(300, 850, -1), 0.0f);
    EXPECT_EQ(SA_TMST(NAN, 850, 0), nimbo::GMISS);
    EXPECT_EQ(SA_TMST(2000, 20, 0), nimbo::GMISS); // vapour pressure above P/2
    EXPECT_EQ(THOTHE(850, NAN, 0, 0), 0.0f);
    EXPECT_EQ(SA_THTE(0, 10, 5), nimbo::GMISS);
    EXPECT_EQ(SA_THTE(850, nimbo::GMISS, 5), nimbo::GMISS);
    EXPECT_EQ(SA_THTE(100, 70, 65), nimbo::GMISS);
}

TEST_F(ThermoLibrary, WetBulb) {
    EXPECT_EQ(MYTW(20, 10, 1000), 20.0f);
    EXPECT_EQ(MYTW(290, 292, 1000), 291.0f);
    EXPECT_EQ(MYTW(600, 300, 1000), 450.0f); // beyond the form
    // The Wobus wet-bulb potential temperature of saturated air is carried
    // back to the air by its saturated adiabat.
    for (const float p : {1000.0f, 850.0f, 600.0f})
        for (const float t : {-10.0f, 5.0f, 20.0f}) {
            float thm = THW(t + 273.16f, p, t + 273.16f);
            EXPECT_NEAR(SATLFT(p, thm), t, 0.35f) << t << " " << p;
        }
    float thm = 15;
    EXPECT_EQ(SATLFT(1000, thm), 15.0f);
}

TEST_F(ThermoLibrary, Winds) {
    struct Case {
        float u, v, dir, spd;
    };
    for (const Case c : {Case{0, -10, 360, 10},
                         {10, 0, 270, 10},
                         {0, 0, 180, 0},
                         {-0.0f, -10, 360, 10},
                         {-10, 0, 90, 10},
                         {0, 10, 180, 10}}) {
        float dir, spd;
        DDFF(c.u, c.v, dir, spd);
        EXPECT_NEAR(dir, c.dir, 1E-4f) << c.u << " " << c.v;
        EXPECT_EQ(spd, c.spd) << c.u << " " << c.v;
    }
    EXPECT_EQ(ANGLE(1, 0), 90.0f);
    EXPECT_EQ(ANGLE(-1, 0), 270.0f);
    EXPECT_EQ(ANGLE(0, -1), 180.0f);
    EXPECT_EQ(ANGLE(0, 1), 360.0f);
    EXPECT_EQ(ANGLE(0, 0), 0.0f);
    EXPECT_NEAR(ANGLE(1, 1), 45.0f, 1E-4f);
    // No sign change: a wind from the west (270) has a negative UCOMP.
    float dir = 270;
    EXPECT_NEAR(UCOMP(dir, 10), -10.0f, 1E-5f);
    EXPECT_EQ(BULKSHEAR(1, 4, 2, 6), 5.0f);
}

TEST_F(ThermoLibrary, StandardAtmosphereLimits) {
    EXPECT_EQ(ZTOPSA(100000), -9999.0f);
    EXPECT_NE(ZTOPSA(99998), -9999.0f);
    EXPECT_NEAR(ZTOPSA(10999.9f), ZTOPSA(11000), 0.05f);
    EXPECT_NEAR(PSATOZ(1013.2f), 0.0f, 0.05f);
    EXPECT_EQ(PSATOZ(-9999), -9999.0f);
    EXPECT_EQ(PSATOZ(0), -9999.0f);
    EXPECT_EQ(PSATOZ(-5), -9999.0f);
    EXPECT_EQ(PSATOZ(NAN), -9999.0f); // never converges
    EXPECT_EQ(PR_PMSL(-9999, 20, 10, 100), -9999.0f);
    EXPECT_GT(PR_PMSL(1000, 20, 10, 100), 1000.0f);
}

TEST_F(ThermoLibrary, SectionLevelScale) {
    auto& list = nimbo::LVLBLK;
    const auto set = [&](std::vector<const char*> codes) {
        list.NPLVL = static_cast<int16_t>(codes.size());
        for (std::size_t k = 0; k < codes.size(); ++k)
            list.PLVL[k] = nimbo::C4(codes[k]);
    };
    set({"1000", " 850", " 700", " 500", " 300", " 100"});
    EXPECT_EQ(VV2CMS(1), 900.0f);
    EXPECT_EQ(VV2CMS(6), 6100.0f);
    EXPECT_NEAR(VV2CMS(4), 900 + 5200 * std::pow(std::log(2.0) / std::log(10.0), 2), 1E-3);
    for (const int k : {0, 7, -3})
        EXPECT_EQ(VV2CMS(k), 1000.0f) << k;
    set({"1000", "TROP", " 500"});
    EXPECT_EQ(VV2CMS(2), 1000.0f);
    EXPECT_EQ(VV2CMS(1), 900.0f);
    set({" 850"});
    EXPECT_EQ(VV2CMS(1), 1000.0f);
    set({"1000", " 500", "   0"});
    EXPECT_EQ(VV2CMS(2), 1000.0f);
    EXPECT_EQ(POW(2, 10), 1024.0f);
}

TEST_F(ThermoLibrary, SmallMembers) {
    EXPECT_EQ(INTERP1(10, 20, 1, 1.5f, 2), 15.0f);
    const float a[] = {1000, 850, 700, 500};
    EXPECT_EQ(PFIND(1050, a, 4), 1);
    EXPECT_EQ(PFIND(900, a, 4), 1);
    EXPECT_EQ(PFIND(850, a, 4), 2);
    EXPECT_EQ(PFIND(600, a, 4), 3);
    EXPECT_EQ(PFIND(400, a, 4), 4);

    // Two points, three levels; values linear in the coordinate except for
    // a kink at the middle level of point 2.
    const float coords[] = {1000, 1000, 800, 800, 600, 600};
    const float values[] = {10, 0, 20, 4, 30, 10};
    const float targets[] = {900, 700, 500, 1100};
    float out[8];
    LININT(values, coords, 2, 3, targets, 4, out);
    const float want[] = {15, 2, 25, 7, 35, 13, 5, -2};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(out[i], want[i], 1E-4f) << i;

    double x = 45.5125; // 45 deg 30 min 45 s
    EXPECT_NEAR(FDEG2DDD(x), 45030045.0, 1E-6);
    EXPECT_NEAR(x, 45.0, 1E-6);
    EXPECT_NEAR(FDDD2DEG(-45030045.0), -45.5125, 1E-9);
    nimbo::SKWBLK.bottom = 100;
    EXPECT_EQ(VERT_COORDS(1000), 240.0f);
    EXPECT_EQ(TMR2(), 0.0f);
    EXPECT_NEAR(ADIABATIC_TE(300), 300 * std::exp(-0.622 * 2740 / 300), 1E-3);
}

} // namespace
