// The time-section mode on written data files: the hour and level axes,
// the point and its window, TSCT.INF and TIME, the built-in set-up lines
// and the picture they leave, and later lines sampled at every hour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command/draw_routes.h"
#include "command/executor.h"
#include "command/followup.h"
#include "command/records.h"
#include "command/sample_line_test.h"
#include "command/words.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/grid/interp_point.h"
#include "core/nav/records.h"
#include "graphics/label_layout.h"
#include "gridfile/records.h"
#include "kit/image.h"
#include "kit/menu_state.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/keeping.h"
#include "maps/mapgeometry.h"
#include "sections/cross_lines.h"
#include "sections/records.h"
#include "sections/section_file.h"
#include "sections/section_hours.h"
#include "sections/section_levels.h"
#include "sections/section_setup.h"
#include "shell/records.h"
#include "sounding/records.h"
#include "support/fixtures.h"
#include "support/hourly_file.h"
#include "support/label_checks.h"

using namespace nimbo;
namespace fs = std::filesystem;

namespace {

constexpr int32_t kChooseTime = 40110;
using nimbo::testing::every;
using nimbo::testing::hour_record;

// A list file of 4-byte records (CURRLEV.DSP, CURRTIM.DSP).
void write_list(const char* name, const std::vector<std::string>& records) {
    std::ofstream out(resolve(name), std::ios::binary | std::ios::trunc);
    for (const std::string& r : records)
        out << C4(r).view();
}

class TimeSectionTest : public nimbo::testing::SampleLineTest {
  protected:
    void TearDown() override { draw_routes() = DrawRoutes::standard(); }

    // USER\INITGRID.SPC with twelve levels and the given preset hours.
    void write_preset(const std::vector<int16_t>& hours, int tinc) {
        folder_.write("USER/INITGRID.SPC", nimbo::testing::hourly_preset(hours, tinc));
    }

    // The hourly file, opened at 500 hPa and hour 12, with the preset
    // hours 0, 6, ..., 48.
    void open_hourly_file() {
        write_preset(every(0, 48, 6), 1);
        SPCBLK.LVL = FHRBLK.display_level = " 500";
        SPCBLK.IFHR = PCLBLK.display_hour = 12;
        const auto written =
            nimbo::testing::write_hourly_file(folder_.path() / "DATA" / "HOURLY.PGD");
        ASSERT_TRUE(written.ok) << written.error;
        ASSERT_EQ(run("OPEN HOURLY.PGD"), kNoFailure);
        ASSERT_TRUE(WRKNAM.data_open);
    }

    // The analytic temperature (Celsius) at a full-grid position.
    static float analytic(maps::GridPos g, int level, int hour) {
        return 3 * g.x + 7 * g.y + static_cast<float>(level) + 0.5f * static_cast<float>(hour) -
               273.16f;
    }

    // The set-up called as the executor calls it.
    SectionStatus setup(const char* text) {
        std::vector<C10> words(50);
        std::vector<char> delims(50, ' ');
        int32_t count = 0;
        CONVSTRG2CMD(C555(text), words, delims, count);
        int32_t nx = GRDSTK.nx, ny = GRDSTK.ny;
        SectionStatus status = SectionStatus::from_number(-1);
        TIMSCTNSETUP(words, delims, 50, words, delims, GRDSTK, nx, ny, sizes, status);
        return status;
    }

    std::vector<int16_t> section_hours() const {
        return {FHRBLK.TIM.begin(), FHRBLK.TIM.begin() + FHRBLK.NTIM};
    }

    SctSiz sizes;
};

} // namespace

