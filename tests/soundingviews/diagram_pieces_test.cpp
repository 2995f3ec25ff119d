#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "diagram_fixture.h"
#include "graphics/wind.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "sounding/library/units.h"
#include "sounding/library/virtual.h"
#include "sounding/library/wetbulb.h"
#include "sounding/records.h"
#include "soundingviews/skewt_adiabats.h"
#include "soundingviews/skewt_background.h"
#include "soundingviews/skewt_curves.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/sounding_record.h"
#include "soundingviews/tephigram_background.h"
#include "soundingviews/tephigram_geometry.h"
#include "soundingviews/tephigram_traces.h"
#include "soundingviews/view_analysis.h"
#include "soundingviews/view_marks.h"
#include "soundingviews/wind_column.h"

namespace {

using nimbo::SKWBLK;
using nimbo::testing::DiagramTest;

class DiagramPieces : public DiagramTest {
  protected:
    DiagramPieces() { nimbo::set_skewt_scale(); }
};

int32_t pixel_x(double x) {
    return static_cast<int32_t>(std::lround(x * 800));
}
int32_t pixel_y(double y) {
    return static_cast<int32_t>(std::lround(y * 600));
}

// The points of the recorded polylines, as whole pixels.
std::vector<std::vector<std::array<int32_t, 2>>> polylines(const nimbo::Recorder& rec) {
    std::vector<std::vector<std::array<int32_t, 2>>> out;
    for (const auto& c : rec.named("IGrPolyLine")) {
        out.emplace_back();
        for (std::size_t i = 0; i + 1 < c.args.size(); i += 2)
            out.back().push_back({pixel_x(c.args[i]), pixel_y(c.args[i + 1])});
    }
    return out;
}

TEST_F(DiagramPieces, DryAdiabatsFortyThreeCurvesOfTwentyPoints) {
    for (const int32_t kind : {1, 2}) {
        SKWBLK.kind = kind;
        nimbo::set_skewt_scale();
        nimbo::Recorder rec;
        DRY_ADIABAT();
        const auto moves = rec.named("IGrMoveTo"), lines = rec.named("IGrLineTo");
        ASSERT_EQ(moves.size(), 43u);
        ASSERT_EQ(lines.size(), 43u * 19u);
        // theta = 0 C, the eighth curve, passes through 0 C at 1000 hPa, its
        // second point; its first is at 1050 hPa.
        const auto& second = lines[7 * 19].args;
        EXPECT_EQ(px(second[0]), TEMP_TO_PIX(0, 1000)) << kind;
        EXPECT_EQ(py(second[1]), PRES_TO_PIX(1000)) << kind;
        EXPECT_EQ(py(moves[7].args[1]), PRES_TO_PIX(1050));
        // The last point of every curve is at 100 hPa.
        EXPECT_EQ(py(lines.back().args[1]), PRES_TO_PIX(100));
    }
}

TEST_F(DiagramPieces, SaturatedAdiabatsThroughTheirStartAt1000AndStuveOnTheSameRows) {
    std::vector<std::vector<std::array<int32_t, 2>>> by_kind[2];
    for (const int32_t kind : {1, 2}) {
        SKWBLK.kind = kind;
        nimbo::set_skewt_scale();
        nimbo::Recorder rec;
        SAT_ADIABAT();
        by_kind[kind - 1] = polylines(rec);
        const auto& curves = by_kind[kind - 1];
        ASSERT_EQ(curves.size(), 14u);
        for (const auto& c : curves)
            ASSERT_EQ(c.size(), 86u);
        // T0 = 20, the sixth curve, at 1000 hPa, its sixth point.
        EXPECT_NEAR(curves[5][5][0], TEMP_TO_PIX(20, 1000), 1.0) << kind;
        EXPECT_EQ(curves[5][5][1], PRES_TO_PIX(1000));
        EXPECT_EQ(curves[0][0][1], PRES_TO_PIX(1050));
        EXPECT_EQ(curves[0][85][1], PRES_TO_PIX(200));
        // Warmest first: the curves move left at 500 hPa.
        for (std::size_t i = 1; i < 14; ++i)
            EXPECT_LT(curves[i][55][0], curves[i - 1][55][0]) << kind << " " << i;
    }
    bool columns_differ = false;
    for (std::size_t i = 0; i < 14; ++i)
        for (std::size_t k = 0; k < 86; ++k) {
            EXPECT_EQ(by_kind[0][i][k][1], by_kind[1][i][k][1]);
            columns_differ |= by_kind[0][i][k][0] != by_kind[1][i][k][0];
        }
    EXPECT_TRUE(columns_differ);
}

TEST_F(DiagramPieces, BackgroundSwitchesTheAdiabatFamilies) {
    struct Case {
        int32_t dry, saturated;
        std::size_t lines, polylines;
    };
    // Isobars 10, isotherms 19 and mixing-ratio lines 8 besides.
    for (const Case& c : {Case{1, 1, 37 + 43 * 19, 14}, Case{1, 0, 37 + 43 * 19, 0},
                          Case{0, 1, 37, 14}, Case{0, 0, 37, 0}}) {
        nimbo::SETBLK.sounding_show[2] = c.dry;
        nimbo::SETBLK.sounding_show[3] = c.saturated;
        nimbo::Recorder rec;
        DRAW_SKEWT();
        EXPECT_EQ(rec.count("IGrLineTo"), c.lines) << c.dry << c.saturated;
        EXPECT_EQ(rec.count("IGrPolyLine"), c.polylines) << c.dry << c.saturated;
    }
}

// Per curve (split at each colour selection): the colour, the line types
// set, and the pixel end points of its lines.
struct DrawnCurve {
    int32_t colour = 0;
    std::vector<int32_t> types;
    std::vector<std::array<int32_t, 2>> ends;
    int32_t moves = 0;
};

std::vector<DrawnCurve> curves_of(const nimbo::Recorder& rec) {
    std::vector<DrawnCurve> out;
    for (const auto& c : rec.calls()) {
        if (c.name == "IGrColourN") {
            out.push_back({static_cast<int32_t>(c.args[0]), {}, {}, 0});
        } else if (out.empty()) {
            continue;
        } else if (c.name == "IGrLineType") {
            out.back().types.push_back(static_cast<int32_t>(c.args[0]));
        } else if (c.name == "IGrLineTo") {
            out.back().ends.push_back({pixel_x(c.args[0]), pixel_y(c.args[1])});
        } else if (c.name == "IGrMoveTo") {
            ++out.back().moves;
        }
    }
    return out;
}

TEST_F(DiagramPieces, TemperatureCurvesColoursTypesAndBridgedLevels) {
    const auto& s = nimbo::SETBLK.sounding;
    // Switches off: no call at all.
    nimbo::SETBLK.sounding_show.fill(0);
    const float p1[] = {1000, 900}, t1[] = {20, 15}, d1[] = {10, 5};
    {
        nimbo::Recorder rec;
        PLOT_SKEWTTEMP(p1, t1, d1, 2);
        EXPECT_TRUE(rec.calls().empty());
    }
    // N = 0: the colours and line types of the four curves, nothing drawn.
    nimbo::SETBLK.sounding_show.fill(1);
    {
        nimbo::Recorder rec;
        PLOT_SKEWTTEMP(p1, t1, d1, 0);
        const auto curves = curves_of(rec);
        ASSERT_EQ(curves.size(), 4u);
        EXPECT_EQ(curves[0].colour, rgb(s[9]));
        EXPECT_EQ(curves[1].colour, rgb(s[11]));
        EXPECT_EQ(curves[2].colour, rgb(s[10]));
        EXPECT_EQ(curves[3].colour, rgb(s[12]));
        const std::vector<std::vector<int32_t>> types{{}, {1}, {0}, {1}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(curves[i].types, types[i]) << i;
            EXPECT_EQ(curves[i].moves + curves[i].ends.size(), 0u) << i;
        }
    }
    // A temperature missing at 700 (-9999) and at 200 (9.9E31); moisture
    // ending at 300 hPa.
    const float P[] = {1000, 850, 700, 500, 300, 250, 200};
    const float T[] = {20, 10, -9999, -10, -30, -40, 9.9e31f};
    const float Td[] = {15, 5, 0, -20, -9999, 9.9e31f, -9999};
    nimbo::Recorder rec;
    PLOT_SKEWTTEMP(P, T, Td, 7);
    const auto curves = curves_of(rec);
    ASSERT_EQ(curves.size(), 4u);
    const auto row = [](float p) { return static_cast<int32_t>(PRES_TO_PIX(p)); };
    const auto rows = [](const DrawnCurve& c) {
        std::vector<int32_t> r;
        for (const auto& e : c.ends)
            r.push_back(e[1]);
        return r;
    };
    EXPECT_EQ(rows(curves[0]), (std::vector<int32_t>{row(850), row(500), row(300), row(250)}));
    EXPECT_EQ(rows(curves[1]), (std::vector<int32_t>{row(850), row(500)}));
    EXPECT_EQ(rows(curves[2]), (std::vector<int32_t>{row(850), row(700), row(500)}));
    EXPECT_EQ(rows(curves[3]), (std::vector<int32_t>{row(850), row(500)}));
    // One move to the first point, the segments on from there.
    EXPECT_EQ(curves[0].moves, 1);
    // The values drawn at 500 hPa.
    float t = -10, td = -20;
    EXPECT_EQ(curves[0].ends[1][0], TEMP_TO_PIX(-10, 500));
    EXPECT_EQ(curves[1].ends[1][0], TEMP_TO_PIX(TMKC(TVRK(-10, -20, 500)), 500));
    EXPECT_EQ(curves[3].ends[1][0], TEMP_TO_PIX(TW(t, td, 500), 500));
    // The last curve's line type stays in force.
    EXPECT_EQ(rec.named("IGrLineType").back().args[0], 1);
}

TEST_F(DiagramPieces, TephigramWindColumnSizeBandsKindsAndSkippedLevels) {
    for (const auto& [top, size] :
         std::vector<std::pair<int32_t, float>>{{901, 20}, {900, 15}, {501, 15}, {500, 10}}) {
        SKWBLK.top = top;
        nimbo::DRWBLK.ARWSIZ = 0.5f;
        nimbo::Recorder rec;
        PLOT_TEPHIWIND({}, {}, {}, {}, 0); // N = 0: the factor only
        EXPECT_EQ(nimbo::DRWBLK.BRBSIZ, size) << top;
        EXPECT_EQ(nimbo::DRWBLK.ARWSIZ, 0.5f) << top;
        EXPECT_TRUE(rec.calls().empty());
    }
    SKWBLK.top = 550;
    DRAW_TEPHI();

    // Band colours at the band edges; a missing observed speed selects its
    // colour and draws nothing.
    nimbo::DRWBLK.SPCCLR[7] = WRGB(7, 7, 7);
    const float p[] = {1000, 900, 700, 500, 300, 250, 200};
    const float z[] = {3000, 3000.01f, 6000, 12000, 12000.01f, 20000, 20000};
    // Westerlies: symbols that lie inside the box at every one of these rows.
    const float d[] = {270, 275, 280, 285, 290, 295, 300};
    const float s[] = {30, 30, 30, 30, 30, -19423.06f, 40};
    nimbo::Recorder rec;
    PLOT_TEPHIWIND(p, z, d, s, 7);
    const auto& w = nimbo::SETBLK.wind;
    EXPECT_EQ(colour_runs(rec), (std::vector<int32_t>{rgb(w[0]), rgb(w[1]), rgb(w[3]), rgb(w[4])}));
    EXPECT_EQ(nimbo::DRWBLK.SPCCLR[7], WRGB(7, 7, 7));
    const float missing[] = {-19423.06f};
    EXPECT_TRUE(lines_drawn([&] { PLOT_TEPHIWIND(p, z, d, missing, 1); }).empty());

    // Each symbol is DBARB's or DARRW's at the box's right edge and the row
    // where the isobar crosses the column of 318.16 K at 1000 hPa.
    const float xc = XTEPH(318.16f, 1000);
    int32_t col = 0, row = 0;
    ASSERT_TRUE(XYCM2PIX(xc, YTEPH(FINDT(xc, 700), 700), col, row));
    expect_one_symbol_at(static_cast<float>(row), "ARROW",
                         [](auto p, auto z, auto d, auto s) { PLOT_TEPHIWIND(p, z, d, s, 1); });
}

TEST_F(DiagramPieces, SoundingRecordTakesTheLevelsGivenAndKeepsTheRest) {
    nimbo::SndBlk& b = nimbo::SNDBLK;
    b.levels[7] = {1, 2, 3, 4, 5, 6, 7, 8};
    b.levels[0][6] = 77;
    std::vector<float> pres, hght, temp, dwpt, drct, sped;
    for (int i = 0; i < 7; ++i) {
        pres.push_back(1000.0f - 100 * i);
        hght.push_back(100.0f + 1000 * i);
        temp.push_back(20.0f - 6 * i);
        dwpt.push_back(10.0f - 6 * i);
        drct.push_back(200.0f + i);
        sped.push_back(i == 3 ? -19423.06f : 10.0f + i);
    }
    nimbo::fill_sounding_record({pres, hght, temp, dwpt, drct, sped, 7});
    EXPECT_EQ(b.count, 7);
    EXPECT_EQ(b.levels[3][0], 700);
    EXPECT_EQ(b.levels[3][1], 3100);
    EXPECT_EQ(b.levels[3][5], -19423.06f);
    EXPECT_EQ(b.levels[6][2], -16);
    EXPECT_EQ(b.levels[0][6], 77);
    EXPECT_EQ(b.levels[7], (nimbo::SndLevel{1, 2, 3, 4, 5, 6, 7, 8}));
    // An empty profile leaves the previous one.
    nimbo::fill_sounding_record({{}, {}, {}, {}, {}, {}, 0});
    EXPECT_EQ(b.count, 7);
    EXPECT_EQ(b.levels[3][0], 700);
}

} // namespace

