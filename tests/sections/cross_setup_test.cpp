// The cross-section mode on written data files: ends from pairs, stations,
// typed answers and XSCT.INF, the grid test, leaving the mode, and the
// executor's sampling of later lines along the section.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command/executor.h"
#include "command/followup.h"
#include "command/history.h"
#include "command/processor.h"
#include "command/records.h"
#include "command/sample_line_test.h"
#include "command/words.h"
#include "core/grid/gridstack.h"
#include "core/nav/kgds_words.h"
#include "gridfile/records.h"
#include "kit/menu_state.h"
#include "kit/runlog.h"
#include "maps/mapgeometry.h"
#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"
#include "sections/records.h"
#include "sections/section_file.h"
#include "sections/section_setup.h"
#include "setup/user_files.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "station_table.h"
#include "support/fixtures.h"
#include "support/grids.h"

using namespace nimbo;

namespace {

constexpr int32_t kChooseCross = 40109;

class CrossSetupTest : public nimbo::testing::SampleLineTest {
  protected:
    // The sample folder (levels 1000, 850, 700, 500, 300, 250 hPa) and a
    // station table of two stations.
    void SetUp() override {
        SampleLineTest::SetUp();
        nimbo::testing::write_two_stations(folder_);
    }

    // TEMP = 3 i + 7 j + level number (kelvin; read in Celsius) on the
    // sample's Lambert grid (or the one given): linear in the grid position
    // at every level.
    void open_linear_file(const Kgds& kgds = {3, 90, 60, 12190, 226541, 8, 265000, 81271, 81271, 0,
                                              64, 25000, 25000},
                          const std::vector<const char*>& levels = {"1000", " 850", " 700", " 500",
                                                                    " 300", " 250"}) {
        pgdwriter::FileSpec s;
        s.model = pgdwriter::kSampleModel;
        s.kgds = kgds;
        for (int16_t hour : {0, 12}) { // the opener looks for the latitudes at hour 0
            int level = 0;
            for (const char* code : levels) {
                pgdwriter::Field f;
                f.param = "TEMP";
                f.level = code;
                f.hour = hour;
                ++level;
                for (int j = 1; j <= kgds[kgds::kNy]; ++j)
                    for (int i = 1; i <= kgds[kgds::kNx]; ++i)
                        f.values.push_back(static_cast<float>(3 * i + 7 * j + level));
                s.fields.push_back(f);
            }
        }
        SPCBLK.LVL = " 500";
        SPCBLK.IFHR = 12;
        const std::string name = kgds[kgds::kProjection] == 0 ? "LINLL.PGD" : "LIN.PGD";
        const auto written = pgdwriter::write_pgd2(folder_.path() / "DATA" / name, s);
        ASSERT_TRUE(written.ok) << written.error;
        ASSERT_EQ(run(("OPEN " + name).c_str()), kNoFailure);
        ASSERT_TRUE(WRKNAM.data_open);
    }

    // The set-up called as the executor calls it.
    SectionStatus setup(const char* text) {
        std::vector<C10> words(50);
        std::vector<char> delims(50, ' ');
        int32_t count = 0;
        CONVSTRG2CMD(C555(text), words, delims, count);
        int32_t nx = GRDSTK.nx, ny = GRDSTK.ny;
        SectionStatus status = SectionStatus::from_number(-1);
        CRSSCTNSETUP(words, delims, 50, words, delims, GRDSTK, nx, ny, sizes, status);
        return status;
    }

    SctSiz sizes;
};

} // namespace

