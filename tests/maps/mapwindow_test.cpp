// The map centre, the picture's window and the displayed part of the grid,
// on the sample's Lambert grid and on latitude/longitude grids.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command/followup.h"
#include "command/history.h"
#include "command/processor.h"
#include "command/records.h"
#include "core/console/statuses.h"
#include "core/grid/gridstack.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "fields/getit.h"
#include "graphics/pen.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/mapgeometry.h"
#include "maps/mapwindow.h"
#include "maps/records.h"
#include "pgdwriter/writer.h"
#include "planview/label_files.h"
#include "shell/records.h"
#include "support/datafiles.h"
#include "support/fixtures.h"
#include "support/grids.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::runlog::captured_contains;

namespace {

// The sample's Lambert conformal grid: 90 x 60 points of 81.271 km.
Kgds sample_grid() {
    return {3, 90, 60, 12190, 226541, 8, 265000, 81271, 81271, 0, 64, 25000, 25000};
}

// A latitude/longitude grid of one-degree points, row 1 at the given
// latitude (word 7), column 1 at 130 W.
Kgds latlon_grid(int32_t nx, int32_t ny, int32_t lat1 = 20) {
    Kgds k = nimbo::testing::latlon_test_grid();
    k[kgds::kNx] = nx;
    k[kgds::kNy] = ny;
    k[kgds::kLat1] = (lat1 + ny - 1) * 1000;
    kgds::view<kgds::latlon>(k)[kgds::latlon::kLat2] = lat1 * 1000;
    kgds::view<kgds::latlon>(k)[kgds::latlon::kLon2] = -130000 + (nx - 1) * 1000;
    return k;
}

// A global grid of 2.5-degree points from 0 E and 90 S: its last column
// (2.5 W) neighbours its first across the 0-degree seam.
Kgds global_grid() {
    return {0, 144, 73, 90000, 0, 128, -90000, 357500, 2500, 2500, 64};
}

class MapWindow : public nimbo::testing::NimboTest {
  protected:
    // Opens a file on the grid (TEMP 500 at hour 0 the formula's); the
    // opener sets up the first picture.
    void open(
        const Kgds& k, const char* name = "MAPW.PGD",
        const pgdwriter::Formula& temp = [](const pgdwriter::Point&) { return 1.0f; }) {
        LBINIT(); // the hemisphere letters of the prompt
        pgdwriter::FileSpec s;
        s.kgds = k;
        s.fields.push_back(pgdwriter::formula_field("TEMP", " 500", 0, temp));
        const auto f = nimbo::testing::write_and_open(folder_.path(), name, s);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        // A file on another grid than the one before it opens with a map
        // of its own.
        ASSERT_TRUE(f.status == 0 || f.status == kFileOpenedOtherGrid.number())
            << f.status << " " << OPNSTA.message.trimmed();
        fs::remove(kept());
        MAPCTR = {};
        WINBLK = {};
        runlog::clear_captured();
        // A panel large enough for every point, its size set by hand: no
        // kept background measures the window.
        PNLBLK.width = PNLBLK.height = 2000;
        MODBLK.capture_plan = false;
        PNLBLK.full_resolution = true;
    }
    static fs::path kept() { return resolve("INITMAP.CRD"); }
    static void keep(const std::string& text) { std::ofstream(kept()) << text; }
    static std::string kept_text() {
        std::ifstream in(kept());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void show(float lat, float lon, float size) {
        MapWindowStatus status = MapWindowStatus::from_number(7);
        SETQCN(lat, lon, size, status);
        EXPECT_EQ(status, MapWindowStatus::from_number(7));
    }
    static void expect_centre(float lat, float lon, float size, const char* what) {
        EXPECT_NEAR(MAPCTR.FLAT, lat, 1e-3) << what;
        EXPECT_NEAR(MAPCTR.FLON, lon, 1e-3) << what;
        EXPECT_NEAR(MAPCTR.BLOWUP, size, 1e-3) << what;
    }
    static std::vector<int32_t> window() {
        return {WINBLK.IXWST, WINBLK.IXEST, WINBLK.IYSTH, WINBLK.IYNTH};
    }
    static std::vector<int32_t> subwin() {
        return {SUBWIN.i1, SUBWIN.i2, SUBWIN.j1, SUBWIN.j2, SUBWIN.ISBSKP};
    }
    // The grid centre through the description's own navigation (longitude
    // positive west).
    static void grid_centre(const Kgds& k, float& lat, float& lon) {
        Kgds d = k;
        float x = 0.5f * (1 + k[kgds::kNx]), y = 0.5f * (1 + k[kgds::kNy]);
        int32_t n = 0;
        MSCBLK.grib_word = true;
        GDSWIZ(d, 1, 1, 9.9e31f, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, n);
        MSCBLK.grib_word = false;
        lon = -lon;
        if (lon > 180) lon -= 360;
    }
};

TEST_F(MapWindow, CentreRequestsOnTheSampleGrid) {
    open(sample_grid());
    float glat = 0, glon = 0;
    grid_centre(sample_grid(), glat, glon);
    const std::vector<int32_t> whole{1, 90, 1, 60};

    // Right after start 990 keeps nothing yet: the whole grid about its
    // centre, and INITMAP.CRD is not written.
    show(990, 990, 990);
    EXPECT_NEAR(MAPCTR.FLAT, glat, 0.01);
    EXPECT_NEAR(MAPCTR.FLON, glon, 0.01);
    EXPECT_GT(MAPCTR.BLOWUP, 30);
    EXPECT_EQ(window(), whole);
    EXPECT_FALSE(fs::exists(kept()));
    // The picture holds every point, the southern rows too (it reaches
    // further north of its centre than south).
    const GridWindow whole_picture = PNLBLK.keep.window;
    EXPECT_LE(whole_picture.XLLFT, 0.5f);
    EXPECT_GE(whole_picture.XURHT, 90.5f);
    EXPECT_LE(whole_picture.YLLFT, 0.5f);
    EXPECT_GE(whole_picture.YURHT, 60.5f);

    // An accepted centre is kept, in INITMAP.CRD too; the picture is 1.33
    // times as wide as high about it.
    show(40, 100, 10);
    expect_centre(40, 100, 10, "accepted");
    std::istringstream file(kept_text());
    float v[3] = {};
    file >> v[0] >> v[1] >> v[2];
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{40, 100, 10}));
    const GridWindow p = PNLBLK.keep.window; // full resolution
    EXPECT_NEAR(p.XURHT - p.XLLFT, 1.33f * (p.YURHT - p.YLLFT), 1e-3);
    const std::vector<int32_t> zoomed = window();
    EXPECT_LT(zoomed[1] - zoomed[0], 30);

