// Pressure-level fields from a data file of hybrid model levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "command/records.h"
#include "core/grid/missing.h"
#include "fields/getit.h"
#include "fields/hybrid.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "pgdwriter/writer.h"
#include "sounding/library/humidity.h"
#include "sounding/library/potential.h"
#include "support/fixtures.h"
#include "support/grids.h"

using namespace nimbo;
using nimbo::pgdwriter::formula_field;
using nimbo::pgdwriter::Point;

namespace {

// Hybrid levels Y001, Y002, Y010 at 1000, 900 and 800 hPa (stored in Pa),
// listed top first; TEMP 290, 280, 270 K, SPFH 10, 8, 6 g/kg.
class HybridTest : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        pgdwriter::FileSpec s;
        s.kgds = nimbo::testing::latlon_test_grid();
        const std::vector<std::pair<std::string, float>> levels = {
            {"Y010", 800.0f}, {"Y002", 900.0f}, {"Y001", 1000.0f}};
        for (const auto& [code, p] : levels) {
            const float pa = p * 100.0f, t = 290.0f - (1000.0f - p) / 10.0f;
            s.fields.push_back(formula_field("PRES", code, 0, [pa](const Point&) { return pa; }));
            s.fields.push_back(formula_field("TEMP", code, 0, [t](const Point&) { return t; }));
            const float q = 0.010f - (1000.0f - p) * 2.0E-5f;
            s.fields.push_back(formula_field("SPFH", code, 0, [q](const Point&) { return q; }));
        }
        const auto r = pgdwriter::write_pgd2(folder_.path() / "HYBR.PGD", s);
        ASSERT_TRUE(r.ok) << r.error;
        tol_ = r.max_step + 1e-2f;
        CMDLINE = "OPEN HYBR.PGD";
        nimbo::FileStatus status = nimbo::kFileFailed;
        GRDOPN(true, nx_, ny_, status);
        ASSERT_EQ(status, nimbo::kNoFailure);
        ASSERT_TRUE(HYBFLG);
        folder_.write("CURRLEV.DSP", "Y010Y002Y001");
    }
    std::vector<float> at(const std::string& param, const std::string& level, FieldStatus& status) {
        std::vector<float> g(static_cast<std::size_t>(nx_ * ny_), -1.0f);
        C4 lvl(level);
        HYBRIDB2PRES(C8(param), g, nx_, ny_, lvl, 0, status);
        EXPECT_EQ(lvl, C4(level));
        return g;
    }
    int32_t nx_ = 0, ny_ = 0;
    float tol_ = 0;
};