// The hour axis from each source, made regular; long lists fit the section.
TEST_F(TimeSectionTest, HourLists) {
    struct Case {
        const char* name;
        std::vector<int16_t> preset;
        int tinc;
        int16_t source;
        std::vector<int16_t> file; // CURRTIM.DSP (source 2)
        int levels;
        std::vector<int16_t> expected;
        int16_t step; // TINC afterwards
    };
    const Case cases[] = {
        {"preset ascending", every(0, 48, 6), 1, 1, {}, 12, every(0, 48, 6), 0},
        {"preset descending keeps 0", every(48, 0, -6), 1, 1, {}, 12, every(48, 0, -6), 0},
        {"every other preset hour", every(0, 48, 6), 2, 1, {}, 12, every(0, 48, 12), 0},
        {"file hours to 120", every(0, 48, 6), 1, 2, every(0, 120, 3), 12, every(120, 0, -6), 6},
        {"file hours to 84", every(0, 48, 6), 1, 2, every(0, 84, 3), 12, every(84, 0, -2), 2},
        {"file hours to 84, 10 levels", every(0, 48, 6), 1, 2, every(0, 84, 3), 10,
         every(84, 0, -3), 3},
        {"file hours to 384", every(0, 48, 6), 1, 2, every(0, 384, 3), 12, every(384, 0, -12), 12},
        {"equal first hours", {6, 6, 6}, 1, 1, {}, 12, {6}, 0},
        {"one hour", {12}, 1, 1, {}, 12, {12}, 0},
        // A preset that stops short of the file's hours gives way to them,
        // at a step that divides the preset's as a run from hour 0 has it.
        {"preset short of the file", every(0, 24, 6), 1, 1, {12, 24, 36}, 6, every(12, 36, 6), 0},
        {"preset by 12 short of the file", every(0, 24, 12), 1, 1, {12, 24, 36}, 6,
         every(12, 36, 12), 0},
        {"descending preset short of the file",
         every(24, 0, -6),
         1,
         1,
         {36, 24, 12},
         6,
         every(36, 12, -6),
         0},
        // One that runs past them would leave columns without data at
        // the frame's ends: it gives way too.
        {"preset past the file", every(0, 48, 6), 1, 1, {12, 24, 36}, 6, every(12, 36, 6), 0},
        {"preset past a run of two hours", every(0, 24, 6), 1, 1, {0, 12}, 6, every(0, 12, 6), 0},
        {"preset of the file's span", every(0, 24, 6), 1, 1, {0, 12, 24}, 6, every(0, 24, 6), 0},
        {"two hours a step apart", every(0, 24, 6), 1, 1, {72, 78}, 6, every(72, 78, 3), 0},
        {"file past the preset, uneven",
         every(0, 24, 6),
         1,
         1,
         {0, 3, 6, 12, 120},
         12,
         every(0, 120, 3),
         0},
    };
    for (const Case& c : cases) {
        write_preset(c.preset, c.tinc);
        std::vector<std::string> file;
        for (int16_t h : c.file)
            file.push_back(fmt_i(h, 4));
        write_list("CURRTIM.DSP", file);
        FHRBLK.HRSSRC = c.source;
        ASSERT_EQ(build_section_hours(C4(), c.levels), SectionHours::kBuilt) << c.name;
        EXPECT_EQ(section_hours(), c.expected) << c.name;
        EXPECT_EQ(FHRBLK.TINC, c.step) << c.name;
    }
    EXPECT_TRUE(runlog::captured_contains("STEP WIDENED TO 12"));

    // A step that does not reach the last hour exactly still ends on it.
    const RegularHours r = regular_hours(every(390, 0, -3), 2, 12);
    ASSERT_LE(r.hours.size(), 50u);
    EXPECT_EQ(r.hours.front(), 390);
    EXPECT_EQ(r.hours.back(), 0);
    EXPECT_EQ(r.step, 12);

    // The hour file of THRS, and CURRTIM.DSP missing or unreadable.
    folder_.write("USER/ABCD.HRS", hour_record({12, 24, 36}, 1) + "\n");
    FHRBLK.HRSSRC = 10;
    ASSERT_EQ(build_section_hours(C4("ABCD"), 12), SectionHours::kBuilt);
    EXPECT_EQ(section_hours(), (std::vector<int16_t>{12, 24, 36}));
    FHRBLK.HRSSRC = 2;
    write_list("CURRTIM.DSP", {"  12", "ABCD"});
    EXPECT_EQ(build_section_hours(C4(), 12), SectionHours::kNoFileHours);
    EXPECT_TRUE(runlog::captured_contains(" ****ERROR READING PARMETERS FROM CURRTIM.DSP"));
    fs::remove(resolve("CURRTIM.DSP"));
    EXPECT_EQ(build_section_hours(C4(), 12), SectionHours::kNoFileHours);
}

