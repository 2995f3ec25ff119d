// The Jacobian of the top two grids, the geostrophic streamfunction and the
// trough/ridge vector on a uniform grid of 50 km.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/jacobian_trough.h"
#include "support/grid_checks.h"

namespace jacobian_trough_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr double kD = 5.0E4;

class JacobianTroughTest : public nimbo::testing::ColumnTest {
  protected:
    static constexpr int nx = 8, ny = 6;
    void SetUp() override {
        grid(nx, ny);
        store("DMAP", " SFC", static_cast<float>(kD));
        SPCBLK.LVL = C4(" 500");
        GRDSTK.allocate(nx, ny);
        std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), -7.0f);
    }
    ~JacobianTroughTest() override { GRDSTK.release(); }
    static std::size_t at(int i, int j) { return static_cast<std::size_t>((j - 1) * nx + i - 1); }
    static double x(int i) { return (i - 1) * kD; }
    static double y(int j) { return (j - 1) * kD; }
    static void put(int k, const std::function<double(int, int)>& f) {
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i)
                GRDSTK.slot(k)[at(i, j)] = static_cast<float>(f(i, j));
    }
    static Grid slot(int k) { return {GRDSTK.slot(k), GRDSTK.slot(k) + GRDSTK.points()}; }
};

// J(x, y) = 1 everywhere (frame included: the one-sided differences of a
// linear field are exact); the grids below the pair are untouched and the
// count drops by one. One grid: nothing happens. A missing point of A is
// missing where a difference reads it.
TEST_F(JacobianTroughTest, Jacobian) {
    put(2, [](int i, int) { return x(i); });
    put(3, [](int, int j) { return y(j); });
    GRDSTK.count = 3;
    CALCJCBN(GRDSTK);
    EXPECT_EQ(GRDSTK.count, 2);
    const Grid j = slot(2);
    for (const float v : j)
        ASSERT_NEAR(v, 1.0f, 1e-6f);
    EXPECT_EQ(slot(1), Grid(nx * ny, -7.0f));

    GRDSTK.count = 1;
    const Grid before = slot(1);
    CALCJCBN(GRDSTK);
    EXPECT_EQ(GRDSTK.count, 1);
    EXPECT_EQ(slot(1), before);

    put(1, [](int i, int j) { return i == 4 && j == 3 ? GMISS : x(i) * y(j) * 1e-5; });
    put(2, [](int i, int j) { return x(i) + y(j); });
    GRDSTK.count = 2;
    CALCJCBN(GRDSTK);
    const Grid m = slot(1);
    EXPECT_TRUE(no_nan_or_inf(m));
    for (int jj = 1; jj <= ny; ++jj)
        for (int i = 1; i <= nx; ++i)
            EXPECT_EQ(m[at(i, jj)] == GMISS, std::abs(i - 4) + std::abs(jj - 3) <= 1)
                << i << "," << jj;
}

// 1.0493139 x the height, 9.9E31 where it is missing; a failed fetch
// leaves its status and 9.9E31.
TEST_F(JacobianTroughTest, GeostrophicStreamfunction) {
    store("HGHT", " 500",
          [](int i, int j) { return i == 2 && j == 2 ? GMISS : 5000.0f + 10.0f * i + j; });
    GRDSTK.count = 2;
    Status ierr = Status::from_number(-1);
    CALSTRM(GRDSTK, ierr);
    ASSERT_EQ(ierr, kNoFailure);
    EXPECT_EQ(GRDSTK.count, 2);
    const Grid s = slot(2);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            EXPECT_EQ(s[at(i, j)],
                      i == 2 && j == 2 ? GMISS : 1.0493139f * (5000.0f + 10.0f * i + j));
    remove("HGHT", " 500");
    CALSTRM(GRDSTK, ierr);
    EXPECT_EQ(ierr, handed_on<Status>(kFieldNotFound));
    EXPECT_EQ(slot(2), Grid(nx * ny, GMISS));
}

// Z = c x^2 is a trough along y: (0, -1.5E10 c) inside (e' = -m, so q = 0);
// Z = c y^2 one along x: (-1.5E10 c, 0). The frame is 1.0E37, the stack
// is replaced by the pair, and a height above 1E25 makes its 3 x 3
// neighbourhood 1.0E37.
TEST_F(JacobianTroughTest, TroughRidgeVector) {
    const double c = 1.0E-8;
    struct Case {
        std::function<double(int, int)> z;
        double u, v;
    };
    const Case cases[] = {
        {[=](int i, int) { return 5000.0 + c * x(i) * x(i); }, 0.0, -1.5E10 * c},
        {[=](int, int j) { return 5000.0 + c * y(j) * y(j); }, -1.5E10 * c, 0.0},
    };
    for (const Case& k : cases) {
        store("HGHT", " 500", [&](int i, int j) { return static_cast<float>(k.z(i, j)); });
        GRDSTK.count = 5;
        ASSERT_EQ(trough_ridge_word(GRDSTK), kNoFailure);
        EXPECT_EQ(GRDSTK.count, 2);
        const Grid u = slot(1), v = slot(2);
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) {
                if (i == 1 || j == 1 || i == nx || j == ny) {
                    EXPECT_EQ(u[at(i, j)], 1.0E37f);
                    EXPECT_EQ(v[at(i, j)], 1.0E37f);
                    continue;
                }
                EXPECT_NEAR(u[at(i, j)], k.u, 1e-3 * 1.5E10 * c) << i << "," << j;
                EXPECT_NEAR(v[at(i, j)], k.v, 1e-3 * 1.5E10 * c) << i << "," << j;
            }
    }

    field("HGHT", " 500")[at(4, 3)] = GMISS;
    ASSERT_EQ(trough_ridge_word(GRDSTK), kNoFailure);
    const Grid u = slot(1);
    EXPECT_TRUE(no_nan_or_inf(u));
    for (int j = 2; j < ny; ++j)
        for (int i = 2; i < nx; ++i)
            EXPECT_EQ(u[at(i, j)] == 1.0E37f, std::abs(i - 4) <= 1 && std::abs(j - 3) <= 1)
                << i << "," << j;

    remove("HGHT", " 500");
    EXPECT_EQ(trough_ridge_word(GRDSTK), handed_on<Status>(kFieldNotFound));
    EXPECT_EQ(slot(1), Grid(nx * ny, GMISS));
}

} // namespace

} // namespace jacobian_trough_test