    // 990 brings it back without writing the file; 989.6 counts as 990.
    fs::remove(kept());
    show(990, 990, 990);
    expect_centre(40, 100, 10, "990");
    show(989.6f, 989.6f, 989.6f);
    expect_centre(40, 100, 10, "989.6");
    EXPECT_EQ(window(), zoomed);
    EXPECT_FALSE(fs::exists(kept()));

    // 999 (and 998.7) reads INITMAP.CRD; without it, the whole grid.
    keep("35.0, 90.0, 20.0\n");
    show(998.7f, 0, 0);
    expect_centre(35, 90, 20, "998.7");
    fs::remove(kept());
    show(999, 999, 999);
    EXPECT_NEAR(MAPCTR.FLAT, glat, 0.01);
    EXPECT_EQ(window(), whole);
}

TEST_F(MapWindow, UnusableKeptCentresShowTheWholeGrid) {
    open(sample_grid());
    float glat = 0, glon = 0;
    grid_centre(sample_grid(), glat, glon);
    for (const char* text : {"35 90", "abc def ghi", "nan 90 20", "1e40 90 20", "0 0 10", ""}) {
        keep(text);
        show(999, 999, 999);
        EXPECT_NEAR(MAPCTR.FLAT, glat, 0.01) << text;
        EXPECT_NEAR(MAPCTR.FLON, glon, 0.01) << text;
        EXPECT_EQ(window(), (std::vector<int32_t>{1, 90, 1, 60})) << text;
    }
    // A kept map of a far larger area (zoomed out about a centre inside this
    // grid, or another file's) would squeeze the grid into a corner: the
    // whole grid, and the user told. A kept zoom inside the grid stays.
    keep("40 100 60");
    show(999, 999, 999);
    EXPECT_NEAR(MAPCTR.FLAT, glat, 0.01);
    EXPECT_EQ(window(), (std::vector<int32_t>{1, 90, 1, 60}));
    EXPECT_TRUE(captured_contains("THE SAVED MAP LIES OFF THIS FILE'S GRID"));
    keep("40 100 10");
    show(999, 999, 999);
    expect_centre(40, 100, 10, "a zoom");

    // A file that cannot be written is reported in the log.
    fs::remove(kept());
    fs::create_directory(kept());
    show(40, 100, 10);
    EXPECT_TRUE(captured_contains("UNABLE TO WRITE INITMAP.CRD"));
}

