// Symmetric instability of a column of uniform layers: which layer
// qualifies, which wins, the ground and the thresholds; the level list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/symmetric.h"
#include "diagnostics/dynamic/column_fixture.h"
#include "kit/runlog.h"
#include "support/grid_checks.h"

namespace symmetric_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr int n = 5;
// Level words are four characters wide and run from the ground up; column() pairs theta[k] with
// kLevels[k], so the fourth value of a column, theta[3], belongs to 700 hPa.
const char* const kLevels[] = {"1000", " 900", " 800", " 700", " 600", " 500", " 400"};
// A stable column: 3 K more every 100 hPa up (0.29 PVU with f = 1E-4).
const std::vector<double> kStable = {300, 303, 306, 309, 312, 315, 318};
// The rise over 100 hPa that gives a potential vorticity of `pv` PVU.
double rise(double pv) {
    // Inverts g * f * rise / 100 hPa for f = 1E-4, the value SetUp stores as FFFF. For 0.04 PVU
    // the rise is 0.408 K, for 0.06 PVU 0.612 K, so the two cases below bracket the limit closely.
    // It holds only while the wind is the same at each level.
    return pv * 100.0 / 9.80616;
}

// SetUp writes a complete stable column that gives no result by itself, a test then spoils one
// ingredient, and run() calls the routine and checks that the request and the stack come back as
// they were. Tests call SetUp again to get back to the stable state.
class SymmetricTest : public nimbo::testing::ColumnTest {
  protected:
    void SetUp() override {
        grid(n, n);
        store("DMAP", " SFC", 50000.0f);
        store("FFFF", " SFC", 1.0E-4f);
        store("PRES", " SFC", 1000.0f);
        level_list({std::begin(kLevels), std::end(kLevels)});
        for (const char* lv : kLevels) {
            // The same wind at each level means no vertical shear, so the layers differ in
            // stability through theta alone.
            store("UGRD", lv, 10.0f);
            store("VGRD", lv, -5.0f);
            store("RELH", lv, 90.0f);
        }
        // Both columns start stable, so a case that changes one of them fails if the word reads
        // the other.
        column("THTE", kStable);
        column("THTS", kStable);
        SPCBLK.LVL = C4(" 500");
        SPCBLK.LVL1 = C4(" 850");
        SPCBLK.LVL2 = C4(" 300");
        SPCBLK.IFHR = 6;
    }
    ~SymmetricTest() override { GRDSTK.release(); }
    void column(const std::string& name, const std::vector<double>& theta) {
        // Stops at the end of theta, so a short column leaves the upper levels as stored; more
        // than seven values would run past kLevels.
        for (std::size_t k = 0; k < theta.size(); ++k)
            store(name, kLevels[k], static_cast<float>(theta[k]));
    }
    // The word into slot 2 of a stack of two grids.
    Grid run(const std::string& word, Status& ierr) {
        GRDSTK.allocate(n, n);
        // The -7 marks untouched points: slot 1 must still hold it after the call.
        std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), -7.0f);
        GRDSTK.count = 2;
        runlog::clear_captured();
        CALCCSI(GRDSTK, 2, word, ierr);
        EXPECT_EQ(GRDSTK.count, 2);
        EXPECT_EQ(WRKNAM.result_word, 1);
        EXPECT_TRUE(std::all_of(GRDSTK.slot(1), GRDSTK.slot(2), [](float v) { return v == -7; }));
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
        EXPECT_EQ(SPCBLK.LVL1, C4(" 850"));
        EXPECT_EQ(SPCBLK.LVL2, C4(" 300"));
        EXPECT_EQ(SPCBLK.IFHR, 6);
        // Slots lie end to end, so the start of slot 3 is the end of slot 2.
        Grid g(GRDSTK.slot(2), GRDSTK.slot(3));
        EXPECT_TRUE(no_nan_or_inf(g));
        return g;
    }
};

