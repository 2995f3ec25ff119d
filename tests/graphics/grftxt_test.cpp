#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/grftxt.h"
#include "graphics_fixture.h"
#include "kit/presentation.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "shell/records.h"

namespace {

using nimbo::PNLBLK;
using nimbo::testing::GraphicsTest;

constexpr int32_t kBackground = 64 * 65536;
constexpr int32_t kText = 255 + 255 * 256;

class TextRowTest : public GraphicsTest {
  protected:
    explicit TextRowTest(int32_t width = 1200, int32_t height = 700) : GraphicsTest(width, height) {
        nimbo::SETBLK.background = {0, 0, 64};
        nimbo::SETBLK.text = {255, 255, 0};
        WindowClear(kBackground);
    }
    // The first and last pixel rows (from the top) holding text-coloured
    // pixels in columns 0 to 400; -1, -1 when there are none.
    static std::pair<int32_t, int32_t> inked_rows(int32_t from = 0, int32_t to = 200) {
        int32_t first = -1, last = -1;
        for (int32_t y = from; y < to; ++y)
            for (int32_t x = 0; x < 400; ++x)
                if (nimbo::window_pixel(nimbo::kMainWindow, x, y) == kText) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        return {first, last};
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

    // Each band is one row tall, 90 columns wide from the panel's first,
    // and two rows apart here.
    const auto clear = rec.named("WindowClear");
    ASSERT_EQ(clear.size(), 2u);
    for (const auto& c : clear) {
        EXPECT_EQ(c.args[0], kBackground);
        EXPECT_EQ(c.args[1], 0);
        EXPECT_EQ(c.args[3], 720);
        EXPECT_EQ(c.args[4] - c.args[2] + 1, 13);
    }
    EXPECT_EQ(clear[1].args[2] - clear[0].args[2], 26);
    EXPECT_EQ(rec.named("IGrColourN")[0].args[0], kText);

    const auto& log = nimbo::runlog::captured();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "FIRST ROW");
    EXPECT_EQ(log.back(), "THIRD");

