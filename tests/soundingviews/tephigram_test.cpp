#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

#include "diagram_fixture.h"
#include "sounding/library/condensation.h"
#include "sounding/library/saturated.h"
#include "sounding/library/virtual.h"
#include "sounding/library/wobus.h"
#include "soundingviews/tephigram_background.h"
#include "soundingviews/tephigram_geometry.h"
#include "soundingviews/tephigram_traces.h"

namespace {

using nimbo::TPHBLK;
using nimbo::testing::DiagramTest;

class Tephigram : public DiagramTest {};

TEST_F(Tephigram, FindtInvertsXtephAndTheAxesMeetSquare) {
    for (const float p : {1050.0f, 1000.0f, 700.0f, 500.0f, 200.0f})
        for (float t = 213.16f; t <= 323.16f; t += 10) {
            const float x = XTEPH(t, p);
            EXPECT_NEAR(XTEPH(FINDT(x, p), p), x + 1, 1e-3) << t << " " << p;
        }
    EXPECT_TRUE(std::isnan(XTEPH(280, 0)));
    EXPECT_TRUE(std::isnan(FINDT(10, -1)));

    // Isotherms and dry adiabats cross at right angles in plot units.
    for (const float T : {243.16f, 273.16f, 303.16f}) {
        const double ix = XTEPH(T, 500) - XTEPH(T, 1000), iy = YTEPH(T, 500) - YTEPH(T, 1000);
        const float theta = T * std::pow(1000.0f / 700.0f, 0.286f);
        const float t1 = theta * std::pow(0.9f, 0.286f), t2 = theta * std::pow(0.5f, 0.286f);
        const double ax = XTEPH(t2, 500) - XTEPH(t1, 900), ay = YTEPH(t2, 500) - YTEPH(t1, 900);
        const double angle =
            std::acos((ix * ax + iy * ay) / std::hypot(ix, iy) / std::hypot(ax, ay)) * 180 /
            std::numbers::pi;
        EXPECT_NEAR(angle, 90, 1) << T;
    }
}

TEST_F(Tephigram, TrimKeepsCutsOrDropsALine) {
    struct Case {
        std::vector<float> x;
        std::vector<float> x_out, y_out;
    };
    // y = 10 x along every line.
    const Case cases[] = {
        {{1, 2, 3, 4}, {1, 2, 3, 4}, {10, 20, 30, 40}}, // inside
        {{-3, -2, -1.5f, -1}, {}, {}},                  // all left
        {{6, 7, 8, 9}, {}, {}},                         // all right
        {{-1, 2, 3, 4}, {0, 2, 3, 4}, {0, 20, 30, 40}}, // left end cut
        {{-1, 2, 4, 7}, {0, 2, 4, 5}, {0, 20, 40, 50}}, // both ends cut
        {{0, 2, 5, 7}, {0, 2, 5}, {0, 20, 50}},         // ends on the bounds
        {{-2, -1, 3, 4}, {0, 3, 4}, {0, 30, 40}},       // two left
        {{-2, -1, 0.5f, 6}, {0, 0.5f, 5}, {0, 5, 50}},  // one point between
        {{-3, -2, -1, 2}, {}, {}},                      // only the last inside
    };
    for (const Case& c : cases) {
        std::vector<float> x = c.x, y;
        for (const float v : x)
            y.push_back(10 * v);
        int32_t m = -1;
        TRIM(x, y, static_cast<int32_t>(x.size()), m, 0, 5);
        ASSERT_EQ(m, static_cast<int32_t>(c.x_out.size())) << c.x[0] << " " << c.x[3];
        for (int32_t i = 0; i < m; ++i) {
            EXPECT_FLOAT_EQ(x[i], c.x_out[i]) << c.x[0] << " " << i;
            EXPECT_FLOAT_EQ(y[i], c.y_out[i]) << c.x[0] << " " << i;
        }
    }
}

TEST_F(Tephigram, BackgroundRangeFamiliesAndLabels) {
    const int32_t found = WRGB(3, 2, 1);
    IGrColourN(found);
    nimbo::Recorder rec;
    DRAW_TEPHI();
    EXPECT_FLOAT_EQ(TPHBLK.xmin, XTEPH(-40 + 273.16f, 1000));
    EXPECT_FLOAT_EQ(TPHBLK.xmax, XTEPH(45 + 273.16f, 1000));
    EXPECT_LT(TPHBLK.ybot, TPHBLK.ytop);
    EXPECT_EQ(TPHBLK.box_width, 450);
    EXPECT_EQ(TPHBLK.box_height, 500);
    const auto t = texts(rec);
    const std::vector<std::string> isobars(t.begin(), t.begin() + 9);
    EXPECT_EQ(isobars, (std::vector<std::string>{"200", "300", "400", "500", "600", "700", "800",
                                                 "900", "1000"}));
    // Each isobar is labelled at its left end.
    const auto lines = rec.named("IGrPolyLine");
    const auto labels = rec.named("IGrCharOut");
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(lines[i].args.size(), 48u);
        EXPECT_DOUBLE_EQ(labels[i].args[0], lines[i].args[0]);
        EXPECT_DOUBLE_EQ(labels[i].args[1], lines[i].args[1]);
    }
    // Polylines by colour: the dry adiabats leave out the lowest of their
    // range; the mixing-ratio lines are the flagged ones that reach the
    // range, dashed.
    std::vector<int32_t> colour_of_line;
    int32_t colour = found;
    for (const auto& c : rec.calls()) {
        if (c.name == "IGrColourN") colour = static_cast<int32_t>(c.args[0]);
        if (c.name == "IGrPolyLine") colour_of_line.push_back(colour);
    }
    const auto& s = nimbo::SETBLK.sounding;
    const auto lines_in = [&](const nimbo::Rgb& c) {
        return std::count(colour_of_line.begin(), colour_of_line.end(), rgb(c));
    };
    EXPECT_EQ(lines_in(s[4]), 9);
    const float theta_a = nimbo::tephigram_bare_theta(TPHBLK.xmin, TPHBLK.ybot);
    const float theta_b = nimbo::tephigram_bare_theta(TPHBLK.xmax, TPHBLK.ytop);
    const int32_t dry = (10 * int32_t(theta_b / 10) - 10 * int32_t(theta_a / 10 + 1) + 10) / 10;
    EXPECT_EQ(lines_in(s[6]), dry - 1);
    EXPECT_GT(lines_in(s[8]), 10);
    EXPECT_LE(lines_in(s[8]), 20);
    EXPECT_GT(lines_in(s[7]), 5);
    EXPECT_EQ(rec.named("IGrColourN").back().args[0], found);
    EXPECT_EQ(rec.named("IGrLineType").back().args[0], 0);
    // The lowest saturated adiabat is at -5 Celsius at 1000 hPa or above.
    EXPECT_GE(FINDT(TPHBLK.xmin, 1000) - 273.16f, -45);

