// Isobaric potential vorticity of a pressure layer and its advection:
// analytic layers on a uniform 100 km grid, missing values and the
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/isobaric_pv.h"
#include "kit/runlog.h"
#include "support/grid_checks.h"

namespace isobaric_pv_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr double kG = 9.80616, kD = 100000.0, kF = 1.0E-4;

// A layer whose temperature and wind are linear in p, x and y (x, y in
// metres from the grid's centre), with the Coriolis parameter f0 + beta y.
struct Layer {
    double theta_p = 0;              // K/hPa
    double theta_x = 0, theta_y = 0; // K/m
    double u_p = 0, v_p = 0;         // m/s per hPa
    double u0 = 0, v0 = 0, zeta = 0; // m/s, m/s, 1/s (solid rotation)
    double beta = 0;                 // 1/(m s)
    // -g (eta theta_p - v_p theta_x + u_p theta_y) x 1E6, per Pa.
    double pv(double y) const {
        const double eta = kF + beta * y + zeta;
        return -kG * (eta * theta_p - v_p * theta_x + u_p * theta_y) / 100.0 * 1.0E6;
    }
};

class IsobaricPvTest : public nimbo::testing::ColumnTest {
  protected:
    ~IsobaricPvTest() override { GRDSTK.release(); }

    void layer(const Layer& l, int n = 21, int ny = -1) {
        ny = ny < 0 ? n : ny;
        grid(n, ny);
        xc_ = (n + 1) / 2;
        yc_ = (ny + 1) / 2;
        store("DMAP", " SFC", static_cast<float>(kD));
        store("FFFF", " SFC", [&](int, int j) { return static_cast<float>(kF + l.beta * y(j)); });
        for (const int p : {850, 500}) {
            const std::string lv = C4(std::to_string(p)).right_justified().str();
            const double dp = p - 700;
            const auto theta = [&](int i, int j) {
                return static_cast<float>(300.0 + l.theta_p * dp + l.theta_x * x(i) +
                                          l.theta_y * y(j));
            };
            store("THTA", lv, theta);
            store("UGRD", lv, [&](int, int j) {
                return static_cast<float>(l.u0 + l.u_p * dp - 0.5 * l.zeta * y(j));
            });
            store("VGRD", lv, [&](int i, int) {
                return static_cast<float>(l.v0 + l.v_p * dp + 0.5 * l.zeta * x(i));
            });
        }
        SPCBLK.LVL = C4(" 700");
        SPCBLK.LVL1 = C4(" 850");
        SPCBLK.LVL2 = C4(" 500");
        SPCBLK.layer_word = 0;
    }
    double x(int i) const { return (i - xc_) * kD; }
    double y(int j) const { return (j - yc_) * kD; }
    std::size_t at(int i, int j) const { return static_cast<std::size_t>((j - 1) * nx_ + i - 1); }

    // The word into slot 2 of a stack of two grids; slots 1 and 3 stay.
    Grid run(const std::string& word, Status& ierr) {
        GRDSTK.allocate(nx_, ny_);
        std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), -7.0f);
        GRDSTK.count = 2;
        const SpcBlk before = SPCBLK;
        runlog::clear_captured();
        CALCPV(GRDSTK, 2, word, ierr);
        EXPECT_EQ(GRDSTK.count, 2);
        EXPECT_EQ(WRKNAM.result_word, 1);
        EXPECT_TRUE(std::all_of(GRDSTK.slot(1), GRDSTK.slot(2), [](float v) { return v == -7; }));
        EXPECT_TRUE(std::all_of(GRDSTK.slot(3), GRDSTK.slot(4), [](float v) { return v == -7; }));
        EXPECT_EQ(SPCBLK.LVL, before.LVL);
        EXPECT_EQ(SPCBLK.LVL1, before.LVL1);
        EXPECT_EQ(SPCBLK.LVL2, before.LVL2);
        EXPECT_EQ(SPCBLK.layer_word, before.layer_word);
        Grid g(GRDSTK.slot(2), GRDSTK.slot(3));
        EXPECT_TRUE(no_nan_or_inf(g));
        return g;
    }
    int xc_ = 0, yc_ = 0;
};

