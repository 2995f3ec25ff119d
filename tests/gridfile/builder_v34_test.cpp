#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

#include "core/io/binio.h"
#include "core/nav/kgds_words.h"
#include "fields/gridread.h"
#include "gridfile/builder_v34.h"
#include "gridfile/buildsteps.h"
#include "gridfile/grddir.h"
#include "gridfile/pgdfile_v3.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "pgdwriter/writer_v3.h"
#include "support/datafiles.h"
#include "support/fixtures.h"
#include "support/grids.h"
#include "support/lane_copies.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::pgdwriter::FileSpec;
using nimbo::pgdwriter::Point;

namespace {

// The 30 x 20 latitude/longitude test grid as an ordinary model grid
// (sub-kind 3); the file stores columns 1-20, rows 1-15.
Kgds latlon_grid() {
    Kgds k = nimbo::testing::latlon_test_grid();
    k[kgds::kSubKind] = 3;
    return k;
}

float temp500(const Point& p) {
    return 250.123f + 0.37f * p.lat - 0.011f * p.lon;
}
float pmsl_pa(const Point& p) {
    return 101325.0f - 37.5f * p.lat;
}

FileSpec run_fixture() {
    FileSpec s;
    s.model = "GFSG";
    s.kgds = latlon_grid();
    s.ixe = 20;
    s.jye = 15;
    s.year = 2024;
    s.month = 3;
    s.day = 5;
    s.hour = 6;
    for (const int16_t h : {0, 6}) {
        s.fields.push_back(pgdwriter::formula_field("TEMP", " 500", h, temp500));
        s.fields.push_back(pgdwriter::formula_field("PRES", " MSL", h, pmsl_pa));
        s.fields.push_back(pgdwriter::formula_field("HGHT", " 500", h,
                                                    [](const Point& p) { return 5500 + p.lat; }));
    }
    return s;
}

class BuilderV34Test : public nimbo::testing::NimboTest {
  protected:
    BuilderV34Test() {
        NAVBLK.own_format = true;
        folder_.write("GRIB/GRID.DAT", "211 A\n003 G\n");
    }
    pgdwriter::WriteResultV3 write(const std::string& name, const FileSpec& spec, int version = 3) {
        auto r = pgdwriter::write_pgd3(folder_.path(), name, spec, version);
        EXPECT_TRUE(r.ok) << r.error;
        return r;
    }
    int32_t build(const std::string& name, int16_t version = 3) {
        NAVBLK.version = version;
        nimbo::FileStatus status = nimbo::kFileFailed;
        GRDDIR(C60(name), nx_, ny_, work_, version, status);
        return status.number();
    }
    // The field through the grid reader, on the whole stored window.
    int32_t get(const char* param, const char* level, int16_t hour) {
        grid_.assign(static_cast<std::size_t>(nx_) * ny_, -1.0f);
        C4 lv(level);
        FieldStatus status = FieldStatus::from_number(-1);
        GETIT1(C8(param), grid_, nx_, ny_, lv, hour, status);
        return status.number();
    }
    int32_t nx_ = 0, ny_ = 0;
    std::vector<float> grid_;
    std::vector<int16_t> work_ = std::vector<int16_t>(kMaxDirectory);
};

} // namespace

TEST_F(BuilderV34Test, RecordLengthRule) {
    struct Case {
        int16_t ixe, jye;
        int32_t igdsiz;
        bool ensemble;
        int32_t igdrec, iflnth;
    };
    for (const Case& c :
         {Case{60, 60, 3600, false, 3600, 4}, Case{100, 100, 10000, false, 1, 20024},
          Case{100, 100, 10000, true, 1, 80096}, Case{20, 15, 7000, false, 1, 14024}}) {
        const PgdLayout l = pgd3_layout(1, c.ixe, 1, c.jye, c.igdsiz, c.ensemble);
        EXPECT_EQ(l.IGDREC, c.igdrec) << c.ixe << " " << c.igdsiz;
        EXPECT_EQ(l.IFLNTH, c.iflnth) << c.ixe << " " << c.igdsiz << " " << c.ensemble;
    }

    // The first is too short for its header record, the ensemble length
    // does not fit the slot record's 16-bit word: both files are refused.
    struct Refusal {
        int16_t ixe, jye;
        int32_t igdsiz, ensemble;
        const char* reason;
    };
    for (const Refusal& r :
         {Refusal{60, 60, 3600, 0,
                  "GIVE RECORDS OF 4 BYTES, TOO SHORT FOR ITS HEADER OF 568 BYTES (10 SLOTS PER "
                  "GROUP, BYTES 16-19)"},
          Refusal{100, 100, 10000, 1,
                  "GIVE RECORDS OF 80096 BYTES, WHERE A RECORD HOLDS 1 TO "
                  "32767"}}) {
        PgdHeader h;
        h.IMODEL = "GFSG";
        h.IGDSIZ = r.igdsiz;
        h.IXS = h.JYS = 1;
        h.IXE = r.ixe;
        h.JYE = r.jye;
        h.NRECFL = 10;
        h.LSTREC = 1;
        h.kgds = latlon_grid();
        h.kgds[kgds::kVersion] = 3;
        h.ensemble = r.ensemble;
        std::vector<unsigned char> rec(kPgdFirstRead);
        pgd_put_header(rec, h);
        DirectFile f;
        ASSERT_TRUE(f.open(folder_.path() / "BAD.V3", rec.size(), DirectFile::Mode::Create));
        ASSERT_TRUE(f.write(1, rec));
        f.close();
        runlog::clear_captured();
        EXPECT_EQ(build("BAD.V3"), 999);
        EXPECT_TRUE(runlog::captured_contains(r.reason)) << r.reason;
        EXPECT_TRUE(runlog::captured_contains("grddrx3 : ERROR OPENING GRID FILE - ERROR =  1"));
        SlotRecord s;
        ASSERT_TRUE(read_slot(1, s));
        EXPECT_TRUE(s.name.blank());
    }
}

