#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "gridfile/records.h"
#include "kit/menu_ids.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/mapgeometry.h"
#include "sections/records.h"
#include "shell/records.h"
#include "soundingviews/leave_section.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/tephigram_geometry.h"
#include "support/label_checks.h"
#include "view_fixture.h"

namespace {

namespace pw = nimbo::pgdwriter;
using nimbo::SKWBLK;
using nimbo::TPHBLK;
using nimbo::testing::oax_report;
using nimbo::testing::standard_height;
using Atmosphere = nimbo::testing::AnalyticSounding;

class TephigramView : public nimbo::testing::SoundingViews {
  protected:
    // The texts drawn as level marks ("--" and a letter), each with its
    // pixel column.
    static std::vector<std::pair<std::string, int32_t>> marks(const nimbo::Recorder& r) {
        std::vector<std::pair<std::string, int32_t>> out;
        for (const auto& c : r.named("IGrCharOut"))
            if (c.text.size() > 2 && c.text.rfind("--", 0) == 0 && c.text[2] != ' ' &&
                c.text[2] != '-')
                out.emplace_back(c.text, px(c.args[0]));
        return out;
    }
    // Pixel of a temperature (K) at a pressure on the tephigram.
    static std::pair<int32_t, int32_t> pixel(float kelvin, float p) {
        int32_t ix = 0, iy = 0;
        EXPECT_TRUE(XYCM2PIX(XTEPH(kelvin, p), YTEPH(kelvin, p), ix, iy));
        return {ix, iy};
    }
};

constexpr const char* kPoint = "TEPH LAT35.50N LON97.50W";

TEST_F(TephigramView, DiagramMarksWindsAndPanelOfAModelProfile) {
    open();
    nimbo::Recorder rec;
    ASSERT_EQ(tephigram(kPoint), nimbo::kNoFailure);
    // The box of an 800 x 600 panel, the diagram kind and the range.
    expect_panel_box();
    EXPECT_EQ(SKWBLK.kind, 0);
    EXPECT_EQ(TPHBLK.left_bound, 233.16f);
    EXPECT_EQ(TPHBLK.right_bound, 318.16f);
    EXPECT_FLOAT_EQ(TPHBLK.xmin, XTEPH(233.16f, 1000));
    EXPECT_EQ(nimbo::SNDBLK.count, 10);

    // The marks in order, ending 30 pixels left of the box's right edge
    // and apart; no tropopause on a model profile.
    std::vector<std::string> names;
    for (const auto& [text, column] : marks(rec))
        names.push_back(text);
    const std::vector<std::string> expected{"--MULPL ", "--MULCL ", "--MULFC ", "--MUEQL ",
                                            "--MUCTOP", "--WBZ",    "--FRZLVL"};
    EXPECT_EQ(names, expected);
    // No two of the diagram's labels, marks and wind symbols meet.
    nimbo::testing::expect_labels_clear(nimbo::LABEL_BOARD);
    expect_marks_apart(rec);
    // The lifted level's mark on the row of its isobar at the right edge,
    // or above it where the box's bottom and the row of temperature labels
    // on it leave no room.
    for (const auto& c : rec.named("IGrCharOut"))
        if (c.text == "--MULPL ") {
            int32_t row = 0;
            ASSERT_TRUE(nimbo::tephigram_edge_row(nimbo::SNDBLK.levels[0][0], row));
            EXPECT_GE(py(c.args[1]), row);
            EXPECT_LE(py(c.args[1]), std::max(row, 50 + 2 * 30));
        }
    // One barb per level.
    EXPECT_GE(rec.named("IGrLineTo").size(), 10u);

    // The panel: the model head and the fields.
    const nimbo::maps::GridPos g = nimbo::maps::to_grid(35.5f, 97.5f);
    ASSERT_EQ(drawn_with(rec, "MODEL DATA TSTA ").size(), 1u);
    EXPECT_TRUE(drew(rec, "STATION ID :  N/A  /N/A    - STATION NOT FOUND"));
    EXPECT_TRUE(drew(rec, "LAT/LON:      35.50 /97.50"));
    EXPECT_TRUE(drew(rec, "GRDX/GRDY" + nimbo::fmt_i(static_cast<int32_t>(g.x), 5) + " /" +
                              nimbo::fmt_i(static_cast<int32_t>(g.y), 5)));
    EXPECT_TRUE(drew(rec, "1000-500 THKNS: " +
                              nimbo::fmt_f(standard_height(500) - standard_height(1000), 10, 2) +
                              " M"));
    EXPECT_TRUE(drew(rec, " 850-700  THKNS: " +
                              nimbo::fmt_f(standard_height(700) - standard_height(850), 10, 2) +
                              " M"));
    // The storm motion's "/" right after the direction's field, the speed's
    // field after it, then the units.
    const auto motion = drawn_with(rec, "STORM MOTION (DIR/SPD):");
    ASSERT_EQ(motion.size(), 1u);
    ASSERT_EQ(motion[0].size(), 56u) << motion[0];
    EXPECT_EQ(motion[0].substr(48), " DEG/M/S");
    EXPECT_EQ(motion[0].substr(23, 4), "    ");
    EXPECT_EQ(motion[0][37], '/') << motion[0];
    EXPECT_NE(motion[0][36], ' ') << motion[0];
    EXPECT_NE(motion[0][47], ' ') << motion[0];
    // Its first line three rows below the top (no text band measured here).
    for (const auto& c : rec.named("IGrCharOut")) {
        if (c.text.rfind("MODEL DATA", 0) == 0) {
            EXPECT_NEAR(c.args[1], 1 - 3 * 0.02, 1e-6);
        }
    }

    // Pixels: the border on the box's edge, the temperature trace at its
    // 500 hPa point.
    const int32_t border = nimbo::sounding_rgb(nimbo::SoundingColour::border);
    EXPECT_EQ(colour_at(50, 300), border);
    EXPECT_EQ(colour_at(300, 550), border);
    const auto [ix, iy] = pixel(Atmosphere{}.kelvin(500) + 0.01f, 500);
    EXPECT_TRUE(
        near_colour(ix, iy, nimbo::sounding_rgb(nimbo::SoundingColour::temperature_plot), 2))
        << ix << "," << iy;

    // The mixed-layer parcel names its marks.
    nimbo::Recorder ml;
    ASSERT_EQ(tephigram("TEPH LAT35.50N LON97.50W MLSI"), nimbo::kNoFailure);
    EXPECT_EQ(nimbo::PCLBLK.parcel, 2);
    ASSERT_FALSE(marks(ml).empty());
    EXPECT_EQ(marks(ml)[0].first, "--MLLPL ");
}

TEST_F(TephigramView, MessagesEndTheViewWithoutDrawing) {
    open();
    std::filesystem::remove(folder_.path() / "DATA/STNID.DAT"); // no station table
    struct Case {
        const char* line;
        const char* message;
        nimbo::PointViewStatus status;
        bool pause; // the messages about the line pause a second
    };
    for (const Case& c : {
             Case{"TEPH", "MISSING PROPER STATION COMMAND", kHanded, true},
             Case{"TEPHX", "TEPH - NO LOCATION INFORMATION ENTERED", kHanded, true},
             Case{"TEPH STID BW", "UNABLE TO LOCATE 3-LETTER STATION ID", kHanded, true},
             Case{"TEPH STIDKOAX", " ---- STATION NOT FOUND - TRY AGAIN  ----  ",
                  nimbo::kPointStationUnknown, false},
             Case{"TEPH LAT35.50N LON80.50W",
                  " ---- GRID POINT NOT FOUND - GRID LOCATION OFF GRID ----  ",
                  nimbo::kPointOffGrid, false},
         }) {
        nimbo::runlog::clear_captured();
        nimbo::Recorder rec;
        const auto slept = clock_.slept();
        EXPECT_EQ(tephigram(c.line), c.status) << c.line;
        EXPECT_EQ(clock_.slept() > slept, c.pause) << c.line;
        EXPECT_TRUE(rec.named("IGrPolyLine").empty() && rec.named("IGrLineTo").empty()) << c.line;
        std::string row(c.message);
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_TRUE(drew(rec, row)) << c.line; // text row 2
        EXPECT_TRUE(nimbo::runlog::captured_contains(c.message)) << c.line;
    }
}

TEST_F(TephigramView, PanelColumnsFollowTheBoxTop) {
    open();
    for (const auto& [height, offset] :
         std::vector<std::pair<int32_t, int32_t>>{{950, 75}, {951, 100}}) {
        nimbo::open_window(nimbo::kMainWindow, 1400, height);
        nimbo::PNLBLK.width = 1400;
        nimbo::PNLBLK.height = height;
        nimbo::Recorder rec;
        ASSERT_EQ(tephigram(kPoint), nimbo::kNoFailure) << height;
        ASSERT_EQ(SKWBLK.top, height - 50);
        float x = 0, y = 0;
        IGrUnitsFromPixels(static_cast<float>(SKWBLK.right - 30 + offset), 0, x, y);
        bool found = false;
        for (const auto& c : rec.named("IGrCharOut"))
            if (c.text.rfind("MODEL DATA", 0) == 0) {
                EXPECT_NEAR(c.args[0], x, 1e-6) << height;
                found = true;
            }
        EXPECT_TRUE(found) << height;
    }
}

TEST_F(TephigramView, LeavesASectionDisplayFirst) {
    open();
    nimbo::ModBlk& m = nimbo::MODBLK;
    m.xsect = true;
    m.plan = false;
    m.display_kind = 2;
    m.xsect_size = 19;
    // The level before the section, as the level words keep it.
    nimbo::FHRBLK.display_level = nimbo::C4(" 500");
    nimbo::SPCBLK.LVL = nimbo::C4("PV20");
    nimbo::PNLBLK.view = 'X';
    WMenuSetState(nimbo::button_id::kCross, nimbo::kItemChecked, 1);
    ASSERT_EQ(tephigram(kPoint), nimbo::kNoFailure);
    EXPECT_TRUE(m.plan && !m.xsect);
    EXPECT_EQ(m.xsect_size, 1);
    EXPECT_EQ(nimbo::PNLBLK.view, 'M');
    EXPECT_EQ(nimbo::SPCBLK.LVL, nimbo::C4(" 500"));
    EXPECT_EQ(WMenuGetState(nimbo::button_id::kPlan, nimbo::kItemChecked), 1);
    EXPECT_EQ(WMenuGetState(nimbo::button_id::kCross, nimbo::kItemChecked), 0);
    EXPECT_EQ(nimbo::SNDBLK.count, 10); // and the profile collected after
}

TEST_F(TephigramView, ObservedSoundingOfTheTestReport) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    open();
    observe_test_report();
    {
        // No observation file: said in the log, nothing created, the bare
        // diagram and the panel drawn.
        nimbo::runlog::clear_captured();
        nimbo::Recorder bare;
        ASSERT_EQ(tephigram("TEPH STIDKOAX"), nimbo::kNoFailure);
        EXPECT_TRUE(nimbo::runlog::captured_contains("OBSERVATION FILE NOT FOUND"));
        EXPECT_FALSE(std::filesystem::exists(report_file()));
        EXPECT_FALSE(bare.named("IGrPolyLine").empty());
        EXPECT_EQ(drawn_with(bare, "OBS DATA").size(), 1u);
    }
    pw::ObsFile f = oax_report();
    // A tropopause inside the diagram (at 265 hPa, under its top).
    f.stations[0].parts[0].levels.push_back({16, {265, 10100, -48, -58, 250, 40}});
    std::string error;
    ASSERT_TRUE(pw::write_obs(report_file(), pw::obs_lines(f), error)) << error;
    write_test_station();