// A diagonal section through a field linear in x and y, on the Lambert
// sample and on the latitude/longitude grid (39 N to 58 N): every point
// and level sampled by the executor is the field's exact value at the point.
TEST_F(CrossSetupTest, ALaterLineIsSampledExactlyAlongTheSection) {
    struct Case {
        Kgds grid;
        const char* line;
        float lat1, lon1, lat2, lon2; // the nudged ends
    };
    Kgds lambert{3, 90, 60, 12190, 226541, 8, 265000, 81271, 81271, 0, 64, 25000, 25000};
    for (const Case& c : {Case{lambert, "XSCT 25 125 35 105", 24.99f, 125.01f, 35.01f, 104.99f},
                          Case{nimbo::testing::latlon_test_grid(), "XSCT 42 125 55 105", 41.99f,
                               125.01f, 55.01f, 104.99f}}) {
        SCOPED_TRACE(c.line);
        open_linear_file(c.grid);
        ASSERT_EQ(run(c.line), kNoFailure);
        ASSERT_EQ(MODBLK.xsect_size, 6);
        ASSERT_TRUE(MODBLK.xsect);
        EXPECT_NEAR(MODBLK.xsect_left_lat, c.lat1, 1e-4);
        EXPECT_NEAR(MODBLK.xsect_left_lon, c.lon1, 1e-4);
        EXPECT_NEAR(MODBLK.xsect_right_lat, c.lat2, 1e-4);
        EXPECT_NEAR(MODBLK.xsect_right_lon, c.lon2, 1e-4);
        const SctSiz& z = EXCBLK.section_sizes;
        ASSERT_GT(z.points, 2);
        EXPECT_EQ(z.rows, 7);

        ASSERT_EQ(run("TEMP"), kNoFailure);
        EXPECT_EQ(EXCBLK.sampled, 1);
        const auto u = SCTARR.component(0);
        const int off = std::max(0, (z.row_length - z.points) / 2);
        const maps::GridPos a = maps::to_grid(c.lat1, c.lon1), b = maps::to_grid(c.lat2, c.lon2);
        const float i1 = a.x, j1 = a.y, i2 = b.x, j2 = b.y;
        for (int level = 1; level <= 6; ++level)
            for (int k = 1; k <= z.points; ++k) {
                const float t = static_cast<float>(k - 1) / static_cast<float>(z.points - 1);
                const float expected =
                    3 * (i1 + t * (i2 - i1)) + 7 * (j1 + t * (j2 - j1)) + level - 273.16f;
                EXPECT_NEAR(u[static_cast<std::size_t>(level * z.row_length + off + k)], expected,
                            2e-3)
                    << "level " << level << " point " << k;
            }
        // Nothing is written left of the first point or into row 0.
        EXPECT_GT(u[static_cast<std::size_t>(z.row_length + off)], 1e25f);
        EXPECT_GT(u[static_cast<std::size_t>(off + 1)], 1e25f);
        nimbo::ignore_status(run("PLAN"));
    }
}

// A file with more levels than the preset six: the section takes every
// one of them between the preset's bottom and top (1000 and 250 hPa).
TEST_F(CrossSetupTest, TheSectionTakesEveryLevelOfTheFileInThePresetRange) {
    open_linear_file({3, 90, 60, 12190, 226541, 8, 265000, 81271, 81271, 0, 64, 25000, 25000},
                     {"1000", " 950", " 900", " 850", " 800", " 750", " 700", " 600", " 500",
                      " 400", " 300", " 250", " 200", " 100"});
    ASSERT_EQ(run("XSCT 25 125 35 105"), kNoFailure);
    EXPECT_EQ(MODBLK.xsect_size, 12);
    const SctSiz& z = EXCBLK.section_sizes;
    EXPECT_EQ(z.rows, 13);
    ASSERT_EQ(run("TEMP"), kNoFailure);
    // Row k holds the file's k-th level (TEMP rises by 1 K a level).
    const auto u = SCTARR.component(0);
    const int off = std::max(0, (z.row_length - z.points) / 2);
    for (int level = 2; level <= 12; ++level)
        EXPECT_NEAR(u[static_cast<std::size_t>(level * z.row_length + off + 1)] -
                        u[static_cast<std::size_t>((level - 1) * z.row_length + off + 1)],
                    1.0f, 2e-3)
            << level;
    nimbo::ignore_status(run("PLAN"));
}

