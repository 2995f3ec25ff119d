/*
 * Checks line smoothing at three levels: the curve routines called directly, the slope equations
 * behind the spline, and the device calls of a finished drawing. The direct calls hand over
 * coordinate arrays and compare the returned arrays and status with exact points, tangent
 * directions or a reference file. The spline and drawing tests also depend on settings in the
 * global DRWBLK, so these must be assigned before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "graphics/line_smoothing.h"
#include "graphics/statuses.h"
#include "kit/recorder.h"

namespace {

using nimbo::DRWBLK;
using nimbo::testing::DrawingTest;
using Line = std::vector<float>;

class Smoothing : public DrawingTest {
  protected:
    // The status starts at 99, so a test that expects kNoFailure also proves that the routine set
    // it.
    struct Out {
        Line x, y;
        nimbo::CurveStatus status = nimbo::CurveStatus::from_number(99);
    };
    static Out curve(const Line& x, const Line& y, float step, int32_t limit = 10000) {
        Out o;
        CV_PRMT(x, y, 1.0f, limit, step, 0, 0, o.x, o.y, o.status);
        return o;
    }
    // Angle in radians of the chord between two output points. Plain subtraction of two results
    // works only away from the jump at plus or minus pi; the square below meets its start at about
    // -pi/4.
    static double direction(const Line& x, const Line& y, std::size_t from, std::size_t to) {
        return std::atan2(y[to] - y[from], x[to] - x[from]);
    }
};

TEST_F(Smoothing, ParametricCurvePassesThroughEveryPoint) {
    const Out o = curve({0, 60, 60}, {0, 0, 60}, 30);
    EXPECT_EQ(o.status, nimbo::kNoFailure);
    // Each 60-pixel chord is cut into three pieces, so the given points land at indices 0, 3 and
    // 6.
    ASSERT_EQ(o.x.size(), 7u);
    EXPECT_EQ(o.x[0], 0);
    EXPECT_EQ(o.y[0], 0);
    EXPECT_EQ(o.x[3], 60);
    EXPECT_EQ(o.y[3], 0);
    EXPECT_EQ(o.x[6], 60);
    EXPECT_EQ(o.y[6], 60);
    // Thirds of the straight first chord would put this point at (40, 0).
    EXPECT_GT(o.x[2], 40); // the curve is not the polyline
    EXPECT_NE(o.y[2], 0);

    // A repeated point changes nothing.
    const Out r = curve({0, 60, 60, 60}, {0, 0, 0, 60}, 30);
    EXPECT_EQ(r.x, o.x);
    EXPECT_EQ(r.y, o.y);
}

TEST_F(Smoothing, ClosedLineRunsSmoothlyAcrossItsStart) {
    const Line x{0, 100, 100, 0, 0}, y{0, 0, 100, 100, 0};
    const Out o = curve(x, y, 1);
    ASSERT_EQ(o.status, nimbo::kNoFailure);
    const std::size_t m = o.x.size();
    const double start = direction(o.x, o.y, 0, 1), end = direction(o.x, o.y, m - 2, m - 1);
    EXPECT_NEAR(start, end, 0.05); // steps of one pixel turn by about 0.02
    // Opened, the ends take their own directions.
    Line ox = x, oy = y;
    // Moving the last point one pixel off the first is enough to make the line count as open.
    ox.back() = 1;
    const Out open = curve(ox, oy, 1);
    const std::size_t n = open.x.size();
    EXPECT_GT(std::fabs(direction(open.x, open.y, 0, 1) - direction(open.x, open.y, n - 2, n - 1)),
              0.3);
}

TEST_F(Smoothing, UnsmoothableLinesComeBackUnchanged) {
    // Two kept points.
    const Out two = curve({0, 0, 50}, {0, 0, 50}, 30);
    EXPECT_EQ(two.status, nimbo::kNoFailure);
    // The repeated point does not count towards the points needed for a curve, yet it is still
    // there in the returned line.
    EXPECT_EQ(two.x, (Line{0, 0, 50}));
    // 200 points 2000 pixels apart would need more than 10000.
    Line x(200), y(200, 5);
    // 199 chords of 2000 pixels at a step of 30 need about 13,270 points.
    for (int i = 0; i < 200; ++i)
        x[i] = 2000.0f * i;
    const Out many = curve(x, y, 30);
    EXPECT_EQ(many.status, nimbo::kCurveTooLong);
    EXPECT_EQ(many.x, x);
    EXPECT_EQ(many.y, y);
    // The spline keeps the same limit.
    DRWBLK.SMOSTP = 30;
    Line sx, sy;
    nimbo::CurveStatus st;
    DSPLIN(0, x, y, 1.0f, sx, sy, st);
    EXPECT_EQ(st, nimbo::kSplineTooLong);
    EXPECT_EQ(sx, x);
}

TEST_F(Smoothing, SplineMatchesTheNaturalSplineInTheChordLength) {
    std::ifstream in(std::string(NIMBO_TEST_DIR) + "/graphics/data/spline_reference.txt");
    std::string line;
    std::getline(in, line); // comment
    // The second line holds the input points as x y pairs; all later lines hold the expected
    // curve.
    std::getline(in, line);
    std::istringstream points(line);
    Line x, y;
    float a, b;
    while (points >> a >> b) {
        x.push_back(a);
        y.push_back(b);
    }
    Line rx, ry;
    while (in >> a >> b) {
        rx.push_back(a);
        ry.push_back(b);
    }
    // Also stops the test when the file cannot be read, since x is then empty.
    ASSERT_EQ(x.size(), 6u);
    DRWBLK.SMOSTP = 30;
    Line sx, sy;
    nimbo::CurveStatus st;
    DSPLIN(0, x, y, 1.0f, sx, sy, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    // Must be fatal, because the loop indexes both arrays by the same i.
    ASSERT_EQ(sx.size(), rx.size());
    for (std::size_t i = 0; i < sx.size(); ++i) {
        EXPECT_NEAR(sx[i], rx[i], 1e-3) << i;
        EXPECT_NEAR(sy[i], ry[i], 1e-3) << i;
    }
}

// The end rows of the slope system: kind 1 leaves no curvature at the end
// points, kind 2 makes the first and last segments quadratics.
TEST_F(Smoothing, SplineEndKinds) {
    const Line x{0, 30, 60, 90}, y{0, 10, 0, 20};
    DRWBLK.SMOSTP = 30;
    for (const int32_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        SplineSystem s;
        int32_t m = 0;
        nimbo::CurveStatus st = nimbo::CurveStatus::from_number(9);
        // DMATRX sets up the equations and chord lengths, and DGAUSS solves them for the slopes at
        // the points, one set per coordinate.
        DMATRX(kind, x, y, 1.0f, s, m, st);
        ASSERT_EQ(st, nimbo::kNoFailure);
        std::vector<double> dx, dy;
        DGAUSS(s, dx, dy, st);
        ASSERT_EQ(st, nimbo::kNoFailure);
        for (const auto& [p, d] : {std::pair{&x, &dx}, std::pair{&y, &dy}}) {
            // Segment i as P(i) + D(i) s + c2 s^2 + c3 s^3 over its chord t.
            const auto c2 = [&](std::size_t i) {
                const double t = s.chord[i], g = ((*p)[i + 1] - (*p)[i]) / t;
                return (3 * g - (*d)[i + 1] - 2 * (*d)[i]) / t;
            };
            const auto c3 = [&](std::size_t i) {
                const double t = s.chord[i], g = ((*p)[i + 1] - (*p)[i]) / t;
                return ((*d)[i + 1] + (*d)[i] - 2 * g) / (t * t);
            };
            const double t2 = s.chord[2];
            if (kind == 1) {
                EXPECT_NEAR(c2(0), 0, 1e-9);                  // no curvature at the start
                // Half the second derivative at the far end of the last segment, s = t2.
                EXPECT_NEAR(c2(2) + 3 * c3(2) * t2, 0, 1e-9); // nor at the end
            } else {
                EXPECT_NEAR(c3(0), 0, 1e-9);
                EXPECT_NEAR(c3(2), 0, 1e-9);
                // Only y zigzags; x advances by an even 30, so no minimum bend is asked of it.
                if (p == &y) {
                    EXPECT_GT(std::fabs(c2(0)), 1e-4);
                } // curved, not straight
            }
        }
    }
}

TEST_F(Smoothing, DlineDrawsTheSmoothedLine) {
    DRWBLK.SMOKND = 2;
    DRWBLK.SMODNS = 1;
    line(1, 1, 1, 2);
    nimbo::Recorder r;
    nimbo::DrawStatus st;
    // The same corner as in the first test, shifted by 100, hence the same seven points.
    const float x[] = {100, 160, 160}, y[] = {100, 100, 160};
    DLINE(x, y, st);
    EXPECT_EQ(r.count("IGrLineTo"), 7u); // the seven points of the curve
}

} // namespace
