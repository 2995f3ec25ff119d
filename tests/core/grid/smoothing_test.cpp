#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "core/grid/barnes.h"
#include "core/grid/smoothing.h"
#include "core/grid/statuses.h"
#include "core/nav/kgds_words.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

namespace kgds = nimbo::kgds;

namespace {

class Smoothing : public nimbo::testing::NimboTest {};

using Grid = std::vector<float>;

float at(const Grid& g, int nx, int i, int j) {
    return g[(j - 1) * nx + (i - 1)];
}

// GWFS written out point by point from its definition: the full kernel
// table, renormalised over the neighbours inside the grid.
Grid gwfs_direct(const Grid& a, int n, int nx, int ny) {
    const double sigma = std::max(n, 2) / 4.442883;
    const int w = std::clamp(static_cast<int>(std::round(2 * sigma)), 1, 29);
    std::vector<std::vector<double>> k(w + 1, std::vector<double>(w + 1));
    for (int p = 0; p <= w; ++p)
        for (int q = 0; q <= w; ++q)
            k[p][q] = std::exp(-(p * p + q * q) / (sigma * sigma)) / (M_PI * sigma * sigma);
    double t = 0;
    for (int p = 1; p <= w; ++p) {
        t += k[p][0] + k[p][p];
        for (int q = p + 1; q <= w; ++q)
            t += 2 * k[p][q];
    }
    k[0][0] = 1 - 4 * t;
    Grid out(a.size());
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            double num = 0, den = 0;
            for (int dj = -w; dj <= w; ++dj)
                for (int di = -w; di <= w; ++di) {
                    if (i + di < 1 || i + di > nx || j + dj < 1 || j + dj > ny) continue;
                    num += k[std::abs(di)][std::abs(dj)] * at(a, nx, i + di, j + dj);
                    den += k[std::abs(di)][std::abs(dj)];
                }
            out[(j - 1) * nx + (i - 1)] = static_cast<float>(num / den);
        }
    return out;
}

} // namespace

TEST_F(Smoothing, Smooth1SpikeConstantAndEdges) {
    const int nx = 7, ny = 6;
    Grid a(nx * ny, 0.0f);
    a[(3 - 1) * nx + (4 - 1)] = 16; // spike at (4,3)
    SMOOTH1(a.data(), nx, ny, 0.5f);
    EXPECT_FLOAT_EQ(at(a, nx, 4, 3), 4);
    for (auto [i, j] : {std::pair{3, 3}, {5, 3}, {4, 2}, {4, 4}})
        EXPECT_FLOAT_EQ(at(a, nx, i, j), 2);
    for (auto [i, j] : {std::pair{3, 2}, {5, 2}, {3, 4}, {5, 4}})
        EXPECT_FLOAT_EQ(at(a, nx, i, j), 1);

    Grid c(nx * ny, 3.5f);
    SMOOTH1(c.data(), nx, ny, 0.37f);
    for (float v : c)
        EXPECT_NEAR(v, 3.5f, 1e-5);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> r(-5, 5);
    Grid x(nx * ny);
    for (float& v : x)
        v = r(rng);
    Grid y = x;
    SMOOTH1(y.data(), nx, ny, 0.0f);
    EXPECT_EQ(y, x);

    // Two rows: the row rule only, each point seeing its smoothed
    // predecessor; the corners stay.
    Grid two = {0, 4, 8, 0, 10, 2, 6, 20};
    SMOOTH1(two.data(), 4, 2, 0.5f);
    const float b1 = 0.25f * (0 + 8) + 0.5f * 4, b2 = 0.25f * (b1 + 0) + 0.5f * 8;
    const float t1 = 0.25f * (10 + 6) + 0.5f * 2, t2 = 0.25f * (t1 + 20) + 0.5f * 6;
    EXPECT_EQ(two, (Grid{0, b1, b2, 0, 10, t1, t2, 20}));
}

TEST_F(Smoothing, GwfsMatchesItsDefinitionAndKeepsConstants) {
    const int nx = 40, ny = 31;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> r(0, 100);
    Grid a(nx * ny);
    for (float& v : a)
        v = r(rng);
    for (int n : {0, 5, 12, 200}) { // half-widths 1, 2, 5 and the limit 29
        Grid got = a;
        GWFS(got.data(), n, nx, ny);
        const Grid want = gwfs_direct(a, n, nx, ny);
        for (std::size_t k = 0; k < a.size(); ++k)
            ASSERT_NEAR(got[k], want[k], 2e-3) << n << " " << k;
        Grid c(nx * ny, 12.25f);
        GWFS(c.data(), n, nx, ny);
        for (float v : c)
            ASSERT_NEAR(v, 12.25f, 1e-4) << n;
    }
}