// Level marks stay at their rows; one that would overprint a mark placed
// before it stands to its left (texts 20 high, ends at 400, no traces).
TEST(LevelMarks, OverprintingMarksStandSideBySide) {
    struct Case {
        std::vector<float> tops, widths;
        std::vector<bool> moved; // left of its end
    };
    const Case cases[] = {
        {{100, 300}, {50, 60}, {false, false}},                // apart already
        {{100, 110}, {50, 60}, {false, true}},                 // the second to the left
        {{100, 110, 105}, {50, 60, 40}, {false, true, true}},  // past both
        {{100, 115, 140}, {50, 60, 40}, {false, true, false}}, // the third clear of both
    };
    for (const Case& c : cases) {
        nimbo::LABEL_BOARD.clear();
        const auto p = nimbo::clear_columns(c.widths, c.tops, 20, 400, 50, {});
        ASSERT_EQ(p.size(), c.tops.size());
        for (std::size_t i = 0; i < p.size(); ++i) {
            ASSERT_TRUE(p[i].shown) << i;
            EXPECT_EQ(p[i].x < 400 - c.widths[i], c.moved[i]) << i;
            for (std::size_t j = 0; j < i; ++j) {
                const bool rows_apart = std::fabs(p[i].top - p[j].top) >= 20;
                const bool columns_apart =
                    p[i].x + c.widths[i] <= p[j].x || p[j].x + c.widths[j] <= p[i].x;
                EXPECT_TRUE(rows_apart || columns_apart) << i << " " << j;
            }
        }
    }
}

