/*
 * Tests GRDDIR on version 1 grid files. A test describes a small file in a FileSpec, has the
 * writer put it in the program folder, builds its directory, and then checks the global records,
 * the slot on disk and the run log. The last letter of the model code leads through GRID.DAT to a
 * grid number, unless the whole code has its own line in MAPTYPE.DAT. NAVBLK carries over from one
 * build to the next, so a build's status depends on what was built before it.
 */
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

#include "core/nav/gridnums.h"
#include "core/nav/kgds_words.h"
#include "fields/gridread.h"
#include "gridfile/builder_v1.h"
#include "gridfile/grddir.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "pgdwriter/writer_v1.h"
#include "support/datafiles.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::pgdwriter::FileSpec;
using nimbo::pgdwriter::Point;

namespace {

float temp850(const Point& p) {
    // The same formula fills the file and gives the expected values when the grid is read back.
    return 280.0f + 0.8f * p.lat - 0.05f * p.lon;
}

// A 10 x 10 window of the one-degree global grid 3 (grid-type letter T),
// run 12 March 98, 12 UTC.
FileSpec grid3_fixture(const std::string& model = "AVNT") {
    // The window is 10 columns by 10 rows, which igdsiz must match with 100. Two hours of two
    // fields give four grids.
    FileSpec s;
    s.model = model;
    nimbo::GridNumberStatus st;
    W3FI71(3, s.kgds, st);
    s.ixs = 101;
    s.ixe = 110;
    s.jys = 41;
    s.jye = 50;
    s.igdsiz = 100;
    s.nrecfl = 4;
    s.year = 98;
    s.month = 3;
    s.day = 12;
    s.hour = 12;
    for (const int16_t h : {0, 12}) {
        s.fields.push_back(pgdwriter::formula_field("TEMP", " 850", h, temp850));
        s.fields.push_back(pgdwriter::formula_field("HGHT", " 850", h,
                                                    [](const Point& p) { return 1500 - p.lat; }));
    }
    return s;
}

class BuilderV1Test : public nimbo::testing::NimboTest {
  protected:
    BuilderV1Test() {
        NAVBLK.own_format = true;
        NAVBLK.version = 1;
        folder_.write("GRIB/GRID.DAT", "211 A\n003 T\n249 P\n");
        MapTypeLine m;
        m.code = "WAFM";
        m.GLONVT = -100.0f;
        m.GPOLEI = m.GPOLEJ = 1.0f;
        // 288 columns of 1.25 degrees make 360, and 145 rows span 144 x 1.25 = 180, so the line
        // describes a whole globe.
        m.GMESHL = 1.25f; // degrees
        m.TRULAT = 10.0f;
        m.IMAX = 288;
        m.JMAX = 145;
        m.IPJTYP = "LTLN";
        pgdwriter::add_maptype_line(resolve("DATA\\MAPTYPE.DAT"), m);
    }
    pgdwriter::WriteResult write(const std::string& name, const FileSpec& spec) {
        const auto r = pgdwriter::write_pgd1(folder_.path() / name, spec);
        EXPECT_TRUE(r.ok) << r.error;
        return r;
    }
    int32_t build(const std::string& name) {
        // Starting from a failure status keeps a call that never sets it from looking like a
        // success. The number is 0 when the navigation stayed as it was, -1 when it changed and
        // 999 when the file was refused.
        nimbo::FileStatus status = nimbo::kFileFailed;
        GRDDIR(C60(name), nx_, ny_, work_, 1, status);
        return status.number();
    }
    int32_t nx_ = 0, ny_ = 0;
    std::vector<int16_t> work_ = std::vector<int16_t>(kMaxDirectory);
};

} // namespace

TEST_F(BuilderV1Test, CenturyRuleAndMapTypeLines) {
    // Two-digit years fall in the 1900s or 2000s (98 is 1998, 3 is 2003), 124 counts from 1900,
    // and a four-digit year passes unchanged.
    for (const auto& [yy, year] :
         {std::pair{98, 1998}, {3, 2003}, {50, 1950}, {124, 2024}, {1999, 1999}})
        EXPECT_EQ(pgd1_year(yy), year) << yy;

    const auto m = parse_maptype_line(
        "WAFM  -100.0000    1.0000    1.0000    1.2500   10.0000  288  145 LTLN");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GMESHL, 1.25f);
    EXPECT_EQ(m->JMAX, 145);
    EXPECT_EQ(m->IPJTYP, "LTLN");
    EXPECT_FALSE(parse_maptype_line("WAFM  -100.0000    1.0000"));
    EXPECT_FALSE(parse_maptype_line(
        "WAFM  -100.0000    x.0000    1.0000    1.2500   10.0000  288  145 LTLN"));
}

