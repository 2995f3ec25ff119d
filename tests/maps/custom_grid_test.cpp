// Custom display grids: the calculators against worked examples, the grid
// file written and read back, refused files and parameters, and the
// navigation filled from a custom description.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "kit/paths.h"
#include "maps/custom_grid.h"
#include "maps/records.h"
#include "shell/records.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

// Checks that a centre, a size and a projection choice turn into the integer words of a grid
// description, and that bad input is turned away. Some tests call the calculators directly with
// local outputs. Others put parameters into the shared KGDBLK record and let USERNAVSET build
// custom_KGDS from them. The file tests go from that description to disk and back through
// CustomGridFile, which takes effect only once use_custom_grid_file is called. The last test
// starts at the finished words in KGDBLK.KGDS and checks what custom_grid_navigation puts in
// NAVBLK.
class CustomGrid : public nimbo::testing::NimboTest {
  protected:
    // The grid of the parameters, made through USERNAVSET.
    static void make(int32_t sel, float lat, float lon, float size, float tangent = 0) {
        KGDBLK.IGRIDSEL = sel;
        KGDBLK.FLATCNT = lat;
        KGDBLK.FLONCNT = lon;
        KGDBLK.FLATDST = size;
        KGDBLK.FLATTANCONE = tangent;
        // A fatal failure here returns from make only, so the calling test would carry on with
        // whatever grid KGDBLK then holds.
        ASSERT_EQ(USERNAVSET(), "");
    }
    // The name is taken relative to USER, so one starting with ../ lands in a sibling folder. That
    // folder must already exist, because a stream that fails to open reports nothing here.
    void write_lines(const std::string& name, const std::vector<std::string>& lines) {
        std::ofstream out(resolve("USER") / name);
        for (const std::string& l : lines)
            out << l << '\n';
    }
};

TEST_F(CustomGrid, LatitudeLongitudeEdgesLieFartherNorthAndEast) {
    struct Case {
        float lat, lon, size;
        int32_t north, west, south, east, inc, first_lon;
        float lon_after;
    };
    // The north and east edges lie 1.5 sizes from the centre, the south and west edges 0.75. For
    // centre 40, -100 and size 20 that gives 40 + 30 = 70 north, 40 - 15 = 25 south, 260 - 15 =
    // 245 west and 260 + 30 = 290 east, all stored in thousandths of a degree. The increment is 30
    // per degree of size, so 600.
    for (const Case& c : std::vector<Case>{
             {40, -100, 20, 70000, 245000, 25000, 290000, 600, 246000, 260},
             // Near the pole the north edge stops at 90.
             {80, -100, 20, 90000, 245000, 65000, 290000, 600, 246000, 260},
             // Near longitude 0 the west edge falls below 0.
             {-10, 5, 10, 5000, -2500, -17500, 20000, 300, -1500, 5},
         }) {
        // The calculator rewrites the longitude it is given, -100 becoming 260, so it gets a copy
        // and the table row stays constant.
        float lon = c.lon;
        int32_t n = 0, w = 0, s = 0, e = 0, di = 0, dj = 0;
        USERGRIDLTLNCALC(c.lat, lon, c.size, n, w, s, e, di, dj);
        EXPECT_EQ(lon, c.lon_after);
        EXPECT_EQ(n, c.north) << c.lat;
        EXPECT_EQ(w, c.west) << c.lat;
        EXPECT_EQ(s, c.south) << c.lat;
        EXPECT_EQ(e, c.east) << c.lat;
        EXPECT_EQ(di, c.inc);
        EXPECT_EQ(dj, c.inc);
        // The first map longitude is a result left in the shared record, one degree (1000) east of
        // the west edge: 245000 gives 246000.
        EXPECT_EQ(W3NAV.map_first_lon, c.first_lon);
    }
}