TEST_F(HybridTest, InterpolatesLinearlyInPressureOverSortedLevels) {
    FieldStatus status = FieldStatus::from_number(99);
    auto g = at("TEMP", " 850", status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_NEAR(g[0], 275.0f, tol_);
    EXPECT_NEAR(g.back(), 275.0f, tol_);
    // A level's own pressure is passed over; the profile is linear.
    g = at("TEMP", " 900", status);
    EXPECT_NEAR(g[5], 280.0f, tol_);
}

// At 850 hPa: T 275 K and q 7 g/kg halfway between the levels; the virtual
// temperature's interpolation is linear to within a few millikelvin.
TEST_F(HybridTest, MoistFieldsComeThroughTheVirtualTemperature) {
    FieldStatus status = FieldStatus::from_number(99);
    const float theta = THETAK(275.0f, 850.0f);
    EXPECT_NEAR(at("THTA", " 850", status)[0], theta, 0.05f);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_NEAR(at("SPFH", " 850", status)[3], 0.007f, 1E-5f);
    EXPECT_NEAR(at("RELH", " 850", status)[3], RH_CCM(275.0f, 0.007f, 85000.0f), 0.05f);
}

// Without specific humidity on the levels: the potential temperature of the
// interpolated temperature, relative humidity interpolated as stored.
TEST(HybridColumn, WithoutSpecificHumidityFieldsAreInterpolatedAsStored) {
    const std::vector<C4> levels{C4("Y001"), C4("Y002")};
    const HybridReader read = [](const C8& name, const C4& level,
                                 std::span<float> plane) -> FieldStatus {
        const bool low = level == C4("Y001");
        float v = 0;
        if (name == "PRES")
            v = low ? 100000.0f : 80000.0f;
        else if (name == "TEMP")
            v = low ? 290.0f : 270.0f;
        else if (name == "RELH")
            v = low ? 80.0f : 40.0f;
        else
            return kFieldNotFound;
        std::fill(plane.begin(), plane.end(), v);
        return kNoFailure;
    };
    std::vector<float> g(4);
    ASSERT_EQ(hybrid_to_pressure(C8("THTA"), g, 900.0f, levels, read), 0);
    EXPECT_NEAR(g[0], THETAK(280.0f, 900.0f), 1E-3f);
    ASSERT_EQ(hybrid_to_pressure(C8("RELH"), g, 900.0f, levels, read), 0);
    EXPECT_NEAR(g[1], 60.0f, 1E-4f);
    EXPECT_EQ(hybrid_to_pressure(C8("SPFH"), g, 900.0f, levels, read), -1);
}

// A file of hybrid levels that holds a field at some pressure levels too
// (TEMP at 100 and 850 hPa beside its hybrid levels 1, 2 and 100): every
// stored level reads as stored, the hybrid level 100 and the pressure
// level 100 each its own; another pressure level is interpolated.
class HybridFile : public nimbo::testing::NimboTest {};

TEST_F(HybridFile, StoredPressureLevelsReadAsStored) {
    pgdwriter::FileSpec s;
    s.kgds = nimbo::testing::latlon_test_grid();
    const std::vector<std::tuple<std::string, float, float>> hybrid = {
        {"Y001", 1000.0f, 290.0f}, {"Y002", 900.0f, 280.0f}, {"Y100", 200.0f, 220.0f}};
    for (const auto& [code, p, t] : hybrid) {
        const float pa = p * 100.0f, k = t;
        s.fields.push_back(formula_field("PRES", code, 0, [pa](const Point&) { return pa; }));
        s.fields.push_back(formula_field("TEMP", code, 0, [k](const Point&) { return k; }));
    }
    s.fields.push_back(formula_field("TEMP", " 100", 0, [](const Point&) { return 205.0f; }));
    s.fields.push_back(formula_field("TEMP", " 850", 0, [](const Point&) { return 266.0f; }));
    const auto r = pgdwriter::write_pgd2(folder_.path() / "MIXED.PGD", s);
    ASSERT_TRUE(r.ok) << r.error;
    CMDLINE = "OPEN MIXED.PGD";
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus status = nimbo::kFileFailed;
    GRDOPN(true, nx, ny, status);
    ASSERT_EQ(status, nimbo::kNoFailure);
    ASSERT_TRUE(HYBFLG);
    folder_.write("CURRLEV.DSP", "Y001Y002Y100 100 850");
    const float tol = r.max_step + 1e-2f;
    const struct {
        const char* level;
        float value;
    } cases[] = {{" 100", 205.0f},
                 {" 850", 266.0f},
                 {"Y100", 220.0f},
                 {"Y001", 290.0f},
                 // Not stored: halfway between the hybrid levels 1 and 2.
                 {" 950", 285.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        std::vector<float> g(static_cast<std::size_t>(nx * ny), -1.0f);
        FieldStatus read = FieldStatus::from_number(-1);
        GETIT(C8("TEMP"), g, C4(c.level), 0, read);
        ASSERT_EQ(read, kNoFailure);
        EXPECT_NEAR(g[0], c.value, tol);
        EXPECT_NEAR(g.back(), c.value, tol);
    }
}

TEST_F(HybridTest, OutsideTheColumnIsMissing) {
    FieldStatus status = FieldStatus::from_number(99);
    for (const char* level : {"1050", " 700"}) {
        const auto g = at("TEMP", level, status);
        EXPECT_EQ(status, kNoFailure) << level;
        EXPECT_EQ(g[0], GMISS) << level;
    }
}

TEST_F(HybridTest, RefusedRequestsReportAFailure) {
    FieldStatus status = kNoFailure;
    at("TEMP", "B015", status);
    EXPECT_NE(status, kNoFailure);

    std::filesystem::remove(folder_.path() / "CURRLEV.DSP");
    status = kNoFailure;
    at("TEMP", " 850", status);
    EXPECT_NE(status, kNoFailure);

    folder_.write("CURRLEV.DSP", "Y001Y002");
    status = kNoFailure;
    at("VVEL", " 850", status); // stored on no level
    EXPECT_NE(status, kNoFailure);
}

} // namespace