// More marks on one row than the box has room for side by side: a little
// up or down, then left out; never one over another, nor over a label the
// diagram holds.
TEST(LevelMarks, CrowdedMarksAreNeverPrintedOverAnother) {
    nimbo::LABEL_BOARD.clear();
    nimbo::LABEL_BOARD.add_box({60, 85, 120, 105}); // an axis label
    const std::vector<float> widths(8, 100.0f), tops(8, 100.0f);
    const auto p = nimbo::clear_columns(widths, tops, 20, 400, 50, {});
    ASSERT_EQ(p.size(), 8u);
    int shown = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!p[i].shown) continue;
        ++shown;
        EXPECT_LE(std::fabs(p[i].top - tops[i]), 20.0f) << i;
        EXPECT_FALSE(p[i].x < 120 && p[i].top - 20 < 105 && p[i].top > 85) << i;
        for (std::size_t j = 0; j < i; ++j) {
            if (!p[j].shown) continue;
            const bool rows_apart = std::fabs(p[i].top - p[j].top) >= 20;
            const bool columns_apart = p[i].x + 100 <= p[j].x || p[j].x + 100 <= p[i].x;
            EXPECT_TRUE(rows_apart || columns_apart) << i << " " << j;
        }
    }
    EXPECT_GE(shown, 3);
    EXPECT_LT(shown, 8);
    nimbo::LABEL_BOARD.clear();
}