TEST_F(Smoothing, IntrOnCellsAndBeyond) {
    const int nx = 5, ny = 6;
    Grid a(nx * ny);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            a[(j - 1) * nx + (i - 1)] = static_cast<float>(i * i + 10 * j);
    float v = 0;
    nimbo::GridValueStatus iret = nimbo::GridValueStatus::from_number(3);
    INTR(a.data(), nx, ny, 3.0f, 4.0f, v, iret, nx, ny);
    EXPECT_FLOAT_EQ(v, at(a, nx, 3, 4));
    EXPECT_EQ(iret, nimbo::kNoFailure);
    INTR(a.data(), nx, ny, 3.5f, 4.0f, v, iret, nx, ny);
    EXPECT_FLOAT_EQ(v, (at(a, nx, 3, 4) + at(a, nx, 4, 4)) / 2);
    INTR(a.data(), nx, ny, 5.0f, 4.0f, v, iret, nx, ny);
    EXPECT_FLOAT_EQ(v, at(a, nx, 5, 4));
    INTR(a.data(), nx, ny, 6.0f, 4.0f, v, iret, nx, ny); // the last cell extended
    EXPECT_FLOAT_EQ(v, at(a, nx, 5, 4) + (at(a, nx, 5, 4) - at(a, nx, 4, 4)));
}

TEST_F(Smoothing, BarnesOneObservationFillsTheGrid) {
    nimbo::KGDBLK.KGDS[kgds::kProjection] = 3; // Lambert: the grid length comes from the caller
    const int nx = 60, ny = 40;
    Grid grid(nx * ny, -1.0f);
    const float x[] = {20.3f, 5.0f}, y[] = {15.7f, 5.0f}, v[] = {10.0f, -9999.0f};
    nimbo::BarnesStatus status = nimbo::BarnesStatus::from_number(-1);
    BARNES(x, y, v, nx, ny, grid.data(), 40.0f, status);
    EXPECT_EQ(status, nimbo::kBarnesDone);
    for (float g : grid)
        ASSERT_NEAR(g, 10.0f, 1e-4);
    EXPECT_TRUE(nimbo::runlog::captured_contains(
        "NOT PROCESSING       1 OBSERVATIONS FROM A TOTAL OF       2"));
    EXPECT_TRUE(nimbo::runlog::captured_contains(
        "/CALL BARNES: LAM,K,KMAP,DXKM,RADINF  0.350 15000.0   9.4       40.0"));
}

// The two passes written out point by point: every weight from its own
// distance, the second pass on what the first left at the observation.
Grid barnes_direct(const std::vector<float>& x, const std::vector<float>& y,
                   const std::vector<float>& v, int nx, int ny, double dx) {
    const double kappa = 15000.0 / (dx * dx), radius = std::sqrt(20.0 * kappa);
    Grid grid(nx * ny, 0.0f);
    for (const double gamma : {1.0, 0.35}) {
        std::vector<double> sw(grid.size()), swv(grid.size());
        for (std::size_t k = 0; k < x.size(); ++k) {
            double q = v[k];
            if (gamma != 1.0) {
                float at = 0;
                nimbo::GridValueStatus iret;
                INTR(grid.data(), nx, ny, x[k], y[k], at, iret, nx, ny);
                nimbo::ignore_status(iret); // a value is read at any position
                q -= at;
            }
            for (int j = 1; j <= ny; ++j)
                for (int i = 1; i <= nx; ++i) {
                    const double ddx = static_cast<double>(x[k]) - i,
                                 ddy = static_cast<double>(y[k]) - j;
                    if (i < std::trunc(x[k] - radius) || i > std::trunc(x[k] + radius + 0.99) ||
                        j < std::trunc(y[k] - radius) || j > std::trunc(y[k] + radius + 0.99))
                        continue;
                    const double w = std::exp(-(ddx * ddx + ddy * ddy) / (4.0 * kappa * gamma));
                    sw[(j - 1) * nx + i - 1] += w;
                    swv[(j - 1) * nx + i - 1] += w * q;
                }
        }
        for (std::size_t p = 0; p < grid.size(); ++p) {
            const auto inc = static_cast<float>(swv[p] / sw[p]);
            grid[p] = gamma == 1.0 ? inc : grid[p] + inc;
        }
    }
    return grid;
}

