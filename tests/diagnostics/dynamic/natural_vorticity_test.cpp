// Natural-coordinate vorticity on the sample's Lambert grid: solid
// rotation, a jet and a free vortex split into shear and curvature; trough
// and jet axes of a wave and of westerly and easterly jets; the direction
// helpers; missing winds and a failed map-field fetch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "command/records.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/natural_vorticity.h"
#include "lambert_fixture.h"
#include "support/grid_checks.h"

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using nimbo::testing::worst_relative;
using Grid = std::vector<float>;

class NaturalVorticityTest : public nimbo::testing::LambertTest {
  protected:
    void wind(const std::function<double(int, int)>& u, const std::function<double(int, int)>& v) {
        u_.resize(points());
        v_.resize(points());
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) {
                u_[at(i, j)] = static_cast<float>(u(i, j));
                v_[at(i, j)] = static_cast<float>(v(i, j));
            }
    }
    // The word's result and companion, as the executor hands over the wind
    // slots (result into u's, companion into v's).
    std::pair<Grid, Grid> run(int16_t flag) {
        Grid u = u_, v = v_;
        Status status = Status::from_number(-1);
        CALCVTCYTROUGH(u.data(), v.data(), u.data(), v.data(), nx, ny, flag, status);
        EXPECT_EQ(status, kNoFailure);
        EXPECT_TRUE(no_nan_or_inf(u));
        EXPECT_TRUE(no_nan_or_inf(v));
        return {u, v};
    }
    Grid u_, v_;
};

// SHR and CRV, and with f; s = d0 / DMAP scales each difference.
TEST_F(NaturalVorticityTest, ShearAndCurvatureOfAnalyticWinds) {
    const double nu = 1.0E-5, c = 1.0E-5, k = 2.0E7;
    const auto rotation = [&] {
        wind([&](int, int j) { return -nu * y(j); }, [&](int i, int) { return nu * x(i); });
    };
    const auto jet = [&] {
        wind([&](int, int j) { return 20.0 + c * y(j); }, [](int, int) { return 0.0; });
    };
    const auto vortex = [&] {
        wind([&](int i, int j) { return -k * y(j) / (x(i) * x(i) + y(j) * y(j) + 1.0); },
             [&](int i, int j) { return k * x(i) / (x(i) * x(i) + y(j) * y(j) + 1.0); });
    };
    const auto r2 = [&](int i, int j) { return x(i) * x(i) + y(j) * y(j); };
    struct Case {
        const char* label;
        std::function<void()> flow;
        int16_t flag;
        std::function<double(int, int)> expected;
        bool frame; // the whole grid is checked too
        double tolerance;
    };
    const Case cases[] = {
        {"rotation SHRRVRT", rotation, 1, [&](int i, int j) { return nu * scale(i, j); }, true,
         1e-4},
        {"rotation CRVRVRT", rotation, 3, [&](int i, int j) { return nu * scale(i, j); }, true,
         1e-4},
        {"rotation SHRAVRT", rotation, 2,
         [&](int i, int j) { return nu * scale(i, j) + coriolis(i, j); }, true, 1e-4},
        {"rotation CRVAVRT", rotation, 4,
         [&](int i, int j) { return nu * scale(i, j) + coriolis(i, j); }, true, 1e-4},
        {"jet SHRRVRT", jet, 1, [&](int i, int j) { return -c * scale(i, j); }, true, 1e-4},
        {"vortex SHRRVRT", vortex, 1, [&](int i, int j) { return -k / r2(i, j) * scale(i, j); },
         false, 0.03},
        {"vortex CRVRVRT", vortex, 3, [&](int i, int j) { return k / r2(i, j) * scale(i, j); },
         false, 0.03},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.label);
        t.flow();
        const Grid g = run(t.flag).first;
        if (t.frame) {
            EXPECT_LT(worst_relative(g, nx, 2, nx - 1, 2, ny - 1, t.expected), t.tolerance);
            EXPECT_LT(worst_relative(g, nx, 1, nx, 1, ny, t.expected), 0.02);
            continue;
        }
        // The free vortex away from its core (10 to 20 points out).
        for (int j = 2; j < ny; ++j)
            for (int i = 2; i < nx; ++i) {
                const double r = std::sqrt(r2(i, j)) / d0_;
                if (r < 10 || r > 20) continue;
                const double e = t.expected(i, j);
                ASSERT_NEAR(g[at(i, j)], e, t.tolerance * std::fabs(e)) << i << "," << j;
            }
    }
    // The jet has no curvature at all.
    jet();
    const Grid crv = run(3).first;
    EXPECT_LT(*std::max_element(crv.begin(), crv.end(),
                                [](float a, float b) { return std::fabs(a) < std::fabs(b); }),
              1e-6 * c);
}