TEST_F(CustomGrid, LambertCornerSpacingAndHemisphere) {
    struct Case {
        float lat, lon, size, tangent;
        int32_t lat1, lon1, dx, flag;
        float lon_after, tangent_after;
    };
    // The tangent takes the sign of the centre's hemisphere, so 40 comes back as -40 for a centre
    // at -40. The increment is the same on both sides, while the corner has to be worked out
    // separately.
    for (const Case& c : std::vector<Case>{
             {40, -100, 20, 40, 18746, 238826, 133438, 0, 260, 40},
             {-40, 100, 20, 40, -54468, 63946, 133438, 128, 100, -40},
         }) {
        float lon = c.lon, tangent = c.tangent;
        // The flag starts at -1 because 0 is a real answer, the northern one; an output left unset
        // would otherwise pass.
        int32_t lat1 = 0, lon1 = 0, dx = 0, flag = -1;
        USERGRIDNLCCCALC(c.lat, lon, c.size, tangent, lat1, lon1, dx, flag);
        EXPECT_EQ(lat1, c.lat1);
        EXPECT_EQ(lon1, c.lon1);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(lon, c.lon_after);
        EXPECT_EQ(tangent, c.tangent_after);
    }
    // On the equator: the southern flag, the tangent's sign kept.
    float lon = -100, tangent = 30;
    int32_t lat1 = 0, lon1 = 0, dx = 0, flag = -1;
    USERGRIDNLCCCALC(0, lon, 20, tangent, lat1, lon1, dx, flag);
    EXPECT_EQ(flag, 128);
    EXPECT_EQ(tangent, 30);

    // A southern centre with a northern tangent: words 12 and 13 negative.
    make(3, -40, 100, 20, 40);
    EXPECT_EQ(kgds::view<kgds::lambert>(KGDBLK.custom_KGDS)[kgds::lambert::kPole], 128);
    // The tangent was given as +40; the word is the sign-corrected value in thousandths, -40000.
    EXPECT_EQ(kgds::view<kgds::lambert>(KGDBLK.custom_KGDS)[kgds::lambert::kLatin1], -40000);
    EXPECT_EQ(kgds::view<kgds::lambert>(KGDBLK.custom_KGDS)[kgds::lambert::kLatin2], -40000);
    EXPECT_EQ(kgds::view<kgds::lambert>(KGDBLK.custom_KGDS)[kgds::lambert::kOrientation], 100000);
}

TEST_F(CustomGrid, PolarStereographicCornersAndIncrement) {
    struct Case {
        float lat, lon, size;
        int32_t lat1, lon1, dx, flag;
    };
    // Both hemispheres use the same size, yet the increments differ, 113992 against 100313,
    // because north and south have their own band factors.
    for (const Case& c : std::vector<Case>{
             {60, -100, 20, 47550, 237977, 113992, 0},
             {-60, 100, 20, -48045, 353787, 100313, 128},
         }) {
        float lon = c.lon;
        int32_t nx = 0, ny = 0, lat1 = 0, lon1 = 0, dx = 0, flag = -1;
        USERGRIDNPSTCALC(c.lat, lon, c.size, nx, ny, lat1, lon1, dx, flag);
        EXPECT_EQ(nx, 50);
        EXPECT_EQ(ny, 50);
        EXPECT_EQ(lat1, c.lat1);
        EXPECT_EQ(lon1, c.lon1);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(flag, c.flag);
    }
    float a = 0, b = 0, c = 0, d = 0, span = 0;
    // These are the corners behind the words above: 47.550 and 237.978 degrees against 47550 and
    // 237977. The tolerance of 0.001 allows for that last digit.
    GRIDCORNERS(60, -100, 20, a, b, c, d, span);
    EXPECT_NEAR(a, 47.550, 0.001);
    EXPECT_NEAR(b, 237.978, 0.001);
    EXPECT_NEAR(c, 68.046, 0.001);
    EXPECT_NEAR(d, 26.213, 0.001);
    EXPECT_NEAR(span, 44.044, 0.001);
    // The centre longitude is -100 here but 100 in the southern row above, so the corner longitude
    // is 200 degrees lower: 153.787 instead of 353.787.
    GRIDCORNERS(-60, -100, 20, a, b, c, d, span);
    EXPECT_NEAR(a, -48.046, 0.001);
    EXPECT_NEAR(b, 153.787, 0.001);
    EXPECT_NEAR(c, -47.550, 0.001);
    EXPECT_NEAR(d, 282.022, 0.001);
    EXPECT_NEAR(span, 44.044, 0.001);

    // A centre longitude of 200 is -160 before the corners are found.
    make(5, 60, 200, 20);
    EXPECT_EQ(KGDBLK.FLONCNT, -160);
    EXPECT_EQ(kgds::view<kgds::polar>(KGDBLK.custom_KGDS)[kgds::polar::kOrientation], -160000);
    EXPECT_EQ(W3NAV.centre_lon, 200); // the centre as it was given
}

