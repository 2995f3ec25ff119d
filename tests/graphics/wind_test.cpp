#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing_fixture.h"
#include "graphics/records.h"
#include "graphics/wind.h"
#include "gridfile/records.h"
#include "kit/recorder.h"
#include "kit/runlog.h"

namespace {

using nimbo::DRWBLK;
using nimbo::Recorder;
using nimbo::testing::DrawingTest;

class Wind : public DrawingTest {
  protected:
    Wind() {
        line(1, 1, 1, 1);
        DRWBLK.SPCCLR = {1, 2, 3, 4, 5, 6, 7, 8};
        nimbo::NAVBLK.IPJTYP = "LTLN";
    }
    // The strokes of one barb (DBARB) or arrow (DARRW) at (500, 400);
    // direction 270 (a west wind) puts a barb's staff along the x axis to
    // the left, an arrow's shaft to the right.
    template <class Draw> static std::vector<Pixels> wind(Draw draw, float speed) {
        const float x = 500, y = 400, direction = 270;
        Recorder r;
        nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
        draw(1, {&x, 1}, {&y, 1}, {&speed, 1}, {&direction, 1}, st);
        EXPECT_EQ(st, nimbo::kNoFailure);
        return strokes(r);
    }
    static std::vector<Pixels> barb(float speed) { return wind(DBARB, speed); }
    static std::vector<Pixels> arrow(float speed) { return wind(DARRW, speed); }
};

using Pixels = std::vector<std::pair<int32_t, int32_t>>;

// Staff 44 pixels, spacing 7.33, feather 14.67 at 70 degrees from the
// staff: a feather from staff point x ends at (x - 5, 414), a half barb at
// (x - 3, 407).
Pixels staff(int32_t end) {
    return {{500, 400}, {end, 400}};
}
Pixels feather(int32_t x) {
    return {{x, 400}, {x - 5, 414}};
}
Pixels half(int32_t x) {
    return {{x, 400}, {x - 3, 407}};
}
Pixels flag(int32_t x, int32_t x3) {
    return {{x, 400}, {x - 5, 414}, {x3, 400}};
}

TEST_F(Wind, BarbsCountFlagsBarbsAndHalves) {
    using S = std::vector<Pixels>;
    EXPECT_EQ(barb(2), (S{staff(456)}));                           // a bare staff
    EXPECT_EQ(barb(13), (S{staff(456), feather(456), half(463)})); // a barb and a half
    EXPECT_EQ(barb(47.5f), (S{staff(456), flag(456, 463)}));       // a flag
    EXPECT_EQ(barb(5), (S{staff(456), half(463)}));                // a lone half barb
    EXPECT_EQ(barb(150), (S{staff(456), flag(456, 463), flag(471, 478), flag(485, 493)}));
    // 175: three flags, two barbs and a half on a staff three spacings
    // longer (66 pixels).
    EXPECT_EQ(barb(175), (S{staff(434), flag(434, 441), flag(449, 456), flag(463, 471),
                            feather(478), feather(485), half(493)}));
    // Calm: the circle of radius 0.13 x 44 = 5.72 in special colour 1.
    const float x = 500, y = 400, speed = 0.3f, direction = 0;
    nimbo::DrawStatus st;
    Recorder r;
    DBARB(1, {&x, 1}, {&y, 1}, {&speed, 1}, {&direction, 1}, st);
    const auto calm = strokes(r);
    ASSERT_EQ(calm.size(), 1u);
    EXPECT_EQ(calm[0].front(), (std::pair{506, 400}));
    int32_t top = 0;
    for (const auto& p : calm[0])
        top = std::max(top, p.second);
    EXPECT_EQ(top, 406);
    EXPECT_EQ(r.named("IGrColourN").back().args[0], 1);
}

TEST_F(Wind, StationsAndDirections) {
    nimbo::DrawStatus st;
    const float x = 500, y = 400, speed = 13;
    const auto g = [&](float latitude, float direction) {
        Recorder r;
        GBARB(1, {&x, 1}, {&y, 1}, latitude, 100, {&speed, 1}, {&direction, 1}, st);
        return strokes(r);
    };
    // Northern station: as the D level draws it.
    EXPECT_EQ(g(40, 270), barb(13));
    // Southern station: the feathers on the other side of the staff.
    const auto south = g(-40, 270);
    ASSERT_EQ(south.size(), 3u);
    EXPECT_EQ(south[1], (Pixels{{456, 400}, {451, 386}}));
    // A direction of -10 is drawn as 350.
    EXPECT_EQ(g(40, -10), g(40, 350));
    // Missing and non-finite winds are skipped.
    for (float bad : {-9999.0f, -9999.05f, float(NAN), float(INFINITY)}) {
        EXPECT_TRUE(g(40, bad).empty()) << bad;
        Recorder r;
        GBARB(1, {&x, 1}, {&y, 1}, 40, 100, {&bad, 1}, {&speed, 1}, st);
        EXPECT_TRUE(r.calls().empty()) << bad;
    }
}

TEST_F(Wind, DirectionsTurnToThePolarStereographicGrid) {
    float direction = 370, speed = -3, turned = 0, u = 0, v = 0;
    nimbo::NAVBLK.GLONVT = 105; // orientation 105 west: -105 is 255 east
    nimbo::NAVBLK.IPJTYP = "NPST";
    XDDROTUV(1, 80, direction, speed, turned, u, v);
    EXPECT_FLOAT_EQ(direction, 10);
    EXPECT_FLOAT_EQ(speed, 0);
    EXPECT_FLOAT_EQ(turned, 255 + (10 - 280)); // station 80 west: 280 east
    for (const char* word : {"NLCC", "MERC", "LTLN"}) {
        nimbo::NAVBLK.IPJTYP = word;
        direction = 200;
        XDDROTUV(1, 80, direction, speed, turned, u, v);
        EXPECT_FLOAT_EQ(turned, 200) << word;
    }
    nimbo::runlog::clear_captured();
    nimbo::NAVBLK.IPJTYP = "GAUS";
    direction = 30;
    XDDROTUV(1, 80, direction, speed, turned, u, v);
    EXPECT_FLOAT_EQ(turned, 30);
    EXPECT_TRUE(nimbo::runlog::captured_contains("GAUS projection is not supported"));
}

TEST_F(Wind, ArrowsGrowWithSpeed) {
    // 1.75 pixels per speed unit, a head of 10 pixels opening 150 degrees
    // either side of the shaft.
    const auto a = arrow(20);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], (Pixels{{500, 400}, {535, 400}}));
    EXPECT_EQ(a[1], (Pixels{{526, 395}, {535, 400}, {526, 405}}));
    // Speed 0: a head only, at the point.
    const auto h = arrow(0);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0], (Pixels{{500, 400}, {500, 400}}));
    EXPECT_EQ(h[1], (Pixels{{491, 395}, {500, 400}, {491, 405}}));
    // Special colour 8; a point outside the window draws nothing.
    float x = 500;
    const float y = 400, s = 10, d = 0;
    nimbo::DrawStatus st;
    Recorder r;
    DARRW(1, {&x, 1}, {&y, 1}, {&s, 1}, {&d, 1}, st);
    ASSERT_FALSE(r.named("IGrColourN").empty());
    EXPECT_EQ(r.named("IGrColourN").back().args[0], 8);
    r.clear();
    x = -5;
    DARRW(1, {&x, 1}, {&y, 1}, {&s, 1}, {&d, 1}, st);
    EXPECT_TRUE(r.calls().empty());
}

} // namespace
