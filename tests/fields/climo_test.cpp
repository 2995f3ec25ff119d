/*
 * Fetches climatology fields through GETIT and checks where they come from and how they are fitted
 * to the run's grid. A ClimoTest case opens a run with open_run, which also points the global
 * records at hour 3 and selector 1, then writes climatology files into the same folder and calls
 * fetch. The formulas that fill the files also give the expected values, at the positions kept in
 * points_. The run's own TEMP is 0 everywhere, so a value read from the wrong file shows at once.
 */
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/nav/intgrib.h"
#include "fields/climo.h"
#include "fields/getit.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "pgdwriter/climo_writer.h"
#include "pgdwriter/writer.h"
#include "support/fixtures.h"
#include "support/grids.h"

using namespace nimbo;
using nimbo::pgdwriter::ClimoField;
using nimbo::pgdwriter::ClimoSpec;
using nimbo::pgdwriter::FileSpec;
using nimbo::pgdwriter::Point;

namespace {

TEST(ClimoNames, HourBinIsTheNearestSynopticHour) {
    // An hour halfway between two bins goes to the earlier one: 15 gives 12, while 16 gives 18.
    // Hours wrap round the day in both directions, so 48 and 22 give 00 and -6 gives 18.
    const std::pair<int32_t, const char*> cases[] = {
        {12 + 3, "12"}, {12 + 4, "18"}, {18 + 30, "00"}, {10, "12"}, {3, "00"},
        {4, "06"},      {9, "06"},      {21, "18"},      {22, "00"}, {-6, "18"},
    };
    for (const auto& [valid, bin] : cases)
        EXPECT_EQ(climo_hour_bin(valid), bin) << valid;
}

TEST(ClimoNames, FileNames) {
    // The selector chooses both the digits after the month and the ending. Selector 3 has neither
    // and is filled with blanks to the same 19 characters.
    EXPECT_EQ(climo_file_name(1, 1, "12"), "JAN018512-30.CLM002");
    EXPECT_EQ(climo_file_name(3, 2, "06"), "MAR015506-60.CLM002");
    EXPECT_EQ(climo_file_name(12, 3, "00"), "DEC    00          ");
}

float temp_of(const Point& p) {
    // Linear in both coordinates, so the formula also holds between grid points: latitude 40 and
    // longitude 100 give 250 + 20 + 10 = 280.
    return 250.0f + 0.5f * p.lat + 0.1f * p.lon;
}

// A January run at 12 UTC with hours 0 and 3 on `kgds`; the climatology of
// January for 12 UTC (selector 1) with TEMP at 500 hPa, PRES at MSL and a
// westerly, and a decoy file for 00 UTC.
class ClimoTest : public nimbo::testing::NimboTest {
  protected:
    void open_run(const Kgds& kgds) {
        intgrib_clear_cache();
        FileSpec s;
        s.kgds = kgds;
        s.year = 2026;
        s.month = 1;
        s.day = 5;
        s.hour = 12;
        for (const int16_t h : {0, 3})
            s.fields.push_back(
                pgdwriter::formula_field("TEMP", " 500", h, [](const Point&) { return 0.0f; }));
        const auto r = pgdwriter::write_pgd2(folder_.path() / "RUN.PGD", s);
        ASSERT_TRUE(r.ok) << r.error;
        CMDLINE = "OPEN RUN.PGD";
        int32_t nx = 0, ny = 0;
        nimbo::FileStatus status = nimbo::kFileFailed;
        GRDOPN(true, nx, ny, status);
        ASSERT_EQ(status, nimbo::kNoFailure) << OPNSTA.message.trimmed();
        points_ = pgdwriter::window_points(s);
        // Hour 3 of the 12 UTC run is valid at 15 UTC, which still falls in the 12 bin.
        SPCBLK.IFHR = 3;
        WRKNAM.climo = 1;
    }
    void write_climatology(bool with_vgrd = true) {
        ClimoSpec c;
        c.month = 1;
        c.selector = 1;
        c.bin = "12";
        c.fields.push_back({"TEMP", " 500", temp_of, {}});
        c.fields.push_back({"PRES", " MSL", [](const Point&) { return 101300.0f; }, {}});
        c.fields.push_back({"UGRD", " 500", [](const Point&) { return 10.0f; }, {}});
        if (with_vgrd) c.fields.push_back({"VGRD", " 500", [](const Point&) { return 0.0f; }, {}});
        auto r = pgdwriter::write_climo(folder_.path(), c);
        ASSERT_TRUE(r.ok) << r.error;
        // The error reported by the writer, plus a small margin for arithmetic. It is taken before
        // the decoy is written, so it belongs to the file the tests compare with.
        tolerance_ = r.max_error + 1e-3f;
        c.bin = "00";
        // The decoy has the same fields and levels, so a wrong hour bin would still succeed and
        // only the value -1 would reveal it.
        for (ClimoField& f : c.fields)
            f.formula = [](const Point&) { return -1.0f; };
        r = pgdwriter::write_climo(folder_.path(), c);
        ASSERT_TRUE(r.ok) << r.error;
    }
    int32_t fetch(const char* param, const char* level, std::vector<float>& grid) {
        // Starts at a number no test expects, so a fetch that leaves the status alone cannot pass
        // for a success.
        FieldStatus status = FieldStatus::from_number(-5);
        GETIT(C8(param), grid, C4(level), SPCBLK.IFHR, status);
        return status.number();
    }
    std::vector<Point> points_;
    float tolerance_ = 0;
};

} // namespace

