// Static stability of a layer: the isothermal atmosphere on pressure,
// isentropic and constant-height layers, the signs, the section levels and
// the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "diagnostics/convective/brunt_vaisala.h"
#include "diagnostics/dynamic/column_fixture.h"
#include "kit/runlog.h"
#include "sections/records.h"
#include "sounding/records.h"
#include "support/grid_checks.h"

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr int n = 4;
constexpr double kKappa = 0.2857143, kT = 250.0;

double theta_of(double p) {
    return kT * std::pow(1000.0 / p, kKappa);
}
// The pressure of the isentropic surface in the isothermal atmosphere.
double pressure_of(double theta) {
    // Inverts theta_of: 300 K lies near 528 hPa and 310 K near 471 hPa.
    return 1000.0 * std::pow(kT / theta, 1.0 / kKappa);
}

// Stores one uniform value per field and level, so every point of a result should agree and a test
// can look at point 0 alone. The layer words, section levels and height unit are global records,
// which the tests set directly.
class BruntVaisalaTest : public nimbo::testing::ColumnTest {
  protected:
    // Tests also call this in mid-body to put back fields they have removed or overwritten and to
    // return to the 850-700 layer. It does not reset PCLBLK.height_feet.
    void SetUp() override {
        grid(n, n);
        for (const int p : {850, 700, 500}) {
            const std::string lv = C4(std::to_string(p)).right_justified().str();
            store("THTA", lv, static_cast<float>(theta_of(p)));
            // Thickness formula at constant temperature: about 1189 m at 850 and 2610 m at 700, a
            // layer 1421 m deep.
            store("HGHT", lv, static_cast<float>(29.271399 * kT * std::log(1000.0 / p)));
            store("TEMP", lv, static_cast<float>(kT)); // kelvin, as stored
            store("PRES", lv, static_cast<float>(p));
        }
        for (const int th : {300, 310})
            store("PRES", "I" + std::to_string(th), static_cast<float>(pressure_of(th)));
        store("THTA", "H015", 300.0f);
        store("THTA", "H030", 303.0f);
        SPCBLK.LVL = C4(" 500");
        layer(" 850", " 700");
    }
    // The records outlive the test, so they are cleared here, where a failed ASSERT cannot skip
    // it; otherwise section mode or heights in feet would carry over into the next test.
    ~BruntVaisalaTest() override {
        GRDSTK.release();
        MODBLK = {};
        LVLBLK = {};
        PCLBLK.height_feet = false;
    }
    static void layer(const char* bottom, const char* top) {
        SPCBLK.LVL1 = C4(bottom);
        SPCBLK.LVL2 = C4(top);
    }
    // The flag into slot 2 of a stack of two grids.
    Grid run(int32_t flag, Status& ierr, int32_t pair = 1) {
        GRDSTK.allocate(n, n);
        // The -7 fill lets the checks below show that slots 1 and 3, on either side of the output,
        // are not written.
        std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), -7.0f);
        GRDSTK.count = 2;
        const SpcBlk before = SPCBLK;
        // Messages of earlier runs are dropped, so a text found afterwards comes from this call.
        runlog::clear_captured();
        CALCBVF(GRDSTK, flag, 2, pair, ierr);
        EXPECT_EQ(GRDSTK.count, 2);
        EXPECT_TRUE(std::all_of(GRDSTK.slot(1), GRDSTK.slot(2), [](float v) { return v == -7; }));
        EXPECT_TRUE(std::all_of(GRDSTK.slot(3), GRDSTK.slot(4), [](float v) { return v == -7; }));
        EXPECT_EQ(SPCBLK.LVL, before.LVL);
        EXPECT_EQ(SPCBLK.LVL1, before.LVL1);
        EXPECT_EQ(SPCBLK.LVL2, before.LVL2);
        Grid g(GRDSTK.slot(2), GRDSTK.slot(3));
        EXPECT_TRUE(no_nan_or_inf(g));
        return g;
    }
};

