/*
 * Checks the geometry of a section: pushing its ends slightly apart, dividing the line between
 * them into points, and placing those points in the columns of the section array. lay_out_section
 * fills the sizes and the line for its caller and the point positions in the shared SCTPTS, which
 * XSCOUT then takes to sample a grid. Each successful layout replaces the positions of the one
 * before, so they must be used before the next call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/grid/missing.h"
#include "sections/records.h"
#include "sections/section_line.h"
#include "sections/section_setup.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

class SectionLayout : public nimbo::testing::NimboTest {};

} // namespace

// Latitudes and longitudes move apart; longitudes the short way round,
// whatever whole circles lie between their values: outward along the
// section.
TEST_F(SectionLayout, NudgeKeepsTheEndsApart) {
    struct Case {
        bool longitudes;
        float a, b, want_a, want_b;
    };
    // The larger value goes up by 0.01 and the smaller down. For longitudes, larger is judged the
    // short way round: -345 is the same place as 15, which lies above 0, so it moves up to -344.99
    // and 0 moves down to -0.01.
    const Case cases[] = {
        {false, 40, 35, 40.01f, 34.99f},  {false, 100, 80, 100.01f, 79.99f}, // one nudge
        {false, 35, 40, 34.99f, 40.01f},  {false, 80, 100, 79.99f, 100.01f}, // corrected by 0.02
        {false, 45, 45, 45.01f, 44.99f},  {true, 100, 80, 100.01f, 79.99f},  // as the latitudes
        {true, 80, 100, 79.99f, 100.01f}, {true, -345, 0, -344.99f, -0.01f}, // at 0
        {true, 5, -10, 5.01f, -10.01f},   {true, -350, -5, -349.99f, -5.01f}, // across 0
        {true, 170, -170, 169.99f, -169.99f}, {true, 190, 170, 190.01f, 169.99f}, // across 180
    };
    for (const auto& c : cases) {
        // The nudge changes its arguments in place; working on copies keeps the original ends for
        // the failure messages.
        float a = c.a, b = c.b;
        (c.longitudes ? nudge_section_longitudes : nudge_section_ends)(a, b);
        const double near = c.longitudes ? 1e-3 : 1e-4; // float steps of -345
        EXPECT_NEAR(a, c.want_a, near) << c.a << " " << c.b;
        EXPECT_NEAR(b, c.want_b, near) << c.a << " " << c.b;
    }
}

TEST_F(SectionLayout, ShortSectionIsCentredInItsRows) {
    SctSiz sizes;
    SectionLine line;
    // The ends are 7.6 and 3 apart, a length of about 8.17, which gives 8 segments and so 9
    // points. The 19 levels need 20 rows, since row 0 lies below the first level.
    ASSERT_TRUE(lay_out_section(2.0f, 4.0f, 9.6f, 7.0f, false, 19, sizes, line));
    EXPECT_EQ(line.segments, 8);
    EXPECT_EQ(sizes.points, 9);
    EXPECT_EQ(sizes.sampling, 9);
    EXPECT_EQ(sizes.row_length, 33);
    EXPECT_EQ(sizes.rows, 20);
    EXPECT_EQ(sizes.first, 1);
    EXPECT_EQ(sizes.last, 9);
    EXPECT_NEAR(line.x2, 9.6f, 1e-4);
    EXPECT_NEAR(line.y2, 7.0f, 1e-4);
    // The fifth of nine points is the middle of the line: (2 + 9.6) / 2 = 5.8.
    EXPECT_NEAR(SCTPTS.x[4], 5.8f, 1e-4);
    // Nine points times the length of one segment, about 9.19, and not the plain distance between
    // the ends.
    EXPECT_NEAR(line.grid_lengths, 9 * std::sqrt(7.6 * 7.6 + 9) / 8, 1e-3);
    // The points land in columns 13 to 21.
    std::vector<float> grid(12 * 10, 1.0f), comp(SctArr::kComponent, GMISS);
    XSCOUT(grid.data(), 12, 10, SCTPTS.x, SCTPTS.y, sizes.row_length, sizes.sampling, 1, 9, 1,
           comp);
    // With 33 columns and 9 points the offset is (33 - 9) / 2 = 12, so point 1 falls in column 13.
    // Columns outside the range must still hold the missing value.
    for (int c = 0; c < 33; ++c)
        EXPECT_EQ(comp[33 + c] == 1.0f, c >= 13 && c <= 21) << "column " << c;
    // A short line still gets 3 segments; an end south of the grid (y < 0)
    // keeps its place.
    ASSERT_TRUE(lay_out_section(2.0f, -2.0f, 3.0f, 4.0f, false, 10, sizes, line));
    // From y = -2 to 4 the length is about 6.08, hence 6 segments.
    EXPECT_EQ(line.segments, 6);
    EXPECT_NEAR(line.y2, 4.0f, 1e-4);
    ASSERT_TRUE(lay_out_section(2.0f, 4.0f, 3.0f, 4.0f, false, 10, sizes, line));
    EXPECT_EQ(line.segments, 3);
    EXPECT_NEAR(line.x2, 3.0f, 1e-4);
}

TEST_F(SectionLayout, LongOrWideSectionsFillTheArrayAndCloseEndsAreRefused) {
    SctSiz sizes;
    SectionLine line;
    for (bool wide : {false, true}) {
        ASSERT_TRUE(lay_out_section(1.0f, 1.0f, wide ? 5.0f : 81.0f, 1.0f, wide, 19, sizes, line));
        EXPECT_EQ(line.segments, 49);
        EXPECT_EQ(sizes.points, 50);
        EXPECT_EQ(sizes.row_length, 51);
        EXPECT_LE(sizes.row_length * sizes.rows, SctArr::kComponent);
    }
    // Sampled into the array's first component: nothing reaches the second.
    std::vector<float> grid(90 * 3, 2.0f);
    // Filling everything with the missing value first makes any stray write into the second
    // component show up below.
    SCTARR.values.fill(GMISS);
    for (int lev = 1; lev < sizes.rows; ++lev)
        XSCOUT(grid.data(), 90, 3, SCTPTS.x, SCTPTS.y, sizes.row_length, sizes.sampling,
               sizes.first, sizes.last, lev, SCTARR.component(0));
    // The last column of the top row, element 1019, must be reached, so the full width and height
    // are in use.
    EXPECT_EQ(SCTARR.component(0)[19 * 51 + 50], 2.0f);
    for (float v : SCTARR.component(1))
        ASSERT_EQ(v, GMISS);

    SctSiz untouched;
    EXPECT_FALSE(lay_out_section(3.0f, 3.0f, 3.3f, 3.2f, false, 19, untouched, line));
    // Ends about 0.36 apart are refused before the sizes are touched.
    EXPECT_EQ(untouched.points, 0);
}
