// Plan views of the shared GFS run (stored from 0 E eastward) about the
// 0-degree seam, as a forecaster in Europe or Africa draws them: the field
// and the map go on across 0 degrees as they do across 180, each point
// holds the run's value there, and the area chosen is kept for the next
// opening of the file. Whether zoomed or of the whole globe, what a plan
// view draws stays on its map, off the title rows.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "command/griddump.h"
#include "gfs_run_fixture.h"

#include "core/nav/records.h"
#include "graphics/label_layout.h"
#include "graphics/polyline.h"
#include "graphics/records.h"
#include "kit/kept_images.h"
#include "kit/paths.h"
#include "kit/surface.h"
#include "maps/records.h"
#include "sounding/records.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

constexpr int kSeamCircle = 144; // 2.5 degrees from 0 E

class GfsSeamPlan : public StartedGfsRun {
  protected:
    void run(const std::string& line) {
        ASSERT_EQ(nimbo::testing::command_line(line.c_str()), kNoFailure) << line;
    }

    // What the picture on display holds between two latitudes and two
    // longitudes (positive west): pixels of the kept map (its outlines and
    // grid, anything but the background), and pixels drawn over it (any
    // that differ from it).
    struct Ink {
        int data = 0, map = 0;
    };
    static Ink ink(const QImage& picture, float south, float north, float west, float east) {
        const QImage map = kept_image_file(resolve("PLAN.BMP"));
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        lat_lon_pixel(south, west, x0, y0);
        lat_lon_pixel(north, east, x1, y1);
        Ink r;
        if (!std::isfinite(x0 + y0 + x1 + y1) || map.size() != picture.size()) return r;
        const auto background = static_cast<QRgb>(CLRSTA.background_rgb);
        for (int y = static_cast<int>(std::min(y0, y1)); y <= std::max(y0, y1); ++y)
            for (int x = static_cast<int>(std::min(x0, x1)); x <= std::max(x0, x1); ++x) {
                const int row = picture.height() - 1 - y; // pixels count y up
                if (x < 0 || row < 0 || x >= picture.width() || row >= picture.height()) continue;
                const QRgb under = map.pixel(x, row) & 0xFFFFFF;
                if (under !=
                    (qRgb(background & 0xff, (background >> 8) & 0xff, (background >> 16) & 0xff) &
                     0xFFFFFF))
                    ++r.map;
                if ((picture.pixel(x, row) & 0xFFFFFF) != under) ++r.data;
            }
        return r;
    }

    // The grid GRIDS.OUT holds after "DUMP words", with the window it was
    // dumped on.
    struct Dumped {
        SubWin window;
        nimbo::testing::DumpedGrid grid;
    };
    Dumped dump(const std::string& words) {
        const std::string line = "DUMP " + words;
        EXPECT_EQ(nimbo::testing::command_line(line.c_str()), kNoFailure) << line;
        close_grid_dump();
        const fs::path out = folder_.path() / "GRIDS.OUT";
        auto grids = nimbo::testing::dumped_grids(out);
        fs::remove(out);
        Dumped d{SUBWIN, {}};
        if (grids.size() == 1) d.grid = std::move(grids[0]);
        return d;
    }
};

// Every kind of plan view on areas about the seam, at several latitudes:
// drawn on both sides of 0 degrees, the map's coasts too.
TEST_F(GfsSeamPlan, TheFieldAndTheMapGoOnAcrossZeroDegrees) {
    const struct {
        const char* area;
        float lat, size; // the centre's latitude, the north-south distance
        bool coasts;     // coasts on both sides of the seam near the centre
    } areas[] = {
        {"AREA 45 0 40", 45, 40, true},     // Britain, France and Spain
        {"AREA 45 -5 40", 45, 40, true},    // centred at 5 E
        {"AREA 50 -10 25", 50, 25, true},   // centred at 10 E
        {"AREA 5 0 30", 5, 30, true},       // the Gulf of Guinea
        {"AREA -35 0 40", -35, 40, false},  // the South Atlantic
        {"AREA 72 0 30", 72, 30, false},    // the Arctic
        {"AREA -72 -5 30", -72, 30, false}, // the Antarctic coast
        {"AREA 20 0 150", 20, 150, true},   // nearly half the globe, thinned
    };
    const char* lines[] = {"HGHT 500 C020", "TEMP 850 CTFC NULL", "BARB WIND 500", "DAT TEMP 850",
                           "STRM WIND 300"};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.area);
        run(a.area);
        for (const char* line : lines) {
            SCOPED_TRACE(line);
            run(line);
            const QImage picture = window_image(kMainWindow);
            // Boxes a sixth of the area tall, from 2 degrees off the seam
            // to a third of the area.
            const float south = a.lat - a.size / 6, north = a.lat + a.size / 6;
            const Ink west = ink(picture, south, north, a.size / 3, 2);
            const Ink east = ink(picture, south, north, -2, -a.size / 3);
            EXPECT_GT(west.data, 40) << "west of 0";
            EXPECT_GT(east.data, 40) << "east of 0";
            EXPECT_GT(west.data, east.data / 8) << "west of 0 against east " << east.data;
            if (a.coasts && line == lines[0]) {
                EXPECT_GT(west.map, 10) << "coasts west of 0";
                EXPECT_GT(east.map, 10) << "coasts east of 0";
            }
        }
    }
}