TEST_F(MapWindow, ALatitudeBeyondThePoleAsksForTheCentre) {
    open(sample_grid());
    float glat = 0, glon = 0;
    grid_centre(sample_grid(), glat, glon);
    show(40, 100, 10);
    const std::vector<int32_t> before = window();

    // With no distance it is the whole grid, without a question.
    show(95, 100, 0);
    EXPECT_NEAR(MAPCTR.FLAT, glat, 0.01);
    EXPECT_FALSE(captured_contains("MAP="));

    show(40, 100, 10);
    runlog::clear_captured();
    // Unusable answers change nothing: none (nobody there), two numbers.
    for (const char* answer : {"", "40 100", "40N"}) {
        if (*answer) script_followup_answer(answer);
        show(95, 100, 10);
        expect_centre(40, 100, 10, answer);
        EXPECT_EQ(window(), before) << answer;
    }
    EXPECT_TRUE(captured_contains("MAP= 40N 100W  10 (GRID CTR= 38N 101W)--CTR LT/LN/N-S DIST:"));
    // A latitude beyond 90 again asks for the kept centre; a good answer is
    // taken.
    keep("35 90 20");
    script_followup_answer("95 100 10");
    show(95, 100, 10);
    expect_centre(35, 90, 20, "kept");
    script_followup_answer("42 97 12");
    show(95, 100, 10);
    expect_centre(42, 97, 12, "answered");
}

TEST_F(MapWindow, WholeAndZoomedPicturesOfALatitudeLongitudeGrid) {
    // 61 x 31 points: twice as wide as high.
    open(latlon_grid(61, 31));
    const float whole = 31 * 2 / 1.5666667f;
    for (float size : {0.0f, -5.0f, 0.01f}) {
        show(35, 100, size);
        // About the grid's centre, at least the grid's own distance, and
        // grown until the picture holds every point and leaves a colour
        // key's room free at its right.
        EXPECT_NEAR(MAPCTR.FLAT, 35, 1e-3);
        EXPECT_NEAR(MAPCTR.FLON, 100, 1e-3);
        EXPECT_GE(MAPCTR.BLOWUP, whole);
        const GridWindow p = PNLBLK.keep.window;
        const float room = maps::colour_key_room();
        EXPECT_GT(room, 0.03f);
        EXPECT_LE(p.XLLFT, 0.5f);
        EXPECT_GE(p.XURHT - room * (p.XURHT - p.XLLFT), 61.5f);
        EXPECT_LT(p.XURHT - 1.1f * room * (p.XURHT - p.XLLFT), 61.5f) << "no more room than that";
        EXPECT_EQ(window(), (std::vector<int32_t>{1, 61, 1, 31}));
    }
    // 35 N 100 W is column 31, row 16; 20 degrees tall: 13.5 rows up, 10
    // down, 1.33 x 23.5 columns across.
    show(35, 100, 20);
    const GridWindow p = PNLBLK.keep.window;
    EXPECT_NEAR(p.XLLFT, 31 - 15.6275f, 1e-3);
    EXPECT_NEAR(p.XURHT, 31 + 15.6275f, 1e-3);
    EXPECT_NEAR(p.YLLFT, 6, 1e-3);
    EXPECT_NEAR(p.YURHT, 29.5f, 1e-3);
    EXPECT_EQ(window(), (std::vector<int32_t>{15, 47, 6, 30}));
    EXPECT_EQ(subwin(), (std::vector<int32_t>{15, 47, 6, 30, 1}));
    EXPECT_TRUE(captured_contains(" >>>>- Full resolution forecast data used"));
}

