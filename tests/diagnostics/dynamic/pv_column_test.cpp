// The column routines of the potential-vorticity surfaces and the
// isentropic interpolation step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/grid/missing.h"
#include "diagnostics/dynamic/isentropic_step.h"
#include "diagnostics/dynamic/pv_column.h"
#include "support/fixtures.h"
#include "support/grid_checks.h"

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

// Checks three column routines against results worked out by hand: a bracket search in ordered
// columns, one layer of the isentropic interpolation, and entropy, Q and potential vorticity on a
// stack of pressure levels. The first two are called directly with small tables of cases. The
// stack tests share a fixture that builds the inputs in its constructor; each test alters some of
// them, calls run() and then reads the outputs through at(). Changes to the inputs therefore have
// to come before run(), which also refills the outputs.
struct PvColumnTest : nimbo::testing::NimboTest {};

// The answer is how many entries the target has reached from the front: those at or below it in an
// ascending column, at or above it in a descending one. For {3, 2, 1} and 2.5 only the 3 counts,
// giving 1; 0 and the full count mean the target lies outside.
TEST_F(PvColumnTest, BracketSearch) {
    struct Case {
        std::vector<float> column;
        float target;
        int32_t expected;
    };
    const Case cases[] = {
        {{1, 2, 3}, 2, 2}, {{1, 2, 3}, 0.5f, 0}, {{1, 2, 3}, 3, 3}, {{1, 2, 3}, 7, 3},
        {{3, 2, 1}, 2, 2}, {{3, 2, 1}, 2.5f, 1}, {{3, 2, 1}, 0, 3}, {{3, 2, 1}, 9, 0},
        {{2, 2, 2}, 2, 3}, {{2, 2, 2}, 1, 0}, // equal values ascend
        {{5}, 5, 1},       {{5}, 4, 0},
    };
    for (const Case& c : cases) {
        // -1 is no valid answer, so a result left unwritten fails the comparison.
        int32_t l = -1;
        RSEARCH1(static_cast<int32_t>(c.column.size()), c.column.data(), 1, &c.target, &l);
        EXPECT_EQ(l, c.expected) << c.column.front() << ".." << c.column.back() << " " << c.target;
    }
    // Several targets at once; an empty column answers its count.
    const float col[] = {10, 20, 30, 40};
    const float targets[] = {5, 25, 40, 45};
    int32_t l[4] = {};
    RSEARCH1(4, col, 4, targets, l);
    EXPECT_EQ(std::vector<int32_t>(l, l + 4), (std::vector<int32_t>{0, 2, 4, 4}));
    // The array still holds 0, 2, 4, 4 from the call before, so l[1] has to be rewritten from 2 to
    // 0.
    RSEARCH1(0, col, 2, targets, l);
    EXPECT_EQ(l[0], 0);
    EXPECT_EQ(l[1], 0);
}