    nimbo::Recorder rec;
    ASSERT_EQ(tephigram("TEPH STIDKOAX"), nimbo::kNoFailure);
    ASSERT_EQ(drawn_with(rec, "OBS DATA").size(), 1u);
    EXPECT_EQ(drawn_with(rec, "OBS DATA").front().substr(0, 18), "OBS DATA   9      ");
    EXPECT_TRUE(drew(rec, "STATION ID :  KOAX /725580 - OMAHA/VALLEY"));
    EXPECT_TRUE(drew(rec, "LAT/LON:      41.32 /    -96.37")); // positive east
    EXPECT_TRUE(drew(rec, "GRDX/GRDY:"));
    // The thicknesses of the report's heights; 1000 hPa lies below ground.
    EXPECT_TRUE(drew(rec, " 850-500  THKNS:    4360.00 M"));
    EXPECT_TRUE(drew(rec, " 700-500  THKNS:    2702.00 M"));
    EXPECT_TRUE(drew(rec, "1000-500 THKNS:          M"));
    // The tropopause of the report is marked; the equilibrium level, above
    // the diagram's top, is not (no mark crosses the frame).
    int32_t trop = 0;
    for (const auto& [text, column] : marks(rec))
        trop += text == "--TROP";
    EXPECT_EQ(trop, 1);
    expect_marks_apart(rec);
    EXPECT_EQ(nimbo::SNDBLK.levels[0][0], 965); // the surface first

    // A station the file does not hold.
    nimbo::Recorder none;
    EXPECT_EQ(tephigram("TEPH STIDKDDC"), nimbo::kPointStationUnknown);
    EXPECT_TRUE(none.named("IGrPolyLine").empty());
}

} // namespace