// Another grid: the climatology is interpolated to it.
TEST_F(ClimoTest, InterpolatedToTheRunsGrid) {
    open_run(nimbo::testing::latlon_test_grid());
    write_climatology();
    std::vector<float> grid(30 * 20, -5.0f);
    runlog::clear_captured();
    ASSERT_EQ(fetch("TEMP", " 500", grid), 0);
    EXPECT_TRUE(runlog::captured_contains("***USING CLIMATE FILE NAME = JAN018512-30.CLM002"));
    EXPECT_TRUE(runlog::captured_contains("ATTEMPTING CLIMO SCALAR INTERPOLATION..."));
    EXPECT_TRUE(runlog::captured_contains("CP-IFH/ILV/IPRFL/IER="));
    for (std::size_t k = 0; k < grid.size(); ++k)
        ASSERT_NEAR(grid[k], temp_of(points_[k]), tolerance_) << k;
    EXPECT_EQ(SPCBLK.param, "TEMP");

    // The wind as a pair, earth-relative on both grids.
    ASSERT_EQ(fetch("VGRD", " 500", grid), 0);
    EXPECT_NEAR(grid[0], 0.0f, 1e-3f);
    ASSERT_EQ(fetch("UGRD", " 500", grid), 0);
    EXPECT_NEAR(grid[0], 10.0f, 1e-3f);
}

// The climatology's own grid: the window is cut at its stride, and sea-level
// pressure comes in hPa.
TEST_F(ClimoTest, SameGridIsCutDirectly) {
    open_run(climo_kgds());
    write_climatology();
    // Columns 3 to 20 and rows 2 to 10 at stride 2. The stride counts from the grid's first point,
    // not from the window's edge, so row 2 is skipped and four rows remain.
    SUBWIN = {3, 20, 2, 10, 2};
    std::vector<float> grid(9 * 5, -5.0f);
    runlog::clear_captured();
    ASSERT_EQ(fetch("TEMP", " 500", grid), 0);
    EXPECT_FALSE(runlog::captured_contains("INTERPOLATION"));
    // Positions 1, 3, 5, ... inside the window: columns 3..19, rows 3..9.
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 9; ++c) {
            // Zero-based index into rows of 144 points: r = 0, c = 0 gives 2 * 144 + 2 = 290,
            // which is column 3 of row 3.
            const Point& p = points_[static_cast<std::size_t>((2 + 2 * r) * 144 + 2 + 2 * c)];
            EXPECT_NEAR(grid[static_cast<std::size_t>(9 * r + c)], temp_of(p), tolerance_);
        }
    ASSERT_EQ(fetch("PRES", " MSL", grid), 0);
    EXPECT_NEAR(grid[0], 1013.0f, 0.01f);
}

// Status 1 stands for a climatology file that cannot be opened, 301 for a field the opened file
// does not hold.
TEST_F(ClimoTest, FailuresHaveTheirStatus) {
    open_run(nimbo::testing::latlon_test_grid());
    std::vector<float> grid(30 * 20, -5.0f);
    // No climatology at all.
    EXPECT_EQ(fetch("TEMP", " 500", grid), 1);
    EXPECT_TRUE(runlog::captured_contains(" ERROR OPENING GRID FILE:  "));
    write_climatology(false);
    // Level codes are taken exactly as given.
    EXPECT_EQ(fetch("TEMP", "500 ", grid), 301);
    EXPECT_EQ(fetch("HGHT", " 500", grid), 301);
    runlog::clear_captured();
    // UGRD is in the file, but a wind component is fetched with its partner, so the absent VGRD
    // fails it.
    EXPECT_EQ(fetch("UGRD", " 500", grid), 301);
    EXPECT_TRUE(runlog::captured_contains("VECTOR CLIMO DATA - VGRD NOT FOUND"));
    // The month file of another period is missing.
    WRKNAM.climo = 2;
    EXPECT_EQ(fetch("TEMP", " 500", grid), 1);
    // No fetch in this test succeeded, and the buffer still holds its initial value.
    EXPECT_EQ(grid[0], -5.0f);
}

TEST_F(ClimoTest, SurfaceCodeIsNotJustified) {
    open_run(nimbo::testing::latlon_test_grid());
    // Month and selector stay at the defaults of ClimoSpec, which have to name the file the run
    // looks for: January, selector 1.
    ClimoSpec c;
    c.bin = "12";
    c.fields.push_back({"TEMP", " SFC", temp_of, {}});
    ASSERT_TRUE(pgdwriter::write_climo(folder_.path(), c).ok);
    std::vector<float> grid(30 * 20);
    EXPECT_EQ(fetch("TEMP", "SFC ", grid), 301);
    EXPECT_EQ(fetch("TEMP", " SFC", grid), 0);
}