// Marks drawn on a skew-T: each at the row of its own pressure (the middle
// of its text there, its dashes drawn on that row), also where two lie
// within a text's height of each other and must stand side by side.
TEST_F(DiagramPieces, LevelMarksStandAtTheirPressures) {
    nimbo::ViewAnalysis a;
    a.convect.fill(-9999);
    a.params.fill(-9999);
    a.convect[nimbo::kRPlpl] = 1000;
    a.convect[nimbo::kRPlcl] = 995;
    a.convect[nimbo::kRPlfc] = 868;
    a.convect[nimbo::kRPeql] = 250;
    a.wet_bulb_zero = 872;
    a.params[nimbo::kFrzPres] = 650;
    nimbo::PCLBLK.parcel = 1;
    const nimbo::PointSounding s;
    nimbo::Recorder rec;
    nimbo::draw_level_marks(a, s, [](float p, float& row) {
        row = PRES_TO_PIX(p);
        return true;
    });
    const std::vector<std::pair<std::string, float>> marks = {
        {"--SLLPL ", 1000}, {"--SLLCL ", 995}, {"--SLLFC ", 868},
        {"--SLEQL ", 250},  {"--WBZ", 872},    {"--FRZLVL", 650}};
    const auto drawn = rec.named("IGrCharOut");
    ASSERT_EQ(drawn.size(), marks.size());
    int32_t w = 0, h = 0;
    nimbo::text_extent_pixels("--", w, h);
    const int32_t colour = nimbo::sounding_rgb(nimbo::SoundingColour::convective_labels);
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const auto& [text, p] = marks[k];
        ASSERT_EQ(drawn[k].text, text);
        const float row = PRES_TO_PIX(p);
        EXPECT_NEAR(py(drawn[k].args[1]) - 0.5f * static_cast<float>(h), row, 1.0f) << text;
        bool dash = false;
        for (int32_t dx = 0; dx < w && !dash; ++dx)
            dash = near_colour(px(drawn[k].args[0]) + dx, static_cast<int32_t>(std::lround(row)),
                               colour, 1);
        EXPECT_TRUE(dash) << text;
    }
    // Marks on close rows stand side by side, the later one to the left.
    EXPECT_GT(px(drawn[0].args[0]), px(drawn[1].args[0]));
    EXPECT_GT(px(drawn[2].args[0]), px(drawn[4].args[0]));
}