TEST_F(BuilderV34Test, InventoryAndRunDirectoryNames) {
    for (const auto& [name, inv] : {std::pair{"RUN.GFS40", "GFS40.INV"},
                                    {"ABC", "ABC.INV"},
                                    {"A.B.NAM12", "NAM12.INV"},
                                    {"X.ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
                                    {"X.ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTU.INV"}})
        EXPECT_EQ(inventory_name(C45(name)), inv) << name;
    EXPECT_EQ(run_directory_name(1999, 12, 31, 18), "1999-12-31-18");
    EXPECT_EQ(run_directory_name(2024, 3, 5, 6), "2024-03-05-06");
}

TEST_F(BuilderV34Test, RunFixtureReadsItsFieldFiles) {
    const FileSpec spec = run_fixture();
    const auto w = write("RUN.GFS40", spec);
    EXPECT_EQ(w.inventory, folder_.path() / "MODEL" / "2024-03-05-06" / "GFS40.INV");
    EXPECT_LE(build("RUN.GFS40"), 0);
    EXPECT_EQ(INVTAB.run_dir, "2024-03-05-06");
    EXPECT_EQ(INVTAB.inventory, "GFS40.INV");
    EXPECT_EQ(INVTAB.K, 2);
    EXPECT_EQ(FILBLK.IFLNTH, 14024);
    EXPECT_EQ(DIRSEL.NBRFHR, 2);
    EXPECT_EQ(NAVBLK.IPJTYP, "LTLN");
    EXPECT_EQ(nx_, 20);
    EXPECT_EQ(ny_, 15);
    EXPECT_TRUE(runlog::captured_contains("GRDDRX3: NPM,NLV,NFH = "));

    // The floats come back exactly; PRES at " MSL" in Pa comes in hPa.
    const std::vector<Point> pts = pgdwriter::window_points(spec);
    ASSERT_EQ(get("TEMP", " 500", 6), 0);
    for (std::size_t k = 0; k < pts.size(); ++k)
        ASSERT_EQ(grid_[k], temp500(pts[k])) << k;
    ASSERT_EQ(get("PRES", " MSL", 6), 0);
    for (std::size_t k = 0; k < pts.size(); ++k)
        ASSERT_EQ(grid_[k], pmsl_pa(pts[k]) * 0.01f) << k;
    ASSERT_EQ(get("ALAT", " SFC", 0), 0); // the writer's "0000"
    EXPECT_FLOAT_EQ(grid_[0], pts[0].lat);

    // A sub-window at stride 2 takes the positions 1, 3, 5 ... inside it.
    SUBWIN = {2, 9, 3, 8, 2};
    ASSERT_EQ(get("TEMP", " 500", 0), 0);
    EXPECT_EQ(grid_[0], temp500(pts[2 * 20 + 2]));  // row 3, column 3
    EXPECT_EQ(grid_[1], temp500(pts[2 * 20 + 4]));  // row 3, column 5
    EXPECT_EQ(grid_[20], temp500(pts[4 * 20 + 2])); // row 5, column 3
}

// A read logs the first value, the least and the greatest of its rows: of
// equal zeros the first is the least and the last the greatest, whose signs
// the log shows; a NaN among them leaves the others' least and greatest.
// So in every copy of the search's loop.
TEST_F(BuilderV34Test, ReadsLogTheirRowsFirstLeastAndGreatest) {
    FileSpec spec = run_fixture();
    const auto field = [](const char* param, std::vector<float> v) {
        pgdwriter::Field f;
        f.param = param, f.level = " 700", f.hour = 6, f.values = std::move(v);
        return f;
    };
    std::vector<float> up(300, 2.5f), down(300, -2.5f), holed(300, 1.0f);
    up[7] = 0.0f, up[8] = -0.0f;     // least: the first zero
    down[7] = 0.0f, down[8] = -0.0f; // greatest: the last zero
    holed[3] = std::nanf(""), holed[9] = -4.0f, holed[250] = 9.0f;
    spec.fields.push_back(field("TEMP", up));
    spec.fields.push_back(field("HGHT", down));
    spec.fields.push_back(field("RELH", holed));
    write("RUN.GFS40", spec);
    ASSERT_LE(build("RUN.GFS40"), 0);
    struct Case {
        const char* param;
        const char* values;
    };
    nimbo::testing::for_each_lane_copy([&](auto) {
        for (const Case& c : {Case{"TEMP", "     2.5000     0.0000     2.5000"},
                              Case{"HGHT", "    -2.5000    -2.5000    -0.0000"},
                              Case{"RELH", "     1.0000    -4.0000     9.0000"}}) {
            SCOPED_TRACE(c.param);
            runlog::clear_captured();
            ASSERT_EQ(get(c.param, " 700", 6), 0);
            EXPECT_TRUE(runlog::captured_contains(std::string(" V,GN/X=") + c.values));
        }
    });
}

TEST_F(BuilderV34Test, FieldsTheInventoryCannotGive) {
    write("RUN.GFS40", run_fixture());
    ASSERT_LE(build("RUN.GFS40"), 0);
    Pak181Window w;
    w.nxs = 20;
    w.nys = 15;
    w.iend = 20;
    w.jend = 15;
    std::vector<float> g(300, -1.0f);
    // An hour that is not in the hour index, a parameter without an entry.
    EXPECT_EQ(read_field_file(C8("TEMP"), C4(" 500"), 9, w, g, 20, 15), kFieldUnreadable);
    EXPECT_TRUE(runlog::captured_contains("HOUR NOT IN THE FIELD INVENTORY"));
    EXPECT_EQ(read_field_file(C8("UGRD"), C4(" 500"), 6, w, g, 20, 15), kFieldUnreadable);
    EXPECT_TRUE(runlog::captured_contains("*********** DID NOT FIND PARAMETER INFO!!!!"));
    EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float v) { return v == -1.0f; }));
    // A field file cut short: the rows it still holds stay out of the grid.
    for (const auto& f : fs::directory_iterator(folder_.path() / "MODEL" / "2024-03-05-06"))
        if (f.path().filename() != "GFS40.INV") fs::resize_file(f.path(), fs::file_size(f) / 2);
    runlog::clear_captured();
    EXPECT_EQ(read_field_file(C8("TEMP"), C4(" 500"), 6, w, g, 20, 15), kFieldUnreadable);
    EXPECT_TRUE(runlog::captured_contains("*********** UNABLE TO READ FIELD FILE"));
    EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float v) { return v == -1.0f; }));

    // Version-4 files open and list; their fields cannot be read.
    write("RUN.GFS4", run_fixture(), 4);
    ASSERT_LE(build("RUN.GFS4", 4), 0);
    EXPECT_EQ(DIRSEL.NBRFHR, 2);
    EXPECT_EQ(get("TEMP", " 500", 6), 1);
    EXPECT_TRUE(runlog::captured_contains("FILEVERSION,COMPRESS =  4 1"));
    EXPECT_TRUE(runlog::captured_contains("VERSION 4 FIELD CANNOT BE READ"));
}