// A plan view about the 0-degree seam of a global grid goes on across it:
// its window reaches before the first column (or past the last), and each
// of its columns is read from the stored column a circle away.
TEST_F(MapWindow, APlanViewGoesOnAcrossTheSeamOfAGlobalGrid) {
    // TEMP holds each point's column, 1 to 144.
    open(global_grid(), "GLOBE.PGD", [](const pgdwriter::Point& p) { return float(p.i); });
    const auto columns_read = [](const char* what) {
        std::vector<float> g(static_cast<std::size_t>(GRDHDR.nx) * GRDHDR.ny);
        FieldStatus st;
        GETIT(C8("TEMP"), g, C4(" 500"), 0, st);
        ASSERT_EQ(st, kNoFailure) << what;
        for (int32_t j = 0; j < GRDHDR.ny; ++j)
            for (int32_t i = 0; i < GRDHDR.nx; ++i) {
                const int32_t c = SUBWIN.i1 + i * SUBWIN.ISBSKP;
                const float stored = static_cast<float>(((c - 1) % 144 + 144) % 144 + 1);
                ASSERT_NEAR(g[static_cast<std::size_t>(j * GRDHDR.nx + i)], stored, 0.01)
                    << what << ": column " << c << ", row " << j;
            }
    };
    const struct {
        float lat, lon, size; // longitude positive west
        int16_t preset;       // the stride asked for (0: the panel's)
        bool before_first, past_last;
    } cases[] = {
        {45, 0, 40, 0, true, false},     // centred on the seam
        {45, -5, 40, 0, true, false},    // 5 E
        {52, 1.25f, 10, 0, false, true}, // between the last column and 360
        {45, 10, 40, 0, false, true},    // 10 W
        {0, 0, 30, 2, true, false},      // the equator, every other point
        {80, 0, 20, 4, true, false},     // near the north pole, every fourth
        {-75, -5, 30, 0, true, false},   // near the south pole
        {45, 180, 40, 0, false, false},  // the date line: inside the grid
        {20, 0, 150, 2, true, false},    // nearly a half of the globe
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.lat) + " " + std::to_string(c.lon);
        WINBLK.preset = c.preset;
        show(c.lat, c.lon, c.size);
        expect_centre(c.lat, c.lon, c.size, what.c_str());
        EXPECT_EQ(SUBWIN.ISBSKP, std::max<int16_t>(c.preset, 1)) << what;
        EXPECT_EQ(SUBWIN.i1 < 1, c.before_first) << what << ": from column " << SUBWIN.i1;
        EXPECT_EQ(SUBWIN.i2 > 144, c.past_last) << what << ": to column " << SUBWIN.i2;
        // The drawn window is the picture's, narrower than the circle.
        EXPECT_EQ(WINBLK.IXWST, (SUBWIN.i1 - 1) / SUBWIN.ISBSKP + 1) << what;
        EXPECT_LT(SUBWIN.i2 - SUBWIN.i1, 144) << what;
        columns_read(what.c_str());
        // The centre kept for the next opening of the file is kept.
        runlog::clear_captured();
        show(999, 999, 999);
        expect_centre(c.lat, c.lon, c.size, ("kept " + what).c_str());
        EXPECT_FALSE(captured_contains("THE SAVED MAP LIES OFF")) << what;
    }
    // The whole globe is each column once, and the first again east of the
    // last, which closes the circle: all 360 degrees.
    show(0, 0, 0);
    EXPECT_EQ(subwin(), (std::vector<int32_t>{1, 145, 1, 73, 1}));
    columns_read("the whole globe");
}

