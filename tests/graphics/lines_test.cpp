#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io/binio.h"
#include "drawing_fixture.h"
#include "graphics/raster.h"
#include "gridfile/records.h"
#include "kit/recorder.h"
#include "shell/records.h"

namespace {

using nimbo::DRWBLK;
using nimbo::PNLBLK;
using nimbo::Recorder;
using nimbo::testing::DrawingTest;

class Lines : public DrawingTest {
  protected:
    static void iline(std::vector<int32_t> x, std::vector<int32_t> y) {
        nimbo::DrawStatus st;
        ILINE(x, y, st);
    }
    // The recorded moves or lines, in pixels.
    static Pixels points(const Recorder& r, const char* name) {
        Pixels out;
        for (const auto& c : r.named(name))
            out.push_back(pixel_of(c.args[0], c.args[1]));
        return out;
    }
};

TEST_F(Lines, DashPatternsFollowTheLineType) {
    struct Case {
        int32_t type;
        int32_t period; // pixels from one dash start to the next
        int32_t on;     // pixels lit from a start (a dash of L pixels lights L + 1)
        int32_t first;  // offset of the first lit pixel
    };
    const Case cases[] = {
        {2, 12, 9, 0},  {12, 6, 5, 0}, {32, 24, 17, 0}, // dashes 8/4, 4/2, 16/8
        {10, 6, 1, 3},                                  // a dot every 6 pixels
        {150, 1, 1, 0},                                 // above 99: solid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        nimbo::close_all_windows();
        nimbo::open_window(nimbo::kMainWindow, 1000, 800);
        line(c.type, 1, 1, 1);
        iline({100, 400}, {300, 300});
        for (int32_t x = 100; x <= 250; ++x) {
            const int32_t off = (x - 100 - c.first + c.period) % c.period;
            EXPECT_EQ(lit(x, 300), off < c.on) << "x " << x;
        }
    }
}

TEST_F(Lines, RunsAreClippedAtTheWindowEdgeAndStartTheirPatternAfresh) {
    line(2, 1, 1, 1);
    Recorder r;
    // Out through the right edge, along outside, back in.
    iline({500, 1100, 1100, 500}, {400, 400, 300, 300});
    const auto moves = points(r, "IGrMoveTo");
    const auto lines = points(r, "IGrLineTo");
    ASSERT_FALSE(moves.empty());
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), std::pair{1000, 400}) != lines.end());
    EXPECT_EQ(moves.front(), (std::pair{500, 400}));
    // The run coming back in starts a full dash at the edge.
    EXPECT_TRUE(std::find(moves.begin(), moves.end(), std::pair{1000, 300}) != moves.end());
    EXPECT_TRUE(lit(992, 300));
    EXPECT_FALSE(lit(991, 300));
    EXPECT_FALSE(lit(989, 300));
    EXPECT_TRUE(lit(988, 300));
    // The first run's pattern begins at its own start.
    EXPECT_TRUE(lit(508, 400));
    EXPECT_FALSE(lit(509, 400));

    // Both ends outside, across the upper right corner: one clipped piece.
    r.clear();
    line(1, 1, 1, 1);
    iline({970, 1020}, {820, 770});
    EXPECT_EQ(points(r, "IGrMoveTo"), (Pixels{{990, 800}}));
    EXPECT_EQ(points(r, "IGrLineTo"), (Pixels{{990, 800}, {1000, 790}}));

    // A point on the edge is inside: nothing is clipped.
    r.clear();
    iline({1000, 900}, {0, 0});
    EXPECT_EQ(points(r, "IGrMoveTo"), (Pixels{{1000, 0}}));
}

TEST_F(Lines, ClippingFarAwayPixelsNeedsNoMoreThan64Bits) {
    bool visible = false;
    int32_t x1, y1, x2, y2;
    ICLIP(-2000000000, -1999999600, 2000000000, 2000000400, x1, y1, x2, y2, visible);
    ASSERT_TRUE(visible);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 400);
    EXPECT_EQ(x2, 400);
    EXPECT_EQ(y2, 800);
}

TEST_F(Lines, SoftwareWidthDrawsParallelStrokesAndRoundJoins) {
    line(1, 1, 3, 1);
    const int32_t x[2] = {10, 20}, y[2] = {10, 10};
    IGrColourN(0x0000FF);
    IDRAW(x, y);
    IGrColourN(0x00FF00); // what was drawn keeps its colour
    EXPECT_EQ(nimbo::window_pixel(nimbo::kMainWindow, 21, 799 - 10), 0x0000FF);
    for (int32_t px = 10; px <= 20; ++px)
        for (int32_t py = 9; py <= 11; ++py)
            EXPECT_TRUE(lit(px, py)) << px << "," << py;
    EXPECT_TRUE(lit(21, 10));
    EXPECT_FALSE(lit(9, 10));
    EXPECT_FALSE(lit(22, 10));
    EXPECT_FALSE(lit(21, 9));
    EXPECT_FALSE(lit(15, 8));
    EXPECT_FALSE(lit(15, 12));
}

