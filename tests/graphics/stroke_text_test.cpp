#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "graphics/records.h"
#include "graphics/stroke_font.h"
#include "graphics/stroke_text.h"
#include "gridfile/records.h"
#include "kit/recorder.h"
#include "shell/records.h"

namespace {

using nimbo::DRWBLK;
using nimbo::Recorder;
using nimbo::testing::DrawingTest;

class StrokeText : public DrawingTest {
  protected:
    StrokeText() {
        line(1, 1, 1, 1);
        DRWBLK.SPCCLR = {11, 12, 13, 14, 15, 16, 17, 18};
    }
    // The strokes of one text drawn by a font routine at (200, 300).
    static std::vector<Pixels> font(int32_t f, const std::string& text, int32_t y_offset = 0,
                                    float size = 1.0f, int32_t x = 200) {
        Recorder r;
        nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
        if (f == 1)
            ITEXT1(x, 300, text, 0, y_offset, 0, size, st);
        else
            ITEXT2(x, 300, text, 0, y_offset, 0, size, st);
        EXPECT_EQ(st, nimbo::kNoFailure);
        return strokes(r);
    }
    // DTEXT of a text in a buffer of 12 characters; the buffer comes back.
    static std::vector<Pixels> dtext(const std::string& text, std::string* back = nullptr,
                                     int32_t colour_class = 1) {
        std::string buffer = text;
        buffer.resize(12, ' ');
        Recorder r;
        nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
        DTEXT(colour_class, 200, 300, buffer, static_cast<int32_t>(text.size()), 0, 0, 0, st);
        EXPECT_EQ(st, nimbo::kNoFailure);
        if (back) *back = buffer;
        return strokes(r);
    }
    static std::vector<double> colours(const Recorder& r) {
        std::vector<double> out;
        for (const auto& c : r.named("IGrColourN"))
            out.push_back(c.args.at(0));
        return out;
    }
};

// The strokes of point codes (10 x column + row) of the first character at
// (200, 300): the first character's centre column 3 and middle row 4 lie on
// the point, rows counting downward.
std::vector<std::vector<std::pair<int32_t, int32_t>>> glyph_strokes(std::vector<int32_t> codes) {
    std::vector<std::vector<std::pair<int32_t, int32_t>>> out;
    for (int32_t c : codes) {
        if (c < 0) out.push_back({});
        const int32_t a = std::abs(c);
        out.back().push_back({200 + a / 10 - 3, 300 - (a % 10 - 4)});
    }
    return out;
}

TEST_F(StrokeText, GivenGlyphsDrawExactlyTheirStrokes) {
    struct Case {
        int32_t code;
        std::vector<int32_t> codes;
    };
    const Case cases[] = {
        {'!', {-21, 25, 35, 31, 21, -26, 27, 37, 36, 26}},
        {'0', {-21, 12, 16, 27, 47, 56, 52, 41, 21}},
        {'A', {-17, 12, 21, 41, 52, 57, -54, 14}},
        {'a', {-13, 33, 37, -35, 15, 17, 47}},
        {176, {-31, 22, 33, 42, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(font(1, std::string(1, static_cast<char>(c.code))), glyph_strokes(c.codes));
    }
    // Font 1 stretches across by the device aspect; font 2 does not.
    DRWBLK.DEVASP = 2.0f;
    EXPECT_EQ(font(1, "A")[1], (Pixels{{204, 300}, {196, 300}}));
    EXPECT_EQ(font(2, "A")[1], (Pixels{{202, 300}, {198, 300}}));
}

TEST_F(StrokeText, ConvertedGlyphsFitTheCell) {
    for (int32_t c = 33; c <= 126; ++c) {
        const nimbo::StrokeGlyph& g = nimbo::stroke_glyph(1, c);
        SCOPED_TRACE(c);
        ASSERT_GT(g.count, 0);
        ASSERT_LE(g.count, 17);
        EXPECT_LT(g.codes[0], 0); // a glyph starts with a stroke
        for (int32_t k = 0; k < g.count; ++k) {
            const int32_t a = std::abs(g.codes[static_cast<std::size_t>(k)]);
            EXPECT_TRUE(a / 10 >= 1 && a / 10 <= 5 && a % 10 >= 1 && a % 10 <= 8) << a;
        }
    }
    EXPECT_EQ(nimbo::stroke_glyph(1, 127).count, 0);
    EXPECT_EQ(nimbo::stroke_glyph(1, 175).count, 0);
}

TEST_F(StrokeText, FontTwoDrawsLowerCaseAsCapitals) {
    EXPECT_EQ(font(2, "abc"), font(2, "ABC"));
    EXPECT_NE(font(1, "abc"), font(1, "ABC"));
    EXPECT_EQ(font(2, "1?"), font(1, "1?"));
}

TEST_F(StrokeText, CharactersWithoutGlyphAdvanceAndBackspaceReturns) {
    const auto a = font(1, "A"), b = font(1, "B");
    auto blank_b = font(1, "A B");
    ASSERT_EQ(blank_b.size(), a.size() + b.size());
    EXPECT_EQ(std::vector<Pixels>(blank_b.begin() + a.size(), blank_b.end()),
              font(1, "B", 0, 1, 214));
    auto back = font(1, "A\bB");
    EXPECT_EQ(std::vector<Pixels>(back.begin() + a.size(), back.end()), b);
}

TEST_F(StrokeText, EscapesAreExpandedAndWrittenBack) {
    struct Case {
        std::string in, expanded;
    };
    const Case cases[] = {
        {"\\\\", "\\"},     // two backslashes: one
        {"\\260", "\xB0"},  // octal 260: the degree sign
        {"A\\101B", "AAB"}, // octal 101: A
        {"\\ab", "\\ab"},   // no number: copied
        {"X\\1", "X\\1"},   // too short: copied
        {"", " "},          // empty: a blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string back;
        const auto drawn = dtext(c.in, &back);
        std::string want = c.expanded;
        want.resize(12, ' ');
        EXPECT_EQ(back, want);
        EXPECT_EQ(drawn, font(1, c.expanded));
    }
}

TEST_F(StrokeText, LinesAreStackedAboutTheReferencePoint) {
    const auto drawn = dtext("A\rB");
    auto want = font(1, "A", 1);
    const auto b = font(1, "B", -1);
    want.insert(want.end(), b.begin(), b.end());
    EXPECT_EQ(drawn, want);
    // "A" 5 units up (its apex 3 above the middle row), "B" 4 down.
    EXPECT_EQ(drawn[0][2], (std::pair{199, 308}));
    const auto b0 = font(1, "B")[0][0];
    EXPECT_EQ(drawn[2][0], (std::pair{b0.first, b0.second - 4}));
    // A line feed splits too, and an empty line still counts.
    EXPECT_EQ(dtext("A\n\nB").size(), drawn.size());
    EXPECT_EQ(dtext("A\n\nB")[0], font(1, "A", 2)[0]);
}

TEST_F(StrokeText, LowPennantIsBoxedBelowTheTextAndL) {
    DRWBLK.TXTBOX = 5;
    DRWBLK.TXTJST = 3;
    nimbo::CLRSTA.background_rgb = 77;
    Recorder r;
    nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
    ITXSY(1, 0, 0, 0, 0, 0, 200, 300, "1004", 4, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    // Box of 4 columns and 2 lines from half a column left of the point,
    // with its point 1.75 lines below the middle.
    const Pixels box{{195, 293}, {195, 311}, {226, 311}, {226, 293}, {211, 284}, {195, 293}};
    const auto fills = polygons(r);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0], box);
    const auto drawn = strokes(r);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0], box);
    auto text = font(1, "1004", 1);
    const auto l = font(1, "L", -1);
    text.insert(text.end(), l.begin(), l.end());
    EXPECT_EQ(std::vector<Pixels>(drawn.begin() + 1, drawn.end()), text);
    // Background for the blank, special colour 2 for outline and text.
    const auto c = colours(r);
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[c.size() - 2], 77);
    EXPECT_EQ(c.back(), 12);
    // The box code and alignment hold for this text only.
    EXPECT_EQ(DRWBLK.TXTBOX, 5);
    EXPECT_EQ(DRWBLK.TXTJST, 3);
}