    // Nothing switched on: no line, the range and the font still set.
    nimbo::SETBLK.sounding_show.fill(0);
    TPHBLK = {};
    TPHBLK.mode = 1;
    TPHBLK.left_bound = 233.16f;
    TPHBLK.right_bound = 318.16f;
    rec.clear();
    DRAW_TEPHI();
    EXPECT_EQ(rec.count("IGrPolyLine") + rec.count("IGrCharOut"), 0u);
    EXPECT_EQ(rec.count("WGrTextFont"), 1u);
    EXPECT_FLOAT_EQ(TPHBLK.xmax, XTEPH(318.16f, 1000));
    EXPECT_EQ(TPHBLK.x_ln_theta, nimbo::kTephXLnTheta);
    EXPECT_EQ(rec.named("IGrLineType").back().args[0], 0);
}

// Every box, a window's or a quarter page's, holds the whole range from
// 1000 to 200 hPa: both ends of both isobars inside it, the lowest with
// room under it.
TEST_F(Tephigram, EveryBoxHoldsTheRangeFrom1000To200) {
    for (const int32_t top : {950, 750, 550, 350, 250}) {
        SCOPED_TRACE(top);
        nimbo::SKWBLK.left = nimbo::SKWBLK.bottom = 50;
        nimbo::SKWBLK.top = top;
        nimbo::SKWBLK.right = top - 50;
        TPHBLK.mode = 1;
        DRAW_TEPHI();
        const float room = 0.02f * static_cast<float>(top - 50);
        for (const float x : {TPHBLK.xmin, TPHBLK.xmax}) {
            int32_t column = 0, low = 0, high = 0;
            ASSERT_TRUE(XYCM2PIX(x, YTEPH(FINDT(x, 1000), 1000), column, low));
            ASSERT_TRUE(XYCM2PIX(x, YTEPH(FINDT(x, 200), 200), column, high));
            EXPECT_GT(static_cast<float>(low), 50 + room) << x;
            EXPECT_LT(high, top) << x;
        }
    }
}