TEST_F(MapWindow, ACustomGridIsShownWhole) {
    const Kgds k = latlon_grid(61, 31);
    open(k);
    KGDBLK.CGRFLG = true;
    KGDBLK.custom_KGDS = k;
    KGDBLK.custom_nx = 61;
    KGDBLK.custom_ny = 31;
    W3NAV.centre_lat = 36;
    W3NAV.centre_lon = -99; // east
    W3NAV.centre_size = 12;
    PNLBLK.width = PNLBLK.height = 20; // 100 points: a custom grid is not thinned
    PNLBLK.full_resolution = false;
    show(40, 100, 10);
    EXPECT_NEAR(MAPCTR.FLAT, 36, 1e-3);
    EXPECT_NEAR(MAPCTR.FLON, 99, 1e-3);
    // About a centre a degree off the grid's, the whole grid's distance
    // grows a little so that the picture holds every point.
    EXPECT_GT(MAPCTR.BLOWUP, 31 * 2 / 1.5666667f);
    EXPECT_LT(MAPCTR.BLOWUP, 1.05f * 31 * 2 / 1.5666667f);
    const GridWindow p = PNLBLK.keep.window;
    EXPECT_LE(p.XLLFT, 0.5f);
    EXPECT_GE(p.XURHT, 61.5f);
    EXPECT_LE(p.YLLFT, 0.5f);
    EXPECT_GE(p.YURHT, 31.5f);
    EXPECT_EQ(window(), (std::vector<int32_t>{1, 61, 1, 31}));
    EXPECT_EQ(subwin(), (std::vector<int32_t>{1, 61, 1, 31, 1}));
}

TEST_F(MapWindow, TheStrideFollowsThePanel) {
    open(sample_grid());
    const struct {
        int32_t width, height;
        bool full;
        int32_t stride;
    } cases[] = {{1000, 700, false, 1},
                 {1000, 700, true, 1},
                 {0, 0, false, 2},
                 {100, 100, false, 2},
                 {60, 60, false, 4}};
    for (const auto& c : cases) {
        PNLBLK.width = c.width;
        PNLBLK.height = c.height;
        PNLBLK.full_resolution = c.full;
        show(0, 0, 0);
        EXPECT_EQ(SUBWIN.ISBSKP, c.stride) << c.width << " " << c.full;
    }
    // Stride 4 over the whole 90 x 60 grid: every fourth point from the
    // first, described in thinned units for the drawing.
    EXPECT_EQ(subwin(), (std::vector<int32_t>{1, 89, 1, 57, 4}));
    EXPECT_EQ(GRDHDR.nx, 23);
    EXPECT_EQ(GRDHDR.ny, 15);
    EXPECT_EQ((std::vector<int32_t>{GRDHDR.IXS, GRDHDR.IXE, GRDHDR.JYS, GRDHDR.JYE}),
              (std::vector<int32_t>{1, 23, 1, 15}));
    EXPECT_EQ(window(), (std::vector<int32_t>{1, 23, 1, 15}));
    EXPECT_EQ(NAVBLK.thin_nx, 23);
    EXPECT_FLOAT_EQ(NAVBLK.thin_mesh, 4 * NAVBLK.GMESHL);
    const GridWindow& keep = PNLBLK.keep.window;
    EXPECT_FLOAT_EQ(PNLBLK.plot.XLLFT, (keep.XLLFT - 1) / 4 + 1);
    EXPECT_FLOAT_EQ(PNLBLK.plot.YURHT, (keep.YURHT - 1) / 4 + 1);
    EXPECT_LT(PNLBLK.keep.IXWST, 1); // the picture reaches beyond the grid
    EXPECT_TRUE(captured_contains(">>>>- Forecast data will be THINNED by factor of    4"));
}

