// Display-mode code and the conversion of grid positions to plot-area
// fractions.
#include "planview/plot_positions.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/nav/records.h"
#include "maps/records.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace nimbo {
namespace {

using PlotPositions = testing::NimboTest;

void zoom(float x1, float y1, float x2, float y2) {
    PNLBLK.plot = GridWindow{x1, y1, x2, y2};
}

TEST_F(PlotPositions, CtransFitsTheGridOrStretchesTheZoomWindow) {
    struct Case {
        const char* what;
        int32_t nx, ny;
        GridWindow window; // the zoom window; none by default
        int16_t south = 0, west = 0;
        float x, y, px, py;
    };
    const GridWindow none;
    const Case cases[] = {
        // Square grid: two thirds of the width, the whole height.
        {"100x100 first point", 100, 100, none, 0, 0, 0, 0, 0.0033f, 0.005f},
        {"100x100 last point", 100, 100, none, 0, 0, 99, 99, 0.6633f, 0.995f},
        // Wide grid: rows raised to 200.1, then columns to 300.15.
        {"300x100 last point", 300, 100, none, 0, 0, 299, 99, 0.9978f, 0.4973f},
        // Tall grid: the rows fill the height, the columns a third of it.
        {"50x200 last point", 50, 200, none, 0, 0, 49, 199, 0.165f, 0.9975f},
        {"zoom centre", 0, 0, GridWindow{10, 5, 20, 15}, 0, 0, 15, 10, 0.5f, 0.5f},
        // The window's origin is the drawn window's south row and west
        // column: position 0 is grid index IXWST.
        {"zoom from the window origin", 1, 1, GridWindow{10, 5, 20, 15}, 3, 4, 11, 7, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PNLBLK.plot = c.window;
        WINBLK.IYSTH = c.south;
        WINBLK.IXWST = c.west;
        std::vector<float> x{c.x}, y{c.y};
        // A zoom ignores the grid size; give it one all the same.
        CTRANS(x, y, 1, c.nx > 0 ? c.nx : 1, c.ny > 0 ? c.ny : 1);
        EXPECT_NEAR(x[0], c.px, 1e-4);
        EXPECT_NEAR(y[0], c.py, 1e-4);
    }
}

TEST_F(PlotPositions, CtransLeavesThePointsForNoCountOrNoGrid) {
    std::vector<float> x{1, 2, 3}, y{4, 5, 6};
    for (int32_t n : {0, -5})
        CTRANS(x, y, n, 100, 100);
    CTRANS(x, y, 3, 0, 100);
    CTRANS(x, y, 3, 100, -1);
    zoom(10, 5, 20, 15);
    CTRANS(x, y, 3, 0, 0);
    EXPECT_EQ(x, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(y, (std::vector<float>{4, 5, 6}));

    // Only the first n points, and never beyond the shorter array.
    CTRANS(x, y, 2, 100, 100);
    EXPECT_NEAR(x[0], -0.9f, 1e-6);
    EXPECT_NEAR(x[1], -0.8f, 1e-6);
    EXPECT_EQ(x[2], 3);
    std::vector<float> one{4};
    CTRANS(x, one, 3, 100, 100);
    EXPECT_NEAR(one[0], -0.1f, 1e-6);
    EXPECT_NEAR(x[1], -0.8f, 1e-6);
}

TEST_F(PlotPositions, GetdsrsModeAndResolution) {
    struct Case {
        int16_t xsect, tsect;
        int32_t thin;
        int16_t mode;
        char letter, res;
    };
    const Case cases[] = {
        {1, 1, 1, 1, 'P', '1'},   {1, 1, 8, 1, 'P', '8'},   {1, 1, 0, 1, 'P', '0'},
        {1, 1, 12, 1, 'P', '*'},  {1, 1, 16, 1, 'P', 'A'},  {1, 1, 128, 1, 'P', 'D'},
        {1, 1, 256, 1, 'P', 'E'}, {1, 1, 512, 1, 'P', '?'}, {1, 1, 48, 1, 'P', '?'},
        {20, 1, 2, 2, 'X', '2'},  {1, 20, 2, 3, 'T', '2'},  {20, 20, 2, 3, 'T', '2'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.xsect << " " << c.tsect << " " << c.thin);
        MODBLK.xsect_size = c.xsect;
        MODBLK.tsect_size = c.tsect;
        SUBWIN.ISBSKP = c.thin;
        int16_t mode = 0;
        char letter = ' ', res = '?';
        GETDSRS(mode, letter, res);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(letter, c.letter);
        EXPECT_EQ(res, c.res);
    }
}

} // namespace
} // namespace nimbo
