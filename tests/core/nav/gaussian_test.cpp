/*
 * Checks Gaussian-grid navigation and the numerical routines beside it: row latitudes against a
 * reference table, quadrature weights through integrals with known values, matrix inversion, and
 * what GDSWIZ returns at and beyond the grid's edges. Direction 0 lists the whole grid, 1 turns
 * grid coordinates into longitude and latitude, and -1 goes the other way. GDSWIZ can write to the
 * grid words it is given, so tests reload them from kGaussian before a call that needs the
 * original grid.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "core/nav/gaussian.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/nav_tables.h"
#include "kit/runlog.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace kgds = nimbo::kgds;

using nimbo::Kgds;
using nimbo::testing::make_kgds;
using namespace nimbo::testing::grids;

namespace {

constexpr float kFill = 9.9e31f;

class Gaussian : public nimbo::testing::NimboTest {};

TEST_F(Gaussian, RowsLieOnTheGaussLegendreLatitudes) {
    const auto table = nimbo::testing::read_nav_table("nav_gaussian94.txt");
    ASSERT_EQ(table.rows.size(), 94u);
    Kgds k = kGaussian;
    const int32_t n = 192 * 94;
    std::vector<float> x(n), y(n), lon(n), lat(n);
    int32_t nret = 0;
    GDSWIZ(k, 0, n, kFill, x, y, lon, lat, nret);
    ASSERT_EQ(nret, n);
    // The table's first column holds the row number, its second the latitude.
    for (const auto& r : table.rows) {
        const int32_t row = static_cast<int32_t>(r.i);
        // Each row takes 192 consecutive entries, so row 2 starts at index 192.
        EXPECT_NEAR(lat[(row - 1) * 192], r.j, 1e-4) << "row " << row;
    }
    EXPECT_NEAR(lon[191], 358.125f, 1e-3);
    // Between rows the latitude is interpolated linearly.
    float gx = 1, gy = 1.5f, glon = 0, glat = 0;
    k = kGaussian;
    GDSWIZ(k, 1, 1, kFill, {&gx, 1}, {&gy, 1}, {&glon, 1}, {&glat, 1}, nret);
    // y = 1.5 is halfway between rows 1 and 2, so the result is the mean of their latitudes.
    EXPECT_NEAR(glat, (table.rows[0].j + table.rows[1].j) / 2, 1e-4);
}

TEST_F(Gaussian, WeightsAndTheOddEquator) {
    std::vector<float> s(94), w(94);
    SPLAT(4, 94, s, w);
    // The weights cover the interval -1..1, so they add up to its length, 2.
    EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0), 2.0, 1e-4);
    EXPECT_EQ(s[0], -s[93]);
    for (int n : {5, 47}) {
        std::vector<float> so(n), wo(n);
        GAUSSLAT(n, so, wo);
        // With an odd count the middle node, index 2 of 5, is the equator and must be exactly
        // zero, not just close.
        EXPECT_EQ(so[n / 2], 0.0f) << n;
        EXPECT_NEAR(std::accumulate(wo.begin(), wo.end(), 0.0), 2.0, 1e-4) << n;
    }
    // Five points integrate x^8 exactly: 2/9.
    std::vector<float> s5(5), w5(5);
    // An n-point Gauss rule is exact up to degree 2n - 1, which is 9 here, so degree 8 is within
    // reach.
    SPLAT(4, 5, s5, w5);
    double q = 0;
    for (int i = 0; i < 5; ++i)
        q += w5[i] * std::pow(s5[i], 8);
    EXPECT_NEAR(q, 2.0 / 9, 1e-5);
}

TEST_F(Gaussian, EquallySpacedOptions) {
    for (int kind : {0, 256}) {
        for (int n : {7, 10}) {
            std::vector<float> s(n), w(n);
            SPLAT(kind, n, s, w);
            EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0), 2.0, 1e-4) << kind << " " << n;
            double q = 0; // integral of x^2 over -1..1
            for (int i = 0; i < n; ++i)
                q += w[i] * s[i] * s[i];
            EXPECT_NEAR(q, 2.0 / 3, 1e-4) << kind << " " << n;
        }
    }
    std::vector<float> s(3), w(3);
    SPLAT(0, 3, s, w);
    // The nodes are sines of latitude: 1 is the north pole, 0 the equator.
    EXPECT_FLOAT_EQ(s[0], 1);
    EXPECT_NEAR(s[1], 0, 1e-7);
}

TEST_F(Gaussian, MatrixInverse) {
    // Column-major 3x3 that needs pivoting.
    std::vector<float> a = {0, 1, 2, 1, 0, 1, 2, 1, 0};
    // MINV overwrites its input, so the product check below needs this copy.
    const std::vector<float> orig = a;
    std::vector<int32_t> indx(3);
    float d = 0;
    MINV(a, 3, 3, indx, d);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float p = 0;
            for (int k = 0; k < 3; ++k)
                p += orig[i + 3 * k] * a[k + 3 * j];
            EXPECT_NEAR(p, i == j ? 1 : 0, 1e-5);
        }
    // A zero row is reported and the decomposition goes on.
    std::vector<float> z = {1, 0, 2, 0};
    LUDCMP(z, 2, 2, indx, d);
    EXPECT_TRUE(nimbo::runlog::captured_contains("Singular matrix."));
}

TEST_F(Gaussian, RangeAndRefusals) {
    // A global grid accepts the wrap column up to IM + 2.
    Kgds k = kGaussian;
    float x = 193.5f, y = 1, lon = 0, lat = 0;
    int32_t nret = -1;
    GDSWIZ(k, 1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret);
    EXPECT_EQ(nret, 1);
    // More than half a row before row 1, so the point is refused.
    y = 0.4f;
    GDSWIZ(k, 1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret);
    EXPECT_EQ(nret, 0);
    EXPECT_EQ(lat, kFill);
    // More than 2000 latitudes: nothing is converted, the outputs are filled.
    kgds::view<kgds::gaussian>(k)[kgds::gaussian::kCircles] = 1001;
    x = 1;
    y = 1;
    // 2 * 1001 = 2002 latitudes exceed the limit; the preset 42 shows that the count is left
    // untouched.
    nret = 42;
    GDSWIZ04(k, -1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret, 0, {}, {});
    EXPECT_EQ(nret, 42);
    EXPECT_EQ(x, kFill);
    // Rows beyond the latitude table have no latitude.
    Kgds tall = kGaussian;
    // Only the row count grows, so row 150 is inside the grid but past its latitudes.
    tall[kgds::kNy] = 200;
    x = 1;
    y = 150;
    GDSWIZ(tall, 1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret);
    EXPECT_EQ(nret, 0);
    EXPECT_EQ(lat, kFill);
    // Earth to grid of the pole stays inside half a row.
    k = kGaussian;
    lon = 0;
    lat = 90;
    GDSWIZ(k, -1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret);
    EXPECT_EQ(nret, 1);
    EXPECT_GE(y, 0.5f);
}

TEST_F(Gaussian, RowsRunningNorthAreCountedFromTheSouth) {
    Kgds k = make_kgds({4, 192, 94, -88542, 0, 128, 88542, 358125, 1875, 47, 64});
    float x = 1, y = 1, lon = 0, lat = 0;
    int32_t nret = 0;
    GDSWIZ(k, 1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret);
    EXPECT_NEAR(lat, -88.542f, 1e-3);
    lat = 0;
    lon = 10;
    GDSWIZ(k, -1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret);
    // The equator falls midway between rows 47 and 48 of the 94.
    EXPECT_NEAR(y, 47.5f, 1e-3);
}

} // namespace