TEST_F(PvColumnTest, InterpolationStep) {
    // Level 1 at 850 hPa, level 2 at 700; the estimates as the formula gives
    // them.
    const float theta = 300.0f, th1 = 295.0f, th2 = 305.0f, f1 = 10.0f, f2 = 20.0f;
    // One level's estimate carried to the surface pressure: the level's value plus a term in its
    // theta difference and the mean of the two pressures. Level 1 at its own 850 hPa gives 10 +
    // 14.235005 * 5 * 850^0.2857143, about 499.
    const auto e = [&](float f, float p, float th, float ps) {
        return f + 14.235005f * (theta - th) * std::pow((ps + p) / 2.0f, 0.2857143f);
    };
    // out_in is the output before the call. Zero marks a point not yet filled; the 3.5 case shows
    // that a value already there is kept.
    struct Case {
        const char* label;
        float p1, p2, ps, out_in, expected;
    };
    // Halfway between 850 and 700 hPa, so both estimates weigh one half. At 800 hPa the surface is
    // 50 hPa from level 1 and 100 from level 2, hence weights of 100/150 and 50/150.
    const float mid = 775.0f;
    const Case cases[] = {
        {"at level 1", 850, 700, 850, 0, e(f1, 850, th1, 850)},
        {"below level 1", 850, 700, 900, 0, e(f1, 850, th1, 900)},
        {"at level 2", 850, 700, 700, 0, e(f2, 700, th2, 700)},
        {"midway", 850, 700, mid, 0, 0.5f * (e(f1, 850, th1, mid) + e(f2, 700, th2, mid))},
        {"a third of the way", 850, 700, 800, 0,
         (e(f2, 700, th2, 800) * 50 + e(f1, 850, th1, 800) * 100) / 150},
        {"already set", 850, 700, 800, 3.5f, 3.5f},
        {"no surface", 850, 700, 0.001f, 0, 0},
        {"levels given the wrong way round", 700, 850, 800, 0, e(f1, 700, th1, 800)},
        {"surface pressure missing", 850, 700, GMISS, 0, GMISS},
        {"level pressure missing", GMISS, 700, 800, 0, GMISS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const float spare = 0;
        float out = c.out_in;
        VINTSY(&f1, &f2, &c.p1, &c.p2, &c.ps, &spare, &th1, &th2, theta, &out, 1);
        // The missing value must come back exactly; computed values are allowed float rounding.
        if (c.expected == GMISS) {
            EXPECT_EQ(out, GMISS);
        } else {
            EXPECT_FLOAT_EQ(out, c.expected);
        }
    }
    // A count below 1 writes nothing.
    float out = 0;
    const float p1 = 850, p2 = 700, ps = 800, spare = 0;
    VINTSY(&f1, &f2, &p1, &p2, &ps, &spare, &th1, &th2, theta, &out, 0);
    EXPECT_EQ(out, 0.0f);
}

// A resting isothermal column stack, 3 x 2 points, 1000 to 100 hPa every
// 50, hypsometric heights.
class PvetcTest : public PvColumnTest {
  protected:
    static constexpr int nx = 3, ny = 2, np = nx * ny;
    static constexpr double kT = 250.0, kG = 9.80616, kR = 287.05;

    PvetcTest() {
        // Gives 19 levels, bottom first, so level 11 is 500 hPa.
        for (int p = 1000; p >= 100; p -= 50)
            pressures.push_back(p);
        n = static_cast<int>(pressures.size());
        // Stores level after level, np points each, with the same value at every point of a level.
        // PVETC and at() rely on this layout.
        const auto fill = [&](Grid& g, auto value) {
            g.resize(static_cast<std::size_t>(n * np));
            for (int k = 0; k < n; ++k)
                for (int q = 0; q < np; ++q)
                    g[static_cast<std::size_t>(k * np + q)] = static_cast<float>(value(k));
        };
        fill(p, [&](int k) { return pressures[static_cast<std::size_t>(k)]; });
        fill(t, [](int) { return kT; });
        fill(z, [&](int k) {
            return kR * kT / kG * std::log(1000.0 / pressures[static_cast<std::size_t>(k)]);
        });
        // No winds and no horizontal gradients: the shear terms vanish, leaving the part of Q that
        // depends on za and the stratification.
        for (Grid* g : {&px, &py, &tx, &ty, &u, &v})
            fill(*g, [](int) { return 0.0; });
        fill(za, [](int) { return 1.0E-4; });
    }
    // Sizes the outputs from p, so a test that changes n must resize the inputs to n * np as well.
    // The missing value is finite and passes the check at the end.
    void run() {
        s.assign(p.size(), -1.0f);
        q.assign(p.size(), -1.0f);
        pv.assign(p.size(), -1.0f);
        PVETC(static_cast<int16_t>(n), p.data(), px.data(), py.data(), t.data(), tx.data(),
              ty.data(), z.data(), u.data(), v.data(), za.data(), s.data(), q.data(), pv.data(), nx,
              ny);
        for (const Grid* g : {&s, &q, &pv})
            EXPECT_TRUE(no_nan_or_inf(*g));
    }
    // Levels count from 1 as in the comments of the tests, points from 0.
    float at(const Grid& g, int level, int point = 0) const {
        return g[static_cast<std::size_t>((level - 1) * np + point)];
    }

    std::vector<double> pressures;
    int n = 0;
    Grid p, px, py, t, tx, ty, z, u, v, za, s, q, pv;
};

TEST_F(PvetcTest, IsothermalColumn) {
    run();
    const int k500 = 11;
    // About 304.8 K: 250 K brought from 500 to 1000 hPa.
    const double theta = kT * std::pow(1000.0 / 500.0, 0.2857356);
    EXPECT_NEAR(at(s, k500), 1004.6 * std::log(theta / 200.0), 1e-3);
    // With constant temperature, theta changes with pressure at the rate kappa * theta / p, which
    // gives the closed form; 50000 is the pressure in Pa and 1.0E6 converts to PVU.
    const double analytic = kG * 1.0E-4 * 0.2857356 * theta / 50000.0 * 1.0E6;
    // Pins the closed form to a number, so a slip in the formula above cannot pass unnoticed.
    EXPECT_NEAR(analytic, 1.708, 0.001);
    for (int point = 0; point < np; ++point)
        EXPECT_NEAR(at(pv, k500, point), analytic, 0.01 * analytic);
    // PV is Q times theta (in PVU); the bottom level is computed too.
    EXPECT_NEAR(at(pv, k500), at(q, k500) * theta * 1.0E6, 1e-5);
    // At 1000 hPa theta equals the temperature, so about 0.70 PVU is expected.
    EXPECT_NEAR(at(pv, 1), kG * 1.0E-4 * 0.2857356 * kT / 100000.0 * 1.0E6, 0.02);
}

// The levels of the vertical differences: the neighbours, one-sided at the
// bottom and top, wider where levels lie within 5 m, none without depth.
TEST_F(PvetcTest, DifferenceLevels) {
    // Only the shear term: Q = dU/dz dS/dy / (100 P / (kappa T)), with U = k^2.
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < np; ++c) {
            // The square of the level number makes the difference reveal which levels were used: 9
            // to 11 gives 121 - 81 = 40, while 10 to 11 would give 21.
            u[static_cast<std::size_t>(k * np + c)] = static_cast<float>((k + 1) * (k + 1));
            ty[static_cast<std::size_t>(k * np + c)] = 1.0E-5f;
            // Zero here removes the stratification term and leaves the shear term alone.
            za[static_cast<std::size_t>(k * np + c)] = 0.0f;
        }
    // Level 6 only 3 m above level 5 at the second point.
    z[static_cast<std::size_t>(5 * np + 1)] = z[static_cast<std::size_t>(4 * np + 1)] + 3.0f;
    run();
    const auto expected = [&](int k, int lo, int hi, int point) {
        const auto zz = [&](int l) {
            return double(z[static_cast<std::size_t>((l - 1) * np + point)]);
        };
        // Uses the heights as stored in float, including the shifted one, so that the tight
        // tolerance can hold.
        const double uz = double(hi * hi - lo * lo) / (zz(hi) - zz(lo));
        const double sy = 1004.6 * 1.0E-5 / kT;
        return uz * sy / (100.0 * pressures[static_cast<std::size_t>(k - 1)] / (0.2857356 * kT));
    };
    struct Case {
        int k, lo, hi, point;
    };
    for (const Case& c : {Case{1, 1, 2, 0}, Case{2, 1, 3, 0}, Case{10, 9, 11, 0},
                          Case{n, n - 1, n, 0}, Case{5, 4, 7, 1}, Case{6, 4, 7, 1}}) {
        const double e = expected(c.k, c.lo, c.hi, c.point);
        EXPECT_NEAR(at(q, c.k, c.point), e, 1e-6 * std::fabs(e)) << c.k << " " << c.point;
    }

    // Two levels at one height: no depth.
    n = 2;
    pressures = {1000, 990};
    // Keeps the first two levels of each input; the second then gets its own pressure and the
    // height of the first.
    for (Grid* g : {&p, &px, &py, &t, &tx, &ty, &z, &u, &v, &za})
        g->resize(2 * np);
    for (int c = 0; c < np; ++c) {
        p[static_cast<std::size_t>(np + c)] = 990.0f;
        z[static_cast<std::size_t>(np + c)] = z[static_cast<std::size_t>(c)];
    }
    run();
    for (const Grid* g : {&q, &pv})
        for (const float x : *g)
            EXPECT_EQ(x, GMISS);
}

TEST_F(PvetcTest, MissingInputs) {
    // Levels in the index count from 0, so 10 is level 11; likewise the next two lines touch level
    // 4 at point 4 and level 5 at point 5.
    t[static_cast<std::size_t>(10 * np + 2)] = GMISS; // 500 hPa, point 2
    za[static_cast<std::size_t>(3 * np + 4)] = GMISS;
    // A pressure of zero is to be treated like a missing one, since entropy needs its logarithm.
    p[static_cast<std::size_t>(4 * np + 5)] = 0.0f;
    run();
    EXPECT_EQ(at(s, 11, 2), GMISS);
    EXPECT_EQ(at(pv, 11, 2), GMISS);
    EXPECT_EQ(at(pv, 10, 2), GMISS); // its difference reads level 11
    EXPECT_EQ(at(pv, 12, 2), GMISS);
    // Level 13 differences levels 12 and 14, so the gap spreads one level each way and no further.
    EXPECT_NE(at(pv, 13, 2), GMISS);
    EXPECT_EQ(at(q, 4, 4), GMISS);
    EXPECT_EQ(at(s, 5, 5), GMISS);
    // The neighbouring columns are unaffected.
    EXPECT_NE(at(pv, 11, 0), GMISS);
}

} // namespace