// A regional run fits a full-size picture at eight pixels or more per grid
// length and is drawn from every point; a larger grid is thinned to what the
// panel shows at that spacing.
TEST_F(MapWindow, DefaultStrideDrawsEveryPointWhereThePanelHasRoom) {
    const struct {
        int32_t nx, ny, stride;
        const char* file;
    } cases[] = {{93, 65, 1, "REGION.PGD"}, {201, 151, 2, "LARGE.PGD"}};
    for (const auto& c : cases) {
        open(latlon_grid(c.nx, c.ny, -70), c.file);
        PNLBLK.width = 1300;
        PNLBLK.height = 800;
        PNLBLK.full_resolution = false;
        show(0, 0, 0);
        EXPECT_EQ(SUBWIN.ISBSKP, c.stride) << c.nx << " x " << c.ny;
    }
}

TEST_F(MapWindow, LatticeAndPresetStrides) {
    // 201 x 151 points (70 S to 80 N): 30351, 7676 at stride 2, 1938 at
    // stride 4.
    open(latlon_grid(201, 151, -70));
    PNLBLK.full_resolution = false;
    PNLBLK.width = 560; // too small to show every point: 5000 at most
    PNLBLK.height = 560;
    show(0, 0, 0);
    EXPECT_EQ(subwin(), (std::vector<int32_t>{1, 201, 1, 149, 4}));
    // A window inside the grid starts on the lattice 1 + 4k at or below
    // its west column.
    show(5, 30, 120);
    const int32_t west = PNLBLK.keep.IXWST;
    ASSERT_GT(west, 1);
    EXPECT_EQ(SUBWIN.ISBSKP, 4);
    EXPECT_EQ((SUBWIN.i1 - 1) % 4, 0);
    EXPECT_LE(SUBWIN.i1, west);
    EXPECT_GT(SUBWIN.i1, west - 4);

    const struct {
        int16_t preset;
        bool full;
        int32_t stride;
    } cases[] = {{3, true, 2}, {100, true, 64}, {3, false, 4}, {8, true, 8}};
    for (const auto& c : cases) {
        PNLBLK.full_resolution = c.full;
        WINBLK.preset = c.preset;
        show(0, 0, 0);
        EXPECT_EQ(SUBWIN.ISBSKP, c.stride) << c.preset;
        EXPECT_EQ(WINBLK.preset, 0);
    }
    EXPECT_TRUE(captured_contains(">>>>- Forecast data will be THINNED by factor of    8"));
}

TEST_F(MapWindow, SectionWindows) {
    open(latlon_grid(61, 31));
    // A time section: the 8 x 8 block about its point, clamped to the grid.
    MODBLK.tsect_size = 5;
    const struct {
        float lat, lon;
        std::vector<int32_t> sub;
    } points[] = {{35, 100, {28, 35, 13, 20, 1}}, {20.5f, 129.5f, {1, 5, 1, 5, 1}}};
    for (const auto& p : points) {
        MODBLK.tsect_lat = p.lat;
        MODBLK.tsect_lon = p.lon;
        SUBSET();
        EXPECT_EQ(subwin(), p.sub) << p.lat;
        EXPECT_FALSE(PNLBLK.plot.set());
    }
    // A cross section: the span of its end points, no longer than
    // 2.25 x the size word + 6 points.
    MODBLK.tsect_size = 1;
    MODBLK.xsect_right_lat = 30;
    MODBLK.xsect_right_lon = 110;
    MODBLK.xsect_left_lat = 40;
    MODBLK.xsect_left_lon = 90;
    MODBLK.xsect_size = 10;
    SUBSET();
    EXPECT_EQ(subwin(), (std::vector<int32_t>{21, 41, 11, 21, 1}));
    MODBLK.xsect_size = 4;
    SUBSET();
    EXPECT_EQ(subwin(), (std::vector<int32_t>{21, 41, 11, 21, 2}));

    // End points that meet leave nothing between the first and the last
    // column: the picture keeps what it had.
    const auto keep = PNLBLK.keep;
    const auto header = GRDHDR;
    MODBLK.xsect_left_lat = 30;
    MODBLK.xsect_left_lon = 110;
    SUBSET();
    EXPECT_EQ(subwin(), (std::vector<int32_t>{21, 41, 11, 21, 2}));
    EXPECT_EQ(GRDHDR.nx, header.nx);
    EXPECT_EQ(GRDHDR.IXE, header.IXE);
    EXPECT_EQ(PNLBLK.keep.IXWST, keep.IXWST);
}

