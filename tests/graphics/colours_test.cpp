/*
 * Checks how a colour number becomes a palette entry, a line type and a page record, and how the
 * palette is built from the settings. SETCOLR works on the shared state CLRSTA, where a set
 * pattern or a pending colour changes the outcome, so the tests set those fields before they
 * select a colour.
 */
#include <gtest/gtest.h>

#include "command/records.h"
#include "core/io/binio.h"
#include "graphics/colours.h"
#include "graphics/records.h"
#include "graphics_fixture.h"
#include "kit/recorder.h"
#include "shell/records.h"

namespace {

using nimbo::CLRSTA;
using nimbo::testing::GraphicsTest;

class ColourTest : public GraphicsTest {
  protected:
    ColourTest() {
        // Indexes count from 1, so entry k holds 1000 plus its index, and the colour sent to the
        // kit reveals which entry was used.
        for (int k = 0; k < 16; ++k)
            CLRSTA.palette[static_cast<std::size_t>(k)] = 1000 + k + 1;
    }
    // Selects a colour; gives the palette index, line type and page record
    // code. The record keeps the colour number as selected.
    struct Chosen {
        int32_t index, type, code;
    };
    Chosen choose(int16_t colour) {
        const auto page = open_page();
        // The recorder has to exist before SETCOLR runs, or the kit calls read below would be
        // missed.
        nimbo::Recorder rec;
        SETCOLR(colour);
        const auto recs = records(page);
        EXPECT_EQ(recs.size(), 1u);
        EXPECT_EQ(rec.named("IGrColourN").at(0).args[0], 1000 + CLRSTA.index);
        EXPECT_EQ(nimbo::get_i16(&recs.at(0)[8]), CLRSTA.colour);
        return {CLRSTA.index, static_cast<int32_t>(rec.named("IGrLineType").at(0).args[0]),
                nimbo::get_i32(&recs.at(0)[10])};
    }
};

TEST_F(ColourTest, ColourNumbersSelectPaletteAndLineType) {
    struct Case {
        int16_t colour;
        int32_t index, type;
    };
    // 17 to 32 give the number less 16 with type 2, and 33 to 36 the number less 20 with type 1,
    // so 20 would be 4 and 35 is 15. Higher numbers stay at index 16, and negative ones fall back
    // to 1 or 16.
    for (const Case& c :
         {Case{0, 1, 0}, Case{-9999, 1, 0}, Case{5, 5, 0}, Case{16, 16, 0}, Case{17, 1, 2},
          Case{32, 16, 2}, Case{33, 13, 1}, Case{35, 15, 1}, Case{36, 16, 1}, Case{37, 16, 1},
          Case{39, 16, 0}, Case{40, 16, 0}, Case{-16, 16, 0}, Case{-3, 1, 0}}) {
        const Chosen got = choose(c.colour);
        EXPECT_EQ(got.index, c.index) << c.colour;
        EXPECT_EQ(got.type, c.type) << c.colour;
        EXPECT_EQ(got.code, 5) << c.colour;
    }
}

TEST_F(ColourTest, ExplicitPatternSetsTypeAndRecordCode) {
    CLRSTA.pattern = 3;
    Chosen got = choose(20);
    EXPECT_EQ(got.index, 4);
    EXPECT_EQ(got.type, 3);
    // The record code is 5 plus the pattern: 5 + 3 = 8.
    EXPECT_EQ(got.code, 8);
    got = choose(37); // 36 and above keep the table's type
    EXPECT_EQ(got.type, 1);

    CLRSTA.pattern = -1; // always solid
    got = choose(20);
    EXPECT_EQ(got.index, 4);
    EXPECT_EQ(got.type, 0);
    EXPECT_EQ(got.code, 5);
}

TEST_F(ColourTest, PendingColourTakesThePlaceOfNumbersBelow36) {
    CLRSTA.pending = 5;
    EXPECT_EQ(choose(36).index, 16); // left in place
    EXPECT_EQ(CLRSTA.pending, 5);
    EXPECT_EQ(choose(2).index, 5);
    // A pending colour serves once: using it clears it, so the next 2 is index 2 again.
    EXPECT_EQ(CLRSTA.pending, 0);
    EXPECT_EQ(choose(2).index, 2);

    CLRSTA.pending = 5;
    nimbo::CLRWRD = true; // the plan-view routines read it themselves
    EXPECT_EQ(choose(2).index, 2);
    EXPECT_EQ(CLRSTA.pending, 5);
}

TEST_F(ColourTest, LoadColorBuildsTableFromSettings) {
    auto& s = nimbo::SETBLK;
    s.palette[0] = {255, 0, 0};
    s.palette[15] = {0, 0, 255};
    s.map = {1, 2, 3};
    s.background = {10, 20, 30};
    s.map_pattern = 2;
    s.station[7] = {0, 255, 0};
    LOADCOLOR();
    // Red is the lowest byte, then green * 256 and blue * 65536, so pure blue is 255 * 65536 =
    // 16711680.
    EXPECT_EQ(CLRSTA.palette[0], 255);
    EXPECT_EQ(CLRSTA.palette[15], 255 * 65536);
    EXPECT_EQ(CLRSTA.map_rgb, 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(CLRSTA.background_rgb, 10 + 20 * 256 + 30 * 65536);
    EXPECT_EQ(CLRSTA.map_type, 2);
    EXPECT_EQ(nimbo::DRWBLK.SPCCLR[7], 255 * 256);
}

} // namespace