TEST_F(BuilderV1Test, GridFromTheGridNumberTableReadsBack) {
    const FileSpec spec = grid3_fixture();
    const auto w = write("AVN.V1", spec);
    EXPECT_EQ(w.layout.IFLNTH, 112);
    EXPECT_LE(build("AVN.V1"), 0);
    // The message is no failure here: the model AVNT has no line of its own, so its letter T is
    // looked up in GRID.DAT and gives grid 3.
    EXPECT_TRUE(runlog::captured_contains("GRID TYPE IS NOT LISTED IN MAPTYPE.DAT"));
    EXPECT_FALSE(runlog::captured_contains("GRDDRX1: WAFS GRID"));
    EXPECT_EQ(FILBLK.IFLNTH, 112);
    EXPECT_EQ(NAVBLK.IPJTYP, "LTLN");
    EXPECT_EQ(NAVBLK.GLONVT, -88.0f); // word 5 = 0, counted from 88 W
    EXPECT_EQ(FILBLK.run_year, 1998);
    SlotRecord slot;
    ASSERT_TRUE(read_slot(1, slot));
    EXPECT_EQ(slot.WAFSFLG, 0);
    EXPECT_EQ(slot.LYT, 1998);
    EXPECT_EQ(DIRSEL.NBRFHR, 2);
    EXPECT_EQ(nx_, 10);

    // Through the grid reader: within half a packing step of the formula.
    const std::vector<Point> pts = pgdwriter::window_points(spec);
    // The fill value -1 lies far from the formula's temperatures, so a point the reader leaves out
    // fails the comparison below.
    std::vector<float> grid(100, -1.0f);
    C4 level(" 850");
    FieldStatus status = FieldStatus::from_number(-1);
    GETIT1(C8("TEMP"), grid, 10, 10, level, 12, status);
    ASSERT_EQ(status, kNoFailure);
    for (std::size_t k = 0; k < pts.size(); ++k)
        EXPECT_NEAR(grid[k], temp850(pts[k]), 0.5f * w.max_step + 1e-4f) << k;

    // Unchanged: the second open walks no header.
    runlog::clear_captured();
    EXPECT_EQ(build("AVN.V1"), 0);
    EXPECT_FALSE(runlog::captured_contains(" GSZ,XS/E,YS/E="));
    EXPECT_EQ(NAVBLK.GLONVT, -88.0f);
}

TEST_F(BuilderV1Test, ModelCodeInMapType) {
    write("WAFS.V1", grid3_fixture("WAFM"));
    EXPECT_LE(build("WAFS.V1"), 0);
    EXPECT_TRUE(runlog::captured_contains("GRDDRX1: WAFS GRID"));
    EXPECT_FALSE(runlog::captured_contains("NOT LISTED IN MAPTYPE"));
    SlotRecord slot;
    ASSERT_TRUE(read_slot(1, slot));
    EXPECT_EQ(slot.WAFSFLG, 1);
    // The size and spacing come from the MAPTYPE line, not from the one-degree grid in the file:
    // 1.25 degrees become about 138.9 in GMESHL and 1250 thousandths in the grid description.
    EXPECT_EQ(NAVBLK.IMAX, 288);
    EXPECT_EQ(NAVBLK.GLONVT, -100.0f);
    EXPECT_FLOAT_EQ(NAVBLK.GMESHL, 1.25f * 111.11111f);
    EXPECT_EQ(kgds::view<kgds::latlon>(KGDBLK.KGDS)[kgds::latlon::kDlat], 1250);
}

TEST_F(BuilderV1Test, GridTypesThatCannotBeUsed) {
    // Listed in neither table, and a polar-stereographic grid without a
    // known pole: failures that leave the navigation alone.
    for (const char* model : {"AVNZ", "AVNP"}) {
        // Marker values that neither grid would produce, so a refused build that touched the
        // navigation would show.
        NAVBLK.IPJTYP = "MERC";
        NAVBLK.file.GLONVT = 12.5f;
        write(std::string(model) + ".V1", grid3_fixture(model));
        runlog::clear_captured();
        EXPECT_EQ(build(std::string(model) + ".V1"), 999) << model;
        EXPECT_EQ(NAVBLK.IPJTYP, "MERC");
        EXPECT_EQ(NAVBLK.file.GLONVT, 12.5f);
        SlotRecord s;
        ASSERT_TRUE(read_slot(1, s));
        EXPECT_TRUE(s.name.blank());
    }
    // The log was cleared before each build, so this message belongs to AVNP, whose letter P leads
    // to grid 249.
    EXPECT_TRUE(runlog::captured_contains("NO POLE POSITION FOR GRID 249"));
}

// A freshly built file fits the navigation its build left on display: a
// Lambert grid whose orientation the table gives east of 180 included.
TEST_F(BuilderV1Test, BuiltFileFitsItselfUnderGridMatch) {
    for (const auto& [model, number] : {std::pair{"AVNT", 3}, {"ETAA", 211}}) {
        SCOPED_TRACE(model);
        FileSpec s = grid3_fixture(model);
        nimbo::GridNumberStatus st;
        W3FI71(number, s.kgds, st);
        // The window moves to the first corner so that it lies inside both grids; it stays 10 x
        // 10, in keeping with igdsiz.
        s.ixs = s.jys = 1;
        s.ixe = s.jye = 10;
        const std::string file = std::string(model) + ".V1";
        write(file, s);
        ASSERT_EQ(build(file), -1);
        EXPECT_EQ(nimbo::testing::match_grid_of(file), 10);
    }
    // These values are from the Lambert grid, built last: 265 degrees east is held as 95 west.
    EXPECT_EQ(NAVBLK.IPJTYP, "NLCC");
    EXPECT_FLOAT_EQ(NAVBLK.GLONVT, 95.0f);
}