// The file's levels reach up to 30 hPa in a time section; more than 19
// become the fixed list; the height list.
TEST_F(TimeSectionTest, LevelLists) {
    std::vector<std::string> many;
    for (int p = 1000; p >= 100; p -= 50)
        many.push_back(fmt_i(p, 4));
    for (const char* p : {" 975", "  70", "  50", "  30", "  20", "  10"})
        many.emplace_back(p);
    ASSERT_EQ(many.size(), 25u);
    const std::vector<std::string> fifteen = {"1000", " 925", " 850", " 700", " 500",
                                              " 400", " 300", " 250", " 200", " 150",
                                              " 100", "  70", "  50", "  30", "  10"};
    LVLBLK.LVLSRC = 2;
    write_list("CURRLEV.DSP", many);
    ASSERT_EQ(build_section_levels(C4(), true, true), SectionLevels::kBuilt);
    ASSERT_EQ(LVLBLK.NPLVL, 19);
    EXPECT_EQ(LVLBLK.PLVL[0], "1000");
    EXPECT_EQ(LVLBLK.PLVL[18], " 100");

    write_list("CURRLEV.DSP", fifteen);
    ASSERT_EQ(build_section_levels(C4(), true, true), SectionLevels::kBuilt);
    ASSERT_EQ(LVLBLK.NPLVL, 14);
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(LVLBLK.PLVL[k].str(), fifteen[k]) << k;
    // A cross section keeps its levels from 100 hPa.
    ASSERT_EQ(build_section_levels(C4(), true), SectionLevels::kBuilt);
    EXPECT_EQ(LVLBLK.NPLVL, 11);

    LVLBLK.LVLSRC = 4;
    ASSERT_EQ(build_section_levels(C4(), true, true), SectionLevels::kBuilt);
    ASSERT_EQ(LVLBLK.NPLVL, 12);
    EXPECT_EQ(LVLBLK.PLVL[0], "H020");
    EXPECT_EQ(LVLBLK.PLVL[11], "H240");

    fs::remove(resolve("CURRLEV.DSP"));
    LVLBLK.LVLSRC = 2;
    EXPECT_EQ(build_section_levels(C4(), true, true), SectionLevels::kNoFileLevels);
    EXPECT_TRUE(runlog::captured_contains(" ****ERROR OPENING CURRLEV.DSP"));
}

// An interior point gets the 8 x 8 window with the point in its fourth
// column and row; a point near the west edge a cut window and its true
// position.
TEST_F(TimeSectionTest, ThePointAndItsWindow) {
    open_hourly_file();
    draw_routes().doqcon = [](float*, int32_t&, int32_t&, std::span<const int32_t>, const C8&,
                              const C8&, char) {};
    ASSERT_EQ(setup("TSCT 35 97"), kNoFailure);
    EXPECT_EQ(GRDHDR.nx, 8);
    EXPECT_EQ(GRDHDR.ny, 8);
    const maps::GridPos g = maps::to_grid(35.0f, 97.0f);
    EXPECT_NEAR(SCTPTS.x[0], g.x - std::floor(g.x) + 4.0f, 1e-4f);
    EXPECT_NEAR(SCTPTS.y[0], g.y - std::floor(g.y) + 4.0f, 1e-4f);
    EXPECT_EQ(SCTPTS.x[8], SCTPTS.x[0]);
    EXPECT_EQ(MODBLK.tsect_size, 9);
    EXPECT_EQ(MODBLK.xsect_size, 12);
    EXPECT_EQ(sizes.row_length, 21);
    EXPECT_EQ(sizes.rows, 13);
    EXPECT_EQ(sizes.points, 9);
    EXPECT_TRUE(MODBLK.tsect);
    EXPECT_FALSE(MODBLK.plan);
    EXPECT_EQ(MODBLK.recording_state, 1);
    EXPECT_EQ(SPCBLK.IFHR, 12);
    EXPECT_EQ(SPCBLK.LVL, " 500");
    EXPECT_TRUE(runlog::captured_contains("TSS: X/YTSPNT = "));

    // Column 2.5, row 30.5 of the grid.
    float lat = 0, lon = 0;
    maps::to_earth({2.5f, 30.5f}, lat, lon);
    const std::string near_edge = "TSCT " + std::to_string(lat) + " " + std::to_string(lon);
    ASSERT_EQ(setup(near_edge.c_str()), kNoFailure);
    EXPECT_EQ(GRDHDR.nx, 6); // columns 1 to 6
    EXPECT_EQ(GRDHDR.ny, 8);
    EXPECT_NEAR(SCTPTS.x[0], 2.5f, 1e-3f);
    EXPECT_NEAR(SCTPTS.y[0], 4.5f, 1e-3f);
}

