// The contour tracer's choice of interval and levels.
#include "planview/contour_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/nav/records.h"
#include "kit/clock.h"
#include "kit/runlog.h"
#include "maps/records.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace nimbo {
namespace {

class ContourLevels : public testing::NimboTest {
  protected:
    ContourLevels() { WINBLK.NMAX = 50; }
};

TEST_F(ContourLevels, IntervalFromTheRangeAndTheRequest) {
    struct Case {
        float AM, AX, requested;
        float interval; // interval used
        float argument; // the request as it comes back
    };
    const Case cases[] = {
        {0, 12000, 0, 1000, 1000},    // the range table
        {3, 20003.5f, 0, 2000, 2000}, // still in the table
        {0, 25000, 0, 4000, 0},       // past it: 0.13 R = 3250 gives 4000
        {0, 7000, 0, 500, 500},
        {0, 100, 0, 10, 0},     // 13 -> 10
        {0, 30, 0, 4, 0},       // 3.9 -> 3 -> 4
        {0, 0.5f, 0, 0.05f, 0}, // 0.065 -> 0.05
        {-40, 40, 0, 10, 0},    // 10.4 -> 10
        {0, 70, 0, 5, 0},       // 9.1 -> 5
        {23, 100, 15, 15, 15},  // a request is kept
        {0, 1000, 2, 20, 20},   // 500 levels: ten times larger
        {0, 100, 4, 4, 4},      // 25 levels: kept
        {0, 100, 0.4f, 10, 0},  // 250 levels is more than NMAX: dropped
        {0, 1000, 5, 100, 0},   // 200 levels is more than NMAX: dropped
        {0, 30, 1, 1, 1},       // a tenth of the range is larger, the request holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.AM << ".." << c.AX << " asked " << c.requested);
        float q = c.requested;
        const ContourPlan p = plan_contour_levels(c.AM, c.AX, q, 1);
        ASSERT_TRUE(p.ok);
        EXPECT_FLOAT_EQ(p.interval, c.interval);
        EXPECT_FLOAT_EQ(WINBLK.working_interval, c.interval);
        EXPECT_FLOAT_EQ(q, c.argument);
        // The title is told the interval drawn where a request gave way.
        const bool gave_way = c.requested > 0 && c.interval != c.requested;
        EXPECT_FLOAT_EQ(WINBLK.interval_drawn_instead, gave_way ? c.interval : 0.0f);
        // The log names the interval drawn.
        const auto& lines = runlog::captured();
        const auto plot = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) {
            return l.find("MN/MX/CINT=") != std::string::npos;
        });
        ASSERT_NE(plot, lines.rend());
        const std::string& said = *plot;
        const auto at = said.find("MN/MX/CINT=");
        ASSERT_NE(at, std::string::npos) << said;
        std::istringstream numbers(said.substr(at + 11));
        float mn = 0, mx = 0, cint = 0;
        numbers >> mn >> mx >> cint;
        EXPECT_FLOAT_EQ(cint, c.interval) << said;
    }
    EXPECT_TRUE(runlog::captured_contains("REQUESTED CONTOUR INTERVAL ADJUSTED DOWN ="));
}

// An interval asked for and drawn otherwise is said in the title and the
// notices: one that gives too many lines (the smallest the contouring
// takes among them), and one with a fraction on a field spanning 10 or
// more, whose lines step by a whole number.
TEST_F(ContourLevels, AnIntervalDrawnOtherwiseIsSaid) {
    const struct {
        float AM, AX, asked;
        float drawn;     // the title's "DRAWN EVERY", 0 when as asked
        const char* why; // in the notice
    } cases[] = {
        {-5.2f, 16.9f, 2.5f, 3, "CONTOUR INTERVAL 2.5 IS NO WHOLE NUMBER"},
        {0, 20, 0.5f, 1, "EVERY 1 DRAWN"},
        {0, 100, 1.0e-6f, 10, "CONTOUR INTERVAL 1E-06 GIVES TOO MANY LINES - EVERY 10 DRAWN"},
        {0, 100, 1.0e-20f, 10, "GIVES TOO MANY LINES"},
        {0, 8, 2.5f, 0, nullptr}, // a range under 10 keeps the fraction
        {0, 0.5f, 0.05f, 0, nullptr},
        {0, 30, 3, 0, nullptr},
        {-40, 40, 2, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.AM << ".." << c.AX << " asked " << c.asked);
        runlog::clear_captured();
        float q = c.asked;
        ASSERT_TRUE(plan_contour_levels(c.AM, c.AX, q, 1).ok);
        EXPECT_FLOAT_EQ(std::exchange(WINBLK.interval_drawn_instead, 0.0f), c.drawn);
        if (c.why) {
            EXPECT_TRUE(runlog::captured_contains(c.why))
                << ::testing::PrintToString(runlog::captured());
        } else {
            EXPECT_FALSE(runlog::captured_contains(" DRAWN"));
        }
    }
}

