// Thermodynamic and moisture fields of a level, computed from a small
// written data file: the moisture parameters from whichever humidity the
// level holds, potential temperatures, condensation pressure, density and
// virtual temperature, and the point-by-point grid routines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "fields/getlvl.h"
#include "fields/grdget.h"
#include "fields/records.h"
#include "kit/runlog.h"
#include "sounding/library/equivalent.h"
#include "sounding/library/grid_fields.h"
#include "sounding/library/humidity.h"
#include "sounding/library/moisture_grid.h"
#include "sounding/library/potential.h"
#include "sounding/library/vapour.h"
#include "sounding/library/wetbulb.h"
#include "support/atmosphere.h"
#include "support/datafiles.h"
#include "support/fixtures.h"

using namespace nimbo;
namespace atm = nimbo::testing::atmosphere;
using Grid = std::vector<float>;

namespace {

class ThermoFieldsTest : public nimbo::testing::NimboTest {
  protected:
    ~ThermoFieldsTest() override { GRDSTK.release(); }

    void open(const atm::Contents& contents, const std::vector<pgdwriter::Field>& extra = {}) {
        const auto f = atm::open_file(folder_.path(), contents, extra);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        ASSERT_EQ(f.status, 0);
        ASSERT_EQ(f.nx * f.ny, atm::kPoints);
        GRDSTK.allocate(atm::kNx, atm::kNy);
        SPCBLK.IFHR = 0;
    }
    void open_standard() { open(atm::standard_contents()); }

    // The stored field as read (temperatures in K).
    Grid stored(const char* name, const char* level) {
        Grid g(atm::kPoints, -1.0f);
        C8 n(name);
        C4 lv(level);
        FieldStatus status = kNoFailure;
        GETLVL(n, g.data(), atm::kNx, atm::kNy, lv, 0, status);
        EXPECT_EQ(status, kNoFailure) << name << " at " << level;
        return g;
    }
    Grid mixr(const char* name, const char* level, FieldStatus& status) {
        Grid block(6 * atm::kPoints, -1.0f);
        const C4 lv(level);
        MIXR(block.data(), atm::kNx, atm::kNy, lv, 0, C10(name), status);
        EXPECT_EQ(lv, C4(level));
        return Grid(block.begin(), block.begin() + atm::kPoints);
    }
    Grid theta(int32_t option, const char* level, FieldStatus& status, int32_t nslot = 1) {
        Grid block(8 * atm::kPoints, -1.0f);
        THETA(block.data(), nslot, atm::kNx, atm::kNy, C4(level), 0, option, status);
        const auto first = block.begin() + (nslot - 1) * atm::kPoints;
        return Grid(first, first + atm::kPoints);
    }
    // A field through field evaluation, as a command asks for it.
    Grid field(const char* name, const char* level, FieldStatus& status) {
        SPCBLK.LVL = C4(level);
        C10 n(name);
        int32_t nx = atm::kNx, ny = atm::kNy;
        status = kNoFailure;
        GRDGET(n, GRDSTK.slot(1), nx, ny, status);
        EXPECT_EQ(SPCBLK.LVL, C4(level));
        return Grid(GRDSTK.slot(1), GRDSTK.slot(1) + atm::kPoints);
    }
};

double es(double T) {
    return atm::vapour(T);
}

// One moisture parameter against its formula of T, Td (K), RH (%) and P.
struct Expectation {
    const char* name;
    std::function<double(double T, double td, double rh, double P)> value;
    double tolerance;
};

const std::vector<Expectation>& expectations() {
    static const std::vector<Expectation> table = {
        {"RELH", [](double, double, double rh, double) { return rh; }, 1E-3},
        {"DWPT", [](double, double td, double, double) { return td; }, 1E-3},
        {"VAPR",
         [](double, double td, double, double) {
             float t = static_cast<float>(td);
             return VAPRP(t);
         },
         1E-4},
        {"SVPR", [](double T, double, double, double) { return es(T); }, 1E-4},
        {"MIXR",
         [](double T, double, double rh, double P) {
             return rh * 1E-5 * AMIXR(static_cast<float>(T), static_cast<float>(P));
         },
         1E-7},
        {"SMIX", [](double T, double, double, double P) { return 0.622 * es(T) / (P - es(T)); },
         1E-6},
        {"SDEF", [](double T, double td, double, double) { return es(T) - es(td); }, 1E-4},
        {"SPFH",
         [](double, double td, double, double P) { return 0.622 * es(td) / (P - 0.378 * es(td)); },
         1E-6},
        {"SSFH",
         [](double T, double, double, double P) { return 0.622 * es(T) / (P - 0.378 * es(T)); },
         1E-6},
        {"LVAP",
         [](double T, double, double, double) { return (2.5 - 0.00237 * (T - 273.15)) * 1E6; },
         1.0},
        {"DEPR", [](double T, double td, double, double) { return T - td; }, 1E-3},
        {"SWPT",
         [](double T, double, double, double P) {
             return OW(static_cast<float>(T), static_cast<float>(T), static_cast<float>(P));
         },
         1E-3},
        {"THTAWB",
         [](double T, double td, double, double P) {
             return THW(static_cast<float>(T), static_cast<float>(P), static_cast<float>(td));
         },
         1E-3},
    };
    return table;
}

} // namespace

