// The colour bar and the pending colour number.
#include "planview/colour_bar.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "graphics/graphics_fixture.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "shell/records.h"

namespace nimbo {
namespace {

using ColourBar = testing::GraphicsTest;

TEST_F(ColourBar, RowsByThePanelsHeight) {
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
    }
}

TEST_F(ColourBar, EachColourInItsPatternAndTheStateKept) {
    CLRSTA.pending = 7;
    CLRSTA.pattern = 3;
    Recorder r;
    CLRBAR();
    EXPECT_EQ(CLRSTA.pending, 7);
    EXPECT_EQ(CLRSTA.pattern, 3);
    // The line type of each segment of the first row: 1-16 solid, 17-32
    // dashed, 33-35 dotted.
    std::vector<int> types;
    int type = -1;
    for (const KitCall& c : r.calls()) {
        if (c.name == "IGrLineType") type = static_cast<int>(c.args[0]);
        if (c.name == "IGrLineTo" && types.size() < 35) types.push_back(type);
    }
    std::vector<int> want(16, 0);
    want.insert(want.end(), 16, 2);
    want.insert(want.end(), 3, 1);
    EXPECT_EQ(types, want);

    CLRNUM(9);
    EXPECT_EQ(CLRSTA.pending, 9);
}

} // namespace
} // namespace nimbo
