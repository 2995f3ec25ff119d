// Fields on constant-height and constant-sigma levels, interpolated from
// the pressure levels of an in-memory file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "field_store.h"
#include "fields/constlevels.h"
#include "kit/runlog.h"
#include "sounding/records.h"

using namespace nimbo;

namespace {

class ConstLevelsTest : public nimbo::testing::FieldStoreTest {
  protected:
    void levels(const std::vector<std::string>& codes) {
        std::string text;
        for (const auto& c : codes)
            text += C4(c).str();
        folder_.write("CURRLEV.DSP", text);
    }
    // Runs the routine into slot 1 of a stack of its own; the sigma
    // level's status comes back as the fetch's, as the fetch hands it on.
    std::vector<float> run(bool height, const std::string& name, const std::string& level,
                           FieldStatus& status) {
        std::vector<float> stack(6 * kPoints, -1.0f);
        if (height) {
            GETCONSTHGHT(C8(name), stack.data(), 1, kNx, kNy, C4(level), 0, status);
        } else {
            SigmaStatus sigma = handed_on<SigmaStatus>(status);
            GETCONSTSIGMA(C8(name), stack.data(), 1, kNx, kNy, C4(level), 0, sigma);
            status = handed_on<FieldStatus>(sigma);
        }
        return {stack.begin(), stack.begin() + kPoints};
    }
};

// Standard-atmosphere heights of the pressure levels, a temperature falling
// 6.5 K per km, terrain of 1800 m at the first point.
class ConstHeightTest : public ConstLevelsTest {
  protected:
    static float temp_at(float h) { return 288.15f - 0.0065f * h; }
    void SetUp() override {
        levels({" SFC", "1000", " 850", " 700", " 500", " 300"});
        const std::vector<std::pair<std::string, float>> h = {{"1000", 111.0f},
                                                              {" 850", 1457.0f},
                                                              {" 700", 3012.0f},
                                                              {" 500", 5574.0f},
                                                              {" 300", 9164.0f}};
        for (const auto& [lvl, z] : h) {
            store("HGHT", lvl, 0, {z});
            store("TEMP", lvl, 0, {temp_at(z)});
        }
        store("HGHT", " SFC", 0, {1800.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f});
    }
};

TEST_F(ConstHeightTest, TerrainAboveTheHeightIsMissingAndTemperatureLinearElsewhere) {
    FieldStatus status = FieldStatus::from_number(99);
    const auto t = run(true, "TEMP", "H015", status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_EQ(t[0], GMISS);
    for (int i = 1; i < kPoints; ++i)
        EXPECT_NEAR(t[i], temp_at(1500.0f), 1e-3f) << i;
}

TEST_F(ConstHeightTest, PressureIsLinearInHeightBetweenItsLevels) {
    FieldStatus status = FieldStatus::from_number(99);
    const auto p = run(true, "PRES", "H020", status);
    EXPECT_EQ(status, kNoFailure);
    const float w = (2000.0f - 1457.0f) / (3012.0f - 1457.0f);
    EXPECT_NEAR(p[3], 850.0f + w * (700.0f - 850.0f), 1e-3f);
}

TEST_F(ConstHeightTest, FeetOptionComparesHeightsInFeet) {
    PCLBLK.height_feet = true;
    FieldStatus status = FieldStatus::from_number(99);
    const auto t = run(true, "TEMP", "H050", status); // 5000 ft, 1524 m
    EXPECT_EQ(status, kNoFailure);
    EXPECT_EQ(t[0], GMISS); // 1800 m of terrain is 5904 ft
    EXPECT_NEAR(t[1], temp_at(5000.0f / 3.28f), 1e-2f);
}

TEST_F(ConstHeightTest, HeightExactlyAtALevelOrAboveTheTopIsMissing) {
    store("HGHT", " 850", 0, {1457.0f, 1500.0f, 1457.0f, 1457.0f, 1457.0f, 1457.0f});
    FieldStatus status = FieldStatus::from_number(99);
    auto t = run(true, "TEMP", "H015", status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_EQ(t[1], GMISS);
    EXPECT_NE(t[2], GMISS);

    status = FieldStatus::from_number(99);
    t = run(true, "TEMP", "H100", status);
    EXPECT_EQ(status, kNoFailure);
    for (float v : t)
        EXPECT_EQ(v, GMISS);
}

TEST_F(ConstHeightTest, FailuresReportAndLeaveNoStaleValues) {
    FieldStatus status = FieldStatus::from_number(7);
    auto t = run(true, "UGRD", "H015", status);
    EXPECT_EQ(status, kFieldNotFound);
    for (float v : t)
        EXPECT_EQ(v, GMISS);

    std::filesystem::remove(folder_.path() / "CURRLEV.DSP");
    status = FieldStatus::from_number(7);
    run(true, "TEMP", "H015", status);
    EXPECT_EQ(status, FieldStatus::from_number(7));
    EXPECT_TRUE(runlog::captured_contains(" ****ERROR OPENING CURRLEV.DSP"));
}

TEST_F(ConstHeightTest, DerivedNamesGoToTheirDerivation) {
    derive_with(300.0f);
    FieldStatus status = FieldStatus::from_number(9);
    const auto t = run(true, "THTA", "H015", status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_FLOAT_EQ(t[2], 300.0f);
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0].routine, "THETA");
    EXPECT_EQ(calls_[0].level, " 850");
    EXPECT_EQ(calls_[1].level, " 700");

    calls_.clear();
    derive_with(300.0f, FieldStatus::from_number(5));
    run(true, "RELH", "H015", status);
    EXPECT_EQ(status, FieldStatus::from_number(5)); // the derivation's status is passed on
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0].routine, "MIXR");
    EXPECT_EQ(calls_[0].name, "RELH");
}