// N^2 of the isothermal 250 K atmosphere within 0.5 % (g^2 / (cp T) =
// 3.8287E-4), its root and its period.
TEST_F(BruntVaisalaTest, IsothermalAtmosphere) {
    // By hand for the first case: 9.80616 / 269.35 * 14.94 / 1421 = 3.83E-4, that is g over the
    // mean theta, times the theta difference, over the depth. In feet the 1500 becomes 457.2 m,
    // which raises N^2 by 1 / 0.3048.
    const struct {
        const char* label;
        const char* bottom;
        const char* top;
        std::function<void()> setup;
        double n2;
    } cases[] = {
        {"850-700 hPa with heights", " 850", " 700", [] {}, 3.8277E-4},
        {"850-700 hPa without heights", " 850", " 700", [this] { remove("HGHT", " 700"); },
         3.8397E-4},
        {"I300-I310, 839.4 m from the pressures", "I300", "I310", [] {}, 3.8302E-4},
        {"H015-H030, 1500 m", "H015", "H030", [] {}, 9.80616 / 301.5 * 3.0 / 1500.0},
        {"H015-H030 in feet", "H015", "H030", [] { PCLBLK.height_feet = true; },
         9.80616 / 301.5 * 3.0 / (1500.0 * 0.3048)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from the full set of fields, since the one without heights removes HGHT
        // at 700.
        SetUp();
        c.setup();
        layer(c.bottom, c.top);
        Status ierr = Status::from_number(-1);
        const Grid n2 = run(1, ierr), root = run(2, ierr), period = run(3, ierr);
        ASSERT_EQ(ierr, kNoFailure);
        for (std::size_t q = 0; q < n2.size(); ++q) {
            ASSERT_NEAR(n2[q], c.n2, 0.005 * c.n2);
            ASSERT_NEAR(root[q], std::sqrt(n2[q]), 1e-6);
            ASSERT_NEAR(period[q], 6.2831855 / std::sqrt(n2[q]), 1e-3);
        }
        // SetUp leaves the height unit alone, so it is put back here for the next case and for the
        // run after the loop.
        PCLBLK.height_feet = false;
    }
    SetUp();
    Status ierr = Status::from_number(-1);
    EXPECT_NEAR(run(3, ierr)[0], 321.2, 0.05);
}

// Theta falling upward: N^2 below 0, no root or period; theta constant:
// N^2 and N 0, no period; a missing theta only at its point.
TEST_F(BruntVaisalaTest, UnstableNeutralAndMissing) {
    const struct {
        float top_theta;
        bool negative;
    } cases[] = {{250.0f, true}, {static_cast<float>(theta_of(850)), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top_theta);
        store("THTA", " 700", c.top_theta);
        Status ierr = Status::from_number(-1);
        const Grid n2 = run(1, ierr), root = run(2, ierr), period = run(3, ierr);
        ASSERT_EQ(ierr, kNoFailure);
        EXPECT_TRUE(c.negative ? n2[0] < 0.0f : n2[0] == 0.0f);
        EXPECT_EQ(root, Grid(root.size(), c.negative ? GMISS : 0.0f));
        EXPECT_EQ(period, Grid(period.size(), GMISS));
    }
    SetUp();
    field("THTA", " 850")[5] = GMISS;
    Status ierr = Status::from_number(-1);
    const Grid g = run(1, ierr);
    for (std::size_t q = 0; q < g.size(); ++q)
        EXPECT_EQ(g[q] == GMISS, q == 5) << q;
}

// In a section the layer is the pair of section levels.
TEST_F(BruntVaisalaTest, SectionLevelPair) {
    MODBLK.xsect_size = 30;
    LVLBLK.NPLVL = 3;
    LVLBLK.PLVL[0] = C4(" 850");
    LVLBLK.PLVL[1] = C4(" 700");
    LVLBLK.PLVL[2] = C4(" 500");
    // These words are of different kinds and would be refused outside a section, so a good status
    // shows that they were passed over.
    layer("I300", "H030"); // not read in a section
    Status ierr = Status::from_number(-1);
    // Pair 2 is PLVL[1] and PLVL[2], 700 to 500.
    const Grid g = run(1, ierr, 2);
    ASSERT_EQ(ierr, kNoFailure);
    const double dz = 29.271399 * kT * std::log(700.0 / 500.0);
    const double expected =
        9.80616 / (0.5 * (theta_of(700) + theta_of(500))) * (theta_of(500) - theta_of(700)) / dz;
    // The tolerance has to be this tight: pair 2 gives about 3.826E-4 and pair 1 about 3.828E-4,
    // only 0.05 % apart, so a looser check would accept the wrong pair.
    EXPECT_NEAR(g[0], expected, 1e-4 * expected);
}

TEST_F(BruntVaisalaTest, Refusals) {
    Status ierr = Status::from_number(-1);
    layer("I300", " 700");
    // A refused layer still writes its slot: missing values replace the -7 fill, so no old data is
    // left to be taken for a result.
    EXPECT_EQ(run(1, ierr), Grid(n * n, GMISS));
    EXPECT_EQ(ierr, kBvfMixedLayer);
    EXPECT_TRUE(runlog::captured_contains("BVF: LAYER WORDS OF DIFFERENT KINDS"));
    layer(" 850", " 700");
    remove("THTA", " 700");
    EXPECT_EQ(run(1, ierr), Grid(n * n, GMISS));
    // The failed field read comes out as the routine's own status, with the output again set to
    // missing.
    EXPECT_EQ(ierr, handed_on<Status>(kFieldNotFound));
    remove("HGHT", " 850");
    remove("TEMP", " 850");
    run(1, ierr);
    EXPECT_EQ(ierr, handed_on<Status>(kFieldNotFound));
}

} // namespace