TEST_F(ContourLevels, DefaultIntervalsAreOneTwoFourOrFiveTimesAPowerOfTen) {
    for (double R = 0.0123; R < 2.0e6; R *= 1.37) {
        float q = 0;
        if (R > 5000 && R < 20001) continue; // the range table
        const ContourPlan p = plan_contour_levels(1, static_cast<float>(1 + R), q, 1);
        ASSERT_TRUE(p.ok) << R;
        const double m = p.interval / std::pow(10.0, std::floor(std::log10(p.interval) + 1e-6));
        EXPECT_TRUE(std::fabs(m - 1) < 1e-5 || std::fabs(m - 2) < 1e-5 || std::fabs(m - 4) < 1e-5 ||
                    std::fabs(m - 5) < 1e-5)
            << R << " gives " << p.interval;
    }
}

TEST_F(ContourLevels, LevelsStartAtTheFirstMultipleAboveTheMinimum) {
    float q = 15;
    const ContourPlan p = plan_contour_levels(23, 100, q, 1);
    const std::vector<ContourLevel> levels = contour_levels(p);
    ASSERT_GE(levels.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(levels[k].V, 30 + 15.0 * k, 1e-9);
        EXPECT_EQ(levels[k].L, 30 + 15.0 * k);
    }
    EXPECT_LT(levels.back().V, 100);

    // Negative minima and ranges past 1000 keep whole multiples too.
    q = 0;
    const std::vector<ContourLevel> deep =
        contour_levels(plan_contour_levels(-5000.3f, 7000, q, 1));
    ASSERT_FALSE(deep.empty());
    EXPECT_NEAR(deep.front().V, -5000, 2);
    for (const ContourLevel& l : deep)
        EXPECT_EQ(std::fmod(l.L, 1000.0), 0.0) << l.L;

    // Small ranges count their labels in units of the interval.
    q = 0;
    const std::vector<ContourLevel> small = contour_levels(plan_contour_levels(0.013f, 0.5f, q, 1));
    ASSERT_GE(small.size(), 2u);
    EXPECT_NEAR(small[0].V, 0.05, 1e-4);
    EXPECT_EQ(small[0].L, 5);
    EXPECT_EQ(small[1].L, 10);
}

// A step that is no whole number of label units: each line's label reads
// its value, in as many tenths as the step needs, the power left out said.
TEST_F(ContourLevels, FractionalStepsLabelEveryLineApart) {
    struct Case {
        float low, high, interval;
        double first_label; // the first line's label
        int32_t power;      // left out of the labels
    };
    const Case cases[] = {
        {5.2f, 10.3f, 0.5f, 55, -1},  // a range of 5 or more counted in whole numbers
        {7.17f, 15.3f, 0.5f, 75, -1}, // more than 5 and less than 10
        {1.1f, 4.9f, 0.25f, 120, -2}, // a range below 5 counted in tenths (from 1.2)
        {5.2f, 10.3f, 1, 6, 0},       // whole steps keep whole labels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low);
        float q = c.interval;
        const std::vector<ContourLevel> l = contour_levels(plan_contour_levels(c.low, c.high, q, 1));
        ASSERT_GE(l.size(), 3u);
        EXPECT_EQ(l[0].shown, c.first_label);
        for (const ContourLevel& lv : l)
            EXPECT_NEAR(lv.shown * std::pow(10.0, c.power), lv.V, 1e-3 * lv.V) << lv.V;
        EXPECT_EQ(left_out_power(l), c.power);
    }
}