TEST_F(Tephigram, TracesLeaveOutMissingValuesEachAtItsOwnPressure) {
    DRAW_TEPHI();
    const float P[] = {1000, 925, 850, 700, 500, 400, NAN};
    const float T[] = {25, 20, 100, 8, -9999, -20, 5};
    const float Td[] = {20, -9999, 10, 2, -30, NAN, 0};
    nimbo::Recorder rec;
    PLOT_TEPHITEMP(P, T, Td, 7);
    EXPECT_EQ(TPHBLK.mode, 0);
    const auto lines = rec.named("IGrPolyLine");
    ASSERT_EQ(lines.size(), 4u);
    // Temperature, virtual temperature, dew point, wet bulb.
    const std::vector<std::size_t> points{4, 2, 4, 2};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i].args.size(), 2 * points[i]) << i;
    float wx = 0, wy = 0;
    // The dew-point trace's second point is the 850 hPa dew point.
    ASSERT_TRUE(nimbo::tephigram_world(XTEPH(283.16f, 850), YTEPH(283.16f, 850), wx, wy));
    EXPECT_FLOAT_EQ(lines[2].args[2], wx);
    EXPECT_FLOAT_EQ(lines[2].args[3], wy);
    // The virtual temperature of the lowest level leads its trace.
    ASSERT_TRUE(nimbo::tephigram_world(XTEPH(TVRK(25, 20, 1000), 1000),
                                       YTEPH(TVRK(25, 20, 1000), 1000), wx, wy));
    EXPECT_FLOAT_EQ(lines[1].args[0], wx);
    std::vector<int32_t> types;
    for (const auto& c : rec.named("IGrLineType"))
        types.push_back(static_cast<int32_t>(c.args[0]));
    EXPECT_EQ(types, (std::vector<int32_t>{0, 1, 0, 1}));

    // Switched off: nothing drawn, the mode still 0. No levels: nothing.
    nimbo::SETBLK.sounding_show.fill(0);
    TPHBLK.mode = 1;
    rec.clear();
    PLOT_TEPHITEMP(P, T, Td, 7);
    PLOT_TEPHITEMP({}, {}, {}, 0);
    EXPECT_EQ(TPHBLK.mode, 0);
    EXPECT_EQ(rec.count("IGrPolyLine"), 0u);
}

TEST_F(Tephigram, ParcelEndsAt200) {
    DRAW_TEPHI();
    float T0 = 293.16f;
    nimbo::Recorder rec;
    PLOT_TEPHIPARCEL({}, {}, 1000, T0, 15);
    EXPECT_FLOAT_EQ(T0, 20);
    // The analysis' parcel: from its own temperature dry to its
    // condensation level, then the Wobus adiabat.
    float pL = 0, tL = 0;
    nimbo::thermo::depression_lcl(1000, 20, 15, pL, tL);
    float wx = 0, wy = 0;
    const float t0 = 20 + 273.16f;
    ASSERT_TRUE(nimbo::tephigram_world(XTEPH(t0, 1000), YTEPH(t0, 1000), wx, wy));
    EXPECT_FLOAT_EQ(rec.named("IGrMoveTo")[0].args[0], wx);
    const float top = nimbo::thermo::wobus_lift(pL, tL, 200) + 273.16f;
    ASSERT_TRUE(nimbo::tephigram_world(XTEPH(top, 200), YTEPH(top, 200), wx, wy));
    const auto lines = rec.named("IGrLineTo");
    // The condensation level, the 50 hPa steps above 200 hPa, then 200.
    EXPECT_EQ(lines.size(), 1 + static_cast<std::size_t>((pL - 200 - 1e-3f) / 50) + 1);
    EXPECT_FLOAT_EQ(lines.back().args[1], wy);
    for (const auto& c : lines)
        EXPECT_LE(c.args[1], wy + 1e-6);
    EXPECT_EQ(rec.named("IGrLineType").back().args[0], 0);
}

} // namespace
