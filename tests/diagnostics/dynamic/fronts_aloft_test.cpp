// Fronts aloft: the level of the strongest frontal advection of a
// temperature falling eastward under a wind that peaks at 500 hPa.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/fronts_aloft.h"
#include "kit/runlog.h"
#include "support/grid_checks.h"

namespace fronts_aloft_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr int n = 7;
// With a = 1E-5 K/m and a spacing of 50 km, temperature drops 0.5 K per column, and 1E9 a^2 is
// 0.1, so F is a tenth of the wind speed in m/s.
constexpr double kD = 50000.0, a = 1.0E-5; // m, K/m
const char* const kLevels[] = {"1000", " 850", " 700", " 500", " 300", "  70"};

class FrontsAloftTest : public nimbo::testing::ColumnTest {
  protected:
    void SetUp() override {
        grid(n, n);
        store("DMAP", " SFC", static_cast<float>(kD));
        level_list({std::begin(kLevels), std::end(kLevels)});
        winds(20.0);
        // Set to a level that is not an expected answer, so run() can tell whether the call leaves
        // the request's level as it was.
        SPCBLK.LVL = C4(" 850");
    }
    ~FrontsAloftTest() override { GRDSTK.release(); }
    // T = T0 - a x at every level; u 5 m/s except `peak` at 500 hPa (and
    // at 70 hPa, which is never read): F = 1E9 a^2 u = 0.1 u.
    void winds(double peak) {
        for (const char* lv : kLevels) {
            const std::string code = lv;
            const bool high = code == " 500" || code == "  70";
            // stoi skips the leading blank of the padded code, so " 850" is stored as 850.
            store("PRES", lv, static_cast<float>(std::stoi(code)));
            store("TEMP", lv, [](int i, int) { return static_cast<float>(260.0 - a * i * kD); });
            store("UGRD", lv, static_cast<float>(high ? peak : 5.0));
            store("VGRD", lv, 0.0f);
        }
    }
    Grid run(const std::string& word, DiagnosticStatus& ierr) {
        GRDSTK.allocate(n, n);
        // The -7 fill marks untouched storage: run() expects the answer in slot 1 and slot 2 still
        // at -7 afterwards.
        std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), -7.0f);
        GRDSTK.count = 1;
        runlog::clear_captured();
        CALCCOLDFNTSALOFT(GRDSTK, 1, word, ierr);
        EXPECT_EQ(SPCBLK.LVL, C4(" 850"));
        EXPECT_TRUE(std::all_of(GRDSTK.slot(2), GRDSTK.slot(3), [](float v) { return v == -7; }));
        Grid g(GRDSTK.slot(1), GRDSTK.slot(2));
        EXPECT_TRUE(no_nan_or_inf(g));
        return g;
    }
    static Grid all(float v) { return Grid(n * n, v); }
};

TEST_F(FrontsAloftTest, LevelOfTheStrongestFrontalAdvection) {
    const struct {
        const char* label;
        double peak;
        float cfa, wfa;
    } cases[] = {
        {"warm advection peaking at 500 hPa", 20.0, 500.0f, GMISS},
        {"cold advection peaking at 500 hPa", -20.0, GMISS, 500.0f},
        {"|F| below 1 never qualifies", 9.0, GMISS, GMISS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        winds(c.peak);
        // The -1 start shows that the first call really sets the status; the second call starts
        // from the first one's result.
        DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
        EXPECT_EQ(run("CFA", ierr), all(c.cfa));
        EXPECT_EQ(ierr, kNoFailure);
        EXPECT_EQ(run("WFA", ierr), all(c.wfa));
        EXPECT_EQ(ierr, kNoFailure);
    }
    // run() clears the log on entry, so this looks only at the last call, "WFA" with a peak of 9.
    EXPECT_TRUE(runlog::captured_contains("CALCWBZ: LEVEL =   70"));
    // A level without its wind is left out; the others still count.
    winds(20.0);
    // The loop ended with 9 m/s at 500 hPa; without the fresh 20 m/s winds no level would qualify.
    remove("UGRD", " 700");
    DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
    EXPECT_EQ(run("CFA", ierr), all(500.0f));
    EXPECT_EQ(ierr, kNoFailure);
}

TEST_F(FrontsAloftTest, TooFewLevelsAndNoLevelList) {
    DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
    // The stored fields still give F = 2 at 500 hPa, so the missing result comes from the
    // shortened list, not from weak advection.
    level_list({" 500", "  70"});
    EXPECT_EQ(run("CFA", ierr), all(GMISS));
    EXPECT_EQ(ierr, kFrontsAloftTooFewLevels);
    std::filesystem::remove(folder_.path() / "CURRLEV.DSP");
    EXPECT_EQ(run("WFA", ierr), all(GMISS));
    EXPECT_EQ(ierr, kLevelListUnreadable);
    EXPECT_TRUE(runlog::captured_contains("****ERROR OPENING CURRLEV.DSP"));
}

} // namespace

} // namespace fronts_aloft_test
