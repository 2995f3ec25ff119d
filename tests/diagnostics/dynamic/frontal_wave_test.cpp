// Frontal wave and front speed of theta_w on a uniform 50 km grid: analytic
// fronts, a Jacobian formed here on a smooth field, missing values and the
// fetches that fail.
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
#include "diagnostics/dynamic/frontal_wave.h"
#include "support/grid_checks.h"

namespace frontal_wave_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr int n = 31;
constexpr double kD = 50000.0, kG = 9.80616, kF = 1.0E-4;
constexpr double alpha = 1.0E-5; // 1/s
constexpr double c = 1.0E-10;    // K/m2

class FrontalWaveTest : public nimbo::testing::ColumnTest {
  protected:
    void SetUp() override {
        grid(n, n);
        store("DMAP", " SFC", static_cast<float>(kD));
        store("FFFF", " SFC", static_cast<float>(kF));
        SPCBLK.LVL = C4(" 850");
    }
    ~FrontalWaveTest() override { GRDSTK.release(); }

    // Metres from the grid's first point, 500 km south of it for y (so y > 0).
    static double x(int i) { return (i - 1) * kD; }
    static double y(int j) { return (j + 9) * kD; }
    static std::size_t at(int i, int j) { return static_cast<std::size_t>((j - 1) * n + i - 1); }
    void put(const std::string& name, const std::function<double(double, double)>& f) {
        store(name, " 850", [&](int i, int j) { return static_cast<float>(f(x(i), y(j))); });
    }
    // The word on a stack of one grid with the count raised to 2; slot 1
    // and the slots above the result stay as they were.
    std::vector<Grid> run(void (*word)(GrdStk&, Status&), int planes, Status& ierr) {
        GRDSTK.allocate(n, n);
        std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), -7.0f);
        GRDSTK.count = 2;
        word(GRDSTK, ierr);
        EXPECT_EQ(GRDSTK.count, 2);
        EXPECT_EQ(WRKNAM.result_word, 1);
        EXPECT_TRUE(std::all_of(GRDSTK.slot(1), GRDSTK.slot(2), [](float v) { return v == -7; }));
        EXPECT_TRUE(std::all_of(GRDSTK.slot(2 + planes), GRDSTK.slot(3 + planes),
                                [](float v) { return v == -7; }));
        EXPECT_EQ(SPCBLK.LVL, C4(" 850"));
        std::vector<Grid> out;
        for (int k = 0; k < planes; ++k) {
            out.emplace_back(GRDSTK.slot(2 + k), GRDSTK.slot(3 + k));
            EXPECT_TRUE(no_nan_or_inf(out.back()));
        }
        return out;
    }
    // The largest |g - expected| over the points whose differences are all
    // centred (3 .. n-2), relative to the largest |expected| there.
    template <class F> static double worst(const Grid& g, F expected) {
        double w = 0, s = 0;
        for (int j = 3; j <= n - 2; ++j)
            for (int i = 3; i <= n - 2; ++i) {
                const double e = expected(i, j);
                s = std::max(s, std::fabs(e));
                w = std::max(w, std::fabs(g[at(i, j)] - e));
            }
        return s > 0 ? w / s : w;
    }
};

// u = alpha x, v = -alpha y across theta_w = theta0 + c y^2 / 2: the front
// speed is (0, -alpha c); with Z = Z0 + a x^2 / 2 the frontal wave is
// -(g a c^2 / f) y. Uniform theta_w gives 0 for both.
TEST_F(FrontalWaveTest, AnalyticFront) {
    const double a = 1.0E-9;
    put("THTW", [](double, double yy) { return 280.0 + 0.5 * c * yy * yy; });
    put("UGRD", [](double xx, double) { return alpha * xx; });
    put("VGRD", [](double, double yy) { return -alpha * yy; });
    put("HGHT", [&](double xx, double) { return 1500.0 + 0.5 * a * xx * xx; });
    Status ierr = Status::from_number(-1);
    const auto speed = run(FRNTSPEED, 2, ierr);
    ASSERT_EQ(ierr, kNoFailure);
    EXPECT_LT(worst(speed[0], [](int, int) { return 0.0; }), 1e-3 * alpha * c);
    EXPECT_LT(worst(speed[1], [](int, int) { return -alpha * c; }), 1e-4);
    const auto wave = run(FRNTWAVE, 1, ierr);
    ASSERT_EQ(ierr, kNoFailure);
    EXPECT_LT(worst(wave[0], [&](int, int j) { return -kG * a * c * c / kF * y(j); }), 1e-4);

    put("THTW", [](double, double) { return 285.0; });
    for (const auto& g :
         {run(FRNTSPEED, 2, ierr)[0], run(FRNTSPEED, 2, ierr)[1], run(FRNTWAVE, 1, ierr)[0]})
        EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float v) { return v == 0.0f; }));
}