TEST_F(StrokeText, BoxTypesAndWhatDrawsNothing) {
    nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
    // Type 6: the freezing-level prefix in an outlined box.
    {
        Recorder r;
        ITXSY(6, 0, 0, 0, 0, 0, 200, 300, "12", 2, st);
        EXPECT_TRUE(polygons(r).empty());
        const auto drawn = strokes(r);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.size(), 1 + font(1, std::string("0\xB0: 12")).size());
    }
    // Type 7: the text and "/", no box.
    {
        Recorder r;
        ITXSY(7, 0, 0, 0, 0, 30, 200, 300, "AB", 2, st);
        EXPECT_EQ(strokes(r), font(1, "AB/"));
    }
    // Types outside the table, and a text size of 0, draw nothing.
    for (int32_t type : {0, 8, 9, 12, 15, 16, -3}) {
        Recorder r;
        ITXSY(type, 0, 0, 0, 0, 0, 200, 300, "TEXT", 4, st);
        EXPECT_TRUE(r.calls().empty()) << type;
    }
    DRWBLK.TXTSCL = 0;
    Recorder r;
    ITXSY(3, 0, 0, 0, 0, 0, 200, 300, "TEXT", 4, st);
    EXPECT_TRUE(r.calls().empty());
    DRWBLK.TXTSCL = 1;
    DRWBLK.TXTFNT = 33; // no such font
    EXPECT_TRUE(dtext("TEXT").empty());
}

TEST_F(StrokeText, ColourClasses) {
    nimbo::CLRSTA.palette[2] = 203;
    nimbo::OVLCNT = 2;
    nimbo::LYRCLR.hodograph_text_rgb = 99;
    struct Case {
        int32_t colour_class;
        std::vector<double> selected;
    };
    const Case cases[] = {{0, {203, 203}}, {-4, {203, 203}}, {4, {12, 12}}, {5, {16, 16}},
                          {8, {14, 14}},   {9, {99, 99}},    {1, {}},       {7, {}}};
    for (const Case& c : cases) {
        Recorder r;
        std::string t = "X           ";
        nimbo::DrawStatus st;
        DTEXT(c.colour_class, 200, 300, t, 1, 0, 0, 0, st);
        EXPECT_EQ(colours(r), c.selected) << c.colour_class;
    }
    // Contour labels keep the colour in force and are 1.25 times larger.
    nimbo::MSCBLK.contour_labels = true;
    Recorder r;
    std::string t = "12          ";
    nimbo::DrawStatus st;
    DTEXT(0, 200, 300, t, 2, 0, 0, 0, st);
    EXPECT_TRUE(colours(r).empty());
    EXPECT_EQ(strokes(r), font(1, "12", 0, 1.25f));
}

} // namespace