// The same centre north and south differs only in the band factors, so the
// ratio of the two increments is the ratio of the factors.
TEST_F(CustomGrid, IncrementFactorsFollowTheirBands) {
    struct Case {
        float lat, size, north, south;
    };
    for (const Case& c : std::vector<Case>{
             {39, 15, 0.7f, 1.56f},    // (30, 39] north, [30, 40) south
             {39.5f, 15, 1.0f, 1.56f}, // between the northern bands
             {35, 19, 1.0f, 1.2f},     // a size of exactly 19
             {35, 18.9f, 0.7f, 1.56f},
             {40, 25, 1.0f, 1.35f}, // 40 closes no northern band, opens a southern one
             {75, 19.5f, 0.56f, 0.9f},
             {25, 30, 1.0f, 1.0f},
         }) {
        float n = 0, s = 0;
        GRIDINCREMENTPS(c.lat, 0, c.size, 60, 30, n);
        // Only the sign of the fourth argument differs from the northern call. Everything common
        // to both cancels in the ratio, leaving for example 0.7 / 1.56 in the first row.
        GRIDINCREMENTPS(c.lat, 0, c.size, -60, 30, s);
        EXPECT_NEAR(n / s, c.north / c.south, 1e-5) << c.lat << " " << c.size;
    }
}

TEST_F(CustomGrid, LambertOverThePole) {
    // With size 20 the jump of 180 degrees appears between latitudes 69 and 71, and it applies in
    // the south as well.
    for (const auto& [lat, jump] :
         std::vector<std::pair<float, float>>{{40, 0}, {69, 0}, {71, 180}, {80, 180}, {-80, 180}}) {
        float j = -1;
        CHECKNLCCNSBNDRY(lat, -100, 20, j);
        EXPECT_NEAR(j, jump, 0.01) << lat;
    }
}

TEST_F(CustomGrid, FileWrittenAndReadBackIsTheSameGrid) {
    // The values carry a fourth decimal on purpose: the file keeps thousandths, so the centre and
    // size can come back only to within 0.001.
    make(3, 40.1234f, -100.5678f, 20.25f, 35.5f);
    CustomGridFile out{KGDBLK.custom_KGDS, thousandths(KGDBLK.FLATCNT), thousandths(KGDBLK.FLONCNT),
                       thousandths(KGDBLK.FLATDST)};
    ASSERT_TRUE(write_custom_grid_file(resolve("USER") / "lam.grd", out));
    std::ifstream text(resolve("USER") / "lam.grd");
    std::string first;
    std::getline(text, first);
    // The projection code comes first, right-aligned in ten columns.
    EXPECT_EQ(first, "         3");

    // Clearing the record makes sure that the values checked below come from the file and not from
    // the earlier call to make.
    KGDBLK = {};
    CustomGridFile in;
    ASSERT_EQ(read_custom_grid_file("LAM.GRD", in), ""); // the name's case does not matter
    EXPECT_EQ(in.kgds, out.kgds);
    use_custom_grid_file(in);
    EXPECT_TRUE(KGDBLK.CGRFLG);
    EXPECT_EQ(KGDBLK.IGRIDSEL, 3);
    EXPECT_EQ(KGDBLK.custom_projection, "NLCC");
    EXPECT_NEAR(KGDBLK.FLATCNT, 40.1234, 0.001);
    // The longitude comes back in the 0 to 360 form: -100.5678 + 360 = 259.4322.
    EXPECT_NEAR(KGDBLK.FLONCNT, 259.4322, 0.001);
    EXPECT_NEAR(KGDBLK.FLATDST, 20.25, 0.001);
    EXPECT_EQ(KGDBLK.custom_nx, 50);
}