TEST_F(Lines, DotsAndSinglePoints) {
    // Pattern 0 forces the software width: each dot is a disc of the width.
    line(10, 1, 3, 2);
    EXPECT_EQ(DRWBLK.WIDHWF, 1);
    iline({100, 200}, {100, 100});
    EXPECT_TRUE(lit(103, 100));
    EXPECT_TRUE(lit(105, 100));
    EXPECT_TRUE(lit(101, 100));
    EXPECT_TRUE(lit(104, 101));
    EXPECT_TRUE(lit(102, 99));
    EXPECT_FALSE(lit(105, 101));
    EXPECT_FALSE(lit(103, 102));
    EXPECT_FALSE(lit(106, 100));

    // A single-point run: a dot when solid, nothing when dashed.
    line(1, 1, 1, 1);
    iline({500}, {500});
    EXPECT_TRUE(lit(500, 500));
    line(2, 1, 1, 1);
    iline({600}, {500});
    EXPECT_FALSE(lit(600, 500));
}

TEST_F(Lines, DlineDropsNonFinitePointsAndDrawsThreeWide) {
    line(1, 1, 1, 1);
    Recorder r;
    nimbo::DrawStatus st;
    const float x[] = {100, 200, NAN, 300, 400}, y[] = {100, 100, 100, 200, 200};
    DLINE(x, y, st);
    EXPECT_EQ(DRWBLK.LINWID, 3);
    EXPECT_TRUE(lit(150, 101));
    EXPECT_TRUE(lit(350, 199));
    EXPECT_FALSE(lit(250, 100)); // no line across the gap
    EXPECT_FALSE(lit(250, 150));
}

TEST_F(Lines, GlineDrawsLongitudesWhereTheirFoldsIntoOneTurnLie) {
    lat_lon_display();
    // Line 3 of the table; the other lines hold rubbish.
    const auto run = [](float lon1, float lon2) {
        std::vector<float> lat(2000, 99), lon(2000, 999);
        lat[2] = 30, lon[2] = lon1;
        lat[22] = 40, lon[22] = lon2;
        Recorder r;
        nimbo::DrawStatus st;
        GLINE(lat, lon, 3, 2, st);
        std::vector<double> drawn;
        for (const auto& c : r.named("IGrLineTo"))
            drawn.insert(drawn.end(), c.args.begin(), c.args.end());
        return drawn;
    };
    EXPECT_FALSE(run(120, -160).empty());
    EXPECT_EQ(run(120, 200), run(120, -160));
    EXPECT_EQ(run(120, -190), run(120, 170));

    // Line numbers outside 1..20 and points beyond the table read nothing.
    const std::vector<float> lat(45, 30), lon(45, 120);
    nimbo::DrawStatus st;
    Recorder r;
    GLINE(lat, lon, 0, 2, st);
    GLINE(lat, lon, 21, 2, st);
    EXPECT_TRUE(r.calls().empty());
    GLINE(lat, lon, 6, 100, st); // the table holds two points of line 6
    EXPECT_EQ(r.count("IGrMoveTo"), 1u);
}

TEST_F(Lines, SavedPageGetsOneMoveAndTwoLineRecords) {
    const auto page = open_page();
    line(1, 1, 1, 1);
    DRWBLK.record_colour = 7;
    iline({100, 300}, {200, 200});
    const auto recs = records(page);
    using Bytes = std::vector<unsigned char>;
    // x, y (0.1 or 0.3, then 0.25), colour 7, pen 3 or 2, a 32-bit zero.
    const Bytes move{0xCD, 0xCC, 0xCC, 0x3D, 0x00, 0x00, 0x80, 0x3E, 7, 0, 3, 0, 0, 0, 0, 0};
    const Bytes first{0xCD, 0xCC, 0xCC, 0x3D, 0x00, 0x00, 0x80, 0x3E, 7, 0, 2, 0, 0, 0, 0, 0};
    const Bytes last{0x9A, 0x99, 0x99, 0x3E, 0x00, 0x00, 0x80, 0x3E, 7, 0, 2, 0, 0, 0, 0, 0};
    EXPECT_EQ(recs, (std::vector<Bytes>{move, first, last}));
}

} // namespace
