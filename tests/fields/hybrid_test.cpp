// Pressure-level fields from a data file of hybrid model levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/missing.h"
#include "fields/hybrid.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "pgdwriter/writer.h"
#include "support/fixtures.h"
#include "support/grids.h"

using namespace nimbo;
using nimbo::pgdwriter::formula_field;
using nimbo::pgdwriter::Point;

namespace {

// Hybrid levels Y001, Y002, Y010 at 1000, 900 and 800 hPa (stored in Pa),
// listed top first; TEMP 290, 280, 270 K and no moisture.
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
            s.fields.push_back(formula_field("THTA", code, 0, [t](const Point&) { return t; }));
            s.fields.push_back(formula_field("SPFH", code, 0, [](const Point&) { return 0.0f; }));
        }
        const auto r = pgdwriter::write_pgd2(folder_.path() / "HYBR.PGD", s);
        ASSERT_TRUE(r.ok) << r.error;
        tol_ = r.max_step + 1e-2f;
        CMDLINE = "OPEN HYBR.PGD";
        int32_t status = 999;
        GRDOPN(true, nx_, ny_, status);
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(HYBFLG);
        folder_.write("CURRLEV.DSP", "Y010Y002Y001");
    }
    std::vector<float> at(const std::string& param, const std::string& level, int32_t& status) {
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
    int32_t status = 99;
    for (const char* name : {"TEMP", "THTA"}) {
        auto g = at(name, " 850", status);
        EXPECT_EQ(status, 0) << name;
        EXPECT_NEAR(g[0], 275.0f, tol_) << name;
        EXPECT_NEAR(g.back(), 275.0f, tol_) << name;
    }
    // A level's own pressure is passed over; the profile is linear.
    const auto g = at("TEMP", " 900", status);
    EXPECT_NEAR(g[5], 280.0f, tol_);
}

TEST_F(HybridTest, OutsideTheColumnIsMissing) {
    int32_t status = 99;
    for (const char* level : {"1050", " 700"}) {
        const auto g = at("TEMP", level, status);
        EXPECT_EQ(status, 0) << level;
        EXPECT_EQ(g[0], GMISS) << level;
    }
}

TEST_F(HybridTest, RefusedRequestsReportAFailure) {
    int32_t status = 0;
    at("TEMP", "B015", status);
    EXPECT_NE(status, 0);

    std::filesystem::remove(folder_.path() / "CURRLEV.DSP");
    status = 0;
    at("TEMP", " 850", status);
    EXPECT_NE(status, 0);

    folder_.write("CURRLEV.DSP", "Y001Y002");
    status = 0;
    at("VVEL", " 850", status); // stored on no level
    EXPECT_NE(status, 0);
}

} // namespace
