#include <gtest/gtest.h>

#include <vector>

#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "kit/runlog.h"
#include "sections/records.h"
#include "sections/section_setup.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

constexpr float M = GMISS;

class SectionSampling : public nimbo::testing::NimboTest {
  protected:
    // A 20 x 12 grid linear in x and y: value = x + 100 y at grid point (x, y).
    static std::vector<float> linear_grid() {
        std::vector<float> g(20 * 12);
        for (int j = 1; j <= 12; ++j)
            for (int i = 1; i <= 20; ++i)
                g[(j - 1) * 20 + (i - 1)] = i + 100.0f * j;
        return g;
    }
    std::vector<float> comp = std::vector<float>(SctArr::kComponent, M);
};

} // namespace

TEST_F(SectionSampling, CentresPointsAndKeepsFirstValueAtLeftEdge) {
    const auto g = linear_grid();
    std::vector<float> xs, ys;
    for (int k = 0; k < 10; ++k) {
        xs.push_back(2.0f + 1.5f * k);
        ys.push_back(3.0f + 0.7f * k);
    }
    const int ncol = 33, npts = 10, nrow = 4;
    XSCOUT(g.data(), 20, 12, xs, ys, ncol, npts, 1, npts, 1, comp);
    XSCOUT(g.data(), 20, 12, xs, ys, ncol, npts, 3, npts, 3, comp); // points 1-2 left missing
    for (int c = 0; c < ncol; ++c) {
        const float v = comp[ncol + c];
        if (c < 12 || c > 21) {
            EXPECT_EQ(v, M) << "column " << c;
        } else {
            EXPECT_NEAR(v, xs[c - 12] + 100 * ys[c - 12], 1e-2) << "column " << c;
        }
    }
    for (int c = 0; c < ncol; ++c) // row 2 never sampled
        EXPECT_EQ(comp[2 * ncol + c], M);

    runlog::capture(true);
    XLFTCL(comp, ncol, npts, nrow);
    EXPECT_TRUE(runlog::captured_contains("xlftcl: LPT = 12"));
    EXPECT_NEAR(comp[ncol + 11], xs[0] + 100 * ys[0], 1e-2);
    EXPECT_NEAR(comp[3 * ncol + 11], xs[2] + 100 * ys[2], 1e-2);
    for (int r : {1, 3})
        for (int c = 12; c < ncol; ++c)
            EXPECT_EQ(comp[r * ncol + c], M);
    for (int c = 0; c < ncol; ++c) // the all-missing row is unchanged
        EXPECT_EQ(comp[2 * ncol + c], M);
}

TEST_F(SectionSampling, SkipsPointsPastTheRowAndTheComponent) {
    const auto g = linear_grid();
    std::vector<float> xs(12, 5.0f), ys(12, 5.0f);
    // More points than columns: offset 0, points 1..7 fill columns 1..7.
    XSCOUT(g.data(), 20, 12, xs, ys, 8, 12, 1, 12, 2, comp);
    EXPECT_EQ(comp[16], M);
    for (int c = 1; c < 8; ++c)
        EXPECT_NEAR(comp[16 + c], 505.0f, 1e-3);
    EXPECT_EQ(comp[24], M);
    // The widest section (51 columns, 20 rows) fills the component exactly;
    // a row beyond it and points beyond the positions are not written.
    std::vector<float> wide(2 * SctArr::kComponent, M);
    std::span<float> u = std::span(wide).first(SctArr::kComponent);
    std::vector<float> x50(50, 5.0f), y50(50, 5.0f);
    XSCOUT(g.data(), 20, 12, x50, y50, 51, 50, 1, 60, 19, u);
    XSCOUT(g.data(), 20, 12, x50, y50, 51, 50, 1, 50, 20, u);
    EXPECT_NEAR(u[19 * 51 + 50], 505.0f, 1e-3);
    for (std::size_t i = SctArr::kComponent; i < wide.size(); ++i)
        ASSERT_EQ(wide[i], M);
}

// A section's end a little beyond the window's first or last column (the
// window stopping a column short of it) reads the values carried on from
// the edge; further out, nothing.
TEST_F(SectionSampling, PointsJustBeyondTheWindowCarryTheEdgeOn) {
    const auto g = linear_grid();
    std::vector<float> xs = {21.4f, 0.2f, -0.6f, 22.0f, 20.0f}, ys(5, 4.0f);
    XSCOUT(g.data(), 20, 12, xs, ys, 6, 5, 1, 5, 0, comp);
    EXPECT_NEAR(comp[1], 421.4f, 1e-2);
    EXPECT_NEAR(comp[2], 400.2f, 1e-2);
    EXPECT_EQ(comp[3], M);
    EXPECT_EQ(comp[4], M);
    EXPECT_NEAR(comp[5], 420.0f, 1e-2);
}

TEST_F(SectionSampling, CustomGridCutsOffTheFraction) {
    const auto g = linear_grid();
    KGDBLK.CGRFLG = true;
    std::vector<float> xs = {7.9f, 0.5f, 20.9f}, ys = {3.99f, 2.0f, 12.5f};
    XSCOUT(g.data(), 20, 12, xs, ys, 4, 3, 1, 3, 0, comp);
    EXPECT_EQ(comp[1], 307.0f);
    EXPECT_EQ(comp[2], M); // column 0 is outside the grid
    EXPECT_EQ(comp[3], 1220.0f);
}

TEST_F(SectionSampling, BottomRowTakesLowestValidValue) {
    const int ncol = 4, nrow = 4;
    // Rows 0..3; column 1 valid from row 2, column 2 never, column 3 at row 1.
    std::vector<float> c = {5, 6,  7, 8,  //
                            M, M,  M, 31, //
                            M, 12, M, 32, //
                            M, 13, M, M};
    c.resize(SctArr::kComponent, M);
    XBTMRW(c, ncol, 0, nrow);
    EXPECT_EQ(c[0], M);
    EXPECT_EQ(c[1], 12);
    EXPECT_EQ(c[2], 7); // no valid level: row 0 keeps its value
    EXPECT_EQ(c[3], 31);
    for (int i = ncol; i < ncol * nrow; ++i)
        EXPECT_EQ(c[i], M);
}
