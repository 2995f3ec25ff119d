// The wet-bulb zero grids on saturated columns whose 0 C level is known:
// above ground and above sea level, the levels that enter the column, the
// progress line and a level list that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/stability.h"
#include "diagnostics/dynamic/column_fixture.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "support/grid_checks.h"

namespace wet_bulb_zero_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr int nx = 2, ny = 2;
struct Level {
    const char* code;
    float z; // m above sea level
};
const Level kLevels[] = {{"1000", 100},  {" 925", 800},  {" 850", 1500}, {" 700", 3000},
                         {" 500", 5500}, {" 300", 9000}, {"  70", 18000}};

class WetBulbZeroTest : public nimbo::testing::ColumnTest {
  protected:
    void SetUp() override {
        grid(nx, ny);
        std::vector<std::string> codes{" SFC"};
        for (const Level& l : kLevels)
            codes.push_back(l.code);
        level_list(codes);
        saturated(10.0f, 5.0f); // 0 C at 2000 m
        SPCBLK.LVL = C4(" 500");
        runlog::clear_captured();
    }
    // T = Td = t0 - rate z/1000 (Celsius) at every level.
    void saturated(float t0, float rate) {
        for (const Level& l : kLevels) {
            const float t = t0 - rate * l.z / 1000.0f + 273.16f;
            store("PRES", l.code, std::stof(l.code));
            store("HGHT", l.code, l.z);
            store("TEMP", l.code, t);
            store("DWPT", l.code, t);
        }
    }
    Grid run(int32_t variant, DiagnosticStatus& status) {
        Grid g(nx * ny * 3, -7.0f);
        CALCWBZ(g.data(), 2, nx, ny, SPCBLK.LVL, 6, variant, status);
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
        EXPECT_TRUE(std::all_of(g.begin(), g.begin() + nx * ny, [](float v) { return v == -7; }));
        Grid out(g.begin() + nx * ny, g.begin() + 2 * nx * ny);
        EXPECT_TRUE(no_nan_or_inf(out));
        return out;
    }
};

// Saturated air's wet bulb comes within 0.03 K of its temperature: 6 m at
// 5 K/km.
constexpr float kMetres = 8.0f;

void expect_all(const Grid& g, float want, float tolerance) {
    for (float v : g)
        EXPECT_NEAR(v, want, tolerance);
}

TEST_F(WetBulbZeroTest, OverTerrainAndSeaLevel) {
    store("HGHT", " SFC", 500.0f, 0);
    DiagnosticStatus status = DiagnosticStatus::from_number(-1);
    expect_all(run(3, status), 1500, kMetres);
    EXPECT_EQ(status, kNoFailure);
    // A third of the way from 850 to 700 hPa, at 0 C.
    expect_all(run(1, status), 800, 1.0f);
    expect_all(run(2, status), 0, 0.05f);
    EXPECT_TRUE(runlog::captured_contains("CALCWBZ: LEVEL = 1000"));
    EXPECT_TRUE(
        runlog::captured_contains(" CALCULATING WBZ PARAMETERS - PLEASE WAIT -- 50% COMPLETED"));
    EXPECT_EQ(runlog::captured().back(),
              " CALCULATING WBZ PARAMETERS - PLEASE WAIT --100% COMPLETED");
    // Levels above 100 hPa are never fetched.
    EXPECT_TRUE(std::none_of(fetches_.begin(), fetches_.end(), [](const std::string& f) {
        return f.find("@  70@") != std::string::npos;
    }));
    // Without a surface height: above sea level.
    remove("HGHT", " SFC", 0);
    expect_all(run(3, status), 2000, kMetres);
}

TEST_F(WetBulbZeroTest, LowestLevelAndLevelsBelowTheGround) {
    // 0 C at 400 m: between 1000 hPa (100 m) and 925 hPa (800 m).
    saturated(2.0f, 5.0f);
    DiagnosticStatus status = DiagnosticStatus::from_number(-1);
    expect_all(run(3, status), 400, kMetres);
    // Ground at 200 m at one point: 1000 hPa lies below it there, the
    // column starts freezing at 925 hPa and the zero is the ground.
    store(
        "HGHT", " SFC", [](int32_t i, int32_t j) { return i == 2 && j == 1 ? 200.0f : 0.0f; }, 0);
    const Grid g = run(3, status);
    EXPECT_NEAR(g[0], 400, kMetres);
    EXPECT_EQ(g[1], 0);
    EXPECT_NEAR(g[2], 400, kMetres);
    // Fewer than two levels above the ground: missing.
    store("HGHT", " SFC", 6000.0f, 0);
    expect_all(run(3, status), GMISS, 0);
    EXPECT_EQ(status, kNoFailure);
}

TEST_F(WetBulbZeroTest, LevelListCannotBeRead) {
    std::remove(resolve("CURRLEV.DSP").c_str());
    DiagnosticStatus status = kNoFailure;
    Grid g(nx * ny * 3, -7.0f);
    CALCWBZ(g.data(), 2, nx, ny, SPCBLK.LVL, 6, 3, status);
    EXPECT_EQ(status, kLevelListUnreadable);
    EXPECT_TRUE(runlog::captured_contains(" ****ERROR OPENING CURRLEV.DSP"));
}

} // namespace

} // namespace wet_bulb_zero_test