// "PLOTGC" draws straight onto a 1000 x 800 panel over the picture.
class GreatCircle : public MapWindow {
  protected:
    void SetUp() override {
        close_all_windows();
        open_window(kMainWindow, 1000, 800);
        open(sample_grid());
        SETGRAPHICSPARMS();
        show(40, 100, 30);
        create_history();
        open_command_log();
    }
    void TearDown() override { close_all_windows(); }
    static void run(const char* text) {
        C555 line(text);
        int32_t nx = 0, ny = 0;
        LineStatus status;
        VELMORAN32(GRDSTK, nx, ny, line, status);
        EXPECT_EQ(status, kNoFailure) << text;
    }
};

// The great circle's calls among those of the picture it is drawn on (the
// kept background comes first): the move before its red
// colour and the lines after it.
struct Circle {
    std::vector<KitCall> moves, lines;
};
Circle circle(const Recorder& r) {
    Circle c;
    const auto& calls = r.calls();
    for (std::size_t k = 0; k < calls.size(); ++k) {
        if (calls[k].name != "IGrColour" || calls[k].text != "Red") continue;
        if (k > 0 && calls[k - 1].name == "IGrMoveTo") c.moves.push_back(calls[k - 1]);
        for (std::size_t j = k + 1; j < calls.size() && calls[j].name == "IGrLineTo"; ++j)
            c.lines.push_back(calls[j]);
    }
    return c;
}

TEST_F(GreatCircle, RedSegmentsOneKilometreApart) {
    Recorder r;
    run("PLOTGC 40 100 90 500");
    const auto colours = r.named("IGrColour");
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].text, "Red");
    const auto [moves, lines] = circle(r);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(lines.size(), 500u);
    // The map's centre is halfway across; a bearing of 90 runs east (toward
    // 270 in the routine's sense of longitude).
    EXPECT_NEAR(moves[0].args[0], 0.5, 1e-4);
    EXPECT_GT(lines.back().args[0], moves[0].args[0] + 0.05);
    EXPECT_NEAR(lines.back().args[1], moves[0].args[1], 0.02);

    // A bearing of 0 is drawn toward 180: south.
    r.clear();
    run("PLOTGC 40 100 0 300");
    EXPECT_LT(circle(r).lines.back().args[1], circle(r).moves[0].args[1] - 0.05);

    // A start off the picture, or words that are no numbers, draw nothing.
    r.clear();
    run("PLOTGC 0 0 90 500");
    run("PLOTGC 40 1X0 90 500");
    EXPECT_EQ(r.count("IGrColour"), 0u);
    EXPECT_TRUE(circle(r).lines.empty());
    EXPECT_TRUE(captured_contains("PLOTGC: LATITUDE, LONGITUDE, BEARING AND LENGTH (KM)"));

    // At most once round the earth.
    run("PLOTGC 40 100 90 99999999");
    EXPECT_EQ(circle(r).lines.size(), 40000u);
}

} // namespace