TEST_F(BuilderV34Test, ReopeningAndTheInventory) {
    const auto w = write("RUN.GFS40", run_fixture());
    ASSERT_LE(build("RUN.GFS40"), 0);
    const int32_t next_free = DIRBUILD.next_free;

    // Unchanged: no header group walked, no table written, the hour index
    // read again.
    INVTAB = {};
    runlog::clear_captured();
    EXPECT_EQ(build("RUN.GFS40"), 0);
    EXPECT_FALSE(runlog::captured_contains(" GSZ,XS/E,YS/E="));
    EXPECT_EQ(DIRBUILD.next_free, next_free);
    EXPECT_EQ(INVTAB.K, 2);
    EXPECT_EQ(INVTAB.hour[2], 6);

    // The inventory gone: a failure, and the working directory untouched.
    const fs::path cwd = fs::current_path();
    fs::rename(w.inventory, w.inventory.string() + ".OLD");
    runlog::clear_captured();
    EXPECT_EQ(build("RUN.GFS40"), 999);
    EXPECT_TRUE(runlog::captured_contains("grddrx3 : ERROR OPENING INVENTORY FILE:  GFS40.INV"));
    EXPECT_TRUE(runlog::captured_contains("grddrx3 : ERROR OPENING GRID FILE - ERROR =  4"));
    EXPECT_EQ(fs::current_path(), cwd);
    fs::rename(w.inventory.string() + ".OLD", w.inventory);

    // 2500 forecast steps: 1999 are kept and the line is logged once.
    {
        DirectFile inv;
        ASSERT_TRUE(inv.open(w.inventory, kInventoryRecordBytes, DirectFile::Mode::ReadWrite));
        std::vector<unsigned char> rec(kInventoryRecordBytes);
        ASSERT_TRUE(inv.read(1, rec));
        inv_put_count(rec, 2500);
        ASSERT_TRUE(inv.write(1, rec));
        std::fill(rec.begin(), rec.end(), 0);
        ASSERT_TRUE(inv.write(2500, rec));
    }
    runlog::clear_captured();
    EXPECT_EQ(build("RUN.GFS40"), 0);
    EXPECT_EQ(INVTAB.K, 1999);
    const auto& log = runlog::captured();
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "NIMBOSCAN UNABLE TO PROCESS MORE THAN               2000 FORECAST STEPS"),
              1);
}

