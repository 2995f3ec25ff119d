// The contour plot: what it draws of analytic fields, the smoothing of a
// line, its refusals and the interval prompt.
#include "planview/contour_tracer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "command/followup.h"
#include "contour_fields.h"
#include "core/console/run_outcome.h"
#include "core/nav/records.h"
#include "graphics/colours.h"
#include "graphics/drawing_fixture.h"
#include "graphics/records.h"
#include "kit/clock.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/records.h"
#include "planview/contour_draw.h"
#include "planview/plot_positions.h"
#include "shell/records.h"

namespace nimbo {
namespace {

constexpr int32_t kRed = 0x0000FF; // red in the kit's r + 256 g + 65536 b

class ContourTracer : public testing::DrawingTest {
  protected:
    ContourTracer() {
        CLRSTA.palette[1] = kRed;
        SETCOLR(2);
    }
};

// A cone around the middle of a 61 x 61 grid: its levels are circles.
testing::Field cone() {
    return testing::make_field(
        61, 61, [](double i, double j) { return std::hypot(i - 31, j - 31) + 0.0123; });
}

TEST_F(ContourTracer, PictureOfACircularField) {
    WINBLK.working_interval = 9.9e31f; // no labels, so no gaps
    testing::Field g = cone();
    float interval = 5;
    CTOUR(g.v, g.nx, g.ny, interval);
    const QImage picture = window_image(kMainWindow);
    const auto file = folder_.path() / "CONTOURS.PNG";
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    ASSERT_TRUE(QImage(QString::fromStdString(file.string())).size() == QSize(1000, 800));

    // Grid positions (from 0) to pixels, as the plot places them.
    const auto pixel = [&](double gx, double gy) {
        std::vector<float> x{static_cast<float>(gx)}, y{static_cast<float>(gy)};
        CTRANS(x, y, 1, 61, 61);
        return std::pair{x[0] * 1000.0, y[0] * 800.0};
    };
    // The contour colour within two pixels (the smoothing rounds a little
    // inwards).
    const auto colour_near = [&](double gx, double gy) {
        const auto [x, y] = pixel(gx, gy);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (window_pixel(kMainWindow, static_cast<int>(std::lround(x)) + dx,
                                 799 - static_cast<int>(std::lround(y)) + dy) == kRed)
                    return true;
        return false;
    };
    int on = 0, off = 0;
    for (int a = 0; a < 16; ++a) {
        const double t = a * std::numbers::pi / 8;
        for (double level : {5.0, 10.0, 15.0, 20.0, 25.0}) {
            on += colour_near(30 + level * std::cos(t), 30 + level * std::sin(t));
            const double mid = level - 2.5;
            off += colour_near(30 + mid * std::cos(t), 30 + mid * std::sin(t));
        }
    }
    EXPECT_EQ(on, 80);
    EXPECT_EQ(off, 0);
}

TEST_F(ContourTracer, SingleContourDrawsOneLevel) {
    WINBLK.working_interval = 9.9e31f;
    testing::Field g = cone();
    MSCBLK.single_contour = true;
    MSCBLK.single_value = 17;
    float interval = 0;
    Recorder r;
    CTOUR(g.v, g.nx, g.ny, interval);
    EXPECT_FALSE(MSCBLK.single_contour); // one plot only
    EXPECT_EQ(r.count("IGrMoveTo"), 1u);
    ASSERT_GT(r.count("IGrLineTo"), 100u);
    // Every point on one circle (the smoothing rounds it a little inwards).
    std::vector<float> ox{0, 1}, oy{0, 1};
    CTRANS(ox, oy, 2, 61, 61);
    for (const KitCall& c : r.calls()) {
        if (c.name != "IGrLineTo") continue;
        const double gx = (c.args[0] - ox[0]) / (ox[1] - ox[0]);
        const double gy = (c.args[1] - oy[0]) / (oy[1] - oy[0]);
        EXPECT_NEAR(std::hypot(gx - 30, gy - 30), 17 - 0.0123, 0.1);
    }

    // A level crossing fewer than three edges draws nothing.
    testing::Field corner = testing::make_field(5, 5, [](double i, double j) { return i + j; });
    MSCBLK.single_contour = true;
    MSCBLK.single_value = 2; // not above the corner point's own value: no crossing
    r.clear();
    CTOUR(corner.v, 5, 5, interval);
    EXPECT_EQ(r.count("IGrLineTo"), 0u);
}

TEST_F(ContourTracer, RefusalsDrawNothingAndClearTheOnePlotWords) {
    FakeClock clock;
    set_clock(&clock);
    struct Case {
        const char* what;
        testing::Field g;
        float interval;
        const char* message;
        const char* reason; // the line fails with it
        const char* notice; // the line does not fail; the user is told
    };
    testing::Field flat = testing::make_field(6, 6, [](double, double) { return 5.0; });
    testing::Field holes = testing::make_field(6, 6, [](double, double) { return GMISS; });
    testing::Field wide = testing::make_field(6, 6, [](double i, double) { return i * 1000.0; });
    const Case cases[] = {
        {"flat", flat, 0, "***** GDSTAT IER =  998 UNABLE TO PLOT CONTOUR...", nullptr,
         "THE FIELD IS 5 AT EVERY POINT - NOTHING CONTOURED"},
        {"all missing", holes, 0, "UNABLE TO PLOT CONTOUR...",
         "NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT", nullptr},
        {"too many levels", wide, 1, "CONTOUR LOOP TOO LARGE TO PLOT", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runlog::clear_captured();
        outcome::clear();
        MSCBLK.single_contour = true;
        WINBLK.label_scaling = 120;
        PNLBLK.label_real = true;
        float interval = c.interval;
        Recorder r;
        CTOUR(c.g.v, c.g.nx, c.g.ny, interval);
        EXPECT_EQ(r.count("IGrLineTo"), 0u);
        EXPECT_TRUE(runlog::captured_contains(c.message))
            << ::testing::PrintToString(runlog::captured());
        EXPECT_FALSE(MSCBLK.single_contour);
        EXPECT_EQ(WINBLK.label_scaling, 0);
        EXPECT_FALSE(PNLBLK.label_real);
        if (c.reason) {
            EXPECT_TRUE(outcome::failed());
            EXPECT_EQ(outcome::reasons(), std::vector<std::string>{c.reason});
        }
        if (c.notice) {
            EXPECT_FALSE(outcome::failed());
            EXPECT_EQ(outcome::notices(), std::vector<std::string>{c.notice});
        }
    }
    // Grids of one row or column draw nothing and do not fail.
    testing::Field row = testing::make_field(7, 1, [](double i, double) { return i; });
    Recorder r;
    float interval = 0;
    CTOUR(row.v, 7, 1, interval);
    CTOUR(row.v, 1, 7, interval);
    EXPECT_EQ(r.count("IGrLineTo"), 0u);
    set_clock(nullptr);
}

// An interval that puts no line within the field is said as asked: on a
// field spanning less than 10 (vorticity in 1/s, a fraction) the lines
// step a hair wider than the interval, which the reason does not show. A
// field whose least value is a multiple of the interval has no line there
// either, nor at its greatest value.
TEST_F(ContourTracer, AnIntervalThatPutsNoLineIsSaidAsAsked) {
    const struct {
        float lo, hi, interval;
        const char* said;
    } cases[] = {
        {9.0e-6f, 2.43e-4f, 2, "CONTOUR INTERVAL 2 PUTS NO LINE"},
        {1.0e-5f, 9.0e-5f, 2.0e-4f, "CONTOUR INTERVAL 0.0002 PUTS NO LINE"},
        {0.01f, 0.4f, 0.5f, "CONTOUR INTERVAL 0.5 PUTS NO LINE"},
        {1, 8, 25, "CONTOUR INTERVAL 25 PUTS NO LINE"},
        {0, 100, 20000, "CONTOUR INTERVAL 20000 PUTS NO LINE"},
        {0, 100, 100, "CONTOUR INTERVAL 100 PUTS NO LINE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lo << ".." << c.hi << " every " << c.interval);
        outcome::clear();
        const testing::Field ramp = testing::make_field(
            6, 6, [&](double i, double) { return c.lo + (c.hi - c.lo) * (i - 1) / 5; });
        float interval = c.interval;
        Recorder r;
        CTOUR(ramp.v, ramp.nx, ramp.ny, interval);
        EXPECT_EQ(r.count("IGrLineTo"), 0u);
        ASSERT_EQ(outcome::reasons().size(), 1u);
        EXPECT_EQ(outcome::reasons()[0].rfind(c.said, 0), 0u) << outcome::reasons()[0];
    }
}

// Draws a hand-made line of grid positions on a 41 x 41 grid and gives the
// points drawn, in plot units, with their pens.
struct Drawn {
    std::vector<double> x, y;
    std::vector<bool> move;
};
Drawn draw(const ContourLine& line, int32_t sm) {
    ContourStyle style;
    style.sm = sm;
    style.label_size = 0;
    Recorder r;
    draw_contour_line(line, 41, 41, ContourLevel{}, style);
    Drawn d;
    for (const KitCall& c : r.calls())
        if (c.name == "IGrLineTo" || c.name == "IGrMoveTo") {
            d.x.push_back(c.args[0]);
            d.y.push_back(c.args[1]);
            d.move.push_back(c.name == "IGrMoveTo");
        }
    return d;
}

TEST_F(ContourTracer, SmoothingOfOpenAndClosedLines) {
    // An open line with a corner, from the border.
    ContourLine open;
    open.from_border = true;
    for (float v : {1.0f, 5.0f, 9.0f, 13.0f})
        open.x.push_back(v), open.y.push_back(1);
    for (float v : {5.0f, 9.0f, 13.0f})
        open.x.push_back(13), open.y.push_back(v);
    std::vector<float> px = open.x, py = open.y;
    for (std::size_t k = 0; k < px.size(); ++k)
        px[k] -= 1, py[k] -= 1;
    CTRANS(px, py, static_cast<int32_t>(px.size()), 41, 41);

    // Path: 6 segments of about 0.1 plot units, each cut in 2 steps: 13
    // points. The drawn points are the path's point count plus the window
    // less 2: the first point, the means while the window fills (but the
    // one that fills it), one per further point, and the emptying.
    for (auto [sm, window] : {std::pair{1, 3}, std::pair{3, 7}}) {
        SCOPED_TRACE(window);
        const Drawn d = draw(open, sm);
        ASSERT_FALSE(d.x.empty());
        EXPECT_EQ(static_cast<int>(d.x.size()), 13 + window - 2);
        EXPECT_TRUE(d.move.front());
        EXPECT_EQ(std::count(d.move.begin(), d.move.end(), true), 1);
        EXPECT_FLOAT_EQ(static_cast<float>(d.x.front()), px.front());
        EXPECT_FLOAT_EQ(static_cast<float>(d.y.front()), py.front());
        EXPECT_FLOAT_EQ(static_cast<float>(d.x.back()), px.back());
        EXPECT_FLOAT_EQ(static_cast<float>(d.y.back()), py.back());
        // The corner is rounded: no drawn point reaches it.
        for (std::size_t k = 0; k < d.x.size(); ++k)
            EXPECT_FALSE(std::fabs(d.x[k] - px[3]) < 1e-6 && std::fabs(d.y[k] - py[3]) < 1e-6);
        // The span between the ends, in pixels, is that of the drawn line's
        // ends, and no longer than the drawn line.
        const double W = PNLBLK.width, H = PNLBLK.height;
        double drawn = 0;
        for (std::size_t k = 1; k < d.x.size(); ++k)
            drawn += std::hypot((d.x[k] - d.x[k - 1]) * W, (d.y[k] - d.y[k - 1]) * H);
        const double span = smoothed_line_span(open, 41, 41, W, H);
        EXPECT_NEAR(
            span, std::hypot((d.x.back() - d.x.front()) * W, (d.y.back() - d.y.front()) * H), 1e-3);
        EXPECT_LT(span, drawn);
    }

    // A closed ring of 8 points (7 segments, 15 path points): a window of 7
    // draws it, joined up without a gap; a window of 21 draws nothing.
    ContourLine ring;
    const float rx[] = {10, 14, 18, 18, 18, 14, 10, 10, 10};
    const float ry[] = {10, 10, 10, 14, 18, 18, 18, 14, 10};
    for (int k = 0; k < 9; ++k)
        ring.x.push_back(rx[k]), ring.y.push_back(ry[k]);
    const Drawn d = draw(ring, 3);
    ASSERT_FALSE(d.x.empty());
    EXPECT_EQ(std::count(d.move.begin(), d.move.end(), true), 1);
    // Each side's middle is drawn on both rounds only once, and the last
    // point lies one path step past the first, closing the ring.
    EXPECT_EQ(d.x.size(), 17u - 7 + 1 + 7);
    EXPECT_NEAR(std::hypot(d.x.back() - d.x.front(), d.y.back() - d.y.front()), 0, 0.04);
    EXPECT_TRUE(draw(ring, 10).x.empty());
    // A ring, and a line too short to draw, span nothing.
    EXPECT_EQ(smoothed_line_span(ring, 41, 41, PNLBLK.width, PNLBLK.height), 0);
    ContourLine two;
    two.from_border = true;
    two.x = {1, 9}, two.y = {1, 9};
    EXPECT_EQ(smoothed_line_span(two, 41, 41, PNLBLK.width, PNLBLK.height), 0);
}

// An interval of the field's own widens while its lines would run together,
// and draws what the interval it ends at draws when asked for: fields of
// many small cells whose lines run border to border (the ends' distances
// settle the first widening; the level of 1000 crosses edges whose values
// lie 0.7 apart, which the wider step takes as flat), or close in rings
// (every line is measured).
TEST_F(ContourTracer, WidenedIntervalDrawsWhatItIsAskedToDraw) {
    struct Case {
        const char* name;
        testing::Field g;
    };
    const double column_values[] = {-1, 999.6, 1000.3, 3000, 5633};
    const Case cases[] = {
        {"columns",
         testing::make_field(
             80, 60, [&](double i, double) { return column_values[static_cast<int>(i) % 5]; })},
        {"rings", testing::make_field(160, 120,
                                      [](double i, double j) {
                                          return 1000 * std::cos(i * 0.9) * std::cos(j * 0.9);
                                      })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto strokes_of = [&](float interval) {
            WINBLK.working_interval = 9.9e31f; // no labels
            runlog::clear_captured();
            Recorder r;
            CTOUR(c.g.v, c.g.nx, c.g.ny, interval);
            return strokes(r);
        };
        const std::vector<Pixels> widened = strokes_of(0);
        const float chosen = WINBLK.working_interval;
        const auto plans = std::count_if(
            runlog::captured().begin(), runlog::captured().end(),
            [](const std::string& l) { return l.find("CTOUR PLOT") != std::string::npos; });
        EXPECT_GE(plans, 2) << "the interval did not widen";
        ASSERT_FALSE(widened.empty());
        EXPECT_EQ(widened, strokes_of(chosen)) << chosen;
    }
}

TEST_F(ContourTracer, IntervalPromptKeepsTheIntervalOnABlankReply) {
    WINBLK.interval = 4;
    WINBLK.window_set = 1;
    script_followup_answer("abc");
    script_followup_answer("  2.5, 7");
    ContourIntervalStatus status = ContourIntervalStatus::from_number(-1);
    SETQCV(status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_FLOAT_EQ(WINBLK.interval, 2.5f);
    EXPECT_TRUE(runlog::captured_contains(" CONTOUR INTERVAL =       4.000 - INPUT NEW VALUE -"))
        << ::testing::PrintToString(runlog::captured());

    SETQCV(status); // nobody answers
    EXPECT_EQ(status, kNoFailure);
    EXPECT_FLOAT_EQ(WINBLK.interval, 2.5f);

    // An interval no field can be contoured at is said and asked again.
    for (const char* answer : {"1E-30", "-4", "1E30", "1234567890123456789012345", "0.5"})
        script_followup_answer(answer);
    SETQCV(status);
    EXPECT_FLOAT_EQ(WINBLK.interval, 0.5f);
    for (const char* said :
         {"CONTOUR INTERVAL 1E-30 REFUSED - AN INTERVAL BELOW 1E-20 IS TOO SMALL",
          "CONTOUR INTERVAL -4 REFUSED - A CONTOUR INTERVAL IS ABOVE 0",
          "CONTOUR INTERVAL 1E30 REFUSED - AN INTERVAL ABOVE 1E10 IS TOO LARGE TO PLOT",
          "REFUSED - IT IS 25 CHARACTERS LONG, TOO LONG FOR A NUMBER (24 AT MOST)"})
        EXPECT_TRUE(runlog::captured_contains(said)) << said;

    // Before the first plot the contour words start afresh.
    WINBLK.window_set = 0;
    WINBLK.smoothing = 4;
    SETQCV(status);
    EXPECT_EQ(WINBLK.interval, 0);
    EXPECT_EQ(WINBLK.smoothing, 0);
}

} // namespace
} // namespace nimbo
