#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "drawing_fixture.h"
#include "graphics/polyline.h"
#include "graphics/records.h"
#include "graphics/special_lines.h"
#include "graphics/stroke_text.h"
#include "graphics/symbols.h"
#include "gridfile/records.h"
#include "kit/recorder.h"
#include "shell/records.h"

namespace {

using nimbo::DRWBLK;
using nimbo::PNLBLK;
using nimbo::Recorder;
using nimbo::testing::DrawingTest;

const int32_t kBlue = 0xFF0000, kRed = 0x0000FF;

class SpecialLines : public DrawingTest {
  protected:
    SpecialLines() { line(1, 1, 1, 1); }
    // Table entry at a position (from 1) of type 100 + position.
    static void entry(int32_t position, std::vector<int32_t> lengths, std::vector<int32_t> codes,
                      std::vector<int32_t> flags = {}) {
        const int32_t k = position - 1;
        DRWBLK.PATTYP[k] = 100 + position;
        DRWBLK.PATLEN[k].fill(0);
        DRWBLK.PATCOD[k].fill(0);
        DRWBLK.PATCLR[k].fill(0);
        for (std::size_t j = 0; j < lengths.size(); ++j)
            DRWBLK.PATLEN[k][j] = lengths[j];
        for (std::size_t j = 0; j < codes.size(); ++j)
            DRWBLK.PATCOD[k][j] = codes[j];
        for (std::size_t j = 0; j < flags.size(); ++j)
            DRWBLK.PATCLR[k][j] = flags[j];
        DRWBLK.SLNTYP = 100 + position;
    }
    // Walks the selected entry along the straight run from (100, 100) to
    // (100 + length, 100).
    static void walk(int32_t length) {
        const int32_t x[] = {100, 100 + length}, y[] = {100, 100};
        nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
        IPATLN(x, y, st);
        EXPECT_EQ(st, nimbo::kNoFailure);
    }
    static int32_t colour_at(int32_t x, int32_t y) {
        return nimbo::window_pixel(nimbo::kMainWindow, x, PNLBLK.height - 1 - y);
    }
};

TEST_F(SpecialLines, PatternIsFittedToWholeRepeats) {
    // A line of 10 and a gap of 5 units (20 and 10 pixels): 3 repeats on
    // 100 pixels, the 10 left over shared: 21.67 and 11.67.
    entry(3, {10, 5}, {1, 0});
    walk(100);
    for (int32_t x : {100, 110, 122, 134, 150, 156, 168, 180, 190})
        EXPECT_TRUE(lit(x, 100)) << x;
    for (int32_t x : {123, 128, 133, 157, 167, 191, 195, 200})
        EXPECT_FALSE(lit(x, 100)) << x;

    // On 20 pixels one repeat fits once the pieces are halved: 12.5 and 7.5.
    nimbo::close_all_windows();
    nimbo::open_window(nimbo::kMainWindow, 1000, 800);
    walk(20);
    EXPECT_TRUE(lit(113, 100));
    for (int32_t x : {114, 117, 120})
        EXPECT_FALSE(lit(x, 100)) << x;

    // Pieces too short ever to leave their point end the walk.
    DRWBLK.SLNSIZ = 0.001f;
    walk(100);
}

TEST_F(SpecialLines, SymbolPiecesLongerThanTheRunGiveAPlainLineInColourZero) {
    entry(3, {100}, {1003}); // a filled circle of 200 pixels
    Recorder r;
    walk(20);
    ASSERT_FALSE(r.named("IGrColourN").empty());
    EXPECT_EQ(r.named("IGrColourN").front().args[0], 0);
    EXPECT_EQ(strokes(r), (std::vector<Pixels>{{{100, 100}, {120, 100}}}));
    EXPECT_TRUE(polygons(r).empty());
}

TEST_F(SpecialLines, HalfCirclesLieOnTheSideOfTheirSign) {
    entry(3, {10}, {504}); // 5 segments, outlined
    Recorder up;
    walk(20);
    EXPECT_EQ(strokes(up),
              (std::vector<Pixels>{
                  {{120, 100}, {118, 106}, {113, 110}, {107, 110}, {102, 106}, {100, 100}}}));
    entry(3, {10}, {-504});
    Recorder down;
    walk(20);
    EXPECT_EQ(strokes(down),
              (std::vector<Pixels>{
                  {{120, 100}, {118, 94}, {113, 90}, {107, 90}, {102, 94}, {100, 100}}}));
    // Reversed, the walk runs from the other end and the side turns with it.
    entry(3, {10}, {504});
    DRWBLK.SLNDIR = -1;
    Recorder reversed;
    walk(20);
    EXPECT_EQ(strokes(reversed),
              (std::vector<Pixels>{
                  {{100, 100}, {102, 94}, {107, 90}, {113, 90}, {118, 94}, {120, 100}}}));
}

TEST_F(SpecialLines, FinalArrowLeavesRoomForItsHead) {
    // Line 10, gap 5, head piece 1: on 100 pixels the fit leaves 24 pixels
    // for the head (2 repeats of 23, 13 and 2 instead of 3 of 20.7, 11.7
    // and 2), and a filled head is drawn at the end.
    entry(3, {10, 5, 1}, {1, 0, 8});
    DRWBLK.SPCCLR[7] = 55;
    Recorder r;
    walk(100);
    EXPECT_TRUE(lit(158, 100));
    EXPECT_FALSE(lit(172, 100));
    const auto heads = polygons(r);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0][1], (std::pair{224, 100})); // the tip, 0.75 of the head's length ahead
    EXPECT_EQ(r.named("IGrColourN").back().args[0], 55);
}