// Each case changes the stable column and expects one value everywhere.
TEST_F(SymmetricTest, QualifyingLayers) {
    struct Case {
        const char* label;
        const char* word;
        std::vector<double> theta; // of THTE for CSI, THTS for PSI
        float humidity;
        float surface;
        // The mean pressure of the winning layer in hPa, or GMISS where no layer qualifies.
        float expected;
    };
    // In the first case theta falls from 309 at 700 to 308 at 600, giving 650. With two falling
    // layers the larger fall wins: 1 K in 800-700 against 2 K in 600-500 gives 550, and the
    // reverse gives 750. In the ground case the falling layer starts at 800, only 50 hPa above a
    // surface at 850. The last case puts the surface at 1200, so the 1000-900 layer is well clear
    // of the ground and drops out only for being first.
    const Case cases[] = {
        {"theta-e falling upward in 700-600",
         "CSI",
         {300, 303, 306, 309, 308, 311, 314},
         90,
         1000,
         650},
        {"the same, saturated", "PSI", {300, 303, 306, 309, 308, 311, 314}, 90, 1000, 650},
        {"the upper of two is less stable",
         "CSI",
         {300, 303, 306, 305, 308, 306, 309},
         90,
         1000,
         550},
        {"the lower of two is less stable",
         "CSI",
         {300, 303, 306, 304, 307, 306, 309},
         90,
         1000,
         750},
        {"0.04 PVU qualifies",
         "CSI",
         {300, 303, 306, 309, 309 + rise(0.04), 313, 316},
         90,
         1000,
         650},
        {"0.06 PVU does not",
         "CSI",
         {300, 303, 306, 309, 309 + rise(0.06), 313, 316},
         90,
         1000,
         GMISS},
        {"84 % is too dry", "CSI", {300, 303, 306, 309, 308, 311, 314}, 84, 1000, GMISS},
        {"less than 100 hPa above the ground",
         "CSI",
         {300, 303, 306, 305, 308, 311, 314},
         90,
         850,
         GMISS},
        {"the first layer is not used",
         "CSI",
         {300, 299, 302, 305, 308, 311, 314},
         90,
         1200,
         GMISS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Restores the theta columns and the humidity that the previous case changed.
        SetUp();
        column(c.word == std::string("CSI") ? "THTE" : "THTS", c.theta);
        store("PRES", " SFC", c.surface);
        for (const char* lv : kLevels)
            store("RELH", lv, c.humidity);
        Status ierr = Status::from_number(-1);
        const Grid g = run(c.word, ierr);
        ASSERT_EQ(ierr, kNoFailure);
        EXPECT_EQ(g, Grid(g.size(), c.expected));
    }
    // run() clears the capture before each call, so this line was logged by the last case.
    EXPECT_TRUE(runlog::captured_contains("CALCCSI: LEVEL =  400"));
}

// Fewer than three levels, levels above 100 hPa, the level list missing,
// another word and a failing fetch.
TEST_F(SymmetricTest, ColumnsAndFailures) {
    Status ierr = Status::from_number(-1);
    // Two levels make a single layer; that is an empty result and not a failure.
    level_list({"1000", " 900"});
    EXPECT_EQ(run("CSI", ierr), Grid(n * n, GMISS));
    EXPECT_EQ(ierr, kNoFailure);

    // A falling layer at 100 to 70 hPa is never read.
    level_list({"1000", " 900", " 800", " 100", "  70"});
    // A fall of 100 K in moist air would beat any other layer if these levels were used.
    store("THTE", " 100", 500.0f);
    store("THTE", "  70", 400.0f);
    for (const char* lv : {" 100", "  70"})
        for (const char* name : {"RELH", "UGRD", "VGRD"})
            store(name, lv, 90.0f);
    EXPECT_EQ(run("CSI", ierr), Grid(n * n, GMISS));
    EXPECT_EQ(ierr, kNoFailure);

    // Without the list file the routine reports a failure but still fills the grid with missing
    // values.
    std::filesystem::remove(folder_.path() / "CURRLEV.DSP");
    EXPECT_EQ(run("CSI", ierr), Grid(n * n, GMISS));
    EXPECT_EQ(ierr, kLevelListUnreadable);
    EXPECT_TRUE(runlog::captured_contains("****ERROR OPENING CURRLEV.DSP"));

    SetUp();
    // An unstable column is in place, so the missing grid for QSI comes from the word and not from
    // the data.
    column("THTE", {300, 303, 306, 309, 308, 311, 314});
    EXPECT_EQ(run("QSI", ierr), Grid(n * n, GMISS));
    EXPECT_EQ(ierr, kNoFailure);
    remove("RELH", " 600");
    EXPECT_EQ(run("CSI", ierr), Grid(n * n, GMISS));
    EXPECT_EQ(ierr, handed_on<Status>(kFieldNotFound));
    // Put back first, so that the next failure can only come from the missing wind.
    store("RELH", " 600", 90.0f);
    remove("UGRD", " 800");
    run("CSI", ierr);
    EXPECT_EQ(ierr, handed_on<Status>(kFieldNotFound));
}

} // namespace

} // namespace symmetric_test
