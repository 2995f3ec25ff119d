// What the thermodynamic diagrams lay out beside their lines: the level
// marks off the profile's traces, the wind symbols whole inside the box, and
// the axis labels apart from one another, also in a box as small as one of
// four panels'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "diagram_fixture.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/skewt_background.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/tephigram_background.h"
#include "soundingviews/view_marks.h"
#include "soundingviews/wind_column.h"

namespace {

using nimbo::MarkBox;
using nimbo::PixelSegment;
using nimbo::SKWBLK;
using nimbo::testing::DiagramTest;

TEST(LevelMarks, SegmentsAndBoxes) {
    const MarkBox b{100, 100, 200, 120};
    struct Case {
        PixelSegment s;
        bool crosses;
    };
    const Case cases[] = {
        {{50, 110, 250, 110}, true},  // straight through
        {{150, 0, 150, 300}, true},   // upright through
        {{50, 0, 250, 300}, true},    // slanting through
        {{120, 105, 130, 115}, true}, // inside
        {{50, 130, 250, 140}, false}, // above
        {{50, 0, 90, 300}, false},    // beside
        {{50, 50, 110, 95}, false},   // slanting, below its corner
        {{250, 300, 210, 100}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nimbo::crosses(c.s, b), c.crosses) << c.s.x1 << "," << c.s.y1;
}

// A mark ends at the given column where no trace passes; where one does, it
// moves left to the nearest clear place; where its row has none, a little up
// or down, and it is left out where that has none either: never over a
// trace, nor out of its frame.
TEST(LevelMarks, MarksMoveOffTheTraces) {
    // A trace slanting up to the right and an upright one through the first
    // two marks' places, a flat one across the whole box at the third's.
    const std::vector<PixelSegment> traces = {
        {380, 100, 460, 400}, {420, 230, 420, 280}, {60, 300, 500, 300}};
    const std::vector<float> widths = {80, 80, 80}, tops = {200, 260, 310};
    const float end = 450, leftmost = 100, height = 16;
    const std::vector<nimbo::MarkPlace> x =
        nimbo::clear_columns(widths, tops, height, end, leftmost, traces);
    ASSERT_EQ(x.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        const MarkBox b{x[i].x, tops[i] - height, x[i].x + widths[i], tops[i]};
        EXPECT_LT(x[i].x, end - widths[i]) << i;
        EXPECT_GE(x[i].x, leftmost) << i;
        EXPECT_EQ(x[i].top, tops[i]) << i;
        for (const PixelSegment& t : traces)
            EXPECT_FALSE(nimbo::crosses(t, b)) << i;
    }
    // Nowhere clear on its row: just above the flat trace.
    ASSERT_TRUE(x[2].shown);
    EXPECT_GT(x[2].top, tops[2]);
    EXPECT_LE(x[2].top, tops[2] + height);
    for (const PixelSegment& t : traces)
        EXPECT_FALSE(nimbo::crosses(t, {x[2].x, x[2].top - height, x[2].x + 80, x[2].top}));

    // A trace all over (flat ones every 8 rows) leaves no place: left out.
    std::vector<PixelSegment> mat;
    for (float y = 150; y < 350; y += 8)
        mat.push_back({60, y, 500, y});
    for (const nimbo::MarkPlace& p : nimbo::clear_columns(widths, tops, height, end, leftmost, mat))
        EXPECT_FALSE(p.shown) << p.top;
    // A frame whose top row is 305 moves the mark at 310 down under it.
    const auto framed = nimbo::clear_columns({80}, {310}, height, end, leftmost, {}, 100, 305);
    ASSERT_EQ(framed.size(), 1u);
    ASSERT_TRUE(framed[0].shown);
    EXPECT_LE(framed[0].top, 305);
    EXPECT_GE(framed[0].top, 310 - height);
}

class DiagramLayout : public DiagramTest {};

// Winds from every direction at every row of the skew-T, calm to a hundred
// knots, barbs and arrows: every line of every symbol lies inside the box.
TEST_F(DiagramLayout, WindSymbolsStayInsideTheBox) {
    nimbo::set_skewt_scale();
    std::vector<float> p, z, d, s;
    for (int k = 0; k < 40; ++k) {
        p.push_back(1050.0f - 24.0f * static_cast<float>(k));
        z.push_back(300.0f * static_cast<float>(k));
        d.push_back(std::fmod(22.5f * static_cast<float>(k) + 10, 360.0f));
        s.push_back(static_cast<float>((k * 7) % 100));
    }
    const auto row_of = [](float pres, int32_t& row) {
        row = static_cast<int32_t>(PRES_TO_PIX(pres));
        return true;
    };
    for (const char* kind : {"BARB", "AROW"}) {
        nimbo::SETBLK.wind_display = kind;
        nimbo::Recorder rec;
        nimbo::draw_wind_column(p, z, d, s, 40, row_of, true);
        int points = 0;
        for (const auto& c : rec.calls()) {
            if (c.name != "IGrLineTo" && c.name != "IGrMoveTo" && c.name != "IGrPolygon") continue;
            for (std::size_t k = 0; k + 1 < c.args.size(); k += 2) {
                const int32_t x = px(c.args[k]), y = py(c.args[k + 1]);
                EXPECT_GE(x, SKWBLK.left) << kind;
                EXPECT_LE(x, SKWBLK.right) << kind;
                EXPECT_GE(y, SKWBLK.bottom) << kind;
                EXPECT_LE(y, SKWBLK.top) << kind;
                ++points;
            }
        }
        EXPECT_GT(points, 40) << kind;
    }
}

// The Stuve scale holds the sounding clear of the wind column on the box's
// right edge, however warm it is.
TEST_F(DiagramLayout, StuveProfileKeepsOffTheWindColumn) {
    SKWBLK.kind = 2;
    SKWBLK.wind_margin = 45;
    for (const float warmest : {10.0f, 25.0f, 38.0f}) {
        SKWBLK.coldest = -60;
        SKWBLK.warmest = warmest;
        nimbo::set_skewt_scale();
        for (const float p : {1000.0f, 700.0f, 100.0f}) {
            EXPECT_LE(TEMP_TO_PIX(warmest, p), static_cast<float>(SKWBLK.right) - 45) << warmest;
            EXPECT_GE(TEMP_TO_PIX(-60, p), static_cast<float>(SKWBLK.left)) << warmest;
        }
    }
}

// The boxes of the texts a drawing wrote on the 800 x 600 panel (their top
// left corners at the recorded positions), in the font in force.
std::vector<MarkBox> text_boxes(const nimbo::Recorder& rec) {
    std::vector<MarkBox> out;
    for (const auto& c : rec.named("IGrCharOut")) {
        int32_t w = 0, h = 0;
        nimbo::text_extent_pixels(c.text, w, h);
        const auto x = static_cast<float>(c.args[0] * 800);
        const auto y = static_cast<float>(c.args[1] * 600);
        out.push_back({x, y - static_cast<float>(h), x + static_cast<float>(w), y});
    }
    return out;
}

// No two boxes meet, nor come closer sideways than `blank` (so that two
// labels on a row never read as one; the texts' positions are whole
// pixels, the boxes here are not: a pixel less).
void expect_apart(const std::vector<MarkBox>& boxes, const char* what, float blank = 0) {
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            const MarkBox &u = boxes[a], &v = boxes[b];
            const float gap = std::max(0.0f, blank - 1);
            EXPECT_FALSE(u.left < v.right + gap && v.left < u.right + gap && u.bottom < v.top &&
                         v.bottom < u.top)
                << what << ": texts " << a << " and " << b;
        }
}

// The pressure and temperature labels of the skew-T, the Stuve diagram and
// the tephigram never print over one another: in the panel's box and in one
// as small as a four-panel page gives, with the wind column taking the
// right edge.
TEST_F(DiagramLayout, AxisLabelsApart) {
    // The box and the text height (0.04 of the panel's), a smaller panel's
    // scaled to this one.
    struct Box {
        int32_t left, bottom, top, right;
        float text;
    };
    for (const Box b : {Box{50, 50, 550, 500, 0.04f}, Box{10, 10, 290, 280, 0.02f}}) {
        SKWBLK.left = b.left;
        SKWBLK.bottom = b.bottom;
        SKWBLK.top = b.top;
        SKWBLK.right = b.right;
        SKWBLK.wind_margin = 40;
        for (const int32_t kind : {1, 2}) {
            SKWBLK.kind = kind;
            WGrTextFont(103, 0, b.text / 3, b.text);
            nimbo::Recorder rec;
            DRAW_SKEWT();
            const auto boxes = text_boxes(rec);
            EXPECT_GE(boxes.size(), 10u);
            for (const MarkBox& t : boxes)
                EXPECT_LE(t.right, static_cast<float>(b.right)) << kind;
            int32_t blank = 0, h = 0;
            nimbo::text_extent_pixels(" ", blank, h);
            expect_apart(boxes, kind == 1 ? "skew-T" : "Stuve", 2.0f * static_cast<float>(blank));
        }
        nimbo::Recorder rec;
        DRAW_TEPHI();
        const auto boxes = text_boxes(rec);
        // An isotherm's label that would run into an isobar's ("600-50"),
        // or come so near a neighbour that the line between them joins
        // them ("-30/-20"), moves along its line, or is left out where the
        // line has no room.
        EXPECT_GE(boxes.size(), 10u);
        int32_t blank = 0, h = 0;
        nimbo::text_extent_pixels(" ", blank, h);
        expect_apart(boxes, "tephigram", 2.0f * static_cast<float>(blank));
    }
}

} // namespace
