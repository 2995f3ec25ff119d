// The wind glyphs: barbs' flags, feathers and half feathers, the arrow,
// the lattice that keeps glyphs apart on any grid, and the hemisphere flag.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "planview/wind_glyphs.h"

namespace nimbo {
namespace {

// A wind from the north (v < 0): the staff points north (+y), feathers lie
// east of it.
struct BarbCase {
    float speed;
    int32_t points;
    float staff;        // length of the staff
    float tip_x, tip_y; // the first point off the staff
};

TEST(WindGlyphs, BarbsCountFlagsFeathersAndHalfFeathers) {
    const BarbCase cases[] = {
        {2.4f, 3, 0.6f, 0.0f, 0.5f},    // staff only
        {7.4f, 6, 0.6f, 0.1f, 0.55f},   // half feather one step in
        {7.5f, 5, 0.6f, 0.2f, 0.7f},    // one feather at the end
        {47.4f, 17, 0.6f, 0.2f, 0.7f},  // four feathers and a half
        {47.5f, 4, 0.6f, 0.2f, 0.6f},   // one flag
        {50.0f, 5, 0.7f, 0.2f, 0.7f},   // a flag and a gap step
        {147.4f, 22, 0.8f, 0.2f, 0.8f}, // two flags, gap, four feathers, half
    };
    for (const BarbCase& c : cases) {
        SCOPED_TRACE(c.speed);
        std::vector<float> x(100), y(100);
        const int32_t n = barb_points(0.0f, -c.speed, false, {3, 4}, x, y);
        ASSERT_EQ(n, c.points);
        EXPECT_NEAR(x[0], 3, 1e-6);
        EXPECT_NEAR(y[0], 4, 1e-6);
        EXPECT_NEAR(x[1], 3, 1e-5);
        EXPECT_NEAR(y[1] - 4, c.staff, 1e-5);
        std::size_t off = 0; // the first point off the staff
        while (off + 1 < static_cast<std::size_t>(n) && std::fabs(x[off] - 3) < 1e-5)
            ++off;
        if (c.tip_x == 0) {
            EXPECT_EQ(off + 1, static_cast<std::size_t>(n)); // none
        } else {
            EXPECT_NEAR(x[off] - 3, c.tip_x, 1e-5);
            EXPECT_NEAR(y[off] - 4, c.tip_y, 1e-5);
        }
        // Every point east of the staff, never west of it.
        for (int32_t k = 0; k < n; ++k)
            EXPECT_GE(x[static_cast<std::size_t>(k)], 3 - 1e-5);
        // The mirror image across the staff.
        std::vector<float> mx(100), my(100);
        ASSERT_EQ(barb_points(0.0f, -c.speed, true, {3, 4}, mx, my), n);
        for (int32_t k = 0; k < n; ++k) {
            const auto i = static_cast<std::size_t>(k);
            EXPECT_NEAR(mx[i] - 3, -(x[i] - 3), 1e-5);
            EXPECT_NEAR(my[i], y[i], 1e-5);
        }
    }
}

TEST(WindGlyphs, ArrowIsOneCellAtTheStrongestWithTheHeadClockwise) {
    std::vector<float> x(100), y(100);
    ASSERT_EQ(arrow_points(10, 0, 10, false, {5, 5}, x, y), 3);
    EXPECT_NEAR(x[0], 4.5f, 1e-6);
    EXPECT_NEAR(x[1], 5.5f, 1e-6);
    EXPECT_NEAR(y[0], 5.0f, 1e-6);
    const float h = (1.0f - 1.0f / 3.0f) / 3.0f;
    EXPECT_NEAR(x[2], 5.5f - h, 1e-5);
    EXPECT_NEAR(y[2], 5.0f - 0.5f * h, 1e-5); // right of an eastward shaft
    arrow_points(10, 0, 10, true, {5, 5}, x, y);
    EXPECT_NEAR(y[2], 5.0f + 0.5f * h, 1e-5);
    // Half the strongest speed: half a cell long.
    arrow_points(0, 5, 10, false, {5, 5}, x, y);
    EXPECT_NEAR(y[1] - y[0], 0.5f, 1e-6);
}

// The lattice of glyphs by the size of a cell in pixels: steps that keep
// glyphs 30 pixels apart, centred in the grid, and a design cell of the
// same length in pixels both ways.
TEST(WindGlyphs, LatticeKeepsGlyphsApartWhateverTheGrid) {
    struct Case {
        float cell_x, cell_y;
        int32_t nx, ny;
        bool barbs;
        int32_t step_x, step_y, first_x, first_y;
        float unit_px; // the design cell in pixels
    };
    const Case cases[] = {
        {8, 8, 144, 73, true, 6, 6, 2, 0, 50},  // a fine grid: one barb in six
        {14, 10, 93, 65, true, 4, 5, 0, 2, 50}, // cells apart in x and y
        {45, 45, 10, 10, true, 1, 1, 0, 0, 50}, // exactly the spacing
        {120, 90, 6, 5, true, 1, 1, 0, 0, 90},  // large cells: the design as it is
        {8, 8, 144, 73, false, 4, 4, 1, 0, 32}, // arrows: one spacing at the strongest
        {0, 8, 10, 10, true, 1, 1, 0, 0, -1},   // no size: every point, as designed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cell_x << "x" << c.cell_y << " " << c.barbs);
        const GlyphLattice g = glyph_lattice(c.cell_x, c.cell_y, c.nx, c.ny, c.barbs);
        EXPECT_EQ(g.step_x, c.step_x);
        EXPECT_EQ(g.step_y, c.step_y);
        EXPECT_EQ(g.first_x, c.first_x);
        EXPECT_EQ(g.first_y, c.first_y);
        if (c.unit_px < 0) {
            EXPECT_EQ(g.unit.x, 1.0f);
            EXPECT_EQ(g.unit.y, 1.0f);
            continue;
        }
        EXPECT_NEAR(g.unit.x * c.cell_x, c.unit_px, 1e-3);
        EXPECT_NEAR(g.unit.y * c.cell_y, c.unit_px, 1e-3);
        const float apart = c.barbs ? kBarbSpacing : kGlyphSpacing;
        EXPECT_GE(static_cast<float>(g.step_x) * c.cell_x, apart - 1e-3f);
        EXPECT_GE(static_cast<float>(g.step_y) * c.cell_y, apart - 1e-3f);
    }
    const GlyphLattice g = glyph_lattice(8, 8, 144, 73, true);
    EXPECT_TRUE(g.holds(2, 0));
    EXPECT_TRUE(g.holds(140, 72));
    EXPECT_FALSE(g.holds(0, 0));
    EXPECT_FALSE(g.holds(3, 4));
}

TEST(WindGlyphs, HemisphereFlagIsTheLowestBit) {
    const float v = 10.0f;
    EXPECT_FALSE(hemisphere_bit(v));
    EXPECT_TRUE(hemisphere_bit(std::bit_cast<float>(std::bit_cast<uint32_t>(v) | 1u)));
}

} // namespace
} // namespace nimbo
