#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "diagram_fixture.h"
#include "graphics/pen.h"
#include "kit/recorder.h"
#include "soundingviews/hodograph_panel.h"
#include "soundingviews/records.h"
#include "soundingviews/sounding_panel.h"

namespace {

using nimbo::PointPlace;
using nimbo::ViewAnalysis;

// A located model profile at a station, and analysis values that are
// all different: output k of either analysis holds k + 0.25 (slot
// numbers of the profile analysis), with two that do not fit F10.2.
class Panels : public nimbo::testing::DiagramTest {
  protected:
    Panels() {
        nimbo::GRDHDR.IMODEL = nimbo::C4("NAMX");
        place_.request.lat = 35.5f;
        place_.request.lon = 97.5f;
        place_.stid = nimbo::C4("KOUN");
        place_.stnum = nimbo::FixedText<6>("723570");
        place_.name = nimbo::FixedText<30>("NORMAN");
        place_.station_found = true;
        place_.grid_x = 24.7f;
        place_.grid_y = 11.2f;
        for (std::size_t k = 1; k < a_.convect.size(); ++k)
            a_.convect[k] = static_cast<float>(k) + 0.25f;
        for (std::size_t k = 1; k < a_.params.size(); ++k)
            a_.params[k] = static_cast<float>(k) + 0.25f;
        a_.convect[nimbo::kRCape] = 1.0e7f; // does not fit
        // Values at or below the library's marker are missing (shown "M"):
        // the widths are tried on positive ones.
        a_.params[nimbo::kLFTDX] = 1.0e7f;   // does not fit
        a_.params[nimbo::kSHOW] = 999999.5f; // the widest that fits
        a_.ptype = 3;
        nimbo::PNLBLK.row_world = 0.02f;
        nimbo::PNLBLK.cell_width = 0.01f;
        nimbo::PNLBLK.width = kWidth;
        nimbo::PNLBLK.height = kHeight;
    }
    PointPlace place_;
    ViewAnalysis a_;
    const std::string date_ = "12 UTC MON 16 JUN 2014";
};

TEST_F(Panels, SoundingPanelModelLayout) {
    const std::array<float, 6> thk{5640, 3010, 1450, 2630, 4190, 1560};
    nimbo::Recorder rec;
    nimbo::draw_sounding_panel(nimbo::sounding_panel_rows(place_, date_, a_, thk));
    // Each row's left line, then its right line where it has one.
    const std::vector<std::string> golden{
        "MODEL DATA NAMX 12 UTC MON 16 JUN 2014",
        "----------------------------------------------------------",
        "STATION ID :  KOUN /723570 - NORMAN",
        "LAT/LON:      35.50 / 97.50",
        "GRDX/GRDY:    24 /   11",
        "----------------------------------------------------------",
        "FRZLVL:         92.25 M AGL",
        "PRECIP TYPE: FRZNG RAIN",
        "PWATER:         42.25 CM",
        "1000-500 THKNS:    5640.00 M",
        "CONVT:          43.25 C",
        "1000-700 THKNS:    3010.00 M",
        "HSIZE:          45.25 CM",
        "1000-850 THKNS:    1450.00 M",
        "DENBUOY:        46.25 J/KG/HPA",
        " 700-500  THKNS:    2630.00 M",
        "-- MU PARCEL --",
        " 850-500  THKNS:    4190.00 M",
        "CAPE:      ********** J/KG",
        " 850-700  THKNS:    1560.00 M",
        "CIN:            32.25 J/KG",
        "DCAPE:          33.25 J/KG",
        "CAPE3Km:        38.25 J/KG",
        "CAPE6Km:        39.25 J/KG",
        "LIFTED:    ********** C",
        "KINDEX:         53.25 C",
        "TOTAL:          49.25 C",
        "CRSTOT:         50.25 C",
        "VERTOT:         51.25 C",
        "SHWLTR:     999999.50 C",
        "SWEATX:         52.25",
        "VVMAX:          47.25 M/S",
        "-- WIND --",
        "AVG DIR:        55.25 DEG",
        "AVG SPD:        56.25 M/S",
        "BRSHEAR:        64.25 M/S",
        "STORM MOTION (DIR/SPD):         65.25 /66.25 DEG/M/S",
        "STORM REL HELICITY:         85.25 M2/S2",
        "STORM REL HOLICITY:         87.25 M2/S2",
        "-- OTHER --",
        "BRN:            69.25",
        "EHI:            71.25",
        "VGP:            72.25",
        "SCP:            73.25",
        "STP:            75.25",
    };
    EXPECT_EQ(texts(rec), golden);
    // Left lines at R + 45 (the box's top row 550), the right ones two
    // characters after the longest left line beside them ("DENBUOY:" with
    // its unit, 30 characters): further right than R + 227, which the
    // lines without units leave; the first two text rows below the top.
    // The panel's 6-pixel characters would carry the right column past
    // this 800-pixel window's end: they are narrower, every line ends
    // inside it.
    const auto out = rec.named("IGrCharOut");
    ASSERT_EQ(out.size(), golden.size());
    const double advance = rec.named("WGrTextFont").at(0).args[2] * kWidth;
    EXPECT_LT(advance, 6);
    EXPECT_GT(advance, 4);
    EXPECT_EQ(px(out[0].args[0]), 500 + 45);
    EXPECT_NEAR(out[7].args[0] * kWidth, 500 + 45 + (30 + 2) * advance, 1);
    for (const auto& t : out)
        EXPECT_LE(t.args[0] * kWidth + advance * static_cast<double>(t.text.size()), kWidth)
            << t.text;
    EXPECT_NEAR(out[0].args[1], 1 - 2 * 0.02, 1e-6);
    EXPECT_NEAR(out[7].args[1], out[6].args[1], 1e-6);
}

// On a 1300 x 800 panel (8-pixel characters in 10-pixel text-row cells)
// every left line beside a right line ends before the right column.
TEST_F(Panels, LeftLinesEndBeforeTheRightColumn) {
    nimbo::open_window(nimbo::kMainWindow, 1300, 800);
    SETGRAPHICSPARMS();
    nimbo::SKWBLK.top = 750;
    nimbo::SKWBLK.right = 700;
    const auto rows = nimbo::sounding_panel_rows(place_, date_, a_, {});
    nimbo::Recorder rec;
    nimbo::draw_sounding_panel(rows);
    const auto font = rec.named("WGrTextFont");
    ASSERT_EQ(font.size(), 1u);
    const double advance = font[0].args[2] * 1300;
    const auto out = rec.named("IGrCharOut");
    std::size_t k = 0;
    for (const auto& row : rows) {
        const double left = out[k++].args[0] * 1300;
        if (row.right.empty()) continue;
        const double right = out[k++].args[0] * 1300;
        EXPECT_LE(left + advance * static_cast<double>(row.left.size()), right) << row.left;
    }
}

// On a panel of a four-panel page (650 x 400, the box's margins 10) the
// sounding and hodograph panels' lines end inside the drawing area, their
// characters narrower than on a whole window, where they would have run
// past its end and been cut; the sounding panel's right column still
// stands clear of the left lines beside it.
TEST_F(Panels, PanelLinesFitAFourPanelQuarter) {
    nimbo::open_window(nimbo::kMainWindow, 650, 400);
    SETGRAPHICSPARMS();
    nimbo::SKWBLK.left = nimbo::SKWBLK.bottom = 10;
    nimbo::SKWBLK.top = 390;
    nimbo::SKWBLK.right = 380;
    nimbo::HODBLK.X0 = nimbo::HODBLK.Y0 = 10;
    nimbo::HODBLK.Y1 = 390;
    nimbo::HODBLK.X1 = 380;
    nimbo::HODSTM = {210, 25, 225, 21.25f, 240, 18.75f};
    const auto rows =
        nimbo::sounding_panel_rows(place_, date_, a_, {5640, 3010, 1450, 2630, 4190, 1560});
    for (const bool hodograph : {false, true}) {
        SCOPED_TRACE(hodograph ? "hodograph" : "sounding");
        nimbo::Recorder rec;
        if (hodograph)
            nimbo::draw_hodograph_panel(nimbo::hodograph_panel_lines(place_, date_, a_));
        else
            nimbo::draw_sounding_panel(rows);
        const auto font = rec.named("WGrTextFont");
        ASSERT_EQ(font.size(), 1u);
        const double advance = font[0].args[2];
        EXPECT_LT(advance, (hodograph ? nimbo::PNLBLK.cell_width
                                      : nimbo::PNLBLK.char_width * nimbo::PNLBLK.sx) -
                               1e-6);
        const auto out = rec.named("IGrCharOut");
        ASSERT_GE(out.size(), 20u);
        for (const auto& t : out)
            EXPECT_LE(t.args[0] + advance * static_cast<double>(t.text.size()), 1.0) << t.text;
        if (hodograph) continue;
        std::size_t k = 0;
        for (const auto& row : rows) {
            const double left = out[k++].args[0];
            if (row.right.empty()) continue;
            const double right = out[k++].args[0];
            EXPECT_LE(left + advance * static_cast<double>(row.left.size()), right) << row.left;
        }
    }
}

TEST_F(Panels, PrecipitationWordsAndThicknesses) {
    for (const auto& [code, word] : std::vector<std::pair<int32_t, std::string>>{
             {1, "SNOW"}, {2, "SLEET"}, {3, "FRZNG RAIN"}, {4, "RAIN"}, {0, ""}, {5, ""}}) {
        a_.ptype = code;
        const auto rows = nimbo::sounding_panel_rows(place_, date_, a_, {});
        EXPECT_EQ(rows[6].right, "PRECIP TYPE:" + (word.empty() ? "" : " " + word)) << code;
    }
    // A profile without 1000 hPa: its three thicknesses are missing.
    nimbo::MandatoryHeights z{-9999, 1457, 3012, 5574};
    const auto thk = nimbo::thicknesses(z);
    EXPECT_EQ(thk, (std::array<float, 6>{-9999, -9999, -9999, 2562, 4117, 1555}));
    const auto rows = nimbo::sounding_panel_rows(place_, date_, a_, thk);
    EXPECT_EQ(rows[7].right, "1000-500 THKNS:          M");
    EXPECT_EQ(rows[10].right, " 700-500  THKNS:    2562.00 M");

    // A point near sea level (surface 1011.9 hPa), its model levels
    // interpolated to it a little off their pressures: 1000 hPa lies above
    // the ground, between the surface and the first level, and has its
    // thicknesses; a point whose ground lies above 1000 hPa has none.
    nimbo::PointSounding s;
    const float levels[][2] = {
        {1011.9f, 8}, {1000.02f, 108}, {850.1f, 1470}, {700, 3080}, {500, 5700}};
    for (const auto& l : levels) {
        s.pres[static_cast<std::size_t>(s.n)] = l[0];
        s.hght[static_cast<std::size_t>(s.n++)] = l[1];
    }
    const float z1000 = 8 + 100 * std::log(1011.9f / 1000) / std::log(1011.9f / 1000.02f);
    const float z850 = 1470 + 1610 * std::log(850.1f / 850) / std::log(850.1f / 700);
    const auto sea = nimbo::thicknesses(nimbo::mandatory_heights(s));
    EXPECT_NEAR(sea[0], 5700 - z1000, 0.01f);
    EXPECT_NEAR(sea[1], 3080 - z1000, 0.01f);
    EXPECT_NEAR(sea[2], z850 - z1000, 0.01f);
    const auto sea_rows = nimbo::sounding_panel_rows(place_, date_, a_, sea);
    EXPECT_EQ(sea_rows[7].right, "1000-500 THKNS: " + nimbo::fmt_f(5700 - z1000, 10, 2) + " M");
    s.pres[0] = 995;
    EXPECT_EQ(nimbo::thicknesses(nimbo::mandatory_heights(s))[0], -9999);
}

TEST_F(Panels, ObservedLayoutAndItsStationFallBack) {
    place_.file_name = nimbo::FixedText<25>("14061619");
    place_.observed = true;
    auto rows = nimbo::sounding_panel_rows(place_, date_, a_, {});
    EXPECT_EQ(rows[0].left, "OBS DATA   9       UTC MON 16 JUN 2014");
    EXPECT_EQ(rows[3].left, "LAT/LON:      35.50 /    -97.50"); // positive east
    EXPECT_EQ(rows[4].left, "GRDX/GRDY:");
    // A station the table does not know: the model layout.
    place_.station_found = false;
    rows = nimbo::sounding_panel_rows(place_, date_, a_, {});
    EXPECT_EQ(rows[0].left, "MODEL DATA NAMX 12 UTC MON 16 JUN 2014");
    EXPECT_EQ(rows[3].left, "LAT/LON:      35.50 / 97.50");
}

TEST_F(Panels, HodographPanelLinesMarkersAndColumn) {
    nimbo::HODSTM = {210, 25, 225, 21.25f, 240, 18.75f};
    a_.params[nimbo::kCorfidiSpd] = -9999;
    const auto lines = nimbo::hodograph_panel_lines(place_, date_, a_);
    std::vector<std::string> text;
    for (const auto& l : lines)
        text.push_back(l.text);
    const std::vector<std::string> golden{
        "MODEL DATA NAMX 12 UTC MON 16 JUN 2014",
        "----------------------------------------------------------",
        "STATION ID :  KOUN /723570 - NORMAN",
        "LAT/LON:      35.50 /97.50",
        "GRDX/GRDY:    24 /   11",
        "----------------------------------------------------------",
        "-- MU PARCEL --",
        "CAPE:      **********",
        "CIN:            32.25",
        "LIFTED:    **********",
        "KINDEX:         53.25",
        "TOTAL:          49.25",
        "CRSTOT:         50.25",
        "VERTOT:         51.25",
        "SHWLTR:     999999.50",
        "SWEATX:         52.25",
        "VVMAX:          47.25",
        "-- WIND (KNOTS) --", // every speed in the rings' knots
        "AVG DIR/SPD:      55.25 /109.27",
        "MEAN WIND DIR/SPD:     210.00 /25.00",
        "STORM MOTION 30/75 DIR/SPD:     240.00 /18.75",
        "STORM MOTION 15/85 DIR/SPD:     225.00 /21.25",
        "BUNKERS RM STORM MOTION (DIR/SPD):      65.25 /128.69",
        "BUNKERS LM STORM MOTION (DIR/SPD):      67.25 /132.58",
        "CORFIDI VECTOR (DIR/SPD):               89.25 /M",
        "RM STORM REL HELICITY:      85.25",
        "LM STORM REL HELICITY:      86.25",
        "RM STORM REL HOLICITY:      87.25",
        "LM STORM REL HOLICITY:      88.25",
        "-- OTHER --",
        "BRN:            69.25",
        "BRSHEAR KT:    124.81",
        "EHI:            71.25",
        "VGP:            72.25",
        "SCP:            73.25",
        "STP:            75.25", // each value once
    };
    EXPECT_EQ(text, golden);

    // Column by the box's top row; markers 0.01 left of lines 20 to 25, in
    // the middle of their text row.
    struct Case {
        int32_t y1, d;
    };
    for (const Case c : {Case{500, 20}, Case{501, 45}, Case{900, 45}, Case{901, 70}}) {
        nimbo::HODBLK.X1 = 400;
        nimbo::HODBLK.Y1 = c.y1;
        nimbo::Recorder rec;
        nimbo::draw_hodograph_panel(lines);
        const auto out = rec.named("IGrCharOut");
        ASSERT_EQ(out.size(), lines.size());
        EXPECT_EQ(px(out[0].args[0]), 400 + c.d) << c.y1;
        EXPECT_NEAR(out[0].args[1], 1 - 3 * 0.02, 1e-6);
        const auto marks = rec.named("IGrMarker");
        ASSERT_EQ(marks.size(), 6u);
        const int32_t numbers[] = {40, 28, 27, 31, 32, 39};
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(marks[k].args[2], numbers[k]);
            EXPECT_NEAR(marks[k].args[0], out[19 + k].args[0] - 0.01, 1e-6);
            EXPECT_NEAR(marks[k].args[1], out[19 + k].args[1] - 0.01, 1e-6);
        }
    }
}

TEST(PanelValues, SlotNumbersOfBothPanels) {
    // The profile analysis's own output k is argument position k + 41.
    EXPECT_EQ(nimbo::kLFTDX, 13 + 41);
    EXPECT_EQ(nimbo::kRightDir, 24 + 41);
    EXPECT_EQ(nimbo::kRightSpd, 25 + 41);
    EXPECT_EQ(nimbo::kHelRight, 44 + 41);
    EXPECT_EQ(nimbo::kHelRight2, 46 + 41);
}

} // namespace