TEST_F(CustomGrid, BadFilesAreRefusedWhole) {
    make(0, 40, -100, 20);
    const Kgds before = KGDBLK.custom_KGDS;
    const auto lines = [](Kgds k) {
        std::vector<std::string> l;
        // Pads each word to ten columns. The subtraction is unsigned, so a word of more than ten
        // characters would wrap around and ask for an enormous string.
        for (int32_t w : k)
            l.push_back(std::string(10 - std::to_string(w).size(), ' ') + std::to_string(w));
        // Centre latitude, centre longitude and size follow the words, without padding; the reader
        // accepts them that way, as good.grd shows.
        for (int32_t w : {40000, 260000, 20000})
            l.push_back(std::to_string(w));
        return l;
    };
    std::vector<std::string> good = lines(before);
    write_lines("good.grd", good);
    CustomGridFile g;
    EXPECT_EQ(read_custom_grid_file("good.grd", g), "");

    // One line short of the full 103, so only the size is missing.
    std::vector<std::string> short_file(good.begin(), good.begin() + 102);
    std::vector<std::string> garbled = good;
    // Index 40 is the line the message counts as 41.
    garbled[40] = "     12x4";
    std::vector<std::string> code = good;
    code[0] = "         4";
    std::vector<std::string> tiny = good;
    tiny[2] = "         1";
    std::vector<std::string> zero = good;
    // Index 8 is an increment word, 600 in the good file.
    zero[8] = "         0";
    for (const auto& [name, file, message] :
         std::vector<std::tuple<std::string, std::vector<std::string>, std::string>>{
             {"short.grd", short_file,
              "ERROR - CUSTOM GRID NOT USED: short.grd HOLDS 102 OF 103 LINES"},
             {"garbled.grd", garbled,
              "ERROR - CUSTOM GRID NOT USED: LINE 41 OF garbled.grd IS NOT AN INTEGER"},
             {"code.grd", code, "ERROR - CUSTOM GRID NOT USED: PROJECTION CODE 4 IS NOT 0, 3 OR 5"},
             {"tiny.grd", tiny, "ERROR - CUSTOM GRID NOT USED: GRID SIZE 50 BY 1 IS NOT 2 TO 1000"},
             {"zero.grd", zero, "ERROR - CUSTOM GRID NOT USED: GRID INCREMENT OF 0"},
         }) {
        write_lines(name, file);
        EXPECT_EQ(read_custom_grid_file(name, g), message);
    }
    EXPECT_EQ(read_custom_grid_file("none.grd", g), "ERROR - UNABLE TO FIND none.grd");
    // The folder and a well-formed file really exist, so the refusal must come from the name and
    // not from a failed search.
    std::filesystem::create_directories(resolve("MACROS"));
    write_lines("../MACROS/x.grd", good);
    EXPECT_EQ(read_custom_grid_file("../MACROS/x.grd", g),
              "ERROR - CUSTOM GRID NOT USED: FILE NAME NOT ALLOWED: ../MACROS/x.grd");
    EXPECT_EQ(read_custom_grid_file("..", g),
              "ERROR - CUSTOM GRID NOT USED: FILE NAME NOT ALLOWED: ..");
    EXPECT_EQ(KGDBLK.custom_KGDS, before);
}

TEST_F(CustomGrid, RefusedParametersChangeNothing) {
    make(5, 60, -100, 30);
    const KgdBlk before = KGDBLK;
    // Each row breaks one rule. The first has a tangent of 0 as well, which matters only to
    // projection 3, and the latitude of -90 lies within 90 and is refused only for projection 5.
    for (const auto& [sel, lat, size, tangent, why] :
         std::vector<std::tuple<int32_t, float, float, float, std::string>>{
             {0, 40, 0, 0, "DISTANCE NOT ABOVE 0"},
             {0, 91, 20, 0, "CENTRE LATITUDE NOT WITHIN 90"},
             {5, -90, 20, 0, "POLAR STEREOGRAPHIC CENTRE ON THE POLE"},
             {3, 40, 20, 0, "LAMBERT TANGENT LATITUDE OF 0"},
         }) {
        KGDBLK.IGRIDSEL = sel;
        KGDBLK.FLATCNT = lat;
        KGDBLK.FLATDST = size;
        KGDBLK.FLATTANCONE = tangent;
        EXPECT_EQ(USERNAVSET(), "ERROR - CUSTOM GRID NOT USED: " + why);
        // The parameters in KGDBLK keep the refused values; what must survive is the last good
        // description and the flag that it is in use.
        EXPECT_EQ(KGDBLK.custom_KGDS, before.custom_KGDS);
        EXPECT_TRUE(KGDBLK.CGRFLG);
    }
}