// A smooth theta_w, height and Coriolis parameter: the frontal wave is the
// Jacobian of G and Vg.grad(theta_w) as centred differences form it here.
TEST_F(FrontalWaveTest, JacobianOfASmoothField) {
    const double k = 2.0 * 3.14159265 / (n * kD);
    put("THTW", [&](double xx, double yy) {
        return 285.0 + 6.0 * std::sin(k * yy + 0.4 * std::cos(k * xx)) + 1.0E-5 * xx;
    });
    put("HGHT", [&](double xx, double yy) {
        return 1500.0 + 80.0 * std::cos(k * xx) * std::sin(0.7 * k * yy) - 2.0E-4 * yy;
    });
    store("FFFF", " SFC", [](int, int j) { return static_cast<float>(8.0E-5 + 1.0E-6 * j); });
    Status ierr = Status::from_number(-1);
    const Grid wave = run(FRNTWAVE, 1, ierr)[0];
    ASSERT_EQ(ierr, kNoFailure);

    const Grid& t = field("THTW", " 850");
    const Grid& z = field("HGHT", " 850");
    const auto ddx = [](const std::vector<double>& g, int i, int j) {
        return (g[at(i + 1, j)] - g[at(i - 1, j)]) / (2 * kD);
    };
    const auto ddy = [](const std::vector<double>& g, int i, int j) {
        return (g[at(i, j + 1)] - g[at(i, j - 1)]) / (2 * kD);
    };
    const std::vector<double> td(t.begin(), t.end()), zd(z.begin(), z.end());
    std::vector<double> g(td.size()), a(td.size());
    for (int j = 2; j < n; ++j)
        for (int i = 2; i < n; ++i) {
            const double tx = ddx(td, i, j), ty = ddy(td, i, j);
            const double f = static_cast<float>(8.0E-5 + 1.0E-6 * j);
            g[at(i, j)] = std::hypot(tx, ty);
            a[at(i, j)] = (-kG * ddy(zd, i, j) / f) * tx + (kG * ddx(zd, i, j) / f) * ty;
        }
    EXPECT_LT(worst(wave,
                    [&](int i, int j) {
                        return ddx(g, i, j) * ddy(a, i, j) - ddy(g, i, j) * ddx(a, i, j);
                    }),
              1e-3);
}

// A missing theta_w reaches two steps (G, then its gradient; A, then its
// gradient); a missing height the points whose Jacobian reads its wind.
// Without a Coriolis parameter there is no geostrophic wind and no wave.
TEST_F(FrontalWaveTest, MissingValues) {
    put("THTW", [](double, double yy) { return 280.0 + 0.5 * c * yy * yy; });
    put("UGRD", [](double xx, double) { return alpha * xx; });
    put("VGRD", [](double, double yy) { return -alpha * yy; });
    put("HGHT", [](double xx, double) { return 1500.0 + 5.0E-10 * xx * xx; });
    field("THTW", " 850")[at(10, 12)] = GMISS;
    field("HGHT", " 850")[at(22, 20)] = GMISS;
    const auto near = [](int i, int j, int ic, int jc, int r) {
        return std::abs(i - ic) + std::abs(j - jc) <= r;
    };
    Status ierr = Status::from_number(-1);
    const auto speed = run(FRNTSPEED, 2, ierr);
    const Grid wave = run(FRNTWAVE, 1, ierr)[0];
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            const bool theta = near(i, j, 10, 12, 2);
            EXPECT_EQ(speed[0][at(i, j)] == GMISS, theta) << i << "," << j;
            EXPECT_EQ(speed[1][at(i, j)] == GMISS, theta) << i << "," << j;
            EXPECT_EQ(wave[at(i, j)] == GMISS, theta || near(i, j, 22, 20, 2)) << i << "," << j;
        }
    store("FFFF", " SFC", 0.0f);
    const Grid equator = run(FRNTWAVE, 1, ierr)[0];
    EXPECT_EQ(ierr, kNoFailure);
    EXPECT_EQ(equator, Grid(equator.size(), GMISS));
}

// Each fetch that fails ends the word with its status and 9.9E31 in its
// slots; FNSP needs the slot above the top.
TEST_F(FrontalWaveTest, FailingFetches) {
    struct Case {
        const char* label;
        void (*word)(GrdStk&, Status&);
        int planes;
        const char* removed;
        const char* level;
    };
    const Case cases[] = {
        {"wave without height", FRNTWAVE, 1, "HGHT", " 850"},
        {"wave without theta_w", FRNTWAVE, 1, "THTW", " 850"},
        {"wave without Coriolis", FRNTWAVE, 1, "FFFF", " SFC"},
        {"speed without v", FRNTSPEED, 2, "VGRD", " 850"},
        {"speed without spacing", FRNTSPEED, 2, "DMAP", " SFC"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        SetUp();
        for (const char* name : {"THTW", "UGRD", "VGRD", "HGHT"})
            put(name, [](double xx, double yy) { return 1.0E-6 * xx * yy; });
        remove(k.removed, k.level);
        Status ierr = Status::from_number(-1);
        for (const Grid& g : run(k.word, k.planes, ierr))
            EXPECT_EQ(g, Grid(g.size(), GMISS));
        EXPECT_EQ(ierr, handed_on<Status>(kFieldNotFound));
    }
    GRDSTK.count = GrdStk::kSlots;
    Status ierr = Status::from_number(-1);
    FRNTSPEED(GRDSTK, ierr);
    EXPECT_EQ(ierr, kTooFewGrids);
}

} // namespace

} // namespace frontal_wave_test