TEST_F(SpecialLines, FrontColoursGoByTablePosition) {
    // Position 25 takes the warm colour where the flag is 1, else the cold.
    entry(25, {10, 10}, {1, 1}, {0, 1});
    walk(100);
    EXPECT_EQ(colour_at(110, 100), kBlue);
    EXPECT_EQ(colour_at(140, 100), kRed);
    EXPECT_EQ(colour_at(160, 100), kBlue);
    EXPECT_EQ(colour_at(190, 100), kRed);
    // Position 28 warm, 31 cold, 34 occluded; any other the caller's.
    nimbo::LYRCLR.occluded_front_rgb = 77;
    struct Case {
        int32_t position, colour;
    };
    for (const Case& c : {Case{28, kRed}, Case{31, kBlue}, Case{34, 77}, Case{26, 66}}) {
        entry(c.position, {10}, {1});
        IGrColourN(66);
        walk(100);
        EXPECT_EQ(colour_at(150, 100), c.colour) << c.position;
    }
}

TEST_F(SpecialLines, ShippedTableHoldsEveryFrontAtItsPosition) {
    // DINIT read DATA\spclpatntbl.dat of the program folder.
    EXPECT_EQ(DRWBLK.PATTYP[24], 1000);
    EXPECT_EQ(DRWBLK.PATTYP[27], 1200);
    EXPECT_EQ(DRWBLK.PATTYP[30], 1400);
    EXPECT_EQ(DRWBLK.PATTYP[33], 1600);
    for (int32_t type : {1005, 1008, 1205, 1208, 1405, 1408, 1605, 1608, 1700, 1800, 1809, 1900}) {
        const auto* at = std::find(DRWBLK.PATTYP.begin(), DRWBLK.PATTYP.end(), type);
        ASSERT_NE(at, DRWBLK.PATTYP.end()) << type;
        EXPECT_GT(DRWBLK.PATLEN[at - DRWBLK.PATTYP.begin()][0], 0) << type;
    }
    // Cold teeth are triangles (2 segments), warm bumps half discs of 8 or
    // more, both filled; the stationary front alternates them on opposite
    // sides.
    EXPECT_EQ(DRWBLK.PATCOD[30][1], 205);
    EXPECT_EQ(DRWBLK.PATCOD[27][1] % 100, 5);
    EXPECT_GE(DRWBLK.PATCOD[27][1] / 100, 8);
    EXPECT_LT((DRWBLK.PATCOD[24][1] / 100) * (DRWBLK.PATCOD[24][3] / 100), 0);
    EXPECT_EQ(DRWBLK.PATCLR[24][1], 0);
    EXPECT_EQ(DRWBLK.PATCLR[24][3], 1);
    // A cold front of width 3 draws its line and teeth in the cold colour.
    DRWBLK.SLNTYP = 1400;
    DRWBLK.SLNWID = 3;
    const float x[] = {100, 300}, y[] = {200, 200};
    nimbo::DrawStatus st;
    Recorder r;
    DSPLN(x, y, st);
    EXPECT_FALSE(polygons(r).empty());
    EXPECT_EQ(colour_at(150, 200), kBlue);
}