TEST_F(CustomGrid, StartUpFileIsReadOnce) {
    make(0, 40, -100, 10);
    CustomGridFile file{KGDBLK.custom_KGDS, 40000, 260000, 10000};
    ASSERT_TRUE(write_custom_grid_file(resolve("USER") / "start.grd", file));
    KGDBLK = {};
    W3NAV = {};
    SETBLK.custom_grid_file = "START.GRD";
    KGDBLK.startup_grid = true;
    // These parameters describe a different grid from the one in the file, so the checks below
    // show which of the two was used.
    KGDBLK.IGRIDSEL = 5;
    KGDBLK.FLATCNT = 60;
    KGDBLK.FLATDST = 20;
    EXPECT_EQ(USERNAVSET(), "");
    EXPECT_FALSE(KGDBLK.startup_grid);
    EXPECT_EQ(KGDBLK.KGDS, file.kgds);
    EXPECT_EQ(KGDBLK.IGRIDSEL, 0);
    EXPECT_EQ(KGDBLK.custom_projection, "LTLN");
    EXPECT_TRUE(W3NAV.latlon_map);
    // The west edge is 260 - 7.5 = 252.5 degrees, so the first map longitude is 253500.
    EXPECT_EQ(W3NAV.map_first_lon, file.kgds[kgds::kLon1] + 1000);
    EXPECT_EQ(W3NAV.file_lon, 260000);

    // The next call builds from the parameters, the file's centre among them.
    KGDBLK.FLATDST = 20;
    EXPECT_EQ(USERNAVSET(), "");
    // 40 + 1.5 * 20 = 70. Had the latitude of 60 set above survived, the edge would have stopped
    // at 90.
    EXPECT_EQ(KGDBLK.custom_KGDS[kgds::kLat1], 70000);
}

TEST_F(CustomGrid, NavigationFromTheDescription) {
    // Polar stereographic over the south: true latitude -60, the pole found.
    KGDBLK.CGRFLG = true;
    KGDBLK.KGDS = {5, 50, 50, -48045, 353787, 8, 265000, 100313, 100313, 128, 64};
    KGDBLK.custom_KGDS = KGDBLK.KGDS;
    custom_grid_navigation();
    EXPECT_EQ(NAVBLK.IPJTYP, "NPST");
    EXPECT_EQ(NAVBLK.TRULAT, -60);
    // Longitudes here are positive west: 265 east is 360 - 265 = 95.
    EXPECT_FLOAT_EQ(NAVBLK.GLONVT, 95);
    EXPECT_EQ(NAVBLK.ALAT11, 0);
    EXPECT_EQ(NAVBLK.IXE, 50);
    EXPECT_EQ(NAVBLK.display_ny, 50);
    EXPECT_NE(NAVBLK.GPOLEI, 0);

    // Only KGDS changes from here on and custom_KGDS keeps the polar grid, so the results show
    // that the navigation follows KGDS.
    KGDBLK.KGDS = {3, 50, 50, 18746, 238826, 8, 180000, 133438, 133438, 0, 64, 40000, 40000};
    custom_grid_navigation();
    EXPECT_EQ(NAVBLK.IPJTYP, "NLCC");
    EXPECT_FLOAT_EQ(NAVBLK.GLONVT, -180);
    // 360 - 238.826 = 121.174, positive west.
    EXPECT_FLOAT_EQ(NAVBLK.ALON11, 121.174f);
    EXPECT_FLOAT_EQ(NAVBLK.TRULAT, 40);
    // The polar case above left a value other than 0 here, so this also checks that an old pole
    // position is cleared.
    EXPECT_EQ(NAVBLK.GPOLEI, 0);

    KGDBLK.KGDS = {0, 50, 50, 70000, 245000, 128, 25000, 290000, 600, 600};
    custom_grid_navigation();
    EXPECT_EQ(NAVBLK.IPJTYP, "LTLN");
    EXPECT_EQ(NAVBLK.GPOLEI, 0);
    // 0.6 degrees at 111.111 km per degree.
    EXPECT_NEAR(NAVBLK.GMESHL, 66.667, 0.001);
}

} // namespace