// Each level holds its own humidity measure; the others are completed from
// it: the dew point from relative humidity (and back), from specific
// humidity over water or, below freezing, over ice, and from the mixing
// ratio through the specific humidity.
TEST_F(ThermoFieldsTest, MoistureParametersFromEachStoredMeasure) {
    open_standard();
    struct Level {
        const char* code;
        const char* measure;
        // Dew point (K) from the stored measure at T, P (none for RELH).
        std::function<double(double T, double m, double P)> dew_point;
    };
    const Level levels[] = {
        {"1000", "RELH", nullptr},
        {" 850", "SPFH",
         [](double, double q, double P) {
             return F_TDEWL(static_cast<float>(P), static_cast<float>(q));
         }},
        {" 700", "DWPT", [](double, double td, double) { return td; }},
        {" 500", "SPFH",
         [](double, double q, double P) {
             return F_TDEWI(static_cast<float>(P), static_cast<float>(q));
         }},
        {" 400", "MIXR",
         [](double T, double w, double P) {
             return F_TDEW(static_cast<float>(P), static_cast<float>(T),
                           static_cast<float>(w / (1 + w)));
         }},
    };
    for (const Level& lv : levels) {
        SCOPED_TRACE(lv.code);
        const Grid T = stored("TEMP", lv.code), m = stored(lv.measure, lv.code);
        const double P = std::stod(lv.code);
        for (int k = 0; k < atm::kPoints; ++k) {
            SCOPED_TRACE(k);
            double td = 0, rh = 0;
            if (!lv.dew_point) {
                rh = m[k];
                FieldStatus status = FieldStatus::from_number(-1);
                td = mixr("DWPT", lv.code, status)[k];
                // The stored relative humidity gives back the dew point.
                EXPECT_NEAR(td, atm::dwpt(static_cast<float>(P), k), 0.05);
                EXPECT_NEAR(100 * es(td) / es(T[k]), rh, 1E-3);
            } else {
                td = lv.dew_point(T[k], m[k], P);
                rh = std::min(100.0, 100 * es(td) / es(T[k]));
            }
            for (const Expectation& e : expectations()) {
                if (std::string(e.name) == lv.measure) continue; // stored: as it is
                FieldStatus status = FieldStatus::from_number(-1);
                const float got = mixr(e.name, lv.code, status)[k];
                EXPECT_EQ(status, kNoFailure) << e.name;
                EXPECT_NEAR(got, e.value(T[k], td, rh, P), e.tolerance) << e.name;
            }
        }
        // A stored name comes back untouched.
        FieldStatus status = FieldStatus::from_number(-1);
        EXPECT_EQ(mixr(lv.measure, lv.code, status), m);
    }
    // Below freezing the specific humidity is read over ice: a higher dew point.
    const float q = stored("SPFH", " 500")[0];
    EXPECT_GT(F_TDEWI(500, q), F_TDEWL(500, q) + 0.5f);
}

