// The kit's presentation graphics on a small grid: where lines and bands
// fall, what stays unfilled (missing cells only), hatches and the key.
#include "kit/presentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/kept_fill.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "support/fixtures.h"

namespace presentation_test {

namespace {

using namespace nimbo;

constexpr int32_t kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// An 11 x 6 grid of v = i (the column from 0) on a 400 x 300 window: grid
// position (i, j) at pixel (30 + 30 i, from the bottom 30 + 30 j).
class Presentation : public nimbo::testing::NimboTest {
  protected:
    Presentation() {
        close_all_windows();
        open_window(kMainWindow, 400, 300);
        IGrUnits(0, 0, 1, 1);
        IGrArea(0, 0, 1, 1);
        pg_grid_placement(0.075f, 0.1f, 0.075f, 0.1f);
        IPgArea(0, 0, 0.9f, 1);
        IPgOptions(9.9e31f);
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 11; ++i)
                grid.push_back(static_cast<float>(i));
    }
    ~Presentation() override { close_all_windows(); }
    // The pixel of grid position (i, j), rows from the top.
    static int32_t at(double i, double j) {
        return window_pixel(kMainWindow, static_cast<int>(30 + 30 * i),
                            static_cast<int>(299 - (30 + 30 * j)));
    }
    std::vector<float> grid;
};

TEST_F(Presentation, LinesAtTheirLevelsInTheirSetsColours) {
    IPgNewPlot(8, 2, 11, kPgLines);
    IPgStyle(1, 0, 5, 1, kRed, kRed);
    IPgStyle(2, 2, 5, 2, kBlue, kBlue);
    const std::vector<float> levels{2.5f, 7.5f};
    IPgContour2(grid, 11, 6, levels);
    for (double j : {0.5, 2.0, 4.5})
        EXPECT_EQ(at(2.5, j), kRed) << j;
    EXPECT_EQ(at(4, 2), kWhite);
    int blue = 0;
    for (int r = 0; r < 300; ++r)
        blue += window_pixel(kMainWindow, 255, r) == kBlue;
    EXPECT_GT(blue, 40);  // dashed: lit ...
    EXPECT_LT(blue, 145); // ... and not lit along its 150 pixels
}

TEST_F(Presentation, BandsFromTheirLevelsUpMissingCellsAndHatches) {
    grid[2 * 11 + 8] = 9.9e31f; // cells around (8, 2) stay as they were
    IPgStyle(1, kPgSolid, 0, 0, kRed);
    IPgStyle(2, 1, 2, 3, kBlue); // vertical hatch, 6 pixels apart
    IPgNewPlot(8, 2, 11, kPgFill);
    const std::vector<float> levels{3, 6};
    IPgConFill2(grid, 11, 6, levels);
    EXPECT_EQ(at(2, 3), kWhite); // below the first level: unfilled
    EXPECT_EQ(at(4.5, 3), kRed);
    EXPECT_EQ(at(8.3, 2.5), kWhite);
    EXPECT_EQ(at(8.3, 4.5) == kBlue || at(8.3, 4.5) == kWhite, true);
    int hatch = 0, blank = 0;
    for (int c = 215; c < 245; ++c) {
        const int32_t p = window_pixel(kMainWindow, c, 299 - 150);
        hatch += p == kBlue;
        blank += p == kWhite;
    }
    EXPECT_EQ(hatch, 5);
    EXPECT_EQ(blank, 25);
    // Nothing outside the frame (right of 0.9: 360 pixels).
    EXPECT_EQ(window_pixel(kMainWindow, 380, 150), kWhite);
}

// Bands end at the lines given for their levels, where the values would
// put the edge elsewhere: the plane's level 5 given a line down column 6.5.
TEST_F(Presentation, BandsEndAtTheLinesOfTheirLevels) {
    IPgStyle(1, kPgSolid, 0, 0, kRed);
    IPgStyle(2, kPgSolid, 0, 0, kBlue);
    IPgNewPlot(8, 2, 11, kPgFill);
    const std::vector<float> levels{-1e30f, 5};
    // Column 6.5 in fractions of the area: 0.075 + 6.5 x 0.075.
    PgLine line;
    line.x = {0.5625f, 0.5625f};
    line.y = {0.1f, 0.6f};
    pg_band_edges({{}, {line}});
    IPgConFill2(grid, 11, 6, levels);
    for (double j : {0.5, 2.5, 4.5}) {
        EXPECT_EQ(at(4.5, j), kRed) << j;
        EXPECT_EQ(at(6.2, j), kRed) << j; // above 5, left of the line
        EXPECT_EQ(at(6.8, j), kBlue) << j;
        EXPECT_EQ(at(9, j), kBlue) << j;
    }
    // Taken by that fill: the next one ends where the values cross 5.
    IPgConFill2(grid, 11, 6, levels);
    EXPECT_EQ(at(6.2, 2.5), kBlue);
}

// A pixel's band is the number of levels it lies at or above, whatever the
// order the levels come in (a fill file's are its own): the same bands for
// the levels ascending and descending, a level lying above every value
// (and crossing no row) reached by no pixel.
TEST_F(Presentation, BandsCountTheLevelsAtOrBelowEachPixelInAnyOrder) {
    PgLine line; // down column 8, where the values cross 8
    line.x = {0.675f, 0.675f};
    line.y = {0.1f, 0.6f};
    const auto drawn = [&](const std::vector<float>& levels, std::size_t lined) {
        WindowClear(kWhite);
        IPgStyle(1, kPgSolid, 0, 0, kRed);
        IPgStyle(2, kPgSolid, 0, 0, kBlue);
        IPgStyle(3, kPgSolid, 0, 0, 0x00FF00);
        IPgNewPlot(8, 3, 11, kPgFill);
        std::vector<std::vector<PgLine>> edges(levels.size());
        if (lined < edges.size()) edges[lined] = {line};
        pg_band_edges(edges);
        IPgConFill2(grid, 11, 6, levels);
        std::vector<int32_t> pixels;
        for (int r = 0; r < 300; ++r)
            for (int c = 0; c < 400; ++c)
                pixels.push_back(window_pixel(kMainWindow, c, r));
        return pixels;
    };
    const std::vector<int32_t> ascending = drawn({-1e30f, 8, 20}, 1);
    EXPECT_EQ(at(1.5, 2.5), kRed);
    EXPECT_EQ(at(7.5, 2.5), kRed);
    EXPECT_EQ(at(8.5, 2.5), kBlue);
    EXPECT_EQ(std::count(ascending.begin(), ascending.end(), 0x00FF00), 0);
    EXPECT_EQ(drawn({20, 8, -1e30f}, 1), ascending);
    EXPECT_EQ(drawn({8, 20, -1e30f}, 0), ascending);
    // A level that is no number has no pixel at or above it (no lines).
    const std::vector<int32_t> no_number = drawn({-1e30f, std::nanf(""), 20}, 3);
    EXPECT_EQ(at(8.5, 2.5), kRed);
    EXPECT_EQ(std::count(no_number.begin(), no_number.end(), kBlue), 0);
    EXPECT_EQ(std::count(no_number.begin(), no_number.end(), 0x00FF00), 0);
}

// A box cleared over a fill takes the fill under each pixel: a solid
// band's colour, the background where nothing or a hatch was drawn; a new
// picture (the window cleared whole, or a fill forgotten) keeps none.
TEST_F(Presentation, ABoxClearedOverAFillTakesTheBandsUnderIt) {
    IPgStyle(1, kPgSolid, 0, 0, kRed);
    IPgStyle(2, 1, 2, 3, kBlue); // hatched
    IPgNewPlot(8, 2, 11, kPgFill);
    const std::vector<float> levels{3, 7};
    IPgConFill2(grid, 11, 6, levels);
    // A line across the bands, then the box cleared over it: grid columns
    // 2 to 8 at row 2.5.
    WindowClear(0x00FF00, 90, 160, 270, 165);
    ASSERT_TRUE(clear_to_fill(90, 150, 270, 170, kWhite));
    for (int r = 150; r <= 170; r += 5) {
        EXPECT_EQ(window_pixel(kMainWindow, 100, r), kWhite) << r; // column 2.3: unfilled
        EXPECT_EQ(window_pixel(kMainWindow, 180, r), kRed) << r;   // column 5
        EXPECT_EQ(window_pixel(kMainWindow, 255, r), kWhite) << r; // column 7.5: hatched
    }
    WindowClear(kWhite);
    EXPECT_FALSE(clear_to_fill(90, 150, 270, 170, kWhite));
    IPgConGrad2(grid, 11, 6);
    forget_kept_fill();
    EXPECT_FALSE(clear_to_fill(90, 150, 270, 170, kWhite));
}

// Clearing the whole picture to its kept fill gives back every pixel the
// fills drew, whether a row is kept as its runs (bands, bands ending at
// the lines of their levels, a fill laid over part of another) or pixel by
// pixel (a gradient changing colour at nearly every pixel).
TEST_F(Presentation, TheKeptFillGivesBackEveryPixelTheFillsDrew) {
    const auto bands = [&] {
        IPgStyle(1, kPgSolid, 0, 0, kRed);
        IPgStyle(2, kPgSolid, 0, 0, kBlue);
        IPgNewPlot(8, 2, 11, kPgFill);
        IPgConFill2(grid, 11, 6, std::vector<float>{3, 7});
    };
    const struct {
        const char* name;
        std::function<void()> draw;
        bool runs; // the middle row kept as runs
    } cases[] = {
        {"bands", bands, true},
        {"a fill over part of another",
         [&] {
             bands();
             IPgStyle(1, kPgSolid, 0, 0, 0x00FFFF);
             IPgNewPlot(8, 1, 11, kPgFill);
             IPgConFill2(grid, 11, 6, std::vector<float>{5.5f});
         },
         true},
        {"bands ending at given lines",
         [&] {
             IPgStyle(1, kPgSolid, 0, 0, kRed);
             IPgStyle(2, kPgSolid, 0, 0, kBlue);
             IPgNewPlot(8, 2, 11, kPgFill);
             PgLine line;
             line.x = {0.5625f, 0.5625f};
             line.y = {0.1f, 0.6f};
             pg_band_edges({{}, {line}});
             IPgConFill2(grid, 11, 6, std::vector<float>{-1e30f, 5});
         },
         true},
        {"gradient",
         [&] {
             IPgNewPlot(8, 3, 11, kPgGradient);
             IPgStyle(1, 0, 0, 0, kBlue);
             IPgStyle(2, 0, 0, 0, kRed);
             IPgUnitsZ(0, 10);
             IPgConGrad2(grid, 11, 6);
         },
         false},
    };
    const auto picture = [] {
        std::vector<int32_t> pixels;
        for (int r = 0; r < 300; ++r)
            for (int c = 0; c < 400; ++c)
                pixels.push_back(window_pixel(kMainWindow, c, r));
        return pixels;
    };
    for (const auto& c : cases) {
        WindowClear(kWhite);
        c.draw();
        const std::vector<int32_t> drawn = picture();
        const FillLayer* layer = FillLayer::for_drawing();
        ASSERT_NE(layer, nullptr) << c.name;
        EXPECT_EQ(layer->rows_[150].size() < layer->width_, c.runs) << c.name;
        // Not the window cleared whole, which would forget the fill.
        WindowClear(0x00FF00, 0, 0, 399, 298);
        ASSERT_TRUE(clear_to_fill(0, 0, 399, 299, kWhite)) << c.name;
        const std::vector<int32_t> cleared = picture();
        std::size_t differ = 0;
        for (std::size_t k = 0; k < drawn.size(); ++k)
            differ += drawn[k] != cleared[k];
        EXPECT_EQ(differ, 0u) << c.name;
        EXPECT_NE(drawn[150 * 400 + 200], kWhite) << c.name; // something was filled
    }
}

// The key's column drawn again over what later plots put there comes back
// as the key drew it, boxes and labels.
TEST_F(Presentation, TheKeyIsDrawnAgainAsItWas) {
    IPgStyle(1, kPgSolid, 0, 0, kRed);
    IPgStyle(2, kPgSolid, 0, 0, kBlue);
    IPgNewPlot(8, 2, 11, kPgFill);
    IPgConFill2(grid, 11, 6, std::vector<float>{3, 7});
    IPgArea(0, 0, 0.8f, 1);
    const std::vector<std::string> labels{"3", "7"};
    IPgColourKey(labels, 66, 0, 3, 1);
    const ColourKeyColumn key = colour_key_column();
    ASSERT_TRUE(key.drawn);
    const auto column = [&] {
        std::vector<int32_t> pixels;
        for (int r = key.top; r <= key.bottom; ++r)
            for (int c = key.left; c <= key.right; ++c)
                pixels.push_back(window_pixel(kMainWindow, c, r));
        return pixels;
    };
    const std::vector<int32_t> drawn = column();
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), kRed), 0);
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), kBlue), 0);
    WindowClear(0x00FF00, key.left - 5, key.top + 3, key.right, key.bottom - 3);
    ASSERT_NE(column(), drawn);
    redraw_colour_key();
    EXPECT_EQ(column(), drawn);
}