// XSCT.INF keeps the entered ends; CROS in a later line rebuilds the same
// points from it; "9999" leaves the cross display.
TEST_F(CrossSetupTest, TheLastSectionIsRebuiltFromItsRecordAndLeftWith9999) {
    open_linear_file();
    ASSERT_EQ(setup("XSCT 25 125 35 105"), kNoFailure);
    SectionRecord r;
    ASSERT_EQ(read_section_record("XSCT.INF", r), 3);
    EXPECT_EQ(r.lat1, 25.0f);
    EXPECT_EQ(r.lon1, 125.0f);
    EXPECT_EQ(r.lat2, 35.0f);
    EXPECT_EQ(r.lon2, 105.0f);
    EXPECT_EQ(r.level_source, 1);
    EXPECT_EQ(r.levels, 6);
    const SctPts first = SCTPTS;
    const SctSiz first_sizes = sizes;

    ASSERT_EQ(run("PLAN"), kNoFailure);
    SCTPTS = {};
    EXPECT_EQ(setup("CROS"), kSectionReestablished);
    EXPECT_EQ(sizes.points, first_sizes.points);
    EXPECT_EQ(sizes.row_length, first_sizes.row_length);
    for (int k = 0; k < sizes.points; ++k) {
        EXPECT_FLOAT_EQ(SCTPTS.x[k], first.x[k]) << k;
        EXPECT_FLOAT_EQ(SCTPTS.y[k], first.y[k]) << k;
    }
    EXPECT_EQ(PNLBLK.picture_kind, 'X');
    EXPECT_NEAR(MODBLK.xsect_left_lat, 24.99f, 1e-4);

    EXPECT_EQ(setup("XSCT 9999"), kSectionNotDefined);
    EXPECT_EQ(MODBLK.xsect_size, 1);
    EXPECT_FALSE(MODBLK.xsect_defined);
    EXPECT_EQ(MODBLK.xsect_length, -9999.0f);
    EXPECT_EQ(WMenuGetState(kChooseCross, kItemEnabled), 0);
}

TEST_F(CrossSetupTest, CrosBeforeAnySectionIsAnError) {
    open_linear_file();
    WMenuSetState(kChooseCross, kItemEnabled, 1);
    EXPECT_EQ(setup("CROS"), kSectionNotDefined);
    EXPECT_TRUE(runlog::captured_contains("Error: CAN NOT SWITCH TO CROSS MODE - "));
    EXPECT_TRUE(runlog::captured_contains("CROSS SECTION NOT DEFINED"));
    EXPECT_EQ(WMenuGetState(kChooseCross, kItemEnabled), 0);
    EXPECT_FALSE(MODBLK.xsect);
}

// The grid test: point 1 off and point 2 on is accepted; both off (a far
// western end included) asks again, and a blank answer ends with kSectionNotDefined.
TEST_F(CrossSetupTest, EndsOffTheGrid) {
    open_linear_file();
    EXPECT_EQ(setup("XSCT 10 120 30 110"), kNoFailure);
    EXPECT_TRUE(runlog::captured_contains("CSS: 1 POINT IS OFF THE GRID"));
    EXPECT_FALSE(runlog::captured_contains("CSS: 2 POINTS ARE OFF THE GRID"));

    // 150 W lies west of the grid: a negative column, never on the grid.
    script_followup_answer("");
    EXPECT_EQ(setup("XSCT 30 150 35 145"), kSectionNotDefined);
    EXPECT_TRUE(runlog::captured_contains("CSS: 2 POINTS ARE OFF THE GRID"));
    EXPECT_TRUE(runlog::captured_contains("Input XSCT left, right lat/lon"));
    EXPECT_FALSE(MODBLK.xsect_defined);

    // A typed answer after the refusal is taken.
    script_followup_answer("30 120 35 110");
    EXPECT_EQ(setup("XSCT 30 150 35 145"), kNoFailure);
    EXPECT_NEAR(MODBLK.xsect_left_lon, 120.01f, 1e-4);
}

