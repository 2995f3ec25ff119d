#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "diagram_fixture.h"
#include "graphics/wind.h"
#include "sounding/library/condensation.h"
#include "soundingviews/skewt_background.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/skewt_traces.h"

namespace {

using nimbo::SKWBLK;
using nimbo::testing::DiagramTest;

class SkewT : public DiagramTest {};

void box(int32_t left, int32_t bottom, int32_t right, int32_t top, int32_t kind) {
    SKWBLK.left = left;
    SKWBLK.bottom = bottom;
    SKWBLK.right = right;
    SKWBLK.top = top;
    SKWBLK.kind = kind;
}

TEST_F(SkewT, PressureRowsTruncateInSinglePrecision) {
    box(50, 50, 649, 699, 1);
    const std::vector<std::pair<float, float>> rows{{1050, 70}, {1000, 82}, {850, 125},
                                                    {500, 264}, {100, 684}, {80, 743}};
    for (const auto& [p, row] : rows)
        EXPECT_EQ(PRES_TO_PIX(p), row) << p;
    // Rows are linear in ln p: within a pixel of the line through 1050 and
    // 100 hPa.
    for (float p = 1040; p > 100; p -= 37) {
        const float f = (std::log(1050.0f) - std::log(p)) / std::log(10.5f);
        EXPECT_NEAR(PRES_TO_PIX(p), 70 + f * (684 - 70), 1.0) << p;
    }
    // No row for a pressure of 0 or below, nor for a zero left edge.
    EXPECT_TRUE(std::isnan(PRES_TO_PIX(0)));
    EXPECT_TRUE(std::isnan(PRES_TO_PIX(-5)));
    SKWBLK.left = 0;
    EXPECT_TRUE(std::isnan(PRES_TO_PIX(500)));
}

TEST_F(SkewT, ScaleRuleByRightEdgeLeftEdgeAndKind) {
    struct Case {
        int32_t right, left, kind, span, reference;
    };
    const Case cases[] = {
        {601, 50, 1, 100, 60}, {601, 50, 2, 100, 40}, {600, 50, 1, 90, 70},  {501, 50, 2, 90, 50},
        {550, 60, 1, 90, 60},  {550, 60, 2, 90, 40},  {500, 50, 1, 100, 70}, {500, 60, 2, 100, 50},
    };
    for (const Case& c : cases) {
        box(c.left, 50, c.right, 699, c.kind);
        nimbo::set_skewt_scale();
        EXPECT_EQ(SKWBLK.span, c.span) << c.right << " " << c.left << " " << c.kind;
        EXPECT_EQ(SKWBLK.skew, 80);
        EXPECT_EQ(SKWBLK.reference, c.reference) << c.right << " " << c.left << " " << c.kind;
    }
}

TEST_F(SkewT, TemperatureColumnsSkewedOrUpright) {
    box(50, 50, 649, 699, 2);
    nimbo::set_skewt_scale();
    for (const float t : {-60.0f, 0.0f, 25.5f})
        for (const float p : {1000.0f, 700.0f, 300.0f, 100.0f})
            EXPECT_EQ(TEMP_TO_PIX(t, p), TEMP_TO_PIX(t, 1000)) << t << " " << p;

    box(50, 50, 649, 699, 1);
    nimbo::set_skewt_scale();
    const float R = static_cast<float>(SKWBLK.reference), K = static_cast<float>(SKWBLK.skew);
    // The pressure of the reference row 1.3 x YB = 65.
    float p65 = 1050;
    while (PRES_TO_PIX(p65) > 65)
        p65 += 0.05f;
    ASSERT_EQ(PRES_TO_PIX(p65), 65);
    const float column = std::trunc(50 + (1 - nimbo::kSkewK) * 699);
    EXPECT_EQ(TEMP_TO_PIX(R, p65), column);
    EXPECT_NEAR(TEMP_TO_PIX(R - K, 100), column, 1.0);

    // Isotherms are parallel straight lines leaning right with height.
    const float ps[] = {1050, 850, 600, 400, 250, 150, 100};
    std::vector<double> slopes;
    for (const float t : {-40.0f, 0.0f, 30.0f}) {
        const double x0 = TEMP_TO_PIX(t, 1050), y0 = PRES_TO_PIX(1050);
        const double x1 = TEMP_TO_PIX(t, 100), y1 = PRES_TO_PIX(100);
        const double slope = (x1 - x0) / (y1 - y0);
        EXPECT_GT(slope, 0);
        for (const float p : ps)
            EXPECT_NEAR(TEMP_TO_PIX(t, p), x0 + slope * (PRES_TO_PIX(p) - y0), 1.0) << t << p;
        slopes.push_back(slope);
    }
    EXPECT_NEAR(slopes[0], slopes[2], 0.005);
}

TEST_F(SkewT, BackgroundFamiliesLabelsColoursAndLineTypes) {
    const int32_t found = WRGB(1, 2, 3);
    for (const int32_t kind : {1, 2}) {
        SKWBLK.kind = kind;
        IGrColourN(found);
        nimbo::Recorder rec;
        DRAW_SKEWT();
        const auto t = texts(rec);
        // 1050 lies less than a text height below 1000: its line stays, its
        // label would print over 1000's.
        const std::vector<std::string> isobars(t.begin(), t.begin() + 9);
        EXPECT_EQ(isobars, (std::vector<std::string>{"1000", "850", "700", "600", "500", "400",
                                                     "300", "200", "100"}));
        // By the box's left edge, a few pixels inside it.
        for (std::size_t i = 0; i < 9; ++i) {
            const int32_t x = px(rec.named("IGrCharOut")[i].args[0]);
            EXPECT_GT(x, SKWBLK.left);
            EXPECT_LE(x, SKWBLK.left + 5);
        }
        const auto has = [&](const char* s) { return std::count(t.begin(), t.end(), s) == 1; };
        EXPECT_FALSE(has("1050"));
        EXPECT_TRUE(has("0"));
        EXPECT_TRUE(has("-40"));
        EXPECT_EQ(has("-50"), kind == 2) << kind;
        EXPECT_EQ(has("-60"), kind == 2) << kind;
        EXPECT_FALSE(has("-70"));

        // The colours in order (each run of one once, the background the
        // labels' boxes are cleared to left out): the 0 degree isotherm
        // has its own; the labels are in the Information Text colour; the
        // colour found is put back and the line type is 0.
        const auto& s = nimbo::SETBLK.sounding;
        std::vector<int32_t> colours;
        for (const auto& c : rec.named("IGrColourN")) {
            const auto colour = static_cast<int32_t>(c.args[0]);
            if (colour != rgb(s[0]) && (colours.empty() || colours.back() != colour))
                colours.push_back(colour);
        }
        EXPECT_EQ(colours.front(), rgb(s[4]));
        EXPECT_EQ(colours[1], rgb(s[5]));                 // +50
        EXPECT_EQ(colours[2], rgb(s[2]));                 // its label
        EXPECT_EQ(colours[1 + 2 * 5], WRGB(0, 100, 100)); // +50 .. +10, then 0
        EXPECT_EQ(colours[2 + 2 * 5], rgb(s[2]));
        EXPECT_EQ(colours.back(), found);
        std::vector<int32_t> types;
        for (const auto& c : rec.named("IGrLineType"))
            types.push_back(static_cast<int32_t>(c.args[0]));
        EXPECT_EQ(types, (std::vector<int32_t>{2, 2, 0}));
        // Isobars, isotherms, dry adiabats and mixing-ratio lines.
        EXPECT_EQ(rec.count("IGrLineTo"), 10u + 19u + 43u * 19u + 8u);
    }
}

TEST_F(SkewT, NothingSwitchedOnDrawsNothing) {
    nimbo::SETBLK.sounding_show.fill(0);
    IGrColourN(WRGB(9, 9, 9));
    nimbo::Recorder rec;
    DRAW_SKEWT();
    EXPECT_EQ(rec.count("IGrMoveTo") + rec.count("IGrLineTo") + rec.count("IGrCharOut"), 0u);
    ASSERT_EQ(rec.count("IGrColourN"), 1u);
    EXPECT_EQ(rec.named("IGrColourN")[0].args[0], WRGB(9, 9, 9));
    EXPECT_EQ(rec.named("IGrLineType").back().args[0], 0);
}

TEST_F(SkewT, ParcelDryToItsCondensationLevelThenMoistTo100) {
    nimbo::set_skewt_scale();
    // A saturated parcel at 870 hPa condenses where it starts.
    float T0 = 10;
    float pL = 0, tL = 0, dz = 0;
    DRYLIFT(870, T0, T0, -1, pL, tL, dz);
    ASSERT_FLOAT_EQ(pL, 870);
    nimbo::Recorder rec;
    PLOT_SKEWTPARCEL({}, {}, {}, 870, T0, 10);
    std::vector<int32_t> rows;
    for (const auto& c : rec.named("IGrLineTo"))
        rows.push_back(py(c.args[1]));
    std::vector<int32_t> expected{static_cast<int32_t>(PRES_TO_PIX(870))};
    for (float p = 820; p >= 120; p -= 50)
        expected.push_back(static_cast<int32_t>(PRES_TO_PIX(p)));
    expected.push_back(static_cast<int32_t>(PRES_TO_PIX(100)));
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(rec.named("IGrLineType").front().args[0], 1);
    EXPECT_EQ(rec.named("IGrLineType").back().args[0], 0);

    // A start in kelvin is drawn and handed back in Celsius.
    rec.clear();
    float kelvin = 293.16f;
    PLOT_SKEWTPARCEL({}, {}, {}, 950, kelvin, 12);
    EXPECT_FLOAT_EQ(kelvin, 20);
    EXPECT_EQ(px(rec.named("IGrMoveTo")[0].args[0]), TEMP_TO_PIX(20, 950));

    // Switched off, or a missing start: nothing, line type 0.
    for (const bool shown : {false, true}) {
        nimbo::SETBLK.sounding_show[9] = shown ? 1 : 0;
        rec.clear();
        float t = shown ? NAN : 20;
        PLOT_SKEWTPARCEL({}, {}, {}, 900, t, 10);
        EXPECT_EQ(rec.count("IGrLineTo"), 0u);
        EXPECT_EQ(rec.named("IGrLineType").back().args[0], 0);
    }
}

TEST_F(SkewT, WindColumnSizeBandsKindAndSkippedLevels) {
    for (const auto& [top, size] :
         std::vector<std::pair<int32_t, float>>{{901, 20}, {900, 15}, {501, 15}, {500, 10}}) {
        SKWBLK.top = top;
        const float p[] = {900}, z[] = {0}, d[] = {270}, s[] = {25};
        PLOT_SKEWTWIND(p, z, d, s, 1);
        EXPECT_EQ(nimbo::DRWBLK.BRBSIZ, size) << top;
    }
    SKWBLK.top = 550;

    // Band colours by height, the wind-symbol colour put back after.
    nimbo::DRWBLK.SPCCLR[7] = WRGB(7, 7, 7);
    const float p[] = {1000, 900, 700, 500, 300, 200};
    const float z[] = {-9999, 3000, 3000.5f, 6000, 12000, 12000.01f};
    // Westerlies: symbols that lie inside the box at every one of these rows.
    const float d[] = {270, 275, 280, 285, 290, 295}, s[] = {30, 30, 30, 30, 30, 30};
    nimbo::Recorder rec;
    PLOT_SKEWTWIND(p, z, d, s, 6);
    const auto& w = nimbo::SETBLK.wind;
    EXPECT_EQ(colour_runs(rec), (std::vector<int32_t>{rgb(w[0]), rgb(w[1]), rgb(w[3]), rgb(w[4])}));
    EXPECT_EQ(nimbo::DRWBLK.SPCCLR[7], WRGB(7, 7, 7));

    // "AROW" gives the arrows DARRW draws at the right edge, at the row of
    // the level's pressure.
    expect_one_symbol_at(std::trunc(PRES_TO_PIX(700)), "AROW",
                         [](auto p, auto z, auto d, auto s) { PLOT_SKEWTWIND(p, z, d, s, 1); });

    // Missing pressures, directions and speeds, a negative or huge speed and
    // a direction outside 0..360 draw nothing.
    const float bp[] = {-9999, 800, 800, 800, 800, 800, 800};
    const float bz[] = {0, 0, 0, 0, 0, 0, 0};
    const float bd[] = {90, -9999, 90, 90, 370, 90, NAN};
    const float bs[] = {20, 20, -9999, -19423.06f, 20, 2e25f, 20};
    rec.clear();
    PLOT_SKEWTWIND(bp, bz, bd, bs, 7);
    EXPECT_EQ(rec.count("IGrLineTo") + rec.count("IGrPolygon"), 0u);
}

} // namespace