// Lines, fills, values and streamlines of a plan view stay on the map: in
// the whole globe no line or fill lies above its north edge or below its
// south edge, and on a zoomed area (which fills the picture) nothing
// reaches the title rows, right of the title's text, nor anywhere in them
// where the line writes no title; neither does the kept map, whose
// outlines stop at the map area however many groups' titles stand above
// it, on one panel or four.
TEST_F(GfsSeamPlan, NothingIsDrawnOffTheMapOrOverTheTitleRows) {
    const char* lines[] = {"HGHT 500 C020",
                           "TEMP 850 CTFC NULL",
                           "DAT TEMP 850",
                           "STRM WIND 300",
                           "BARB WIND 500",
                           "AROW WIND 500",
                           "HGHT 500 & AVOR 500 CTFC NULL",
                           "HGHT 500 LNDF & AVOR 500 CTFC NULL LNDF",
                           "HGHT 500 LNDF"};
    const auto background = static_cast<QRgb>(CLRSTA.background_rgb);
    const QRgb white = qRgb(background & 0xff, (background >> 8) & 0xff, (background >> 16) & 0xff);
    // The picture of a window against the kept map: pixels drawn beyond
    // the map's north and south edges (the whole globe's poles' rows, which
    // values, barbs and arrows on them reach no more than lines), and
    // pixels in the title rows and the colour bar's rows that are not the
    // background (right of the title's text, or everywhere where the line
    // writes no title).
    const auto check = [&](int32_t window, const std::string& line) {
        const bool titled = line.find("LNDF") == std::string::npos;
        const QImage picture = window_image(window);
        const QImage map = kept_image_file(resolve("PLAN.BMP"));
        ASSERT_EQ(map.size(), picture.size());
        const int H = picture.height(), W = picture.width();
        // The map's north and south edges, the title rows (above the row
        // that bounds them) and the colour bar's rows, as rows from the top.
        float across = 0, north = 0, south = 0;
        lat_lon_pixel(90, 0, across, north);
        lat_lon_pixel(-90, 0, across, south);
        const std::array<PixelBox, 2> off = title_and_bar_rows();
        const int title = H - 1 - static_cast<int>(std::ceil(off[1].y0));
        const int bar = H - static_cast<int>(std::ceil(off[0].y1));
        // The top text row, the prompt's (in its left part), above the
        // title's.
        const auto prompt = static_cast<int>(
            static_cast<float>(H) - PNLBLK.rows_fit * static_cast<float>(PNLBLK.row_height) +
            static_cast<float>(2 * PNLBLK.row_height));
        int off_map = 0, on_title = 0;
        for (int row = 0; row < bar; ++row) {
            const int y = H - 1 - row; // pixels count y up
            if (row < title) {
                for (int x = titled || row < prompt ? W * 2 / 3 : 0; x < W; ++x)
                    on_title += (picture.pixel(x, row) & 0xFFFFFF) != (white & 0xFFFFFF);
                continue;
            }
            if (!std::isfinite(north) || !std::isfinite(south) ||
                (y <= static_cast<int>(north) + 1 && y >= static_cast<int>(south) - 1))
                continue;
            for (int x = 0; x < W; ++x)
                off_map += (picture.pixel(x, row) & 0xFFFFFF) != (map.pixel(x, row) & 0xFFFFFF);
        }
        EXPECT_EQ(on_title, 0) << "pixels drawn over the title rows";
        EXPECT_EQ(off_map, 0) << "pixels drawn beyond the map's north or south edge";
    };
    for (const char* area : {"AREA 0 0 0", "AREA 45 0 40", "AREA 60 -20 30", "AREA -30 -100 40",
                             "AREA 50 20 40", "AREA 65 180 30", "AREA -60 5 30"}) {
        SCOPED_TRACE(area);
        run(area);
        for (const char* line : lines) {
            SCOPED_TRACE(line);
            run(line);
            check(kMainWindow, line);
        }
    }
    // Four panels, each with its own title rows.
    run("4PNL");
    for (const char* area : {"AREA 0 0 0", "AREA 50 20 40", "AREA 72 0 30", "AREA -35 180 40"}) {
        SCOPED_TRACE(area);
        run("WIN1");
        run(area);
        for (const char* line : {lines[6], lines[7], lines[4]}) {
            SCOPED_TRACE(line);
            for (const int32_t panel : {1, 4}) {
                run("WIN" + std::to_string(panel));
                run(line);
                check(panel, line);
            }
        }
    }
    run("1PNL");
}