// A column of 86 levels is thinned to what fits: each drawn symbol is the
// one DBARB draws alone at its row, no two closer than the spacing (two
// fifths of the barb's length here), the lowest level drawn.
TEST_F(DiagramPieces, WindColumnIsThinnedToWhatFits) {
    SKWBLK.top = 550;
    std::vector<float> p, z, d, s;
    for (int k = 0; k < 86; ++k) {
        p.push_back(1000.0f - 10.5f * static_cast<float>(k));
        z.push_back(100.0f * static_cast<float>(k));
        d.push_back(270);
        s.push_back(40);
    }
    const auto row_of = [](float pres, int32_t& row) {
        row = static_cast<int32_t>(PRES_TO_PIX(pres));
        return true;
    };
    const auto column =
        lines_drawn([&] { nimbo::draw_wind_column(p, z, d, s, 86, row_of, false); });
    const auto one_barb = [&](int32_t row) {
        return lines_drawn([&] {
            const float x = static_cast<float>(SKWBLK.right) - nimbo::kWindColumnInset -
                            nimbo::wind_symbol_reach(s[0], d[0]).right;
            const float y = static_cast<float>(row);
            nimbo::DrawStatus st;
            DBARB(1, {&x, 1}, {&y, 1}, {&s[0], 1}, {&d[0], 1}, st);
        });
    };
    const std::size_t per_barb = one_barb(300).size();
    ASSERT_GT(per_barb, 0u);
    ASSERT_EQ(column.size() % per_barb, 0u);
    const std::size_t drawn = column.size() / per_barb;
    EXPECT_GE(drawn, 8u);
    EXPECT_LT(drawn, 40u);
    // Walk the levels as the column does and find each drawn one in turn.
    const float spacing = 0.4f * nimbo::DRWBLK.BRBBAS * 2.2f;
    std::size_t at = 0, found = 0;
    int32_t last = -100000;
    for (int k = 0; k < 86 && at < column.size(); ++k) {
        int32_t row = 0;
        row_of(p[static_cast<std::size_t>(k)], row);
        const auto expected = one_barb(row);
        if (at + expected.size() > column.size()) break;
        if (!std::equal(expected.begin(), expected.end(), column.begin() + static_cast<long>(at)))
            continue;
        if (found == 0) {
            EXPECT_EQ(k, 0);
        }
        EXPECT_GE(static_cast<float>(row - last), std::max(15.0f, spacing)) << k;
        last = row;
        at += per_barb;
        ++found;
    }
    EXPECT_EQ(found, drawn);
}