// A point between the last column of a global grid and 360 degrees (1 W,
// 1.25 W and 2.4 W on a grid from 0 E by 2.5 degrees), whatever area is on
// display: the section is drawn over the run's three hours, each value
// read across the seam as the point views read it; 3 W and 1 E as before.
TEST_F(TimeSectionTest, APointBesideTheSeamOfAGlobalGrid) {
    write_preset(every(0, 24, 12), 1);
    SPCBLK.LVL = FHRBLK.display_level = " 500";
    SPCBLK.IFHR = PCLBLK.display_hour = 12;
    const auto written = nimbo::testing::write_hourly_file(
        folder_.path() / "DATA" / "GLOBE.PGD", every(0, 24, 12), nimbo::testing::kHourlyLevels,
        nimbo::testing::hourly_globe());
    ASSERT_TRUE(written.ok) << written.error;
    ASSERT_EQ(run("OPEN GLOBE.PGD"), kNoFailure);
    // The file's temperature (Celsius) at a full-grid position, read as
    // the point views read it (the bicubic stencil) from the globe with two
    // columns of the other side of 0 degrees on each side.
    const auto temp = [](float x, float y, int level, int hour) {
        constexpr int kPadded = 148, kRows = 73;
        std::vector<float> round(static_cast<std::size_t>(kPadded * kRows));
        for (int j = 1; j <= kRows; ++j)
            for (int p = 0; p < kPadded; ++p)
                round[static_cast<std::size_t>((j - 1) * kPadded + p)] =
                    static_cast<float>(3 * ((p - 2 + 144) % 144 + 1) + 7 * j + level) +
                    0.5f * static_cast<float>(hour) - 273.16f;
        float v = 0;
        BILIN(round.data(), kPadded, kRows, std::fmod(x - 1 + 144, 144.0f) + 3, y, v);
        return v;
    };
    for (const char* area : {"AREA 0 180 360", "AREA 50 0 30"})
        for (const char* point :
             {"TSCT 51.5 1", "TSCT 51.5 1.25", "TSCT 51.5 2.4", "TSCT 51.5 3", "TSCT 51.5 -1"}) {
            SCOPED_TRACE(std::string(area) + " " + point);
            ASSERT_EQ(run("PLAN"), kNoFailure);
            ASSERT_EQ(run(area), kNoFailure);
            ASSERT_EQ(run(point), kNoFailure);
            ASSERT_TRUE(MODBLK.tsect);
            ASSERT_EQ(run("TEMP"), kNoFailure);
            EXPECT_EQ(EXCBLK.sampled, 1);
            const float west = std::stof(std::string(point).substr(10));
            const maps::GridPos g = maps::to_grid(51.5f, west);
            const auto u = SCTARR.component(0);
            for (int t = 1; t <= 3; ++t)
                for (int level = 1; level <= 12; ++level)
                    ASSERT_NEAR(u[static_cast<std::size_t>(level * 21 + 9 + t)],
                                temp(g.x, g.y, level, 12 * (t - 1)), 2e-3)
                        << "hour " << 12 * (t - 1) << " level " << level;
        }
}