TEST_F(BuilderV34Test, HeaderWithoutFieldsFails) {
    FileSpec s = run_fixture();
    s.fields.clear();
    s.add_latlon = false;
    s.nrecfl = 4;
    write("EMPTY.GFS", s);
    EXPECT_EQ(build("EMPTY.GFS"), 999);
    EXPECT_TRUE(runlog::captured_contains("NO FIELDS IN GRID FILE:  EMPTY.GFS"));
    SlotRecord slot;
    ASSERT_TRUE(read_slot(1, slot));
    EXPECT_TRUE(slot.name.blank());
}

TEST_F(BuilderV34Test, WafsSecondKindMovesTheFirstLongitude) {
    FileSpec s = run_fixture();
    s.kgds[kgds::kLon1] = 60000;
    s.kgds[kgds::kSubKind] = 2;
    write("WAFS.V3", s);
    EXPECT_LE(build("WAFS.V3"), 0);
    EXPECT_TRUE(runlog::captured_contains("WAFS GRID VERSION 2"));
    EXPECT_EQ(NAVBLK.GLONVT, 300.0f);
    SlotRecord slot;
    ASSERT_TRUE(read_slot(1, slot));
    EXPECT_EQ(slot.WAFSFLG, 1);
    Kgds stored{};
    ASSERT_TRUE(read_gds(1, stored));
    EXPECT_EQ(stored[kgds::kLon1], -300000);
}

// A freshly built file fits the navigation its build left on display.
TEST_F(BuilderV34Test, BuiltFileFitsItselfUnderGridMatch) {
    Kgds lambert = nimbo::testing::lambert_test_grid();
    lambert[kgds::kSubKind] = 3;
    Kgds wafs = latlon_grid();
    wafs[kgds::kLon1] = 60000;
    wafs[kgds::kSubKind] = 2;
    const std::pair<const char*, Kgds> grids[] = {
        {"LATLON.V3", latlon_grid()}, {"LAMBERT.V3", lambert}, {"WAFS.V3", wafs}};
    for (const auto& [file, kgds] : grids) {
        SCOPED_TRACE(file);
        FileSpec s = run_fixture();
        s.kgds = kgds;
        write(file, s);
        NAVBLK.IPJTYP = "MERC";
        ASSERT_EQ(build(file), -1);
        EXPECT_EQ(nimbo::testing::match_grid_of(file), 10);
    }
}