TEST_F(ThermoFieldsTest, WithoutHumidityNothingIsMade) {
    open_standard();
    FieldStatus status = kNoFailure;
    const Grid g = mixr("RELH", " 300", status);
    EXPECT_EQ(status, kNotDerived);
    EXPECT_EQ(g, Grid(atm::kPoints, GMISS));
    EXPECT_TRUE(runlog::captured_contains("MIXR: UNABLE TO CALCULATE MIXING RATIO"));

    // Any other name keeps the temperature.
    const Grid t = mixr("ABCD", " 700", status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_EQ(t, stored("TEMP", " 700"));

    // No temperature at the level or near the ground: the fetch's status.
    open(atm::without(atm::standard_contents(), {{"TEMP", " SFC"}, {"TEMP", "  2M"}}));
    mixr("RELH", " 250", status);
    EXPECT_EQ(status, kFieldNotFound);
}

// Relative humidity goes before specific humidity, specific humidity before
// the mixing ratio; the surface takes its humidity from 2 m.
TEST_F(ThermoFieldsTest, CompletionOrderAndTheSurfaceFromTwoMetres) {
    const Grid half(atm::kPoints, 50.0f), dry(atm::kPoints, 1.0E-4f);
    open(atm::without(atm::standard_contents(),
                      {{"TEMP", " SFC"}, {"DWPT", " SFC"}, {"DWPT", "  2M"}}),
         {atm::field("RELH", " 850", half), atm::field("SPFH", " 400", dry),
          atm::field("RELH", "  2M", atm::values("RELH", "  2M"))});
    FieldStatus status = FieldStatus::from_number(-1);
    const Grid T850 = stored("TEMP", " 850");
    const Grid td850 = mixr("DWPT", " 850", status);
    for (int k = 0; k < atm::kPoints; ++k)
        EXPECT_NEAR(100 * es(td850[k]) / es(T850[k]), 50.0, 1E-3) << k;

    const Grid T400 = stored("TEMP", " 400");
    const Grid td400 = mixr("DWPT", " 400", status);
    EXPECT_FLOAT_EQ(td400[2], F_TDEW(400, T400[2], stored("SPFH", " 400")[2]));

    const Grid td = mixr("DWPT", " SFC", status);
    ASSERT_EQ(status, kNoFailure);
    for (int k = 0; k < atm::kPoints; ++k)
        EXPECT_NEAR(td[k], atm::dwpt(atm::kSurfacePressure, k), 0.05f) << k;
    // Saturation has no depression.
    open(atm::standard_contents(), {atm::field("DWPT", " 300", atm::values("TEMP", " 300"))});
    for (const float d : mixr("DEPR", " 300", status))
        EXPECT_NEAR(d, 0.0f, 1E-4f);
}

TEST_F(ThermoFieldsTest, PotentialTemperatures) {
    open(atm::without(atm::standard_contents(), {{"TEMP", " SFC"}, {"TEMP", "  2M"}}),
         {atm::field("THTA", " 850", Grid(atm::kPoints, 301.5f)),
          atm::field("TEMP", " 10M", atm::values("TEMP", " 10M"))});
    FieldStatus status = FieldStatus::from_number(-1);
    EXPECT_EQ(theta(1, "I310", status), Grid(atm::kPoints, 310.0f));
    EXPECT_EQ(status, kNoFailure);
    theta(1, "I3X0", status);
    EXPECT_EQ(status, kLevelNotUnderstood);

    // A stored field passes through, into the slot asked for.
    EXPECT_EQ(theta(1, " 850", status, 4), stored("THTA", " 850"));

    const Grid T700 = stored("TEMP", " 700"), T10 = stored("TEMP", " 10M");
    const Grid th700 = theta(1, " 700", status), sfc = theta(1, " SFC", status);
    const Grid thv = theta(2, " 700", status);
    ASSERT_EQ(status, kNoFailure);
    for (int k = 0; k < atm::kPoints; ++k) {
        EXPECT_NEAR(th700[k], T700[k] * std::pow(1000.0 / 700.0, 0.2857143), 1E-3) << k;
        // No temperature at the surface or 2 m: the 10 m temperature.
        EXPECT_NEAR(sfc[k], THETAK(T10[k], atm::kSurfacePressure), 1E-3) << k;
        EXPECT_NEAR(thv[k], th700[k] * (1 + 0.61 * atm::spfh(700, k)), 0.05) << k;
    }
    // Virtual on a level without a dew point: the fetch's status.
    theta(2, " 300", status);
    EXPECT_NE(status, kNoFailure);
}

TEST_F(ThermoFieldsTest, CondensationPressureDensityAndVirtualTemperature) {
    Grid td = atm::values("DWPT", " 700");
    td[0] = atm::temp(700, 0); // saturated
    open(atm::without(atm::standard_contents(), {{"DWPT", " 700"}}),
         {atm::field("DWPT", " 700", td)});
    FieldStatus status = FieldStatus::from_number(-1);
    const Grid cnpr = field("CNPR", " 700", status);
    ASSERT_EQ(status, kNoFailure);
    const Grid cnpd = field("CNPD", " 700", status);
    const Grid T = stored("TEMP", " 700"), Td = stored("DWPT", " 700");
    EXPECT_NEAR(cnpr[0], 700.0f, 0.1f);
    for (int k = 0; k < atm::kPoints; ++k) {
        // Bolton's condensation temperature and the dry adiabat.
        const double tl = 1 / (1 / (Td[k] - 56.0) + std::log(T[k] / Td[k]) / 800) + 56;
        EXPECT_NEAR(cnpr[k], 700 * std::pow(tl / T[k], 3.5), 1.0) << k;
        EXPECT_NEAR(cnpd[k], 700 - cnpr[k], 1E-3) << k;
    }

    for (const char* level : {" 700", " SFC"}) {
        SCOPED_TRACE(level);
        const Grid rho = field("DENS", level, status);
        ASSERT_EQ(status, kNoFailure);
        const Grid vt = field("VTMK", level, status);
        ASSERT_EQ(status, kNoFailure);
        const float P = atm::level_pressure(level);
        const Grid t = stored("TEMP", level), d = stored("DWPT", level);
        for (int k = 0; k < atm::kPoints; ++k) {
            const double e = es(d[k]);
            const double tv = t[k] * (1 + 0.61 * 0.622 * e / (P - 0.378 * e));
            EXPECT_NEAR(rho[k] / (100 * P / (287.05 * tv)), 1.0, 1E-3) << k;
            EXPECT_NEAR(vt[k], tv, 0.05) << k;
        }
    }

    // A failed ingredient ends the routine with its status and writes nothing.
    Grid block(12 * atm::kPoints, -1.0f);
    CONDPR(block.data(), 1, atm::kNx, atm::kNy, C4(" 300"), 0, 1, status);
    EXPECT_EQ(status, kNotDerived);
    EXPECT_EQ(Grid(block.begin(), block.begin() + atm::kPoints), Grid(atm::kPoints, -1.0f));
    CALCDENSITY(block.data(), 1, atm::kNx, atm::kNy, C4(" 250"), 0, status);
    EXPECT_EQ(status, kDensityNoTemperature);
}

// On a constant-height level (3000 m, between 850 and 700 hPa) the fields
// come from the pressure levels around it.
TEST_F(ThermoFieldsTest, ConstantHeightLevels) {
    open_standard();
    const Grid z850 = stored("HGHT", " 850"), z700 = stored("HGHT", " 700");
    FieldStatus status = FieldStatus::from_number(-1);
    const Grid th850 = theta(1, " 850", status), th700 = theta(1, " 700", status);
    const Grid rh850 = mixr("RELH", " 850", status), rh700 = mixr("RELH", " 700", status);
    const Grid th = theta(1, "H030", status);
    ASSERT_EQ(status, kNoFailure);
    const Grid rh = mixr("RELH", "H030", status);
    ASSERT_EQ(status, kNoFailure);
    for (int k = 0; k < atm::kPoints; ++k) {
        const float w = (3000.0f - z850[k]) / (z700[k] - z850[k]);
        EXPECT_NEAR(th[k], th850[k] + w * (th700[k] - th850[k]), 1E-3f) << k;
        EXPECT_NEAR(rh[k], rh850[k] + w * (rh700[k] - rh850[k]), 1E-3f) << k;
    }
}

// The routines on grids the caller holds keep missing points missing.
TEST(ThermoGrids, MissingPointsAndLimits) {
    const float M = GMISS;
    // Two points: one missing input each, and a good one.
    const float a[] = {M, 300.0f, 300.0f}, b[] = {700.0f, M, 700.0f}, c[] = {290.0f, 290.0f, M};
    float out[3], out2[3];
    TMPTHP(a, b, 3, 1, out);
    EXPECT_EQ(out[0], M);
    EXPECT_EQ(out[1], M);
    EXPECT_NEAR(out[2], 300.0f * std::pow(0.7f, 0.2857143f), 1E-3f);
    TPLCL(a, c, b, 3, 1, out, out2);
    EXPECT_EQ(out[0], M);
    EXPECT_EQ(out2[1], M);
    EXPECT_EQ(out2[2], M);
    const float ps[] = {700.0f, 700.0f, 850.0f}, ts[] = {280.0f, M, 0.0f};
    TMPTHE(ts, ps, 3, 1, out);
    EXPECT_EQ(out[1], M);

    // The saturated parcel with a given equivalent potential temperature.
    const float t = 280.0f, p = 700.0f;
    const float thte =
        static_cast<float>(t * std::pow(1000.0 / p, 0.2857143) * std::exp(2.5 * AMIXR(t, p) / t));
    float pres = p, temp = 0;
    TMPTHE(&thte, &pres, 1, 1, &pres); // in place over the pressure
    temp = pres;
    EXPECT_NEAR(temp, t, 0.05f);

    // Relative humidity is taken within 1 .. 100 %.
    const float P[] = {850, 850, 850}, T[] = {15, 15, M}, RH[] = {0, 120, 50};
    float wb[3], low[3];
    CWBT(P, T, RH, 3, 1, 2, wb);
    const float one[] = {1, 100, 50};
    CWBT(P, T, one, 3, 1, 2, low);
    EXPECT_EQ(wb[0], low[0]);
    EXPECT_NEAR(wb[1], 15.0f, 0.01f);
    EXPECT_EQ(wb[2], M);
    CWBT(P, T, one, 3, 1, 1, low);
    EXPECT_NEAR(low[1], 15.0f + 273.15f, 0.01f);
}