// TSCT.INF keeps the point and its sources; TIME rebuilds the same
// section from it; TIME before any section is an error; "9999" leaves.
TEST_F(TimeSectionTest, TheLastSectionIsRebuiltFromItsRecord) {
    open_hourly_file();
    draw_routes().doqcon = [](float*, int32_t&, int32_t&, std::span<const int32_t>, const C8&,
                              const C8&, char) {};
    WMenuSetState(kChooseTime, kItemEnabled, 1);
    EXPECT_EQ(setup("TIME"), kSectionNotDefined);
    EXPECT_TRUE(runlog::captured_contains("Error: CAN NOT SWITCH TO TIME MODE - "));
    EXPECT_TRUE(runlog::captured_contains("TIME SECTION NOT DEFINED"));
    EXPECT_EQ(WMenuGetState(kChooseTime, kItemEnabled), 0);
    EXPECT_FALSE(MODBLK.tsect);

    ASSERT_EQ(setup("TSCT 35 97"), kNoFailure);
    TimeSectionRecord r;
    ASSERT_EQ(read_section_record("TSCT.INF", r), 3);
    EXPECT_EQ(r.lat, 35.0f);
    EXPECT_EQ(r.lon, 97.0f);
    EXPECT_EQ(r.level_source, 1);
    EXPECT_EQ(r.hour_source, 1);
    EXPECT_EQ(r.levels, 12);
    EXPECT_TRUE(r.station.blank());
    const SctPts first = SCTPTS;
    const SctSiz first_sizes = sizes;

    ASSERT_EQ(run("PLAN"), kNoFailure);
    SCTPTS = {};
    sizes = {};
    EXPECT_EQ(setup("TIME"), kSectionReestablished);
    EXPECT_EQ(sizes.row_length, first_sizes.row_length);
    EXPECT_EQ(sizes.rows, first_sizes.rows);
    EXPECT_EQ(sizes.points, first_sizes.points);
    EXPECT_FLOAT_EQ(SCTPTS.x[8], first.x[8]);
    EXPECT_FLOAT_EQ(SCTPTS.y[8], first.y[8]);
    EXPECT_EQ(section_hours(), every(0, 48, 6));
    EXPECT_TRUE(MODBLK.tsect);
    EXPECT_EQ(MODBLK.display_kind, 3);
    EXPECT_EQ(PNLBLK.picture_kind, 'T');

    EXPECT_EQ(setup("TSCT 9999"), kSectionNotDefined);
    EXPECT_EQ(MODBLK.tsect_size, 1);
    EXPECT_EQ(MODBLK.xsect_size, 1);
    EXPECT_FALSE(MODBLK.tsect_defined);
    EXPECT_EQ(WMenuGetState(kChooseTime, kItemEnabled), 0);
    EXPECT_EQ(setup("TIME"), kSectionNotDefined);
}

TEST_F(TimeSectionTest, UnusablePoints) {
    open_hourly_file();
    struct Case {
        const char* line;
        const char* answer; // nullptr: no prompt expected
        const char* logged;
    };
    const Case cases[] = {
        {"TSCT ABC", "", "Input TIME SECTION lat/lon"},
        {"TSCT 95 97", nullptr, nullptr},
        {"TSTN", "", "Input TIME SECTION 4 letter location station"},
        {"TSTN XXXX", "XXXX", nullptr},
        {"TSTN", "9999", nullptr},
        // West of the grid: asked again, and a blank answer leaves.
        {"TSCT 30 170", "", "Input TIME SECTION lat/lon"},
    };
    for (const Case& c : cases) {
        MODBLK.tsect_defined = false;
        clear_followup_script();
        if (c.answer) script_followup_answer(c.answer);
        EXPECT_EQ(setup(c.line), kSectionNotDefined) << c.line;
        EXPECT_FALSE(MODBLK.tsect_defined) << c.line;
        EXPECT_FALSE(MODBLK.tsect) << c.line;
        if (c.logged) {
            EXPECT_TRUE(runlog::captured_contains(c.logged)) << c.line;
        }
    }
}