// 850 to 500 hPa, 10 K warmer on top, eta = f = 1E-4, no shear: 0.2802
// PVU; the equivalent temperatures come from THETAE (mode 1, mode 2).
TEST_F(IsobaricPvTest, LayerOfTheThreeTemperatures) {
    layer({});
    const struct {
        const char* word;
        const char* field;
        double dtheta;
    } cases[] = {{"PVTA", "THTA", 10.0}, {"PVTE", "THTE", 20.0}, {"PVTS", "THTS", 30.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        store(c.field, " 850", 300.0f);
        store(c.field, " 500", static_cast<float>(300.0 + c.dtheta));
        Status ierr = Status::from_number(-1);
        const Grid g = run(c.word, ierr);
        ASSERT_EQ(ierr, kNoFailure);
        for (const float v : g)
            ASSERT_NEAR(v, 9806160.0 * c.dtheta * 1.0E-4 / 35000.0, 1e-5);
    }
    EXPECT_NEAR(9806160.0 * 10 * 1.0E-4 / 35000.0, 0.2802, 1e-4);
}

// Temperature and wind linear in p, x and y with a relative vorticity: the
// layer form of -g (eta theta_p - v_p theta_x + u_p theta_y) everywhere,
// frame included.
TEST_F(IsobaricPvTest, BaroclinicLayerMatchesTheContinuousForm) {
    const Layer cases[] = {
        // theta falling northward, the westerly growing upward
        {-0.05, 0, -1.0E-5, -0.02, 0, 10, 0, 0, 0},
        // every term at work
        {-0.06, 4.0E-6, -8.0E-6, -0.04, 0.03, 12, -3, 3.0E-5, 0},
    };
    for (const Layer& l : cases) {
        layer(l);
        Status ierr = Status::from_number(-1);
        const Grid g = run("PVTA", ierr);
        ASSERT_EQ(ierr, kNoFailure);
        for (int j = 1; j <= ny_; ++j)
            for (int i = 1; i <= nx_; ++i)
                ASSERT_NEAR(g[at(i, j)], l.pv(y(j)), 1e-4 * std::fabs(l.pv(y(j)))) << i << "," << j;
    }
}

// The advection by the layer-mean wind of a potential vorticity that
// changes with f: -v dPV/dy inside, the potential vorticity on the frame;
// with two rows the potential vorticity unchanged.
TEST_F(IsobaricPvTest, AdvectionByTheMeanWind) {
    const Layer l{-0.05, 0, 0, 0, 0, 8, 6, 0, 1.6E-11};
    layer(l);
    Status ierr = Status::from_number(-1);
    const Grid pv = run("PVTA", ierr);
    const Grid adv = run("PVAA", ierr);
    ASSERT_EQ(ierr, kNoFailure);
    const double dpv_dy = -kG * l.beta * l.theta_p / 100.0 * 1.0E6;
    for (int j = 1; j <= ny_; ++j)
        for (int i = 1; i <= nx_; ++i) {
            const bool frame = i == 1 || j == 1 || i == nx_ || j == ny_;
            const double expected = frame ? pv[at(i, j)] : -l.v0 * dpv_dy;
            ASSERT_NEAR(adv[at(i, j)], expected, 1e-3 * std::fabs(expected)) << i << "," << j;
        }
    layer(l, 21, 2);
    const Grid flat_pv = run("PVTA", ierr);
    EXPECT_EQ(run("PVAA", ierr), flat_pv);
    EXPECT_EQ(ierr, kNoFailure);
}

// A missing temperature reaches the point and the four points whose
// differences read it; the advection reaches one step further inside.
TEST_F(IsobaricPvTest, MissingValues) {
    layer({-0.05, 0, -1.0E-5, 0, 0, 8, 6, 0, 1.6E-11});
    field("THTA", " 500")[at(10, 10)] = GMISS;
    field("UGRD", " 850")[at(1, 3)] = GMISS;
    for (const char* word : {"PVTA", "PVAA"}) {
        SCOPED_TRACE(word);
        const int reach = word[2] == 'A' ? 2 : 1;
        Status ierr = Status::from_number(-1);
        const Grid g = run(word, ierr);
        ASSERT_EQ(ierr, kNoFailure);
        for (int j = 1; j <= ny_; ++j)
            for (int i = 1; i <= nx_; ++i) {
                const bool frame = i == 1 || j == 1 || i == nx_ || j == ny_;
                const bool missing = std::abs(i - 10) + std::abs(j - 10) <= reach ||
                                     std::abs(i - 1) + std::abs(j - 3) <= (frame ? 1 : reach);
                EXPECT_EQ(g[at(i, j)] == GMISS, missing) << i << "," << j;
            }
    }
}

// Layers that are not pressure layers, another word and a missing
// ingredient: the status, 9.9E31 in the slot, the request's words back.
TEST_F(IsobaricPvTest, Refusals) {
    struct Case {
        const char* label;
        const char* word;
        const char* bottom;
        const char* top;
        std::function<void()> setup;
        Status status;
        const char* log;
    };
    const Case cases[] = {
        {"surface bottom", "PVTA", " SFC", " 500", [] {}, kPvNoPressureLayer,
         "CALCPV: LAYER  SFC/ 500"},
        {"isentropic top", "PVTE", " 850", "I300", [] {}, kPvNoPressureLayer,
         "CALCPV: LAYER  850/I300"},
        {"no depth", "PVTA", " 500", " 500", [] {}, kPvNoPressureLayer, "CALCPV: LAYER  500/ 500"},
        {"another word", "PVXX", " 850", " 500", [] {}, kPvNoPressureLayer,
         "CALCPV: NO POTENTIAL VORTICITY"},
        {"no wind below", "PVAA", " 850", " 500", [this] { remove("VGRD", " 850"); },
         handed_on<Status>(kFieldNotFound), ""},
        {"no theta-e above", "PVTE", " 850", " 500", [] {}, handed_on<Status>(kFieldNotFound), ""},
        {"no map spacing", "PVTA", " 850", " 500", [this] { remove("DMAP", " SFC"); },
         handed_on<Status>(kFieldNotFound), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        layer({});
        c.setup();
        SPCBLK.LVL1 = C4(c.bottom);
        SPCBLK.LVL2 = C4(c.top);
        SPCBLK.layer_word = 4;
        Status ierr = Status::from_number(-1);
        const Grid g = run(c.word, ierr);
        EXPECT_EQ(ierr, c.status);
        EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float v) { return v == GMISS; }));
        if (*c.log != '\0') {
            EXPECT_TRUE(runlog::captured_contains(c.log));
        }
    }
}

} // namespace

} // namespace isobaric_pv_test