// The points of a plan view across the seam are the run's own: those west
// of 0 degrees hold the values of the last columns of the whole globe, and
// a sounding at such a point reads the same value.
TEST_F(GfsSeamPlan, PointsWestOfZeroHoldTheRunsValues) {
    run("AREA 0 180 360");
    const Dumped globe = dump("TEMP 500 FULG");
    ASSERT_EQ(globe.grid.nx, kSeamCircle);
    const int rows = globe.grid.ny;
    for (const char* area : {"AREA 45 0 40", "AREA -20 -5 40", "AREA 60 2 20", "AREA 20 0 150"}) {
        SCOPED_TRACE(area);
        run(area);
        const Dumped d = dump("TEMP 500");
        const SubWin& w = d.window;
        ASSERT_TRUE(w.i1 < 1 || w.i2 > kSeamCircle) << "the window goes on across the seam";
        ASSERT_EQ(d.grid.nx, (w.i2 - w.i1) / w.ISBSKP + 1);
        ASSERT_EQ(d.grid.ny, (w.j2 - w.j1) / w.ISBSKP + 1);
        for (int j = 0; j < d.grid.ny; ++j)
            for (int i = 0; i < d.grid.nx; ++i) {
                const int column = w.i1 + i * w.ISBSKP, row = w.j1 + j * w.ISBSKP;
                const int stored = ((column - 1) % kSeamCircle + kSeamCircle) % kSeamCircle;
                ASSERT_LE(row, rows);
                ASSERT_EQ(
                    d.grid.values[static_cast<std::size_t>(j * d.grid.nx + i)],
                    globe.grid.values[static_cast<std::size_t>((row - 1) * kSeamCircle + stored)])
                    << "column " << column << " row " << row;
            }
    }
    // 45 N 5 W: the column a circle before column 143, the row 55 from the
    // south pole.
    run("AREA 45 0 40");
    const Dumped d = dump("TEMP 500");
    const int i = (-1 - d.window.i1) / d.window.ISBSKP, j = (55 - d.window.j1) / d.window.ISBSKP;
    const double plan = d.grid.values[static_cast<std::size_t>(j * d.grid.nx + i)];
    run("SKEW LAT45.00N LON5.00W");
    double sounding = 1e9;
    for (int k = 0; k < SNDBLK.count; ++k)
        if (std::fabs(SNDBLK.levels[static_cast<std::size_t>(k)][0] - 500) < 0.5f)
            sounding = SNDBLK.levels[static_cast<std::size_t>(k)][2];
    EXPECT_NEAR(sounding, plan, 0.05);
}

// An area about the seam chosen in one run is the map of the next run on
// the file, without a word.
TEST_F(GfsSeamPlan, AnAreaAboutTheSeamIsKeptForTheNextRun) {
    const fs::path program = nimbo::testing::built_program();
    if (program.empty()) GTEST_SKIP() << "the program is not built";
    const std::string file = MSCBLK.auto_file.trimmed();
    for (const char* area : {"AREA 45 0 40", "AREA 51.5 1.25 10", "AREA -10 -3 30"}) {
        SCOPED_TRACE(area);
        run(area);
        const SubWin chosen = SUBWIN;
        ASSERT_TRUE(chosen.i1 < 1 || chosen.i2 > kSeamCircle) << "across the seam";
        const nimbo::testing::ProgramOutcome r =
            nimbo::testing::run_program(program, folder_.path(), {file, "DUMP TEMP 500"});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err.find("THE SAVED MAP LIES OFF"), std::string::npos) << r.err;
        const auto grids = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(grids[0].nx, (chosen.i2 - chosen.i1) / chosen.ISBSKP + 1);
        EXPECT_EQ(grids[0].ny, (chosen.j2 - chosen.j1) / chosen.ISBSKP + 1);
    }
}

} // namespace
