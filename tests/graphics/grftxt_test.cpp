#include <gtest/gtest.h>

#include "graphics/grftxt.h"
#include "graphics_fixture.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "shell/records.h"

namespace {

using nimbo::PNLBLK;
using nimbo::testing::GraphicsTest;

class TextRowTest : public GraphicsTest {
  protected:
    TextRowTest() : GraphicsTest(1200, 700) { // RH 13, CW 8, F 53
        nimbo::SETBLK.background = {0, 0, 64};
        nimbo::SETBLK.text = {255, 255, 0};
    }
};

TEST_F(TextRowTest, RowsCountFromTheTopAndGoToTheLog) {
    ASSERT_EQ(PNLBLK.row_height, 13);
    nimbo::Recorder rec;
    GRFTXT(1, 1, 2, "FIRST ROW   ", 12);
    GRFTXT(3, 1, 2, "THIRD ROW", 5);

    const auto text = rec.named("IGrCharOut");
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0].text, "FIRST ROW   ");
    EXPECT_FLOAT_EQ(text[0].args[1], (PNLBLK.rows_fit - 1) * PNLBLK.row_world);
    EXPECT_EQ(text[1].text, "THIRD");
    EXPECT_LT(text[1].args[1], text[0].args[1]); // row 3 lies below row 1

    // Row 1's band: pixels 13+3 .. 26+2 from the top, 90 columns wide.
    const auto clear = rec.named("WindowClear");
    ASSERT_EQ(clear.size(), 2u);
    EXPECT_EQ(clear[0].args, (std::vector<double>{64 * 65536, 1, 16, 720, 28}));
    EXPECT_EQ(rec.named("IGrColourN")[0].args[0], 255 + 255 * 256);

    const auto& log = nimbo::runlog::captured();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "FIRST ROW");
    EXPECT_EQ(log.back(), "THIRD");

    // The text is drawn on the panel, inside the band it cleared.
    EXPECT_EQ(nimbo::window_pixel(nimbo::kMainWindow, 2, 20), 64 * 65536);
}

TEST_F(TextRowTest, RowZeroTakesRowOnesPlaceAndRowTwoClearsAbove) {
    nimbo::Recorder rec;
    GRFTXT(0, 1, 2, "PROMPT", 6);
    GRFTXT(2, 1, 2, "", 0);
    const auto text = rec.named("IGrCharOut");
    EXPECT_FLOAT_EQ(text[0].args[1], (PNLBLK.rows_fit - 1) * PNLBLK.row_world);
    const auto clear = rec.named("WindowClear");
    EXPECT_EQ(clear[0].args, (std::vector<double>{64 * 65536, 1, 1, 720, 23}));
    EXPECT_EQ(clear[1].args, (std::vector<double>{64 * 65536, 1, 1, 720, 41}));
    EXPECT_EQ(nimbo::runlog::captured().back(), ""); // a blank row is an empty log line
}

TEST_F(GraphicsTest, TallRowsUseTheWiderBands) {
    ASSERT_EQ(PNLBLK.row_height, 14); // 1000 x 800
    nimbo::Recorder rec;
    GRFTXT(0, 1, 2, "A", 1);
    GRFTXT(4, 1, 2, "B", 1);
    const auto clear = rec.named("WindowClear");
    EXPECT_EQ(clear[0].args, (std::vector<double>{0, 1, 14, 720, 23}));
    EXPECT_EQ(clear[1].args, (std::vector<double>{0, 1, 59, 720, 75}));
}

} // namespace