// The latitude/longitude grid's rows start at 39 N: 25 N is row -13,
// fourteen rows south of the first, and 30 N row -8; both ends are off.
TEST_F(CrossSetupTest, LatitudeLongitudeRowsCountFrom39North) {
    open_linear_file(nimbo::testing::latlon_test_grid());
    EXPECT_FLOAT_EQ(maps::to_grid(25, 125).y, -13.0f);
    EXPECT_FLOAT_EQ(maps::to_grid(25, 125).x, 6.0f);
    EXPECT_FLOAT_EQ(maps::to_grid(58, 101).y, 20.0f);
    script_followup_answer("");
    EXPECT_EQ(setup("XSCT 25 125 30 120"), kSectionNotDefined);
}

TEST_F(CrossSetupTest, UnusableInput) {
    open_linear_file();
    struct Case {
        const char* line;
        const char* answer; // nullptr: no prompt expected
    };
    // Unreadable numbers and a blank answer; a latitude above 90; identical
    // ends; ends a tenth of a grid length apart.
    const Case cases[] = {{"XSCT 40 ABC", ""},
                          {"XSCT 95 100 30 110", nullptr},
                          {"XSCT 30 110 30 110", nullptr},
                          {"XSCT 30 110 30.05 110.05", nullptr}};
    for (const Case& c : cases) {
        MODBLK.xsect_defined = false;
        clear_followup_script();
        if (c.answer) script_followup_answer(c.answer);
        EXPECT_EQ(setup(c.line), kSectionNotDefined) << c.line;
        EXPECT_FALSE(MODBLK.xsect_defined) << c.line;
    }
}

TEST_F(CrossSetupTest, StationsGiveTheEndsAndTheStationWords) {
    open_linear_file();
    ASSERT_EQ(setup("XSTN OMA DEN"), kNoFailure);
    EXPECT_NEAR(MODBLK.xsect_left_lat, 41.31f, 1e-4);
    EXPECT_NEAR(MODBLK.xsect_left_lon, 95.89f, 1e-4); // 95.90 + 0.01 - 0.02
    EXPECT_EQ(CNTBLK.left_station, "OMA");
    EXPECT_EQ(CNTBLK.right_station, "DEN");
    SectionRecord r;
    ASSERT_EQ(read_section_record("XSCT.INF", r), 3);
    EXPECT_EQ(r.left_station, "OMA");
    EXPECT_EQ(r.right_station, "DEN");

    // A typed answer naming one unknown station fails on the first attempt.
    script_followup_answer("OMA XXXX");
    EXPECT_EQ(setup("XSTN"), kSectionNotDefined);
    EXPECT_TRUE(runlog::captured_contains("Input LEFT/RIGHT 4 letter station id's"));
}

// The level words: ALVL takes the open file's levels, XLVL a level file,
// ULVL the preset list back; the level axis follows the word.
TEST_F(CrossSetupTest, LevelWordsChooseTheAxis) {
    open_linear_file();
    folder_.write("USER/ABCD.LVL", " 3 850 700 500\n");
    struct Case {
        const char* before;
        const char* word;
        int16_t source, levels;
    };
    const Case cases[] = {{"ALVL", "XSCT", 2, 6},
                          {"XLVL ABCD", "XSCT", 10, 3},
                          {"ULVL", "XSCI", 3, 17},
                          {"ULVL", "XSCH", 4, 12}};
    for (const Case& c : cases) {
        nimbo::ignore_status(run(c.before));
        const std::string line = std::string(c.word) + " 25 125 35 105";
        ASSERT_EQ(setup(line.c_str()), kNoFailure) << c.before << " " << c.word;
        EXPECT_EQ(LVLBLK.LVLSRC, c.source) << c.before << " " << c.word;
        EXPECT_EQ(MODBLK.xsect_size, c.levels) << c.before << " " << c.word;
        EXPECT_EQ(sizes.rows, c.levels + 1) << c.before << " " << c.word;
        EXPECT_FALSE(MODBLK.all_levels);
    }
}