// Observations on a column, on a row, on a grid point (their weights alike
// on either side), near the edges where the reach is cut, and between the
// lines: the analysis is the direct one to the last bit, and a pair of
// lists (one with points of its own left out) gives each list's own grid
// and summary.
TEST_F(Smoothing, BarnesWeighsEveryPointByItsDistance) {
    nimbo::KGDBLK.KGDS[kgds::kProjection] = 3;
    const int nx = 30, ny = 24;
    const std::vector<float> x = {12.0f, 7.35f, 15.0f, 1.0f, 29.6f, 20.0f, 3.25f, 9.0f},
                             y = {5.5f, 11.0f, 15.0f, 2.0f, 23.0f, 1.4f, 20.75f, 9.0f},
                             u = {3.0f, -1.5f, 7.25f, 0.5f, 4.0f, -2.0f, 6.5f, 1.0f};
    Grid grid(nx * ny);
    auto status = nimbo::BarnesStatus::from_number(-1);
    BARNES(x, y, u, nx, ny, grid.data(), 40.0f, status);
    ASSERT_EQ(status, nimbo::kBarnesDone);
    EXPECT_EQ(grid, barnes_direct(x, y, u, nx, ny, 40.0));

    std::vector<float> v = u;
    v[2] = -9999.0f;
    v[5] = 9.9E31f;
    Grid alone_u(grid.size()), alone_v(grid.size()), pair_u(grid.size()), pair_v(grid.size());
    auto su = nimbo::BarnesStatus::from_number(-1), sv = su, pu = su, pv = su;
    nimbo::runlog::clear_captured();
    BARNES(x, y, u, nx, ny, alone_u.data(), 40.0f, su);
    BARNES(x, y, v, nx, ny, alone_v.data(), 40.0f, sv);
    const std::vector<std::string> alone = nimbo::runlog::captured();
    nimbo::runlog::clear_captured();
    nimbo::barnes_pair(x, y, u, v, nx, ny, pair_u.data(), pair_v.data(), 40.0f, pu, pv);
    EXPECT_EQ(pair_u, alone_u);
    EXPECT_EQ(pair_v, alone_v);
    EXPECT_EQ(pu, su);
    EXPECT_EQ(pv, sv);
    EXPECT_EQ(nimbo::runlog::captured(), alone);
}

TEST_F(Smoothing, BarnesWithoutUsableObservationsLeavesTheEmptyGrid) {
    nimbo::KGDBLK.KGDS[kgds::kProjection] = 0; // latitude/longitude: 0.5 degree increment
    kgds::view<kgds::latlon>(nimbo::KGDBLK.KGDS)[kgds::latlon::kDlat] = 500;
    const int nx = 8, ny = 5;
    Grid grid(nx * ny, 1.0f);
    const float nan = std::nanf("");
    const float x[] = {3, nan, 4, 200}, y[] = {2, 2, 3, 2}, v[] = {-9999.0f, 5, 9.9E31f, 7};
    nimbo::BarnesStatus status;
    BARNES(x, y, v, nx, ny, grid.data(), 1.0f, status);
    EXPECT_EQ(status, nimbo::kBarnesNoData);
    for (float g : grid)
        EXPECT_EQ(g, -9999.0f);
    EXPECT_TRUE(nimbo::runlog::captured_contains("EMPTY GRID - NO DATA!!!!!"));
    EXPECT_TRUE(
        nimbo::runlog::captured_contains("     40 GRID POINTS NOT AFFECTED BY OBS IN BARNES"));

    kgds::view<kgds::latlon>(nimbo::KGDBLK.KGDS)[kgds::latlon::kDlat] =
        5; // 0.005 degrees: a grid length of 0 km
    BARNES(x, y, v, nx, ny, grid.data(), 1.0f, status);
    EXPECT_EQ(status, nimbo::kBarnesBadLength);
    for (float g : grid)
        EXPECT_EQ(g, -9999.0f);
}

// The five-point filter of a window, which no command reaches: a spike
// spreads to its four neighbours (clamped to the window at its edge), the
// points outside the window keep their values.
TEST_F(Smoothing, SmoothFivePointWindow) {
    const int nx = 6, ny = 5;
    Grid a(nx * ny, 1.0f), b(nx * ny, 0.0f);
    a[(3 - 1) * nx + (3 - 1)] = 13; // (3,3)
    SMOOTH(a.data(), b.data(), nx, ny, 2, 4, 2, 4, 0.25f);
    EXPECT_FLOAT_EQ(at(a, nx, 3, 3), (13 + 0.25f * 4) / 2);
    EXPECT_FLOAT_EQ(at(a, nx, 2, 3), (1 + 0.25f * (1 + 13 + 1 + 1)) / 2);
    EXPECT_FLOAT_EQ(at(a, nx, 2, 2), 1.0f); // neighbours clamped: the window's corner
    EXPECT_FLOAT_EQ(at(a, nx, 4, 4), 1.0f);
    EXPECT_FLOAT_EQ(at(a, nx, 5, 3), 1.0f); // outside the window
    EXPECT_FLOAT_EQ(at(b, nx, 3, 3), at(a, nx, 3, 3));
}
