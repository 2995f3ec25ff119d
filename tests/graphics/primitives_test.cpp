#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "drawing_fixture.h"
#include "graphics/primitives.h"
#include "kit/recorder.h"

namespace {

using nimbo::DRWBLK;
using nimbo::Recorder;
using nimbo::testing::DrawingTest;

class Primitives : public DrawingTest {
  protected:
    Primitives() { line(1, 1, 1, 1); }
    static std::vector<Pixels> kink(int32_t type, int32_t strength, int32_t length) {
        DRWBLK.SLNTYP = type;
        DRWBLK.SLNSTR = strength;
        Recorder r;
        nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
        const int32_t x[] = {100, 150, 100 + length}, y[] = {100, 0, 100};
        IKINK(x, y, st);
        EXPECT_EQ(st, nimbo::kNoFailure);
        auto s = strokes(r);
        for (const Pixels& p : polygons(r))
            s.push_back(p);
        return s;
    }
};

TEST_F(Primitives, KinkedArrowLines) {
    // 24 pixels: straight, to the tip, with an open head (H = 25).
    auto s = kink(24, 50, 24);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], (Pixels{{100, 100}, {124, 100}}));
    EXPECT_EQ(s[1], (Pixels{{106, 82}, {124, 100}, {106, 118}}));
    // 25 pixels: kinked at the middle, the kink 25 pixels across.
    s = kink(24, 50, 25);
    EXPECT_EQ(s[0], (Pixels{{100, 100}, {131, 82}, {95, 118}, {125, 100}}));

    // The kink lies at the strength in percent, 25 to 75, else the middle.
    struct Case {
        int32_t strength, kink_x;
    };
    for (const Case& c : {Case{10, 150}, Case{90, 150}, Case{30, 130}, Case{75, 175}}) {
        s = kink(24, c.strength, 100);
        EXPECT_EQ(s[0].at(1), (std::pair{c.kink_x + 18, 82})) << c.strength;
    }

    // A filled head: the line stops 0.7071 H short of the tip.
    const float size = DRWBLK.FILSIZ;
    s = kink(25, 50, 24);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], (Pixels{{100, 100}, {106, 100}}));
    EXPECT_EQ(s[1], (Pixels{{106, 82}, {124, 100}, {106, 118}})); // the filled polygon
    EXPECT_EQ(DRWBLK.FILSIZ, size);

    // Coinciding ends draw nothing.
    EXPECT_TRUE(kink(24, 50, 0).empty());
}

TEST_F(Primitives, CirclesAndArcs) {
    Recorder r;
    nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
    ICIRC(500, 400, 50, 4, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(r.count("IGrLineTo"), 9u); // 8 segments
    EXPECT_TRUE(lit(550, 400));
    EXPECT_TRUE(lit(500, 450));

    // 0 to 720 degrees: one turn.
    r.clear();
    std::array<float, 4> ends{};
    IARC(500, 400, 50, 30, 4, 0, 720, ends, false, false, st);
    const auto s = strokes(r);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], (Pixels{{550, 400}, {500, 430}, {450, 400}, {500, 370}, {550, 400}}));
    EXPECT_EQ(ends, (std::array<float, 4>{550, 400, 550, 400}));

    // Segment counts outside 1..9998 and zero radii.
    r.clear();
    IARC(100, 100, 10, 10, -5, 0, 90, ends, false, true, st);
    EXPECT_EQ(strokes(r).at(0), (Pixels{{110, 100}, {100, 110}, {110, 100}}));
    r.clear();
    IARC(100, 100, 0, 0, INT_MAX, 0, 90, ends, false, false, st);
    EXPECT_EQ(strokes(r).at(0), (Pixels{{100, 100}, {100, 100}})); // a dot

    // A filled half disc.
    r.clear();
    IARC(300, 300, 20, 20, 16, 0, 180, ends, true, true, st);
    EXPECT_EQ(r.count("IGrPolygon"), 1u);
    EXPECT_TRUE(lit(300, 310));
    EXPECT_FALSE(lit(300, 290));
}

TEST_F(Primitives, QuarterSectorFillsItsQuarterAndNothingElse) {
    nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
    IQUAD(500, 400, 40, 0, 90, 0, 0, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    int lit_outside = 0, missing_inside = 0;
    for (int32_t x = 450; x <= 550; ++x)
        for (int32_t y = 350; y <= 450; ++y) {
            const int32_t dx = x - 500, dy = y - 400;
            const bool in_quarter = dx >= 0 && dy >= 0;
            if (lit(x, y) && (!in_quarter || dx * dx + dy * dy > 41 * 41)) ++lit_outside;
            if (!lit(x, y) && in_quarter && dx * dx + dy * dy < 38 * 38) ++missing_inside;
        }
    EXPECT_EQ(lit_outside, 0);
    EXPECT_EQ(missing_inside, 0);

    // Gaps leave the centre column and rows unfilled; equal angles give the
    // stroke at the first angle alone.
    nimbo::close_all_windows();
    nimbo::open_window(nimbo::kMainWindow, 1000, 800);
    IQUAD(500, 400, 40, 0, 90, 5, 3, st);
    EXPECT_FALSE(lit(504, 420));
    EXPECT_TRUE(lit(505, 420));
    EXPECT_FALSE(lit(520, 402));
    EXPECT_TRUE(lit(520, 403));
    Recorder r;
    IQUAD(200, 200, 40, 30, 30, 0, 0, st);
    EXPECT_EQ(r.count("IGrMoveTo"), 1u);
}

} // namespace