// A wave in a westerly: the trough axis (where v turns from northerly to
// southerly, x = 0) shows on an ordinary chart: the advection of curvature
// changes sign across it. No point has u = 0, so the companion is empty.
TEST_F(NaturalVorticityTest, TroughAxisOfAWaveInAWesterly) {
    const double kw = 2.0 * std::numbers::pi / (40 * d0_);
    wind([](int, int) { return 20.0; }, [&](int i, int) { return 10.0 * std::sin(kw * x(i)); });
    const auto [axis, companion] = run(5);
    for (const int j : {jc - 10, jc, jc + 10}) {
        EXPECT_LT(axis[at(ic - 2, j)], 0.0f) << j;
        EXPECT_GT(axis[at(ic + 2, j)], 0.0f) << j;
    }
    // Half a wavelength on, the flow curves anticyclonically: nothing.
    EXPECT_EQ(axis[at(ic + 20, jc)], GMISS);
    EXPECT_TRUE(
        std::all_of(companion.begin(), companion.end(), [](float v) { return v == GMISS; }));
}

// Westerly and easterly jets: the scaled shear vorticity around the axis
// where the wind blows at 12 m/s or more, 0 on the axis; the companion
// keeps the westerly points.
TEST_F(NaturalVorticityTest, JetAxisOfWesterlyAndEasterlyJets) {
    for (const double speed : {40.0, -40.0}) {
        SCOPED_TRACE(speed);
        const double width = 6 * d0_;
        wind([&](int, int j) { return speed * std::exp(-y(j) * y(j) / (width * width)); },
             [](int, int) { return 0.0; });
        const auto [axis, companion] = run(6);
        for (const int i : {20, ic, 70}) {
            EXPECT_NEAR(axis[at(i, jc)], 0.0f, 1e-4f) << i;
            EXPECT_LT(axis[at(i, jc - 2)] * axis[at(i, jc + 2)], 0.0f) << i;
            EXPECT_EQ(axis[at(i, jc + 8)], GMISS) << i;
            for (const int j : {jc - 2, jc + 2})
                EXPECT_EQ(companion[at(i, j)], speed > 0 ? axis[at(i, j)] : GMISS) << i;
        }
        // The wind blows along the isolines of the shear vorticity there.
        const Grid angle = run(7).first;
        EXPECT_LT(angle[at(ic, jc - 1)], 5.0f);
    }
}

TEST(NaturalDirections, DirectionAndComponentAlongIt) {
    const float pi = 3.1415927f;
    const struct {
        float u, v, dir;
    } dirs[] = {
        {1, 1, pi / 4}, {1, -1, 3 * pi / 4}, {-1, -1, 5 * pi / 4}, {-1, 1, 7 * pi / 4},
        {0, 5, 0},      {0, -5, pi},         {5, 0, pi / 2},       {-5, 0, 3 * pi / 2},
        {0, 0, 0},      {1e-4f, 5, 0}}; // a component whose square is below 1.19E-7 counts as none
    for (const auto& d : dirs) {
        float dir = -1;
        CALC_REFDIR(d.u, d.v, dir);
        EXPECT_NEAR(dir, d.dir, 1e-6) << d.u << "," << d.v;
    }
    const struct {
        float u, v, dir, s;
    } along[] = {{3, 4, std::atan(0.75f), 5},
                 {3, 4, std::atan(0.75f) + pi / 2, 0},
                 {0, 10, pi, -10},
                 {0, 0, 1.0f, 0}};
    for (const auto& a : along) {
        float s = -1;
        PT_DIR(a.u, a.v, a.dir, s);
        EXPECT_NEAR(s, a.s, 1e-5) << a.u << "," << a.v << " along " << a.dir;
    }
}

// A wind beyond 1E20 marks the points that read it; a failed map-field
// fetch gives its status and 9.9E31.
TEST_F(NaturalVorticityTest, BadWindAndMissingMapField) {
    wind([&](int, int j) { return -1e-5 * y(j); }, [&](int i, int) { return 1e-5 * x(i); });
    u_[at(30, 30)] = 2.0E20f;
    for (const int16_t flag : {1, 3, 6}) {
        SCOPED_TRACE(flag);
        const Grid g = run(flag).first;
        for (const auto& [i, j] : {std::pair{30, 30}, {29, 30}, {31, 30}, {30, 29}, {30, 31}})
            EXPECT_EQ(g[at(i, j)], GMISS) << i << "," << j;
        if (flag != 6) {
            EXPECT_NE(g[at(33, 30)], GMISS);
        }
    }
    SPCBLK.IFHR = 3; // the file has no map fields at this hour
    Grid u = u_, v = v_;
    Status status = Status::from_number(-1);
    CALCVTCYTROUGH(u_.data(), v_.data(), u.data(), v.data(), nx, ny, 5, status);
    EXPECT_EQ(status, handed_on<Status>(kFieldNotFound));
    EXPECT_EQ(u, Grid(points(), GMISS));
    EXPECT_EQ(v, Grid(points(), GMISS));
}

} // namespace