    // The text lies inside the band its row cleared.
    const auto [top, bottom] = inked_rows();
    EXPECT_GE(top, clear[0].args[2]);
    EXPECT_LE(bottom, clear[1].args[4]);
}

TEST_F(TextRowTest, RowZeroTakesRowOnesPlaceAndRowTwoClearsAbove) {
    nimbo::Recorder rec;
    GRFTXT(0, 1, 2, "PROMPT", 6);
    GRFTXT(1, 1, 2, "ROW ONE", 7);
    GRFTXT(2, 1, 2, "", 0);
    const auto text = rec.named("IGrCharOut");
    EXPECT_FLOAT_EQ(text[0].args[1], text[1].args[1]);
    const auto clear = rec.named("WindowClear");
    EXPECT_EQ(clear[0].args, clear[1].args);
    EXPECT_EQ(clear[2].args[2], 0);
    EXPECT_EQ(clear[2].args[4], clear[1].args[4] + 13);
    EXPECT_EQ(inked_rows().first, -1);               // rows 0 and 1 wiped with row 2
    EXPECT_EQ(nimbo::runlog::captured().back(), ""); // a blank row is an empty log line
}

// A map drawn over the top of the panel before the title rows leaves no
// pixel in them under the text's 90 columns (the first column included),
// nor under a longer line to its end.
TEST_F(TextRowTest, NoMapPixelCrossesATextRow) {
    constexpr int32_t kMap = 255 * 65536;
    WindowClear(kMap, 0, 0, 1199, 200);
    const std::string longer(120, 'W');
    nimbo::Recorder rec;
    GRFTXT(2, 1, 2, "A TITLE LINE", 12);
    GRFTXT(3, 1, 2, longer, static_cast<int32_t>(longer.size()));
    GRFTXT(4, 1, 2, "A TITLE LINE", 12);
    const auto clear = rec.named("WindowClear");
    ASSERT_EQ(clear.size(), 3u);
    for (int32_t y = 0; y <= clear[2].args[4]; ++y)
        for (int32_t x = 0; x < 720; ++x)
            ASSERT_NE(nimbo::window_pixel(nimbo::kMainWindow, x, y), kMap) << x << "," << y;
    int32_t w = 0, h = 0;
    nimbo::text_extent_pixels(longer, w, h);
    EXPECT_GT(w, 720);
    for (int32_t y = static_cast<int32_t>(clear[1].args[2]); y <= clear[1].args[4]; ++y)
        for (int32_t x = 720; x < w; ++x)
            ASSERT_NE(nimbo::window_pixel(nimbo::kMainWindow, x, y), kMap) << x << "," << y;
}

// A picture's title lines stay under the next line's messages: once the
// line that drew them has ended, a message for row 2 (where the title's
// first line stands) goes to row 1 and the title rows are not cleared; a
// picture drawn anew ends this, and text placed by row (GRFTXT) keeps its
// row throughout.
TEST_F(TextRowTest, TitleLinesOfAnEarlierLineStayUnderItsMessages) {
    const float row1 = (PNLBLK.rows_fit - 1) * PNLBLK.row_world;
    const float row2 = (PNLBLK.rows_fit - 2) * PNLBLK.row_world;
    const auto y_of = [](const nimbo::Recorder& r) { return r.named("IGrCharOut").back().args[1]; };
    nimbo::replace_line_rows(true); // the line that draws the picture
    GRFTXT(2, 1, 2, "TITLE ONE", 9);
    nimbo::Recorder titles;
    GRFTXT(3, 1, 2, "TITLE TWO", 9);
    const auto band = titles.named("WindowClear").back().args; // row 3's
    const auto title_two = [&] {
        return inked_rows(static_cast<int32_t>(band[2]), static_cast<int32_t>(band[4]) + 1);
    };
    const auto inked = title_two();
    ASSERT_GE(inked.first, 0);
    nimbo::keep_rows_with_picture();
    {
        nimbo::Recorder rec; // its own rows go where it says
        nimbo::message_row(2, 0, 0, "OWN", 3);
        EXPECT_FLOAT_EQ(y_of(rec), row2);
    }
    nimbo::replace_line_rows(true); // the next line: a message only
    {
        nimbo::Recorder rec;
        nimbo::message_row(2, 0, 0, "NOT FOUND", 9);
        EXPECT_FLOAT_EQ(y_of(rec), row1);
        GRFTXT(2, 1, 2, "TEXT", 4); // placed by row
        EXPECT_FLOAT_EQ(y_of(rec), row2);
    }
    EXPECT_EQ(title_two(), inked) << "the title's second line stands";
    nimbo::forget_line_rows(); // a new picture over the whole window
    nimbo::replace_line_rows(true);
    nimbo::Recorder rec;
    nimbo::message_row(2, 0, 0, "NOT FOUND", 9);
    EXPECT_FLOAT_EQ(y_of(rec), row2);
    nimbo::replace_line_rows(false);
}

// A row written again over a longer text of the same line (a STOPPED row
// over a pause's prompt) leaves nothing of it.
TEST_F(TextRowTest, ARowWrittenAgainClearsALongerText) {
    const std::string longer(110, 'W');
    GRFTXT(0, 1, 2, longer, static_cast<int32_t>(longer.size()));
    GRFTXT(1, 1, 2, "STOPPED", 7);
    int32_t w = 0, h = 0;
    nimbo::text_extent_pixels("STOPPED", w, h);
    for (int32_t y = 0; y < 3 * PNLBLK.row_height; ++y)
        for (int32_t x = w + 2 * PNLBLK.char_width; x < 1200; ++x)
            ASSERT_NE(nimbo::window_pixel(nimbo::kMainWindow, x, y), kText) << x << "," << y;
}

// A line longer than a narrow panel is wide (a title in one of four
// panels) is drawn whole in narrower characters; a line that fits keeps
// the rows' font.
TEST_F(TextRowTest, ALineWiderThanThePanelIsNarrowedToFit) {
    const std::string longer(200, 'W');
    GRFTXT(1, 1, 2, "SHORT", 5);
    int32_t w = 0, h = 0, fitting = 0;
    nimbo::text_extent_pixels("W", fitting, h);
    GRFTXT(1, 1, 2, longer, static_cast<int32_t>(longer.size()));
    nimbo::text_extent_pixels(longer, w, h);
    EXPECT_LE(w, PNLBLK.width);
    EXPECT_GT(w, PNLBLK.width * 9 / 10);
    EXPECT_GT(fitting * 200, PNLBLK.width) << "the line does not fit at the rows' width";
    EXPECT_LE(h, PNLBLK.row_height) << "only the width narrows";

    // Beside a fill's key the line keeps left of the key's column.
    IPgNewPlot(8, 2, 10, nimbo::kPgFill);
    IPgArea(0, 0, 0.95f, 1);
    const std::vector<std::string> labels{"1", "2"};
    IPgColourKey(labels, 85, 0, 9, 1);
    const nimbo::ColourKeyColumn key = nimbo::colour_key_column();
    ASSERT_TRUE(key.drawn);
    GRFTXT(1, 1, 2, longer, static_cast<int32_t>(longer.size()));
    nimbo::text_extent_pixels(longer, w, h);
    EXPECT_LE(w, key.left);
    EXPECT_GT(w, key.left * 9 / 10);
    nimbo::forget_colour_key();
}

// A message broken into rows for the panel: each row led by a blank, none
// wider than the painter narrows to three quarters, together the whole
// text; a word wider than that stands alone, a blank text makes no row.
TEST_F(TextRowTest, AMessageIsBrokenAtBlanksIntoRowsThatFit) {
    const std::string huge(400, 'H');
    const struct {
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {"   ", {}},
        {" SHORT NOTICE", {" SHORT NOTICE"}},
        {" A " + huge + " B", {" A", " " + huge, " B"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nimbo::rows_fitting(c.text), c.rows) << c.text.substr(0, 20);

    std::string many;
    for (int k = 0; k < 60; ++k)
        many += " " + std::string(static_cast<std::size_t>(3 + k % 9), 'W');
    const std::vector<std::string> rows = nimbo::rows_fitting(many);
    ASSERT_GT(rows.size(), 2u);
    std::string whole;
    for (const std::string& r : rows) {
        int32_t w = 0, h = 0;
        nimbo::text_extent_pixels(r, w, h);
        EXPECT_LE(3 * w, 4 * PNLBLK.width) << r;
        EXPECT_EQ(r[0], ' ');
        whole += r;
    }
    EXPECT_EQ(whole, many);
}

// Rows written one under another keep each other whole, whatever font a
// picture left selected: the rows take their own, one row tall.
class RowPitchTest : public TextRowTest, public ::testing::WithParamInterface<std::pair<int, int>> {
  protected:
    RowPitchTest() : TextRowTest(GetParam().first, GetParam().second) {}
};

TEST_P(RowPitchTest, NeighbourRowsDoNotWipeEachOther) {
    const int32_t rh = PNLBLK.row_height;
    WGrTextFont(103, 0, PNLBLK.cell_width * 2, PNLBLK.row_world * 3);
    GRFTXT(3, 1, 2, "QUAGGY JQ|(", 11);
    const auto alone = inked_rows();
    ASSERT_GE(alone.first, 0);
    EXPECT_LE(alone.second - alone.first + 1, rh);
    GRFTXT(2, 1, 2, "ROW TWO", 7);
    GRFTXT(4, 1, 2, "HHHH", 4);
    EXPECT_EQ(inked_rows(alone.first, alone.second + 1), alone) << "row 3 kept whole";
    // Row 4's ink starts below row 3's.
    EXPECT_GT(inked_rows(alone.second + 1).first, alone.second);
}

INSTANTIATE_TEST_SUITE_P(Panels, RowPitchTest,
                         ::testing::Values(std::pair{1200, 700}, std::pair{1000, 800},
                                           std::pair{1276, 890}, std::pair{640, 480}));

} // namespace
