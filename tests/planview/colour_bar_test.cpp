// The colour bar: its rows by the panel's height, each colour in its own
// pattern, the colours themselves over a fill, the state it finds kept,
// and the rows that labels keep off.
#include "planview/colour_bar.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "graphics/colours.h"
#include "graphics/graphics_fixture.h"
#include "graphics/label_layout.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/recorder.h"
#include "kit/surface.h"

namespace nimbo {
namespace {

using ColourBar = testing::GraphicsTest;

TEST_F(ColourBar, RowsByThePanelsHeightAndLabelsAboveThem) {
    for (auto [height, rows] : {std::pair{600, 2}, {601, 4}, {999, 4}, {1000, 6}}) {
        SCOPED_TRACE(height);
        open_window(kMainWindow, 800, height);
        SETGRAPHICSPARMS();
        Recorder r;
        CLRBAR();
        std::set<int> drawn_rows;
        for (const KitCall& c : r.named("IGrLineTo"))
            drawn_rows.insert(round_pixel(c.args[1] * height));
        EXPECT_EQ(static_cast<int>(drawn_rows.size()), rows);
        EXPECT_EQ(*drawn_rows.rbegin(), rows - 1);
        EXPECT_EQ(r.count("IGrLineTo"), static_cast<std::size_t>(35 * rows));
        EXPECT_EQ(colour_bar_rows(height), rows);
        // Labels of lines and maps stay a pixel clear of the bar.
        EXPECT_GE(label_area().y0, rows + 1.0f);
    }
}

TEST_F(ColourBar, EachColourInItsPatternOverAFillTooAndTheStateKept) {
    for (int32_t k = 0; k < 16; ++k)
        CLRSTA.palette[static_cast<std::size_t>(k)] = WRGB(10 * k + 5, 0, 0);
    CLRSTA.pending = 7;
    CLRSTA.pattern = 3;
    CLRSTA.colour = 4;
    CLRSTA.over_fill = true; // overlays black; the bar keeps its colours
    IGrColourN(WRGB(1, 2, 3));
    IGrLineType(5);
    Recorder r;
    CLRBAR();
    EXPECT_EQ(CLRSTA.pending, 7);
    EXPECT_EQ(CLRSTA.pattern, 3);
    EXPECT_EQ(CLRSTA.colour, 4);
    EXPECT_TRUE(CLRSTA.over_fill);
    EXPECT_EQ(InfoGrScreen(35), WRGB(1, 2, 3));
    EXPECT_EQ(InfoGraphics(1), 5);
    // The line type and colour of each segment of the first row: 1-16
    // solid, 17-32 dashed, 33-35 dotted, colours 1 to 16 over and over
    // (33-35 are 13-15).
    std::vector<int> types, colours;
    int type = -1, colour = -1;
    for (const KitCall& c : r.calls()) {
        if (c.name == "IGrLineType") type = static_cast<int>(c.args[0]);
        if (c.name == "IGrColourN") colour = static_cast<int>(c.args[0]);
        if (c.name == "IGrLineTo" && types.size() < 35) {
            types.push_back(type);
            colours.push_back(colour);
        }
    }
    std::vector<int> want(16, 0);
    want.insert(want.end(), 16, 2);
    want.insert(want.end(), 3, 1);
    EXPECT_EQ(types, want);
    for (int32_t k = 1; k <= 35; ++k) {
        const int32_t index = k <= 32 ? (k - 1) % 16 : k - 21;
        EXPECT_EQ(colours[static_cast<std::size_t>(k - 1)], WRGB(10 * index + 5, 0, 0)) << k;
    }
}

} // namespace
} // namespace nimbo
