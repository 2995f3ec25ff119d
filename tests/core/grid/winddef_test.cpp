#include <array>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "core/grid/gridstack.h"
#include "core/grid/stackops.h"
#include "core/grid/winddef.h"
#include "support/fixtures.h"

namespace winddef_test {

namespace {

class WindDef : public nimbo::testing::NimboTest {};

using Grid = std::vector<float>;

// A grid of nx by ny from f(i, j).
template <class F> Grid make(int nx, int ny, F f) {
    Grid g(nx * ny);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            g[(j - 1) * nx + (i - 1)] = static_cast<float>(f(i, j));
    return g;
}

} // namespace

TEST_F(WindDef, DirectionTable) {
    struct Case {
        float u, v, rot, dir;
    };
    const Case cases[] = {
        // A wind along an axis turns with the grid as any other: 12 m/s
        // along a Lambert grid's x axis at 44.86 N 146.46 W, where the
        // axes turn -21.75 degrees from the earth's, blows from 248.25.
        {10, 0, 0, 270},
        {12, 0, -21.75f, 248.25f},
        {-10, 0, 50, 140},
        {0, 10, 50, 230},
        {0, 10, -200, 340},
        {0, -10, 0, 360},
        {0, -10, 30, 30},
        {-10, 0, -90, 360}, // from the north after the turn: 360, not the calm's 0
        {-5, -5, -45, 360},
        {0, 0, 30, 0},
        {-5, -5, 0, 45},
        {-5, -5, 20, 65},
        {5, 5, 0, 225},
        {5, 5, 200, 65},
        {2E20f, 1, 0, 1.0E30f},
        // A component that is not a number has no direction either.
        {std::numeric_limits<float>::quiet_NaN(), 1, 0, 1.0E30f},
        {1, std::numeric_limits<float>::quiet_NaN(), 0, 1.0E30f},
    };
    const int n = static_cast<int>(std::size(cases));
    Grid u(n), v(n), rot(n), dir(n);
    for (int k = 0; k < n; ++k)
        u[k] = cases[k].u, v[k] = cases[k].v, rot[k] = cases[k].rot;
    GDRCTN(u.data(), v.data(), rot.data(), dir.data(), n, 1, 1, static_cast<int16_t>(n), 1, 1);
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(dir[k], cases[k].dir, 0.01) << k;
    // The direction may overwrite the u grid.
    GDRCTN(u.data(), v.data(), rot.data(), u.data(), n, 1, 1, static_cast<int16_t>(n), 1, 1);
    EXPECT_EQ(u, dir);
}

TEST_F(WindDef, DirectionSpeedCode) {
    struct Case {
        float spd, dir, code;
    };
    const Case cases[] = {
        {12.4f, 358, 3612},    {7, 2, 3607},
        {100, 2, 100},         {25.6f, 184, 1826},
        {5, 9.9E31f, 9.9E31f}, {std::numeric_limits<float>::quiet_NaN(), 90, 9.9E31f}};
    const int n = static_cast<int>(std::size(cases));
    Grid spd(n), dir(n);
    for (int k = 0; k < n; ++k)
        spd[k] = cases[k].spd, dir[k] = cases[k].dir;
    F2DDFF(spd.data(), dir.data(), dir.data(), n, 1, 1, n, 1,
           1); // in place, as the executor calls it
    for (int k = 0; k < n; ++k)
        EXPECT_FLOAT_EQ(dir[k], cases[k].code) << k;
}

TEST_F(WindDef, DeformationOfShearAndStretching) {
    const int nx = 7, ny = 6;
    const double d = 1000, c = 2e-4;
    const Grid dx(nx * ny, static_cast<float>(d));
    // Pure shear u = c y: total deformation c in the interior; the border
    // holds its previous content times 1E-5; the output may be the u grid.
    Grid u = make(nx, ny, [&](int, int j) { return c * j * d; });
    const Grid v(nx * ny, 0.0f), u0 = u;
    Grid w(nx * ny, 0.0f);
    G2G9(u.data(), v.data(), w.data(), dx.data(), dx.data(), nx, ny, u.data());
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            const int k = (j - 1) * nx + (i - 1);
            const bool border = i == 1 || i == nx || j == 1 || j == ny;
            EXPECT_NEAR(u[k], border ? u0[k] * 1e-5 : c, border ? 1e-9 : 1e-9) << i << "," << j;
        }
    // Pure stretching along x: the vector (2c, 0).
    const Grid us = make(nx, ny, [&](int i, int) { return c * i * d; });
    const Grid vs = make(nx, ny, [&](int, int j) { return -c * j * d; });
    Grid out1(nx * ny, -1.0f), out2(nx * ny, -1.0f);
    G2G10(us.data(), vs.data(), out2.data(), dx.data(), dx.data(), nx, ny, out1.data());
    EXPECT_NEAR(out1[2 * nx + 3], 2 * c, 1e-9);
    EXPECT_NEAR(out2[2 * nx + 3], 0.0, 1e-9);
    EXPECT_EQ(out1[0], -1.0f); // borders untouched
    // A missing neighbour marks the point, in both outputs.
    Grid um = us;
    um[2 * nx + 4] = 1.0E37f;
    G2G10(um.data(), vs.data(), out2.data(), dx.data(), dx.data(), nx, ny, out1.data());
    EXPECT_EQ(out1[2 * nx + 3], 1.0E37f);
    EXPECT_EQ(out2[2 * nx + 3], 1.0E37f);
}

