// The convective parameters of one sounding: the real soundings against
// published energies and condensation levels, the early stops, and the
// forecast convective temperature's bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "diagnostics/convective/convect.h"
#include "kit/runlog.h"
#include "sounding/analysis/parcel_levels.h"
#include "sounding/column_profile.h"
#include "sounding/records.h"
#include "support/fixtures.h"

using namespace nimbo;
using nimbo::testing::Row;

namespace {

constexpr float kMissing = 9.9E31f;

struct Outcome {
    ConvectResults r{};
    DiagnosticStatus status = DiagnosticStatus::from_number(-5);
};

// The analysis of a profile that SNDBLK holds as well.
Outcome convect(int16_t code, const SndProf& s, int32_t il = 1) {
    Outcome run;
    CALCCONVECT(code, 1, s.pres, s.temp, s.dwpt, s.hght, s.n, il, run.r, run.status);
    return run;
}

class ConvectTest : public nimbo::testing::NimboTest {};

TEST_F(ConvectTest, RealSoundingsAgainstPublishedValues) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    struct Case {
        const char* file;
        int32_t setting;
        int16_t code;
        float cape;          // R31 within 1 %
        float lcl_rise = -1; // R10 within 50 m when given
    };
    // The second peer's values: the library lifts every code's parcel.
    const Case cases[] = {
        {"sharppy/14061619.OAX", 1, 1, 5769, 513},
        {"sharppy/14061619.OAX", 1, 31, 5769},
        {"metpy/may22_sounding.table.txt", 1, 1, 2947, 887},
        {"metpy/20110522_OUN_12Z.table.txt", 0, 1, 4860}, // most unstable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " code " + std::to_string(c.code));
        PCLBLK.parcel = c.setting;
        const SndProf s = nimbo::testing::test_profile(c.file);
        ASSERT_GT(s.n, 10);
        const Outcome run = convect(c.code, s);
        EXPECT_EQ(run.status, kNoFailure);
        EXPECT_NEAR(run.r[kRCape], c.cape, 0.01f * c.cape);
        if (c.lcl_rise >= 0) {
            EXPECT_NEAR(run.r[kRHlcl], c.lcl_rise, 50.0f);
        }
        EXPECT_LT(run.r[kRPlfc], run.r[kRPlpl]);
        EXPECT_LT(run.r[kRPeql], run.r[kRPlfc]);
    }
}

TEST_F(ConvectTest, WithoutFreeConvectionOrEquilibriumLevel) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    PCLBLK.parcel = 1;
    // A winter sounding: no LFC, the fixed values of a stable column.
    const Outcome jan = convect(1, nimbo::testing::test_profile("metpy/jan20_sounding.table.txt"));
    EXPECT_EQ(jan.status, kNoFreeConvection);
    EXPECT_EQ(jan.r[kRCape], -1.0f);
    EXPECT_EQ(jan.r[kRCin], 1.0f);
    EXPECT_EQ(jan.r[kRDcape], 1.0f);
    for (int k : {kRPlfc, kRPeql, kRFcstConvT})
        EXPECT_EQ(jan.r[k], kMissing) << "R" << k;

    // May 4: the EL lies above the data top, the CAPE is still formed.
    const Outcome may4 = convect(1, nimbo::testing::test_profile("metpy/may4_sounding.table.txt"));
    EXPECT_EQ(may4.status, kNoFailure);
    EXPECT_FALSE(may4.r[kRPeql] > 0 && may4.r[kRPeql] < 1.0E25f) << may4.r[kRPeql];
    EXPECT_NEAR(may4.r[kRCape], 2470, 247);
}

// A warm moist surface under a column that cools fast: the parcel is
// buoyant at its LCL.
SndProf buoyant_at_lcl() {
    return nimbo::testing::profile_of({{1000, 100, 30, 22, 0, 0},
                                       {950, 540, 20, 10, 0, 0},
                                       {900, 990, 14, 5, 0, 0},
                                       {850, 1460, 8, 0, 0, 0},
                                       {700, 3000, -8, -20, 0, 0},
                                       {500, 5600, -30, -40, 0, 0},
                                       {300, 9200, -55, -65, 0, 0},
                                       {200, 11800, -60, -75, 0, 0}});
}

// A cool moist surface under a warm dry layer at 800 hPa: free convection
// far aloft, and more than 30 degrees of heating would be needed to reach
// it from the ground.
SndProf capped(float ground = 100) {
    return nimbo::testing::profile_of({{1000, ground, 10, 5, 0, 0},
                                       {900, ground + 850, 18, -20, 0, 0},
                                       {800, ground + 1800, 25, -25, 0, 0},
                                       {700, ground + 2900, 10, -30, 0, 0},
                                       {600, ground + 4100, -5, -40, 0, 0},
                                       {500, ground + 5500, -40, -50, 0, 0},
                                       {400, ground + 7000, -55, -60, 0, 0},
                                       {300, ground + 8900, -65, -70, 0, 0},
                                       {200, ground + 11500, -70, -80, 0, 0}});
}

