#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "core/grid/interp_point.h"
#include "core/grid/statuses.h"
#include "support/fixtures.h"

namespace {

constexpr float M = 9.9E31f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class InterpPoint : public nimbo::testing::NimboTest {};

// z = 2i + 3j on nx by ny: the cubic stencil and its linear extrapolation
// reproduce a linear field exactly.
std::vector<float> linear_grid(int nx, int ny) {
    std::vector<float> z(nx * ny);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            z[(j - 1) * nx + (i - 1)] = 2.0f * i + 3.0f * j;
    return z;
}

} // namespace

TEST_F(InterpPoint, BilinOnPointsEdgesAndBetween) {
    const int nx = 6, ny = 5;
    std::vector<float> z = linear_grid(nx, ny);
    struct Case {
        float x, y;
    };
    // Grid points, the last column and row, corners and fractional places.
    for (const Case c : {Case{3, 2}, Case{6, 3}, Case{6, 5}, Case{1, 1}, Case{2.5f, 3.25f},
                         Case{5.75f, 4.5f}, Case{1.2f, 4.9f}}) {
        float v = 0;
        BILIN(z.data(), nx, ny, c.x, c.y, v);
        EXPECT_NEAR(v, 2 * c.x + 3 * c.y, 1e-4) << c.x << "," << c.y;
    }
    // A missing neighbour beyond the centre is extrapolated, not fatal.
    z[(3 - 1) * nx + (5 - 1)] = M;
    float v = 0;
    BILIN(z.data(), nx, ny, 3.5f, 3.0f, v);
    EXPECT_NEAR(v, 2 * 3.5f + 9.0f, 1e-4);
    // Positions that are not numbers never reach the grid.
    BILIN(z.data(), nx, ny, kNaN, 2.0f, v);
    EXPECT_EQ(v, M);
    BILIN(z.data(), nx, ny, 2.0f, 1.0E30f, v);
    EXPECT_EQ(v, M);
    // Two missing rows in the middle leave too few rows.
    for (int i = 0; i < nx; ++i)
        z[1 * nx + i] = z[2 * nx + i] = M;
    BILIN(z.data(), nx, ny, 3.0f, 2.5f, v);
    EXPECT_EQ(v, M);
}

TEST_F(InterpPoint, GrIntpUsesLastCellAndFlagsOffGrid) {
    const int nx = 4, ny = 3;
    std::vector<float> z = linear_grid(nx, ny);
    z[(3 - 1) * nx + (1 - 1)] = -9999.0f; // corner (1,3)
    const std::vector<float> xs = {4.0f, 4.0f, 2.5f, 0.5f, 4.01f, kNaN, 1.5f};
    const std::vector<float> ys = {2.0f, 3.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.5f};
    const std::vector<float> want = {14.0f, 17.0f, 9.5f, -9999.0f, -9999.0f, -9999.0f, -9999.0f};
    std::vector<float> got(xs.size());
    nimbo::GridValueStatus status = nimbo::GridValueStatus::from_number(5);
    GR_INTP(0, xs.data(), ys.data(), static_cast<int32_t>(xs.size()), nx, ny, z.data(), got.data(),
            status);
    EXPECT_EQ(status, nimbo::kNoFailure);
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_FLOAT_EQ(got[k], want[k]) << k;
    EXPECT_FLOAT_EQ(LINTERP(1, 10, 3, 30, 2.5f), 25.0f);
}

TEST_F(InterpPoint, LineMeetsPolyline) {
    const float lx[] = {0, 2, 4, 6}, ly[] = {0, 2, 0, 2}; // a zigzag
    float fx[4], fy[4];
    int32_t found = 0;
    nimbo::IntersectionStatus status;

    const float hx[] = {0, 6}, hy[] = {1, 1}; // horizontal line y = 1
    LNSGIN(hx, hy, lx, ly, 4, 4, found, fx, fy, status);
    ASSERT_EQ(found, 3);
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_FLOAT_EQ(fx[0], 1.0f);
    EXPECT_FLOAT_EQ(fx[1], 3.0f);
    EXPECT_FLOAT_EQ(fx[2], 5.0f);

    LNSGIN(hx, hy, lx, ly, 4, 2, found, fx, fy, status);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(status, nimbo::kIntersectionLimit);

    const float vx[] = {2.5f, 2.5f}, vy[] = {0, 5}; // vertical line x = 2.5
    LNSGIN(vx, vy, lx, ly, 4, 4, found, fx, fy, status);
    ASSERT_EQ(found, 1);
    EXPECT_FLOAT_EQ(fy[0], 1.5f);

    LNSGIN(hx, hy, lx, ly, 1, 4, found, fx, fy, status); // one point: no piece
    EXPECT_EQ(found, 0);
    EXPECT_EQ(status, nimbo::kNoIntersection);

    // The first intersection ahead, of at most two, within the search bounds.
    const float px[] = {0, 2, 4}, py[] = {0, 2, 0}; // meets y = 1 at x = 1 and 3
    float xo = 0, yo = 0;
    LNSGI1(2.0f, 1.0f, 6.0f, 1.0f, 3, px, py, xo, yo, status); // moving right
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_FLOAT_EQ(xo, 3.0f);
    EXPECT_FLOAT_EQ(yo, 1.0f);
    LNSGI1(2.0f, 1.0f, 0.0f, 1.0f, 3, px, py, xo, yo, status); // moving left
    EXPECT_FLOAT_EQ(xo, 1.0f);
    LNSGI1(3.0f, 5.0f, 3.0f, 0.0f, 3, px, py, xo, yo, status); // moving down
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_FLOAT_EQ(yo, 1.0f);
    LNSGI1(3.5f, 1.0f, 6.0f, 1.0f, 3, px, py, xo, yo, status); // nothing ahead
    EXPECT_EQ(status, nimbo::kNoIntersectionAhead);
    EXPECT_EQ(xo, 1000.0f);
    EXPECT_EQ(yo, M);
    LNSGI1(3.0f, 1.0f, 3.0f, 1.0f, 3, px, py, xo, yo, status); // coincident points
    EXPECT_EQ(status, nimbo::kNoIntersectionAhead);
    EXPECT_EQ(xo, M);
    EXPECT_EQ(yo, M);
}