class ConstSigmaTest : public ConstLevelsTest {
  protected:
    void SetUp() override {
        levels({" SFC", "1000", " 850", " 700", " 500"});
        store("TEMP", " SFC", 0, {292.0f});
        store("TEMP", "1000", 0, {290.0f});
        store("TEMP", " 850", 0, {280.0f});
        store("TEMP", " 700", 0, {271.0f});
        store("TEMP", " 500", 0, {255.0f});
    }
};

// Surface pressure 1000 hPa: S500 lies at 750 hPa, two thirds of the way
// from 850 (sigma 700) to 700 (sigma 400), whatever unit the file uses.
TEST_F(ConstSigmaTest, TargetBetweenTwoPressureLevels) {
    for (float psfc : {1000.0f, 100000.0f}) {
        store("PRES", " SFC", 0, {psfc});
        FieldStatus status = FieldStatus::from_number(99);
        const auto t = run(false, "TEMP", "S500", status);
        EXPECT_EQ(status, kNoFailure) << psfc;
        for (float v : t)
            EXPECT_NEAR(v, 274.0f, 1e-3f) << psfc;
    }
}

TEST_F(ConstSigmaTest, JustAboveTheGroundUsesTheSurface) {
    store("PRES", " SFC", 0, {1020.0f});
    FieldStatus status = FieldStatus::from_number(99);
    const auto t = run(false, "TEMP", "S999", status);
    EXPECT_EQ(status, kNoFailure);
    const float s1000 = 1000.0f * (1000.0f - 500.0f) / (1020.0f - 500.0f);
    const float w = (999.0f - 1000.0f) / (s1000 - 1000.0f);
    EXPECT_NEAR(t[0], 292.0f + w * (290.0f - 292.0f), 1e-3f);
}

// Where the level lies under the lowest pressure level, a field the file
// keeps at 2 m or 10 m rather than at the surface is read there, as a field
// asked for at the surface is; kept at none of them, the level fails with
// the reader's status and says which field it lacks, rather than leaving
// those points empty.
TEST_F(ConstSigmaTest, NearTheGroundTheSurfaceFieldIsReadWhereTheFileKeepsIt) {
    store("PRES", " SFC", 0, {1020.0f});
    store("TEMP", " SFC", 0, {});
    const float s1000 = 1000.0f * (1000.0f - 500.0f) / (1020.0f - 500.0f);
    const float w = (999.0f - 1000.0f) / (s1000 - 1000.0f);
    const struct {
        const char* level; // where the file keeps the field at the ground
        float value;
    } kept[] = {{"  2M", 293.0f}, {" 10M", 291.0f}};
    for (const auto& k : kept) {
        SCOPED_TRACE(k.level);
        store("TEMP", k.level, 0, {k.value});
        FieldStatus status = FieldStatus::from_number(99);
        const auto t = run(false, "TEMP", "S999", status);
        EXPECT_EQ(status, kNoFailure);
        for (float v : t)
            EXPECT_NEAR(v, k.value + w * (290.0f - k.value), 1e-3f);
        store("TEMP", k.level, 0, {});
    }

    runlog::clear_captured();
    FieldStatus status = kNoFailure;
    const auto t = run(false, "TEMP", "S999", status);
    EXPECT_EQ(status, kFieldNotFound);
    const auto reasons = outcome::reasons();
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "TEMP AT S999 HOUR 0 CANNOT BE FORMED NEAR THE GROUND, WHERE THE SIGMA "
                          "LEVEL LIES BELOW THE LOWEST PRESSURE LEVEL: THE DATA FILE HOLDS NO TEMP "
                          "AT SFC, 2M OR 10M");
    // Higher up the surface is not needed.
    status = FieldStatus::from_number(99);
    run(false, "TEMP", "S500", status);
    EXPECT_EQ(status, kNoFailure);
}

TEST_F(ConstSigmaTest, MissingSurfacePressureOrFieldFails) {
    FieldStatus status = kNoFailure;
    run(false, "TEMP", "S500", status);
    EXPECT_EQ(handed_on<SigmaStatus>(status), kNoSurfacePressure);
    EXPECT_TRUE(runlog::captured_contains("NO SURFACE PRESSURE FOUND...UNABLE TO CALCULATE "));

    store("PRES", " SFC", 0, {1000.0f});
    status = kNoFailure;
    run(false, "VVEL", "S500", status);
    EXPECT_EQ(status, kFieldNotFound);
}

} // namespace