TEST_F(ConvectTest, EarlyStopsLeaveWhatIsNotReachedMissing) {
    PCLBLK.parcel = 1;
    const SndProf s = buoyant_at_lcl();
    const Outcome full = convect(31, s);
    // Code 3 ends with the parcel's start.
    const Outcome start = convect(3, s);
    for (int k = kRPlpl; k <= kRTelp; ++k)
        EXPECT_EQ(start.r[k], full.r[k]) << "R" << k;
    for (int k = kRPlcl; k < kConvectOuts; ++k)
        EXPECT_EQ(start.r[k], kMissing) << "R" << k;
    // Code 8 ends after the LCL, code 20 after the LFC, code 26 after the EL;
    // what each reaches equals the full run.
    struct Stop {
        int16_t code;
        int last;
    };
    for (const Stop st : {Stop{8, kRTelc}, Stop{15, kRTecc}, Stop{20, kRTelf}, Stop{26, kRHeql}}) {
        const Outcome run = convect(st.code, s);
        for (int k = kRPlpl; k <= st.last; ++k)
            if (k != kRFcstConvT) {
                EXPECT_EQ(run.r[k], full.r[k]) << st.code << " R" << k;
            }
        EXPECT_EQ(run.r[kRCape], kMissing) << st.code;
    }
    // The LFC at the LCL (the steps find the parcel buoyant at once): no
    // forecast convective temperature.
    ASSERT_EQ(full.r[kRPlfc], full.r[kRPlcl]);
    EXPECT_EQ(full.r[kRFcstConvT], kMissing);
    EXPECT_GT(full.r[kRCape], 100.0f);
    EXPECT_EQ(full.r[kRTdifLclLfc], full.r[kRTlcl] - full.r[kRTlfc]);
}

TEST_F(ConvectTest, ForecastConvectiveTemperatureAtMostThirtyDegreesOfHeating) {
    PCLBLK.parcel = 1;
    const SndProf s = capped();
    const Outcome run = convect(31, s);
    ASSERT_EQ(run.status, kNoFailure);
    ASSERT_LT(run.r[kRPlfc], run.r[kRPlcl]);
    EXPECT_GT(run.r[kRFcstConvT], s.temp[0] + 20.0f);
    EXPECT_LE(run.r[kRFcstConvT], s.temp[0] + 30.0f);
    EXPECT_EQ(run.r[kRFcstConvT], std::round(run.r[kRFcstConvT])); // whole degrees
    // The caller's first temperature is put back.
    EXPECT_EQ(s.temp[0], 10.0f);
    const Outcome cape = convect(1, s);
    EXPECT_EQ(cape.r[kRFcstConvT], run.r[kRFcstConvT]);
    // A grid's CAPE alone: the start, the condensation level and the
    // energies, nothing it does not need.
    DiagnosticStatus status;
    ConvectResults r{};
    convect_column(1, s.pres, s.temp, s.dwpt, s.hght, s.n, 1, r, status, {false, false});
    ignore_status(status); // a parcel without free convection has its values too
    for (int k = kRPlpl; k < kConvectOuts; ++k) {
        const bool kept = k <= kRTelc || k == kRCape || k == kRCin;
        if (!kept) {
            EXPECT_EQ(r[k], kMissing) << "R" << k;
        } else {
            EXPECT_EQ(r[k], cape.r[k]) << "R" << k;
        }
    }
}

TEST_F(ConvectTest, StartWithoutCondensationAndHighGround) {
    PCLBLK.parcel = 1;
    // No dew point at the start: no LCL.
    SndProf dry = capped();
    dry.dwpt[0] = kSndMissing;
    const Outcome none = convect(31, dry);
    for (int k : {kRPlcl, kRMlcl, kRDlcl})
        EXPECT_EQ(none.r[k], kSndMissing) << "R" << k;
    for (int k : {kRHlcl, kRTlcl, kRPlfc, kRFcstConvT})
        EXPECT_EQ(none.r[k], kMissing) << "R" << k;
    EXPECT_EQ(none.status, kNoFreeConvection);

    // Ground at 1500 m: the start height is above sea level, the LCL height
    // its rise above the start.
    const Outcome high = convect(9, capped(1500));
    const Outcome low = convect(9, capped(100));
    EXPECT_NEAR(high.r[kRHlpl], 1500.0f, 1E-3);
    EXPECT_EQ(high.r[kRHlcl], low.r[kRHlcl]);
    EXPECT_NEAR(high.r[kRHlcl], 125.0f * (10 - 5), 100.0f);
}

TEST_F(ConvectTest, LogsTheLevelCountOnEveryCall) {
    PCLBLK.parcel = 1;
    const SndProf s = capped();
    convect(2, s);
    convect(2, s);
    int lines = 0;
    for (const auto& l : runlog::captured())
        lines += l.find("CALCCONVECT: # OF LEVELS =") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 2);
}

} // namespace
