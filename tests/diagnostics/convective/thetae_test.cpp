// Equivalent potential temperature and its relatives at a level, the dew
// point of a mixing ratio and the wet-bulb grids, on a small written file.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "command/records.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/stability.h"
#include "diagnostics/convective/thetae_point.h"
#include "diagnostics/dynamic/records.h"
#include "sounding/library/grid_fields.h"
#include "sounding/library/humidity.h"
#include "support/atmosphere.h"
#include "support/fixtures.h"

using namespace nimbo;
namespace atm = nimbo::testing::atmosphere;
using Grid = std::vector<float>;

namespace {

// Bolton's condensation temperature (K) of T and Td (K).
double bolton_tl(double t, double td) {
    // For 303.15 K and 298.15 K this gives about 296.9 K. At saturation the logarithm is zero and
    // the result is the temperature itself.
    return 1.0 / (1.0 / (td - 56.0) + std::log(t / td) / 800.0) + 56.0;
}

// The equivalent potential temperature written out afresh from its
// definition: enhanced vapour pressure, moist exponent, Bolton's TL.
double transcribed(double p, double tc, double tdc) {
    // Vapour pressure in hPa from a dew point in Celsius, times an enhancement factor that grows
    // with pressure from 1.001 at 100 hPa to 1.0044 at 1000 hPa.
    const double e =
        6.112 * std::exp(17.67 * tdc / (tdc + 243.5)) * (1.001 + (p - 100.0) / 900.0 * 0.0034);
    // In g/kg: 1000 hPa and a dew point of 25 give e = 31.8 hPa and w = 20.4. The floor keeps w
    // positive however dry the air is.
    const double w = std::max(621.97 * e / (p - e), 1E-5);
    const double t = tc + 273.15, td = tdc + 273.15;
    const double tl = bolton_tl(t, td);
    // The first factor brings the air to 1000 hPa and is 1 at that pressure; the second adds the
    // latent heat. For 1000 hPa, 30 and 25 degrees the exponent is about 0.183, which lifts 303.15
    // K to 364.2 K.
    return t * std::pow(1000.0 / p, 0.2857143 * (1.0 - 0.00028 * w)) *
           std::exp((3.376 / tl - 0.00254) * w * (1.0 + 0.00081 * w));
}

TEST(ThetaEPoint, AgreesWithTheDefinitionAndWithBolton) {
    // Pressure in hPa, temperatures in Celsius, results in kelvin.
    struct Case {
        float p, t, td;
        double expected, bolton;
    };
    const Case cases[] = {{1000, 30, 25, 364.19, 363.88},
                          {850, 15, 12, 333.04, 332.89},
                          {500, -20, -30, 310.84, 310.77},
                          {1000, -10, -20, 265.42, 265.41}};
    for (const Case& c : cases) {
        // The arguments mix units: the temperature goes in as kelvin, the dew point as Celsius.
        const float v = thetae_point(1, c.t + 273.15f, c.td, c.p);
        EXPECT_NEAR(v, transcribed(c.p, c.t, c.td), 0.01) << c.p << " " << c.t;
        EXPECT_NEAR(v, c.expected, 0.01) << c.p << " " << c.t;
        // Bolton's values come from a slightly different formula, hence the wide margin; the
        // largest gap in the table is 0.31 K, in the warm moist case.
        EXPECT_NEAR(v, c.bolton, 0.35) << c.p << " " << c.t;
    }
    // A bone-dry point keeps the smallest mixing ratio: theta-e is then the
    // potential temperature within rounding, not below it.
    const float dry = thetae_point(1, 300.0f, -150.0f, 1000.0f);
    EXPECT_TRUE(std::isfinite(dry));
    EXPECT_NEAR(dry, thetae_point(3, 300.0f, -150.0f, 1000.0f), 1E-3);
    EXPECT_GE(dry, 300.0f);
}

TEST(DewPointOfMixingRatio, InvertsTheMixingRatioAndKeepsMissing) {
    Grid w, p;
    // Seven dew points from 0 to 30 make a round trip through the mixing ratio at 900 hPa. Two
    // points follow with one input missing each, first the ratio and then the pressure, and land
    // at indices 7 and 8.
    for (int td = 0; td <= 30; td += 5) {
        w.push_back(AMIXR(static_cast<float>(td), 900.0f));
        p.push_back(900.0f);
    }
    w.push_back(GMISS);
    p.push_back(900.0f);
    w.push_back(5.0f);
    p.push_back(GMISS);
    Grid out(w.size());
    DPTEMP(w.data(), p.data(), static_cast<int32_t>(w.size()), 1, out.data());
    for (int k = 0; k <= 6; ++k)
        EXPECT_NEAR(out[k], 5.0f * k, 0.05f) << "Td " << 5 * k;
    EXPECT_EQ(out[7], GMISS);
    EXPECT_EQ(out[8], GMISS);
}

// open() writes a small file and sets the request, thetae() runs the routine on a marked block,
// and the tests compare the grids with thetae_point applied to the same profile.
class ThetaEGridTest : public nimbo::testing::NimboTest {
  protected:
    void open(const atm::Contents& contents) {
        const auto f = atm::open_file(folder_.path(), contents);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        ASSERT_EQ(f.status, 0);
        SPCBLK.IFHR = 0;
        SPCBLK.layer_word = LEVL;
        SPCBLK.time_word = TNONE;
    }
    // THETAE in slot 2 of a block (slot 1 must stay untouched).
    Grid thetae(const char* level, int16_t mode, Status& err, Grid* dew = nullptr) {
        // Fourteen grids, because the routine writes beyond its result slot. The -1 fill shows
        // what it left alone.
        Grid block(14 * atm::kPoints, -1.0f);
        SPCBLK.LVL = C4(level);
        THETAE(block.data(), atm::kNx, atm::kNy, 2, mode, err);
        EXPECT_EQ(SPCBLK.LVL, C4(level));
        for (int k = 0; k < atm::kPoints; ++k)
            EXPECT_EQ(block[k], -1.0f);
        // The grid after the result, slot 3, holds the dew point in kelvin that the routine worked
        // with.
        if (dew) dew->assign(block.begin() + 2 * atm::kPoints, block.begin() + 3 * atm::kPoints);
        return Grid(block.begin() + atm::kPoints, block.begin() + 2 * atm::kPoints);
    }
};

TEST_F(ThetaEGridTest, ComputesEachModeFromTheLevelsFields) {
    open(atm::standard_contents());
    for (int16_t mode = 1; mode <= 5; ++mode) {
        Status err = Status::from_number(1);
        Grid dew;
        const Grid g = thetae(" 700", mode, err, &dew);
        ASSERT_EQ(err, kNoFailure) << mode;
        for (int k = 0; k < atm::kPoints; ++k) {
            // Mode 2 is the saturated form, so the temperature stands in for the dew point.
            const float td = mode == 2 ? atm::temp(700, k) : atm::dwpt(700, k);
            const float want = thetae_point(mode, atm::temp(700, k), td - 273.16f, 700.0f);
            EXPECT_NEAR(g[k], want, 1E-3) << "mode " << mode << " point " << k;
            // The two offsets differ on purpose in this check: kelvin is taken to Celsius with
            // 273.16 and back with 273.15, so a stored 280.00 comes out as 279.99. The tolerance
            // of 1E-3 is fine enough to notice if either constant changes.
            EXPECT_NEAR(dew[k], td - 273.16f + 273.15f, 1E-3);
        }
    }
    // Wet-bulb potential temperature by either name is one grid.
    Status e4, e5;
    EXPECT_EQ(thetae(" 700", 4, e4), thetae(" 700", 5, e5));
    // The saturated form is never below the plain one.
    Status e1, e2;
    const Grid plain = thetae(" 700", 1, e1), saturated = thetae(" 700", 2, e2);
    for (int k = 0; k < atm::kPoints; ++k)
        EXPECT_GT(saturated[k], plain[k]);
}

TEST_F(ThetaEGridTest, SurfaceWithoutTemperatureTakesTwoMetres) {
    atm::Contents c;
    // Removes the surface temperature alone; the other surface fields stay, so only the
    // temperature has to come from elsewhere.
    for (const auto& f : atm::standard_contents())
        if (!(f.first == "TEMP" && f.second == " SFC")) c.push_back(f);
    open(c);
    Status err = Status::from_number(1);
    const Grid g = thetae(" SFC", 1, err);
    ASSERT_EQ(err, kNoFailure);
    for (int k = 0; k < atm::kPoints; ++k)
        EXPECT_NEAR(g[k],
                    thetae_point(1, atm::temp(atm::kSurfacePressure, k),
                                 atm::dwpt(atm::kSurfacePressure, k) - 273.16f,
                                 atm::kSurfacePressure),
                    1E-2)
            << k;
}

TEST_F(ThetaEGridTest, StoredFieldWinsAndFetchOnlyComputesNothing) {
    atm::Contents c = atm::standard_contents();
    c.emplace_back("THTE", " 700"); // the writer stores zeros for it
    open(c);
    Status err = Status::from_number(1);
    // A computed value would be some hundreds of kelvin, so zeros prove that the stored grid was
    // used.
    EXPECT_EQ(thetae(" 700", 1, err), Grid(atm::kPoints, 0.0f));
    EXPECT_EQ(err, kNoFailure);

    // With the flag set, a field that is not in the file is not computed: slot 2 keeps its -1 and
    // the status still reports no failure. The flag is global, so it is cleared again before the
    // checks.
    FCHFLG = 1;
    const Grid untouched = thetae(" 850", 1, err);
    FCHFLG = 0;
    EXPECT_EQ(err, kNoFailure);
    EXPECT_EQ(untouched, Grid(atm::kPoints, -1.0f));
}

TEST_F(ThetaEGridTest, MissingMoistureEndsWithTheFetchStatus) {
    open(atm::standard_contents());
    Status err;
    thetae(" 300", 1, err); // 300 hPa holds no humidity at all
    // The status of the failed fetch is passed on in the routine's own status type.
    EXPECT_EQ(err, handed_on<Status>(kNotDerived));
    // Saturated theta-e needs no humidity.
    Status sat = Status::from_number(1);
    // The same level works in mode 2, where the temperature takes the place of the dew point.
    const Grid g = thetae(" 300", 2, sat);
    EXPECT_EQ(sat, kNoFailure);
    for (int k = 0; k < atm::kPoints; ++k)
        EXPECT_NEAR(g[k], thetae_point(2, atm::temp(300, k), atm::temp(300, k) - 273.16f, 300),
                    1E-3);
}

TEST_F(ThetaEGridTest, WetBulbGridsInEachUnit) {
    open(atm::standard_contents());
    // 850 hPa stores SPFH: its relative humidity is derived, within a few
    // hundredths of a kelvin of the formula's after the wet-bulb step.
    Grid p(atm::kPoints, 850.0f), t(atm::kPoints), rh(atm::kPoints);
    // Inputs for the direct formula, in Celsius and percent, with the same 273.16 offset as above.
    for (int k = 0; k < atm::kPoints; ++k) {
        t[k] = atm::temp(850, k) - 273.16f;
        rh[k] = atm::relh(850, k);
    }
    for (int32_t variant = 1; variant <= 3; ++variant) {
        Grid block(14 * atm::kPoints, -1.0f), want(atm::kPoints);
        SPCBLK.LVL = C4(" 850");
        Status status = Status::from_number(1);
        // The level route fetches its own fields and writes to slot 1; CWBT then computes the
        // reference from the profile values for the same variant.
        CALCWBT(block.data(), 1, atm::kNx, atm::kNy, C4(" 850"), 0, variant, status);
        ASSERT_EQ(status, kNoFailure);
        CWBT(p.data(), t.data(), rh.data(), atm::kNx, atm::kNy, variant, want.data());
        for (int k = 0; k < atm::kPoints; ++k)
            EXPECT_NEAR(block[k], want[k], variant == 3 ? 0.07 : 0.04) << variant;
        // Only variant 2 is compared with t, which is in Celsius: a wet bulb cannot exceed the air
        // temperature.
        if (variant != 2) continue;
        for (int k = 0; k < atm::kPoints; ++k)
            EXPECT_LE(block[k], t[k] + 1E-3);
    }
    Grid block(14 * atm::kPoints, -1.0f);
    SPCBLK.LVL = C4(" 300");
    // Starts as success, so the check passes only if the routine itself reports the humidity
    // missing at 300 hPa.
    Status status = kNoFailure;
    CALCWBT(block.data(), 1, atm::kNx, atm::kNy, C4(" 300"), 0, 2, status);
    EXPECT_NE(status, kNoFailure);
}

} // namespace