// Without a set-up file the four built-in lines run twice: the level
// lines, the level values at the left edge, the hours along the bottom and
// the hour lines; TIME.BMP and TSCTN.OUT are kept.
TEST_F(TimeSectionTest, TheBuiltInLinesDrawTheBackground) {
    open_hourly_file();
    struct Drawn {
        int32_t ncol = 0, nrow = 0;
        std::string plot;
        std::vector<float> grid;
    };
    std::vector<Drawn> drawn;
    draw_routes().doqcon = [&](float* grid, int32_t& nx, int32_t& ny, std::span<const int32_t>,
                               const C8& plot, const C8&, char) {
        drawn.push_back({nx, ny, plot.trimmed(),
                         std::vector<float>(grid, grid + static_cast<std::size_t>(nx * ny))});
    };
    ASSERT_EQ(run("TSCT 35 97"), kNoFailure);
    ASSERT_EQ(drawn.size(), 8u);
    const std::vector<std::string> plots = {"MXN", "DATA", "DATO", "MXN"};
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        EXPECT_EQ(drawn[k].ncol, 21) << k;
        EXPECT_EQ(drawn[k].nrow, 13) << k;
        EXPECT_EQ(drawn[k].plot, plots[k % 4]) << k;
    }
    const auto at = [](const Drawn& d, int r, int c) {
        return d.grid[static_cast<std::size_t>(r * d.ncol + c)];
    };
    // The hours in columns 7 to 15: labelled as they are, and for the
    // lines moved outside at the ends by a four-hundredth of their interval
    // (so that the contours at hours 0 and 48 are drawn, on the end columns).
    for (int t = 1; t <= 9; ++t) {
        const float hour = 6.0f * static_cast<float>(t - 1);
        const float line = hour + (t == 1 ? -0.015f : t == 9 ? 0.015f : 0.0f);
        EXPECT_NEAR(at(drawn[2], 0, 6 + t), hour, 1e-4f) << t;
        for (int r = 1; r <= 12; ++r)
            EXPECT_NEAR(at(drawn[3], r, 6 + t), line, 1e-4f) << t << " " << r;
    }
    EXPECT_GT(at(drawn[3], 1, 6), 1e25f);
    EXPECT_GT(at(drawn[3], 1, 16), 1e25f);
    // The level values at the left edge, column 6.
    EXPECT_NEAR(at(drawn[1], 1, 6), 1000.0f, 0.5f);
    EXPECT_NEAR(at(drawn[1], 12, 6), 250.0f, 0.5f);

    EXPECT_TRUE(image_file_exists("TIME.BMP"));
    const fs::path strokes = resolve("TSCTN.OUT");
    ASSERT_TRUE(fs::exists(strokes));
    // The last record (payload between its two length words) ends the file.
    std::ifstream in(strokes, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(bytes.size(), 16u);
    float x = 0, y = 0;
    std::memcpy(&x, bytes.data() + bytes.size() - 12, 4);
    std::memcpy(&y, bytes.data() + bytes.size() - 8, 4);
    EXPECT_EQ(x, 9999.0f);
    EXPECT_EQ(y, 9999.0f);
    EXPECT_EQ(MODBLK.display_kind, 3);
    EXPECT_EQ(PNLBLK.picture_kind, 'T');
}

// After the set-up, TIME and a field: every hour and level sampled at the
// point is the analytic value, and the field is drawn over TIME.BMP.
TEST_F(TimeSectionTest, ALaterFieldIsSampledAtEveryHourAndDrawnOverTheBackground) {
    open_hourly_file();
    ASSERT_EQ(run("TSCT 35 97"), kNoFailure);
    ASSERT_EQ(run("PLAN"), kNoFailure);
    ASSERT_EQ(handed_on<SectionStatus>(run("TIME")), kSectionReestablished);
    ASSERT_TRUE(MODBLK.tsect);
    DUMPMP();
    const QImage background = window_image(current_window());
    ASSERT_EQ(run("TEMP"), kNoFailure);
    EXPECT_EQ(EXCBLK.sampled, 1);

    const maps::GridPos g = maps::to_grid(35.0f, 97.0f);
    const auto u = SCTARR.component(0);
    for (int t = 1; t <= 9; ++t)
        for (int level = 1; level <= 12; ++level)
            EXPECT_NEAR(u[static_cast<std::size_t>(level * 21 + 6 + t)],
                        analytic(g, level, 6 * (t - 1)), 2e-3)
                << "hour " << 6 * (t - 1) << " level " << level;
    EXPECT_GT(u[static_cast<std::size_t>(21 + 6)], 1e25f);
    EXPECT_EQ(SPCBLK.IFHR, 12);

    const QImage drawn_over = window_image(current_window());
    ASSERT_EQ(background.size(), drawn_over.size());
    int changed = 0;
    for (int y = 0; y < background.height(); y += 2)
        for (int x = 0; x < background.width(); x += 2)
            if (background.pixel(x, y) != drawn_over.pixel(x, y)) ++changed;
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, background.width() * background.height() / 4);

    // Its labels, and the values of another field over it, apart from
    // every other.
    ASSERT_EQ(run("TEMP DATO & TEMP"), kNoFailure);
    nimbo::testing::expect_labels_clear(LABEL_BOARD);
    EXPECT_GT(LABEL_BOARD.boxes().size(), 30u);
}

