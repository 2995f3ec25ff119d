// The frontogenesis function of the wind pair at the request's level:
// linear flows and isentropes on a uniform 50 km grid, turned with the
// grid, missing values and a failing fetch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/frontogenesis_function.h"
#include "support/grid_checks.h"

namespace frontogenesis_function_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr int n = 21;
constexpr double kD = 50000.0;
constexpr double a = 1.0E-5, b = 1.0E-5; // 1/s, K/m

// A wind (u, v) = M r and theta = theta0 + t.r, r in metres from the centre.
struct Linear {
    double uxx, uxy, vyx, vyy; // du/dx, du/dy, dv/dx, dv/dy
    double tx, ty;
    // The same flow and field turned by phi about the centre.
    Linear turned(double phi) const {
        const double c = std::cos(phi), s = std::sin(phi);
        // R M R^T and R t.
        const double m00 = c * (c * uxx - s * vyx) - s * (c * uxy - s * vyy);
        const double m01 = s * (c * uxx - s * vyx) + c * (c * uxy - s * vyy);
        const double m10 = c * (s * uxx + c * vyx) - s * (s * uxy + c * vyy);
        const double m11 = s * (s * uxx + c * vyx) + c * (s * uxy + c * vyy);
        return {m00, m01, m10, m11, c * tx - s * ty, s * tx + c * ty};
    }
};

class FrontogenesisFunctionTest : public nimbo::testing::ColumnTest {
  protected:
    void SetUp() override {
        grid(n, n);
        store("DMAP", " SFC", static_cast<float>(kD));
        SPCBLK.LVL = C4(" 700");
    }
    static double x(int i) { return (i - 11) * kD; }
    static std::size_t at(int i, int j) { return static_cast<std::size_t>((j - 1) * n + i - 1); }

    // FRTG with the result written over u, as the executor passes it.
    Grid run(const Linear& l, Status& ierr) {
        store("THTA", " 700",
              [&](int i, int j) { return static_cast<float>(300.0 + l.tx * x(i) + l.ty * x(j)); });
        Grid u(points()), v(points());
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i) {
                u[at(i, j)] = static_cast<float>(l.uxx * x(i) + l.uxy * x(j));
                v[at(i, j)] = static_cast<float>(l.vyx * x(i) + l.vyy * x(j));
            }
        return run(u, v, ierr);
    }
    Grid run(Grid u, const Grid& v, Status& ierr) {
        CALCFRTG(u.data(), v.data(), u.data(), n, n, ierr);
        EXPECT_TRUE(no_nan_or_inf(u));
        EXPECT_EQ(SPCBLK.LVL, C4(" 700"));
        return u;
    }
};

// Confluence along the isentropes gives 2 a b x 1.08E10 = 2.16 at any turn
// of the grid; across them -2.16; pure convergence -2.16; a solid rotation
// and a uniform theta nothing.
TEST_F(FrontogenesisFunctionTest, LinearFlows) {
    const Linear stretching{a, 0, 0, -a, 0, b};
    const struct {
        const char* label;
        Linear flow;
        double expected;
    } cases[] = {
        {"stretching along the isentropes", stretching, 2.16},
        {"the same turned by 30 degrees", stretching.turned(std::numbers::pi / 6), 2.16},
        {"the same turned by -110 degrees", stretching.turned(-1.92), 2.16},
        {"stretching across the isentropes", {a, 0, 0, -a, b, 0}, -2.16},
        {"convergence", {-a, 0, 0, -a, 0, b}, 2.16},
        {"divergence", {a, 0, 0, a, 0, b}, -2.16},
        {"solid rotation", {0, -a, a, 0, b, b}, 0.0},
        {"uniform theta", {a, 3 * a, -a, 0, 0, 0}, 0.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        Status ierr = Status::from_number(-1);
        const Grid g = run(k.flow, ierr);
        ASSERT_EQ(ierr, kNoFailure);
        for (const float v : g)
            ASSERT_NEAR(v, k.expected, 1e-4);
    }
}

// A missing wind or theta reaches the points whose differences read it; a
// failed theta fetch gives its status and 9.9E31.
TEST_F(FrontogenesisFunctionTest, MissingValuesAndFailedFetch) {
    store("THTA", " 700", [](int, int j) { return static_cast<float>(300.0 + b * x(j)); });
    field("THTA", " 700")[at(15, 6)] = GMISS;
    Grid u(points()), v(points());
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            u[at(i, j)] = static_cast<float>(a * x(i));
            v[at(i, j)] = static_cast<float>(-a * x(j));
        }
    v[at(1, 1)] = GMISS;
    Status ierr = Status::from_number(-1);
    const Grid g = run(u, v, ierr);
    ASSERT_EQ(ierr, kNoFailure);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            const bool reads = std::abs(i - 15) + std::abs(j - 6) <= 1 || i + j <= 3;
            EXPECT_EQ(g[at(i, j)] == GMISS, reads) << i << "," << j;
        }
    remove("THTA", " 700");
    EXPECT_EQ(run(u, v, ierr), Grid(points(), GMISS));
    EXPECT_EQ(ierr, handed_on<Status>(kFieldNotFound));
}

} // namespace

} // namespace frontogenesis_function_test
