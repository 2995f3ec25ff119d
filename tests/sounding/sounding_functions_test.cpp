// The sounding parameter library's own thermodynamic and unit functions:
// published values, pass-throughs, failure values.
#include <cmath>
#include <gtest/gtest.h>

#include "sounding/library/condensation.h"
#include "sounding/library/saturated.h"
#include "sounding/params/indices.h"
#include "sounding/params/thermo.h"
#include "sounding/params/units.h"
#include "support/fixtures.h"

namespace sounding_functions_test {

namespace {

constexpr float M = -9999.0f;
using nimbo::snd::theta_1000;

TEST(SoundingFunctions, PublishedValues) {
    EXPECT_NEAR(MIXRATIO(1000, 20), 14.955f, 5E-4f);
    EXPECT_NEAR(VAPPRES(0), 6.1078f / std::pow(0.99999684f, 8.0f), 1E-5f);
    float pl, tl;
    // The condensation temperature of the depression polynomial and the
    // pressure where the dry adiabat meets it.
    FDRYLIFT(1000, 20, 10, pl, tl);
    EXPECT_NEAR(tl, FLCLTEMP(20, 10), 1E-5f);
    EXPECT_NEAR(pl, THALVL(20, tl), 0.01f);
    EXPECT_NEAR(pl, 861.52f, 0.05f);
    // Within 0.5 hPa and 0.01 K of the iterated condensation level (864.21
    // hPa, 17.66 C).
    FDRYLIFT(1000, 30, 20, pl, tl);
    EXPECT_NEAR(pl, 864.21f, 0.5f);
    EXPECT_NEAR(tl, 17.66f, 0.01f);
    // Saturated: the condensation level is the start.
    FDRYLIFT(850, 12, 12, pl, tl);
    EXPECT_EQ(pl, 850);
    EXPECT_EQ(tl, 12);
    EXPECT_NEAR(FTHETA(1000, 17.5f, 1000), 17.5f, 1E-5f);
    EXPECT_NEAR(FTHETA(850, 10, 1000), 283.15 * std::pow(1000 / 850.0, 0.28571428) - 273.15, 1E-4);
    EXPECT_NEAR(TEMP_AT_MIXRAT(MIXRATIO(700, -3), 700), -3, 0.05f);
    EXPECT_EQ(KT_TO_MPS(10), 5.1479f);
}

TEST(SoundingFunctions, VirtualTemperature) {
    EXPECT_EQ(VIRTEMP(850, 12.5f, M), 12.5f); // no dew point: the temperature itself
    EXPECT_EQ(VIRTEMP(850, M, M), M);
    EXPECT_EQ(VIRTEMP(M, 20, 10), M);
    EXPECT_EQ(VIRTEMP(1000, 9.9E31f, 10), M);
    const double w = MIXRATIO(1000, 20) / 1000.0;
    EXPECT_NEAR(VIRTEMP(1000, 25, 20), 298.15 * (1 + w / 0.62197) / (1 + w) - 273.15, 1E-4);
}

TEST(SoundingFunctions, MissingInputsGiveMissing) {
    float pl, tl;
    FDRYLIFT(1000, 20, -19423.06f, pl, tl);
    EXPECT_EQ(pl, M);
    EXPECT_EQ(tl, M);
    for (float v :
         {MIXRATIO(M, 10), MIXRATIO(1000, 9.9E31f), TEMP_AT_MIXRAT(M, 500), TEMP_AT_MIXRAT(0, 500),
          FTHETA(0, 10, 1000), FTHETAE(1000, 20, M), VAPPRES(M), FLCLTEMP(M, 1),
          LIFTED(1000, 20, 10, M), FWOBF(M), FSATLFT(M, 10), FWETLIFT(1000, M, 500), KT_TO_MPS(M),
          CTOF(M), FTOC(M), FTOM(M), MTOF(M), SPEED(M, 1), POWR(M, 2)})
        EXPECT_EQ(v, M);
    // A vapour pressure that would hold the whole pressure has no mixing ratio.
    EXPECT_EQ(MIXRATIO(20, 60), M);
}

TEST(SoundingFunctions, PotentialTemperatureFromALogarithmAlreadyFormed) {
    // Within a unit in the last place of FTHETA's float; FTHETA itself
    // where no logarithm was formed; missing where FTHETA is.
    int off = 0;
    for (float p = 100.0f; p <= 1050.0f; p += 3.7f)
        for (float t = -80.0f; t <= 45.0f; t += 0.93f) {
            const float a = FTHETA(p, t, 1000), b = theta_1000(p, std::log(double{p}), t);
            EXPECT_LE(std::fabs(a - b), std::nextafter(std::fabs(a), 1E9f) - std::fabs(a)) << p;
            off += a != b;
            EXPECT_EQ(theta_1000(p, std::nan(""), t), a);
        }
    EXPECT_LT(off, 3);
    EXPECT_EQ(theta_1000(850, std::log(850.0), M), M);
    EXPECT_EQ(theta_1000(M, std::log(850.0), 10), M);
}

TEST(SoundingFunctions, LiftsAndUnits) {
    // The equivalent potential temperature of the parcel lifted to 100 hPa.
    float pl, tl;
    FDRYLIFT(1000, 25, 20, pl, tl);
    EXPECT_NEAR(FTHETAE(1000, 25, 20),
                (FWETLIFT(pl, tl, 100) + 273.15) * std::pow(10.0, 0.28571428) - 273.15, 1E-3);
    EXPECT_NEAR(LIFTED(1000, 25, 20, 500), FWETLIFT(pl, tl, 500), 1E-4);
    EXPECT_NEAR(FLCLTEMP(20, 10), LCLTEMP(20, 10), 1.0f);
    // The Wobus lift stays within a kelvin of the skew-T adiabat.
    EXPECT_EQ(FSATLFT(1000.0005f, 18), 18);
    EXPECT_NEAR(FWETLIFT(900, 15, 500), WETLIFT(900, 15, 500), 1.0f);
    EXPECT_NEAR(CTOF(100), 212, 1E-4);
    EXPECT_NEAR(FTOC(212), 100, 1E-4);
    EXPECT_NEAR(MTOF(FTOM(1000)), 1000, 1E-3);
    EXPECT_EQ(SPEED(3, 4), 5);
    EXPECT_EQ(POWR(2, 10), 1024);
    EXPECT_EQ(ITOA(-42), "-42");
    EXPECT_EQ(QC2(5.126f, 1).str(), "5.1");
    EXPECT_EQ(QC2(7, 0).str(), "  7");
    EXPECT_EQ(QC2(M, 1).str(), "M  ");
}

} // namespace

} // namespace sounding_functions_test
