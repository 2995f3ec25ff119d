/*
 * Tests GRDDIR on version 2 grid files, from a normal build to refusals. Most tests shape a common
 * FileSpec, write it into the program folder, build it and compare the global records, the slot
 * and table files and the run log; two change or write file bytes themselves to get headers the
 * writer would not give. Slots and tables persist between builds in one test, so the order of
 * builds matters: a known file is found again in its slot, a new one takes the next. A refused
 * file must leave no slot behind.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "core/nav/kgds_words.h"
#include "gridfile/builder_v2.h"
#include "gridfile/grddir.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "pgdwriter/dirdump.h"
#include "pgdwriter/writer.h"
#include "support/datafiles.h"
#include "support/fixtures.h"
#include "support/grids.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::pgdwriter::Field;
using nimbo::pgdwriter::FileSpec;
using nimbo::pgdwriter::Point;

namespace {

// Hours 0, 6, 12; levels "0000", 1000, 850, 500; ALAT ALON PRES at the
// surface, TEMP HGHT UGRD VGRD aloft; 8 slots per group.
FileSpec small_fixture(std::initializer_list<int16_t> hours = {0, 6, 12}) {
    // Each hour gives 13 fields: PRES and four parameters on three levels. The writer puts ALAT
    // and ALON in front unless add_latlon is switched off, which makes 15 grids an hour. PRES also
    // depends on the hour, so its grids differ between hours.
    FileSpec s;
    s.model = "TSTA";
    s.kgds = nimbo::testing::latlon_test_grid();
    s.nrecfl = 8;
    s.year = 2026;
    s.month = 3;
    s.day = 14;
    s.hour = 12;
    for (const int16_t h : hours) {
        s.fields.push_back(pgdwriter::formula_field("PRES", "0000", h, [h](const Point& p) {
            return 101000.0f - 50.0f * p.lat + static_cast<float>(h);
        }));
        for (const char* level : {"1000", " 850", " 500"})
            for (const char* param : {"TEMP", "HGHT", "UGRD", "VGRD"})
                s.fields.push_back(pgdwriter::formula_field(
                    param, level, h, [](const Point& p) { return p.lat + 0.5f * p.lon; }));
    }
    return s;
}

class BuilderV2Test : public nimbo::testing::NimboTest {
  protected:
    BuilderV2Test() { NAVBLK.own_format = true; }

    // Writes the fixture as `name` in the program folder.
    pgdwriter::WriteResult write(const std::string& name, const FileSpec& spec) {
        const auto r = pgdwriter::write_pgd2(folder_.path() / name, spec);
        EXPECT_TRUE(r.ok) << r.error;
        return r;
    }
    int32_t build(const std::string& name) {
        int32_t nx = 0, ny = 0;
        // The status starts as a failure so that a call which never sets it cannot pass. Callers
        // read 0 as built with the navigation unchanged, -1 as built with a new navigation, and
        // 999 as refused.
        nimbo::FileStatus status = nimbo::kFileFailed;
        GRDDIR(C60(name), nx, ny, work_, 2, status);
        return status.number();
    }
    std::vector<int16_t> work_ = std::vector<int16_t>(kMaxDirectory);
};

// Reads in binary mode so that line ends are compared as written. A file that cannot be opened
// gives an empty string.
std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST_F(BuilderV2Test, SmallFixtureGivesSortedTablesAndTheWritersSlots) {
    const FileSpec spec = small_fixture();
    write("FIXT.PGD", spec);
    EXPECT_EQ(build("FIXT.PGD"), -1); // the navigation differs from none
    EXPECT_EQ(FILBLK.current_file, 1);
    EXPECT_EQ(DIRSEL.ISTART, 100);
    EXPECT_EQ(GRDHDR.NRECFL, 8);
    EXPECT_EQ(NAVBLK.IPJTYP, "LTLN");
    EXPECT_EQ(SUBWIN.i2, 30);
    EXPECT_EQ(SUBWIN.j2, 20);
    EXPECT_TRUE(runlog::captured_contains(" GSZ,XS/E,YS/E="));

    // Every presence word is the writer's slot position: ALAT and ALON come
    // first at each hour, then the fixture's fields in order, 7 per group.
    SlotRecord s;
    ASSERT_TRUE(read_slot(1, s));
    DirectoryTables t;
    ASSERT_TRUE(read_tables(s, t));
    std::vector<std::tuple<std::string, std::string, int16_t>> order;
    // This list repeats the order in which the writer lays out the grids: six latitude and
    // longitude grids for the three hours, then the 39 fields of the fixture. The directory names
    // the level "0000" as " SFC", so the lookup has to use that name.
    for (const int16_t h : {0, 6, 12}) {
        order.emplace_back("ALAT", " SFC", h);
        order.emplace_back("ALON", " SFC", h);
    }
    for (const Field& f : spec.fields)
        order.emplace_back(f.param, f.level == "0000" ? " SFC" : f.level, f.hour);
    const int32_t npw = static_cast<int32_t>(pointer_words(s.NBRPRM, s.NBRLVL));
    for (std::size_t f = 0; f < order.size(); ++f) {
        const auto& [param, level, hour] = order[f];
        // The first slot of a group of 8 is its header, which leaves 7 for grids. Field 0 is at 2
        // and field 6 at 8; field 7 skips the header at 9 and is at 10.
        const int32_t p = static_cast<int32_t>(f / 7 * 8 + f % 7 + 2);
        const auto hi = std::find(t.hours.begin(), t.hours.end(), hour) - t.hours.begin();
        const auto li = std::find(t.levels.begin(), t.levels.end(), C4(level)) - t.levels.begin();
        const auto pi = std::find(t.params.begin(), t.params.end(), C8(param)) - t.params.begin();
        // The words are ordered by hour, then level, then parameter, with npw words to an hour.
        EXPECT_EQ(t.pointers[hi * npw + li * s.NBRPRM + pi], p) << param << level << hour;
    }

    // The text dump covers the whole directory of slot 1, so a change in any dumped value shows up
    // even where no check above looks at it.
    std::ifstream golden(std::string(NIMBO_TEST_DIR) + "/gridfile/data/small_fixture_dir.txt");
    std::ostringstream want;
    want << golden.rdbuf();
    EXPECT_EQ(pgdwriter::dump_directory(1), want.str());
}

TEST_F(BuilderV2Test, ReopenedFileKeepsItsTablesAndAGrownFileGetsNewOnes) {
    write("FIXT.PGD", small_fixture({0, 6}));
    ASSERT_LE(build("FIXT.PGD"), 0);
    const int32_t next_after_first = DIRBUILD.next_free;
    const int32_t istart_first = DIRSEL.ISTART;

    // The same file again: same slot, no table written, same navigation.
    NAVBLK.IPJTYP = "NLCC";
    // The changed projection word makes the next open count as a change of navigation (-1) and
    // shows that it is restored from what was stored. An unmoved next_free shows that no table was
    // written.
    EXPECT_EQ(build("FIXT.PGD"), -1);
    EXPECT_EQ(NAVBLK.IPJTYP, "LTLN");
    EXPECT_EQ(DIRBUILD.next_free, next_after_first);
    EXPECT_EQ(DIRSEL.ISTART, istart_first);
    EXPECT_EQ(build("FIXT.PGD"), 0);
    EXPECT_EQ(DIRSEL.NBRFHR, 2);

    // The file grew: rebuilt in slot 1 behind the old tables.
    write("FIXT.PGD", small_fixture({0, 6, 12}));
    // Status 0 although the tables are new: the grid is the same, and the status reports just the
    // navigation.
    EXPECT_EQ(build("FIXT.PGD"), 0);
    EXPECT_EQ(FILBLK.current_file, 1);
    EXPECT_EQ(DIRSEL.ISTART, next_after_first);
    EXPECT_GT(DIRBUILD.next_free, next_after_first);
    EXPECT_EQ(DIRSEL.NBRFHR, 3);

    // A second file takes slot 2.
    write("OTHER.PGD", small_fixture({0}));
    EXPECT_EQ(build("OTHER.PGD"), 0);
    EXPECT_EQ(FILBLK.current_file, 2);
}

TEST_F(BuilderV2Test, WafsGridKeepsItsCorrectedDescription) {
    // Second kind, first longitude 60000: the description becomes -300000,
    // also when the unchanged file is opened again.
    FileSpec s = small_fixture({0});
    s.kgds[kgds::kLon1] = 60000;
    s.kgds[kgds::kSubKind] = 2;
    write("WAFS.PGD", s);
    fs::remove(resolve("GRIB\\GRID.DAT")); // WAFS grids need no grid-type table
    // The file itself still holds 60000, so the second pass shows that reopening does not bring
    // that value back. The correction is 60 - 360 = -300 degrees, which GLONVT holds as 300 with
    // west positive.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_LE(build("WAFS.PGD"), 0);
        EXPECT_TRUE(runlog::captured_contains("WAFS GRID VERSION 2"));
        SlotRecord slot;
        ASSERT_TRUE(read_slot(1, slot));
        EXPECT_EQ(slot.WAFSFLG, 1);
        EXPECT_EQ(NAVBLK.IPJTYP, "LTLN");
        EXPECT_EQ(NAVBLK.GLONVT, 300.0f);
        EXPECT_EQ(KGDBLK.KGDS[kgds::kLon1], -300000);
        EXPECT_EQ(KGDBLK.saved_KGDS[kgds::kLon1], -300000);
        Kgds stored{};
        // The description stored on disk must agree with both copies in memory, since a later open
        // may depend on it.
        ASSERT_TRUE(read_gds(1, stored));
        EXPECT_EQ(stored[kgds::kLon1], -300000);
    }
}

TEST_F(BuilderV2Test, EnsembleFileWritesItsEventList) {
    FileSpec s = small_fixture({0});
    s.ensemble = true;
    // The writer must not add its own ALAT and ALON here: the three fields kept below have to fill
    // the slots exactly as the expected listing shows. They are the first three of the fixture, so
    // the second keeps its level "1000" when it is renamed APCP.
    s.add_latlon = false;
    s.fields.resize(3);
    s.fields[0].param = "ALAT";
    s.fields[0].level = "0000";
    s.fields[1].param = "APCP";
    s.fields[1].hour = 6;
    s.fields[1].kind = 2;
    s.fields[1].lower = 0.254f;
    s.fields[1].upper = 1000.0f;
    s.fields[2].param = "TMP2";
    s.fields[2].level = "  2M";
    s.fields[2].hour = 12;
    s.fields[2].kind = 1;
    s.fields[2].lower = -12.5f;
    // One header and two grids to a group: three grids need two groups, which leaves the fourth
    // grid slot empty.
    s.nrecfl = 3;
    const auto r = write("ENS.PGD", s);
    EXPECT_EQ(r.layout.IFLNTH, 4 * 2012);
    EXPECT_LE(build("ENS.PGD"), 0);
    EXPECT_TRUE(MSCBLK.ENSPRBLTY);
    EXPECT_EQ(FILBLK.IFLNTH, 8048);
    // One line per grid slot of every group, the empty last slot included.
    EXPECT_EQ(file_text(resolve("ENSPROB.DSP")),
              "   0 ALAT     0000 0        0.00000        0.00000\n"
              "   6 APCP     1000 2        0.25400     1000.00000\n"
              "  12 TMP2       2M 1      -12.50000        0.00000\n"
              "   0               0        0.00000        0.00000\n");
}

TEST_F(BuilderV2Test, ObservationFileFindsTheFrontOfItsRunTime) {
    FileSpec s = small_fixture({0});
    s.kgds[kgds::kVersion] = 1; // observation sub-kind 1
    s.kgds[kgds::kSubKind] = 0;
    write("OBS.PGD", s);
    // The whole line names the folder, found without regard to case.
    const std::string dir = "OBSERVATIONS_IN_A_FOLDER_WHOSE_NAME_IS_LONGER_THAN_FIFTY";
    folder_.write("USER/NIMBCFG.DAT", "a\nb\nc\n" + dir + "   \r\n");
    folder_.write(dir + "/SURFACE/FRONT/a.txt", "HEADER\nVALID 031406\n");
    folder_.write(dir + "/SURFACE/FRONT/b.txt", "VALID 031410Z\nHIGHS 1030 40 100\n");
    // The valid times read month, day, hour. The search goes back from the run hour, so 10 is
    // reached before 09 and 06 and ends it.
    folder_.write(dir + "/SURFACE/FRONT/c.txt", "VALID 031409\n");
    EXPECT_LE(build("OBS.PGD"), 0);
    EXPECT_EQ(OBSFLG, 1);
    // Run hour 12: hours 12 and 11 find nothing, 10 matches the second file.
    EXPECT_TRUE(FRNMATCH.matched);
    EXPECT_EQ(FRNMATCH.number, 2);
    EXPECT_EQ(FRNMATCH.name, "b.txt");
    EXPECT_EQ(std::vector<int32_t>({FRNMATCH.month, FRNMATCH.day, FRNMATCH.hour}),
              std::vector<int32_t>({3, 14, 10}));
    EXPECT_TRUE(runlog::captured_contains("grddrx2 : FOUND A FRONT MATCH!!!"));
}

TEST_F(BuilderV2Test, GridTypeTableFailures) {
    write("FIXT.PGD", small_fixture({0}));
    // The model TSTA needs the letter A from this table; without the table the build has to stop.
    fs::remove(resolve("GRIB\\GRID.DAT"));
    EXPECT_EQ(build("FIXT.PGD"), 999);
    EXPECT_TRUE(runlog::captured_contains("*** UNABLE TO OPEN GRIB\\GRID.DAT"));
    EXPECT_TRUE(runlog::captured_contains("grddrx2: ERROR OPENING GRID FILE - ERROR =  3"));

    // Now the table exists but lists just B and C, a different failure with its own message.
    folder_.write("GRIB/GRID.DAT", "211 B\n003 C\n");
    runlog::clear_captured();
    EXPECT_EQ(build("FIXT.PGD"), 999);
    EXPECT_TRUE(runlog::captured_contains(
        "Error: GRID TYPE IS NOT LISTED IN GRID.DAT, UNABLE TO USE: FIXT.PGD"));
}

TEST_F(BuilderV2Test, NoSlotLeftWritesNothing) {
    write("FIXT.PGD", small_fixture({0}));
    ASSERT_LE(build("FIXT.PGD"), 0);
    SlotRecord s;
    // A name is enough to mark a slot as taken, so no real files are needed to fill the directory.
    for (int n = 2; n <= kMaxSlots; ++n) {
        s.name = "FILE" + std::to_string(n);
        ASSERT_TRUE(write_slot(n, s));
    }
    // Both files are kept as they are before the refused build, because a build that failed
    // halfway could have changed either one.
    const std::string dir_before = file_text(resolve("GRIDRCTY.DAT"));
    const std::string gds_before = file_text(resolve("GRIDGDS.DAT"));
    write("NEW.PGD", small_fixture({0}));
    EXPECT_EQ(build("NEW.PGD"), 999);
    EXPECT_TRUE(runlog::captured_contains("Error: ERROR - FILE NOT FOUND - LIMIT 99"));
    EXPECT_EQ(file_text(resolve("GRIDRCTY.DAT")), dir_before);
    EXPECT_EQ(file_text(resolve("GRIDGDS.DAT")), gds_before);
    // The file already in slot 1 still builds.
    EXPECT_LE(build("FIXT.PGD"), 0);
}

TEST_F(BuilderV2Test, UnreadableFilesAreRefused) {
    // A missing file, and a header that does not fit in its record.
    EXPECT_EQ(build("NONE.PGD"), 999);
    EXPECT_TRUE(runlog::captured_contains("grddrx2 : ERROR OPENING GRID FILE:  NONE.PGD"));

    write("FIXT.PGD", small_fixture({0}));
    DirectFile f;
    ASSERT_TRUE(f.open(folder_.path() / "FIXT.PGD", 2012, DirectFile::Mode::ReadWrite));
    std::vector<unsigned char> rec(2012);
    ASSERT_TRUE(f.read(1, rec));
    // The length of the records stays at 2012 bytes while the header now claims 2432, so the file
    // contradicts itself.
    put_i32(rec.data() + 16, 200); // NRECFL 200 needs 2432 bytes
    ASSERT_TRUE(f.write(1, rec));
    // The file is closed before the build opens it, so the patched header is the one that is read.
    f.close();
    runlog::clear_captured();
    EXPECT_EQ(build("FIXT.PGD"), 999);
    EXPECT_TRUE(runlog::captured_contains("GIVE RECORDS OF 2012 BYTES, TOO SHORT FOR ITS HEADER "
                                          "OF 2432 BYTES (200 SLOTS PER GROUP, BYTES 16-19)"));
}

TEST_F(BuilderV2Test, PointersBeyondSixteenBitsAreRefused) {
    // 209 groups of 158 slots, written as headers only (the builder reads
    // no grid): the one grid of the last group has pointer 208 x 158 + 2.
    const int32_t G = 158;
    // Presence words are 16-bit. The first grid of group 209 has pointer 208 x 158 + 2 = 32866,
    // above 32767; with 208 groups it would be 207 x 158 + 2 = 32708 and still fit.
    const int64_t groups = 209;
    PgdHeader h;
    h.IMODEL = "TSTA";
    h.IGDSIZ = 2000;
    h.IXS = 1;
    h.IXE = 30;
    h.JYS = 1;
    h.JYE = 20;
    h.NRECFL = G;
    h.LSTREC = static_cast<int32_t>(pgd_grid_record((groups - 1) * G + 2, G, 1));
    h.year = 2026;
    h.month = h.day = 1;
    h.kgds = nimbo::testing::latlon_test_grid();
    {
        std::ofstream out(folder_.path() / "BIG.PGD", std::ios::binary);
        std::vector<unsigned char> rec(2012);
        for (int64_t q = 0; q < groups; ++q) {
            std::fill(rec.begin(), rec.end(), 0);
            pgd_put_header(rec, h);
            for (int32_t k = 2; k <= G; ++k) {
                PgdEntry e;
                // A blank parameter marks an empty slot. Two slots are used, the first grid slot
                // of the first group and that of the last; the latter carries the pointer that is
                // too large.
                e.param = (q == 0 || q == groups - 1) && k == 2 ? "TEMP" : "    ";
                e.level = " 500";
                pgd_put_entry(rec, k, e, false);
            }
            // Record numbers count from 1 and byte offsets from 0, hence the subtraction. Seeking
            // from header to header skips the grid records between them.
            out.seekp(static_cast<std::streamoff>((pgd_header_record(q, G, 1) - 1) * 2012));
            out.write(reinterpret_cast<const char*>(rec.data()), 2012);
        }
        // One byte at the very end gives the file its full length of LSTREC records without
        // writing the grids.
        out.seekp(static_cast<std::streamoff>(h.LSTREC) * 2012 - 1);
        out.put(0);
    }
    EXPECT_EQ(build("BIG.PGD"), 999);
    EXPECT_TRUE(runlog::captured_contains("GRID POINTER ABOVE 32767"));
    // The refusal comes from the contents of the file, yet slot 1 must still be free afterwards.
    SlotRecord slot;
    ASSERT_TRUE(read_slot(1, slot));
    EXPECT_TRUE(slot.name.blank());
}

// A freshly built file fits the navigation its build left on display, and a
// Gaussian grid is navigated as latitude/longitude rather than keeping the
// projection word of the file before it.
TEST_F(BuilderV2Test, BuiltFileFitsItselfUnderGridMatch) {
    const Kgds lambert = nimbo::testing::lambert_test_grid();
    // The polar grid borrows the size and corner of the Lambert grid; the projection code and the
    // orientation, 255 degrees east, are what make it a different grid.
    Kgds polar = lambert;
    polar[kgds::kProjection] = 5;
    kgds::view<kgds::polar>(polar)[kgds::polar::kOrientation] = 255000;
    Kgds gauss{};
    gauss[kgds::kProjection] = 4;
    gauss[kgds::kNx] = 192;
    gauss[kgds::kNy] = 94;
    gauss[kgds::kLat1] = 88542;
    // Angles are in thousandths of a degree and have to agree: 191 steps of 1.875 degrees from 0
    // end at 358.125, and 94 rows make 47 between pole and equator.
    gauss[kgds::kLon1] = 0;
    gauss[kgds::kResolution] = 128;
    kgds::view<kgds::gaussian>(gauss)[kgds::gaussian::kLat2] = -88542;
    kgds::view<kgds::gaussian>(gauss)[kgds::gaussian::kLon2] = 358125;
    kgds::view<kgds::gaussian>(gauss)[kgds::gaussian::kDlon] = 1875; // longitude increment
    kgds::view<kgds::gaussian>(gauss)[kgds::gaussian::kCircles] =
        47; // latitude circles pole to equator
    const std::pair<const char*, Kgds> grids[] = {{"LATLON", nimbo::testing::latlon_test_grid()},
                                                  {"LAMBERT", lambert},
                                                  {"POLAR", polar},
                                                  {"GAUSS", gauss}};
    for (const auto& [name, kgds] : grids) {
        SCOPED_TRACE(name);
        FileSpec s = small_fixture({0});
        s.kgds = kgds;
        // The same window of 30 x 20 points is used for all four grids, whatever their full size.
        s.ixe = 30;
        s.jye = 20;
        s.kgds[kgds::kSubKind] = 3;
        const std::string file = std::string(name) + ".PGD";
        write(file, s);
        // None of the four grids is Mercator, so every build has to report a changed navigation,
        // and a projection word left over from before would be noticed.
        NAVBLK.IPJTYP = "MERC";
        ASSERT_EQ(build(file), -1);
        EXPECT_EQ(nimbo::testing::match_grid_of(file), 10);
    }
    // The Gaussian grid, the last one built.
    EXPECT_EQ(NAVBLK.IPJTYP, "LTLN");
    EXPECT_EQ(NAVBLK.GLONVT, 0.0f);
    // The spacing is 1.875 degrees at 111.11 to the degree, about 208.3.
    EXPECT_FLOAT_EQ(NAVBLK.GMESHL, 1875 * 0.11111111f);
    SlotRecord slot;
    // Four files with different names fill slots 1 to 4 in the order of the list, which puts the
    // Gaussian one in slot 4.
    ASSERT_TRUE(read_slot(4, slot));
    EXPECT_EQ(slot.IPJTYP, "LTLN");
}