TEST_F(SpecialLines, DsplnKeepsTheLineAttributesAndSetsTheDensity) {
    line(23, 1, 2, 1);
    DRWBLK.FILSIZ = 0.5f;
    DRWBLK.FILTYP = 3;
    DRWBLK.SMODNS = 0;
    DRWBLK.SLNWID = 0;
    const float x[] = {100, 200}, y[] = {100, 100};
    nimbo::DrawStatus st;
    Recorder none;
    DSPLN(x, y, st);
    EXPECT_TRUE(none.calls().empty()); // width below 1: nothing
    EXPECT_EQ(DRWBLK.SMODNS, 1.0f);
    // A kinked arrow (type 24) with the special width; afterwards the
    // attributes are those of before.
    DRWBLK.SLNTYP = 24;
    DRWBLK.SLNWID = 3;
    Recorder r;
    DSPLN(x, y, st);
    EXPECT_TRUE(lit(100, 101)); // 3 pixels wide
    EXPECT_TRUE(lit(130, 92));  // solid where type 23 would leave a gap
    EXPECT_EQ(DRWBLK.LINTYP, 23);
    EXPECT_EQ(DRWBLK.LINWID, 2);
    EXPECT_EQ(DRWBLK.FILSIZ, 0.5f);
    EXPECT_EQ(DRWBLK.FILTYP, 3);
}

TEST_F(SpecialLines, GspclLabelsTheSymbolWithTheWholeValue) {
    lat_lon_display();
    PNLBLK.map_IXWST = 9;
    PNLBLK.map_IYSTH = 9;
    DRWBLK.SPCSIZ = 1.5f;
    DRWBLK.SPCWID = 2;
    const float lat[] = {30}, lon[] = {120};
    using Calls = std::vector<std::pair<std::string, std::vector<double>>>;
    const auto calls = [](const Recorder& r) {
        Calls out;
        for (const auto& c : r.calls())
            out.emplace_back(c.name, c.args);
        return out;
    };
    const auto gspcl = [&](float value) {
        Recorder r;
        nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
        GSPCL(lat, lon, 0, value, 1, 12.0f, st);
        EXPECT_EQ(st, nimbo::kNoFailure);
        return calls(r);
    };
    // The symbol and its boxed label as drawn one by one.
    const auto expected = [&](const std::string& label) {
        float px, py;
        nimbo::lat_lon_pixel(30, 120, px, py);
        const float code = 12;
        const int32_t zero = 0;
        nimbo::DrawStatus st;
        Recorder r;
        DSPCL(1, {&code, 1}, {&px, 1}, {&py, 1}, {&zero, 1}, {&zero, 1}, st);
        ITXSY(3, 0, 0, -3, -10, 0, px, py, label, static_cast<int32_t>(label.size()), st);
        return calls(r);
    };
    const Calls drawn = gspcl(1012.7f);
    EXPECT_EQ(PNLBLK.map_IXWST, 1);
    EXPECT_EQ(PNLBLK.map_IYSTH, 1);
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, expected("1012"));
    EXPECT_NE(drawn, expected("1013"));
    EXPECT_EQ(gspcl(123456.0f), expected("*****"));
    EXPECT_EQ(gspcl(-7.9f), expected("-7"));
    // No points: nothing.
    Recorder r;
    nimbo::DrawStatus st;
    GSPCL(lat, lon, 0, 1000, 0, 12, st);
    EXPECT_TRUE(r.calls().empty());
}

} // namespace