// A temperature field crossing zero (-25.3 to 21.7 C), scaled by a tenth
// and a hundredth, contoured at fractional and whole intervals, with the
// most lines as they stand and as CNUM 200 raises them: every label, times
// the power of ten the title names, is its line's value, below zero as
// above it (rounded, never a unit short); a fractional interval that gives
// way to a whole one labels in whole numbers.
TEST_F(ContourLevels, EveryLabelReadsItsLinesValue) {
    for (const int32_t most : {50, 200})
        for (const double scale : {1.0, 0.1, 0.01})
            for (const float asked : {0.05f, 0.25f, 0.5f, 2.0f, 2.5f, 5.0f}) {
                WINBLK.NMAX = most;
                const auto interval = static_cast<float>(asked * scale);
                SCOPED_TRACE(::testing::Message()
                             << "scale " << scale << " interval " << interval << " most " << most);
                float q = interval;
                const ContourPlan p = plan_contour_levels(static_cast<float>(-25.3 * scale),
                                                          static_cast<float>(21.7 * scale), q, 1);
                ASSERT_TRUE(p.ok);
                const std::vector<ContourLevel> levels = contour_levels(p);
                ASSERT_GE(levels.size(), 3u);
                const int32_t power = left_out_power(levels);
                const double drawn = p.R < 10 ? p.interval : p.X;
                bool below_zero = false;
                for (const ContourLevel& lv : levels) {
                    below_zero = below_zero || lv.V < 0;
                    EXPECT_NEAR(lv.shown * std::pow(10.0, power), lv.V, 0.01 * drawn)
                        << "the line at " << lv.V << " reads " << lv.shown;
                }
                EXPECT_TRUE(below_zero);
                // Lines drawn every whole unit read in whole numbers.
                if (drawn == std::round(drawn)) {
                    EXPECT_EQ(power, 0) << "drawn every " << drawn;
                }
                WINBLK.interval_drawn_instead = 0;
            }
}

TEST_F(ContourLevels, LimitsSingleContourAndLabelScaling) {
    float q = 10;
    PNLBLK.contour_low = 35;
    PNLBLK.contour_high = 71;
    std::vector<ContourLevel> l = contour_levels(plan_contour_levels(3, 99, q, 1));
    ASSERT_EQ(l.size(), 4u); // 40, 50, 60, 70
    EXPECT_EQ(l.front().L, 40);
    EXPECT_EQ(l.back().L, 70);
    PNLBLK.contour_low = -9.0e31f;
    PNLBLK.contour_high = 9.0e31f;

    MSCBLK.single_contour = true;
    MSCBLK.single_value = 57;
    l = contour_levels(plan_contour_levels(3, 99, q, 1));
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].V, 57);
    MSCBLK.single_value = 120; // above the maximum: none
    EXPECT_TRUE(contour_levels(plan_contour_levels(3, 99, q, 1)).empty());
    MSCBLK.single_contour = false;

    // Tens digit a modulus: 5520 shown as 20 with a modulus of 100; the
    // label's width counts the digits beyond the first and a minus sign.
    WINBLK.label_scaling = 20;
    q = 0;
    l = contour_levels(plan_contour_levels(5401, 5699, q, 1));
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0].L, 5440);
    EXPECT_EQ(l[0].shown, 40);
    EXPECT_EQ(l[0].signs, 1);
}

TEST_F(ContourLevels, RefusalsSayWhy) {
    FakeClock clock;
    set_clock(&clock);
    float q = 1;
    EXPECT_FALSE(plan_contour_levels(0, 2000, q, 1).ok); // 2000 levels
    EXPECT_TRUE(runlog::captured_contains("***** CONTOUR LOOP TOO LARGE TO PLOT"));
    EXPECT_TRUE(runlog::captured_contains("CONTOUR LOOP TOO LARGE TO PLOT"));
    // Nothing contoured is the line's failure, with the interval named.
    EXPECT_TRUE(outcome::failed());
    EXPECT_EQ(outcome::reasons(),
              std::vector<std::string>{"CONTOUR INTERVAL 1 GIVES 2000 LINES, TOO MANY TO PLOT - "
                                       "NOTHING CONTOURED; ASK FOR A LARGER INTERVAL"});
    outcome::clear();
    q = 0;
    EXPECT_FALSE(plan_contour_levels(0, 1.0e11f, q, 1).ok);
    EXPECT_TRUE(runlog::captured_contains("CONTOUR INTERVAL TOO LARGE TO PLOT"));
    EXPECT_TRUE(runlog::captured_contains("***** CINT ="));
    EXPECT_TRUE(outcome::failed());
    set_clock(nullptr);
}

} // namespace
} // namespace nimbo