// The background's frame: a vertical hour line at every hour of the
// section (0, 6, ..., 48), the first and last closing the frame, evenly
// spaced as the hour labels are.
TEST_F(TimeSectionTest, HourLinesFallOnEveryHourAndCloseTheFrame) {
    open_hourly_file();
    ASSERT_EQ(run("TSCT 35 97"), kNoFailure);
    const QImage picture = window_image(current_window());
    ASSERT_FALSE(picture.isNull());
    const QRgb ground = picture.pixel(picture.width() - 1, picture.height() / 2);
    // Drawn pixels per column; the hour lines are the columns that run
    // (nearly) the whole frame's height, neighbouring columns one line.
    std::vector<int> drawn(static_cast<std::size_t>(picture.width()), 0);
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) != ground) ++drawn[static_cast<std::size_t>(x)];
    const int longest = *std::max_element(drawn.begin(), drawn.end());
    ASSERT_GT(longest, picture.height() / 4);
    std::vector<int> lines;
    for (int x = 0; x < picture.width(); ++x)
        if (drawn[static_cast<std::size_t>(x)] >= longest * 9 / 10 &&
            (lines.empty() || x - lines.back() > 3))
            lines.push_back(x);
    // The frame's sides: where the longest level line begins and ends.
    int row = 0, widest = 0;
    for (int y = 0; y < picture.height(); ++y) {
        int n = 0;
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) != ground;
        if (n > widest) widest = n, row = y;
    }
    int left = picture.width(), right = 0;
    for (int x = 0; x < picture.width(); ++x)
        if (picture.pixel(x, row) != ground) left = std::min(left, x), right = std::max(right, x);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_NEAR(lines.front(), left, 2);
    EXPECT_NEAR(lines.back(), right, 2);
    for (std::size_t k = 1; k < lines.size(); ++k)
        EXPECT_NEAR(lines[k] - lines[k - 1], (right - left) / 8.0, 2) << k;
}

// The built-in hour lines at every hour of the section, whatever its step
// and first hour: an interval the contouring takes as it stands (a step of
// 12 would be drawn every 10 hours, from hour 20).
TEST_F(TimeSectionTest, HourLinesOfAnyStep) {
    struct Case {
        std::vector<int16_t> hours;
        const char* line;
    };
    const Case cases[] = {
        {every(0, 48, 6), "NCLB NLBL C006 HOUR&"},   {{12, 24, 36}, "NCLB NLBL C006 HOUR&"},
        {{3, 9, 15}, "NCLB NLBL C003 HOUR&"},        {{36, 24, 12}, "NCLB NLBL C006 HOUR&"},
        {every(0, 120, 20), "NCLB NLBL C020 HOUR&"}, {{12}, "NCLB NLBL HOUR&"},
    };
    for (const Case& c : cases) {
        FHRBLK.NTIM = static_cast<int16_t>(c.hours.size());
        std::copy(c.hours.begin(), c.hours.end(), FHRBLK.TIM.begin());
        const std::vector<std::string> lines = section_setup_lines(SectionKind::kTime);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.line) << c.hours.front();
    }
}