// Two data files of one run share its run directory; a write that fails
// leaves nothing of itself, and the other file's run intact.
TEST_F(BuilderV34Test, DataFilesOfOneRunShareItsDirectory) {
    FileSpec second = run_fixture();
    for (pgdwriter::Field& f : second.fields)
        f.formula = [](const Point& p) { return 1000.0f + p.lat; };
    write("RUN.GFS40", run_fixture());
    write("RUN.NAM40", second);
    const fs::path run = folder_.path() / "MODEL" / "2024-03-05-06";
    for (const char* f : {"GFS40.INV", "GFS40.F0", "GFS40.F6", "NAM40.INV", "NAM40.F0", "NAM40.F6"})
        EXPECT_TRUE(fs::exists(run / f)) << f;
    const std::vector<Point> pts = pgdwriter::window_points(run_fixture());
    for (const auto& [name, value] :
         {std::pair{"RUN.GFS40", temp500(pts[7])}, {"RUN.NAM40", 1000.0f + pts[7].lat}}) {
        ASSERT_LE(build(name), 0) << name;
        ASSERT_EQ(get("TEMP", " 500", 6), 0) << name;
        EXPECT_EQ(grid_[7], value) << name;
    }

    FileSpec failing = run_fixture();
    failing.fields.back().formula = nullptr;
    failing.fields.back().load = [](std::vector<float>&, std::string& error) {
        error = "no values";
        return false;
    };
    const auto r = pgdwriter::write_pgd3(folder_.path(), "RUN.RUC40", failing);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "no values");
    for (const auto& e : fs::directory_iterator(folder_.path()))
        EXPECT_EQ(e.path().filename().string().find("RUC40"), std::string::npos) << e.path();
    for (const auto& e : fs::directory_iterator(run))
        EXPECT_EQ(e.path().filename().string().find("RUC40"), std::string::npos) << e.path();
    // Nor a run directory of its own.
    failing.day = 6;
    EXPECT_FALSE(pgdwriter::write_pgd3(folder_.path(), "RUN.RUC40", failing).ok);
    EXPECT_FALSE(fs::exists(folder_.path() / "MODEL" / "2024-03-06-06"));
    ASSERT_LE(build("RUN.GFS40"), 0);
    EXPECT_EQ(get("TEMP", " 500", 6), 0);
}

// A window's rows go into a store narrower or shorter than the window, and
// a band of rows (the field read from its first row on) lands on its own
// rows of the store; what the store has no room for, or the band does not
// hold, is left as it was.
TEST(StoreWindow, NarrowStoresAndBands) {
    constexpr int32_t nxs = 6, nys = 5;
    const auto field_from = [](int32_t first_row) {
        std::vector<float> f;
        for (int32_t j = first_row; j <= nys; ++j)
            for (int32_t i = 1; i <= nxs; ++i)
                f.push_back(static_cast<float>(10 * j + i));
        return f;
    };
    struct Case {
        const char* what;
        Pak181Window w;
        int32_t ld, nrows, first_row;
        std::size_t size;
        std::vector<float> want;
    };
    const float u = -1; // untouched
    const std::vector<Case> cases{
        {"store narrower than the window, rows cut",
         {nxs, nys, 2, 5, 2, 4, 1},
         3,
         2,
         1,
         9,
         {22, 23, 24, 32, 33, 34, u, u, u}},
        {"band of the last rows at stride 2",
         {nxs, nys, 1, 6, 1, 5, 2},
         3,
         3,
         3,
         9,
         {u, u, u, 31, 33, 35, 51, 53, 55}},
        {"store shorter than its rows",
         {nxs, nys, 1, 6, 1, 5, 1},
         6,
         5,
         1,
         8,
         {11, 12, 13, 14, 15, 16, 21, 22}},
    };
    for (const Case& c : cases) {
        std::vector<float> grid(c.size, u);
        store_window(field_from(c.first_row), c.w, false, grid, c.ld, c.nrows, c.first_row);
        EXPECT_EQ(grid, c.want) << c.what;
    }
}

// The run dates a header may hold, which the builders open and the
// converters write: the Gregorian calendar's days of years 1 to 9999 at
// hours 0 to 23.
TEST(RunDate, TheCalendarsDaysAtTheDaysHours) {
    struct Case {
        int32_t year, month, day, hour;
        bool date;
    };
    const Case cases[] = {
        {2011, 10, 8, 0, true},    {2024, 2, 29, 23, true},  {2000, 2, 29, 12, true},
        {1900, 2, 29, 12, false},  {2023, 2, 29, 0, false},  {2026, 4, 31, 0, false},
        {2026, 12, 31, 18, true},  {2026, 13, 1, 0, false},  {2026, 0, 1, 0, false},
        {2026, 1, 0, 0, false},    {2026, 1, 32, 0, false},  {2026, 1, 1, 24, false},
        {2026, 1, 1, -1, false},   {1, 1, 1, 0, true},       {0, 1, 1, 0, false},
        {9999, 12, 31, 23, true},  {10000, 1, 1, 0, false},  {2008, 145, 23, 12, false},
        {2026, -3, 5, 0, false},   {2026, 3, -5, 0, false},  {2026, 256 + 3, 5, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_run_date(c.year, c.month, c.day, c.hour), c.date)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
}