// The key's column of each window, as a window over the picture asks for
// it: kept while another window draws its own key and after a whole clear
// (the picture shown again), forgotten when a new picture starts in the
// window or the window changes size.
TEST_F(Presentation, EachWindowKeepsItsKeysColumn) {
    const auto draw_key = [&] {
        IPgStyle(1, kPgSolid, 0, 0, kRed);
        IPgNewPlot(8, 1, 11, kPgFill);
        IPgConFill2(grid, 11, 6, std::vector<float>{3});
        IPgArea(0, 0, 0.8f, 1);
        const std::vector<std::string> labels{"3"};
        IPgColourKey(labels, 66, 0, 3, 1);
    };
    constexpr int32_t kOther = 7;
    draw_key();
    const ColourKeyColumn main_key = colour_key_column(kMainWindow);
    ASSERT_TRUE(main_key.drawn);
    EXPECT_GE(main_key.left, 300); // right of the frame
    open_window(kOther, 200, 150);
    WindowSelect(kOther);
    EXPECT_FALSE(colour_key_column(kOther).drawn);
    draw_key();
    EXPECT_TRUE(colour_key_column(kOther).drawn);
    const ColourKeyColumn again = colour_key_column(kMainWindow);
    EXPECT_TRUE(again.drawn && again.left == main_key.left && again.bottom == main_key.bottom);
    WindowSelect(kMainWindow);
    WindowClear(kWhite);
    EXPECT_TRUE(colour_key_column(kMainWindow).drawn);
    forget_colour_key();
    EXPECT_FALSE(colour_key_column(kMainWindow).drawn);
    EXPECT_TRUE(colour_key_column(kOther).drawn);
    open_window(kOther, 300, 150);
    EXPECT_FALSE(colour_key_column(kOther).drawn);
}

TEST_F(Presentation, GradientAndKey) {
    IPgNewPlot(8, 3, 11, kPgGradient);
    IPgStyle(1, 0, 0, 0, kBlue);
    IPgStyle(2, 0, 0, 0, kRed);
    IPgUnitsZ(0, 10);
    IPgConGrad2(grid, 11, 6);
    EXPECT_EQ(at(0, 2), kBlue);
    EXPECT_EQ(at(10, 2), kRed);
    const int32_t mid = at(5, 2);
    EXPECT_NEAR(mid & 0xFF, 128, 1);
    EXPECT_NEAR((mid >> 16) & 0xFF, 128, 1);

    Recorder r;
    IPgArea(0, 0, 0.8f, 1);
    const std::vector<std::string> labels{"Min", "Max"};
    IPgColourKey(labels, 66, 0, 3, 1);
    const auto texts = r.named("IGrCharOut");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Min");
    EXPECT_GT(texts[0].args[0], 0.8);
    EXPECT_LT(texts[0].args[1], texts[1].args[1]);
}

} // namespace

} // namespace presentation_test