TEST_F(WindDef, AbsoluteVorticityOfSolidRotation) {
    const int nx = 6, ny = 5;
    const double d = 1000, c = 3e-5;
    const Grid dx(nx * ny, static_cast<float>(d)), f(nx * ny, 1e-4f);
    const Grid u = make(nx, ny, [&](int, int j) { return -c * j * d; });
    const Grid v = make(nx, ny, [&](int i, int) { return c * i * d; });
    Grid out(nx * ny, 0.0f);
    G2G1(u.data(), v.data(), f.data(), dx.data(), dx.data(), nx, ny, out.data());
    EXPECT_NEAR(out[2 * nx + 2], 2 * c + 1e-4, 1e-9);
    EXPECT_EQ(out[0], 1.0E37f);
    EXPECT_EQ(out[nx * ny - 1], 1.0E37f);
}

// Vorticity, divergence and deformation of a random smooth wind agree with
// an independent computation (tests/core/wind_reference.py).
TEST_F(WindDef, KinematicsAgreeWithReference) {
    std::ifstream in(std::string(NIMBO_TEST_DIR) + "/core/grid/data/wind_reference.txt");
    ASSERT_TRUE(in) << "reference table missing";
    int nx = 0, ny = 0, terms = 0;
    double interval = 0;
    in >> nx >> ny >> interval >> terms;
    std::vector<std::array<double, 4>> coef(2 * terms);
    for (auto& c : coef)
        in >> c[0] >> c[1] >> c[2] >> c[3];
    const auto wave = [&](int first, int i, int j) {
        double s = 0;
        for (int k = first; k < first + terms; ++k)
            s += coef[k][0] * std::sin(coef[k][1] * i + coef[k][2] * j + coef[k][3]);
        return s;
    };
    const Grid u = make(nx, ny, [&](int i, int j) { return wave(0, i, j); });
    const Grid v = make(nx, ny, [&](int i, int j) { return wave(terms, i, j); });
    const Grid dx(nx * ny, static_cast<float>(interval));

    Grid deform(nx * ny, 0.0f), w(nx * ny, 0.0f), axis_x(nx * ny), axis_y(nx * ny);
    G2G9(u.data(), v.data(), w.data(), dx.data(), dx.data(), nx, static_cast<int16_t>(ny),
         deform.data());
    G2G10(u.data(), v.data(), axis_y.data(), dx.data(), dx.data(), nx, static_cast<int16_t>(ny),
          axis_x.data());
    // Vorticity and divergence through the stack operator.
    const auto kinematic = [&](const char* word) {
        nimbo::GrdStk& g = nimbo::GRDSTK;
        g.allocate(nx, ny);
        std::copy(u.begin(), u.end(), g.slot(1));
        std::copy(v.begin(), v.end(), g.slot(2));
        g.count = 2;
        nimbo::StackStatus status = nimbo::StackStatus::from_number(-1);
        KNMTCS(g, dx.data(), word, status);
        EXPECT_EQ(status, nimbo::kNoFailure);
        return Grid(g.slot(1), g.slot(1) + nx * ny);
    };
    const Grid vort = kinematic("RVRT    ");
    const Grid div = kinematic("DVRG    ");

    int rows = 0, i = 0, j = 0;
    double rv, rd, rdef, rax, ray;
    while (in >> i >> j >> rv >> rd >> rdef >> rax >> ray) {
        const int k = (j - 1) * nx + (i - 1);
        EXPECT_NEAR(vort[k], rv, 1e-8) << i << "," << j;
        EXPECT_NEAR(div[k], rd, 1e-8) << i << "," << j;
        EXPECT_NEAR(deform[k], rdef, 1e-8) << i << "," << j;
        // The axis components lose digits where the axis lies near y (the
        // half-angle form cancels in single precision).
        EXPECT_NEAR(axis_x[k], rax, 1e-8 + 2e-4 * rdef) << i << "," << j;
        EXPECT_NEAR(axis_y[k], ray, 1e-8 + 2e-4 * rdef) << i << "," << j;
        ++rows;
    }
    EXPECT_EQ(rows, (nx - 2) * (ny - 2));
}

} // namespace winddef_test
