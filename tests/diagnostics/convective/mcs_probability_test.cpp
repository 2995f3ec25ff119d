// The MCS maintenance probability against the published regression coded
// here, on columns whose predictors are known in closed form; the shear
// search, a missing CAPE and the level word.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/mcs_probability.h"
#include "diagnostics/convective/stack_column.h"
#include "kit/runlog.h"

namespace mcs_probability_test {

namespace {

using namespace nimbo;
using Grid = std::vector<float>;

constexpr int nx = 4, ny = 3, np = nx * ny;
constexpr float kStep = 750.0f; // m between levels

// The regression as published: shear and wind m/s, lapse K/km, CAPE J/kg.
double published(double shear, double lapse, double cape, double wind) {
    const double z = -13.0 + 0.0459 * shear + 1.16 * lapse + 0.000617 * cape + 0.17 * wind;
    return 100.0 * std::exp(z) / (1.0 + std::exp(z));
}

// Every point a column on levels k dz above its ground (k = 1..levels):
// T falling `lapse` K/km, u and v growing `du`, `dv` per metre above the
// ground, from the ground's own values.
struct PointColumn {
    float ground, lapse, du, dv, cape;
};

class McsTest : public nimbo::testing::StackColumnTest {
  protected:
    void SetUp() override { start(nx, ny); }

    void columns(const std::vector<PointColumn>& c, int levels) {
        const auto at = [&c](int32_t i, int32_t j) -> const PointColumn& {
            return c[static_cast<std::size_t>((j - 1) * nx + i - 1)];
        };
        std::vector<std::string> codes;
        for (int k = 1; k <= levels; ++k)
            codes.push_back(C4(std::to_string(1000 - 45 * (k - 1))).right_justified().str());
        level_list(codes);
        store("HGHT", " SFC", [&](int32_t i, int32_t j) { return at(i, j).ground; });
        store("CAPE", " SFC", [&](int32_t i, int32_t j) { return at(i, j).cape; });
        store("TEMP", " SFC", 300.0f);
        store("UGRD", " SFC", 0.0f);
        store("VGRD", " SFC", 0.0f);
        for (int k = 1; k <= levels; ++k) {
            const float h = kStep * static_cast<float>(k);
            const std::string& lv = codes[static_cast<std::size_t>(k - 1)];
            store("HGHT", lv, [&, h](int32_t i, int32_t j) { return at(i, j).ground + h; });
            store("TEMP", lv,
                  [&, h](int32_t i, int32_t j) { return 300.0f - at(i, j).lapse * h / 1000.0f; });
            store("UGRD", lv, [&, h](int32_t i, int32_t j) { return at(i, j).du * h; });
            store("VGRD", lv, [&, h](int32_t i, int32_t j) { return at(i, j).dv * h; });
        }
    }
    Grid run(const std::string& word, DiagnosticStatus& iret) {
        return stacked(CALCMCSMATPROB, word, iret);
    }
};

TEST_F(McsTest, ProbabilityOfRandomPredictors) {
    std::mt19937 rng(57);
    std::uniform_real_distribution<float> ground(0, 1500), lapse(4, 9), wind(-0.004f, 0.004f),
        cape(0, 4000);
    std::vector<PointColumn> c(np);
    for (PointColumn& p : c)
        p = {ground(rng), lapse(rng), wind(rng), wind(rng), cape(rng)};
    columns(c, 20); // targets 0 .. 14250 m
    DiagnosticStatus iret = DiagnosticStatus::from_number(-1);
    const Grid prob = run("MCSPROB", iret);
    EXPECT_EQ(iret, kNoFailure);
    const Grid shear = run("MAXSHR", iret);
    EXPECT_EQ(iret, kNoFailure);
    EXPECT_TRUE(runlog::captured_contains("CALCMCSMATPROB: LEVEL =  865"));
    for (std::size_t q = 0; q < c.size(); ++q) {
        SCOPED_TRACE(q);
        const double speed = std::hypot(c[q].du, c[q].dv);
        // Shear from the ground to 10500 m (the first target at or above
        // 10 km); the 3-12 km mean wind at 7500 m; the lapse rate exact.
        EXPECT_NEAR(shear[q], speed * 10500.0, 1e-3);
        EXPECT_NEAR(prob[q], published(shear[q], c[q].lapse, c[q].cape, speed * 7500.0),
                    1e-4 * prob[q] + 1e-6);
    }
}

TEST_F(McsTest, EdgeColumns) {
    DiagnosticStatus iret = DiagnosticStatus::from_number(-1);
    // Nothing at all: 100 / (1 + e^13).
    columns(std::vector<PointColumn>(np, {300, 0, 0, 0, 0}), 20);
    for (float v : run("MCSPROB", iret))
        EXPECT_NEAR(v, 2.26e-4, 1e-6);
    // Targets reaching 8250 m only: the shear search ends at the top one.
    columns(std::vector<PointColumn>(np, {300, 6, 0.003f, 0, 1000}), 12);
    for (float v : run("MAXSHR", iret))
        EXPECT_NEAR(v, 0.003 * 8250, 1e-3);
    // No surface CAPE: the probability is refused, the shear is not.
    remove("CAPE", " SFC");
    for (float v : run("MCSPROB", iret))
        EXPECT_EQ(v, GMISS);
    EXPECT_EQ(iret, kLevelDiagnosticRefused);
    EXPECT_TRUE(runlog::captured_contains("CALCMCSMATPROB: CAPE NOT FOUND"));
    for (float v : run("MAXSHR", iret))
        EXPECT_NEAR(v, 0.003 * 8250, 1e-3);
    EXPECT_EQ(iret, kNoFailure);
    // A missing CAPE at a point leaves that point without a probability.
    store("CAPE", " SFC", [](int32_t i, int32_t j) { return i == 2 && j == 2 ? GMISS : 500.0f; });
    const Grid g = run("MCSPROB", iret);
    EXPECT_EQ(g[nx + 1], GMISS);
    EXPECT_NE(g[0], GMISS);
    // One level: no height step.
    columns(std::vector<PointColumn>(np, {300, 6, 0.003f, 0, 1000}), 1);
    run("MAXSHR", iret);
    EXPECT_EQ(iret, kLevelDiagnosticRefused);
    EXPECT_TRUE(runlog::captured_contains(" ****UNABLE TO FIND A HEIGHT STEP"));
}

} // namespace

} // namespace mcs_probability_test
