/*
 * Runs the delete command against real grid files that each test writes into the fixture's folder.
 * A test fills the global command line, calls GRDDELETE and then compares three things: the status
 * number, the run log and what is left on disk. The numbers checked are 0 for a full deletion, 1
 * for a partial one, 999 for a refused file and 9999 for the line "DELETE X". The log, the command
 * line and the open-file records are shared globals, so the order of writing, opening and deleting
 * matters.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/io/binio.h"
#include "core/nav/kgds_words.h"
#include "gridfile/deletion.h"
#include "gridfile/opener.h"
#include "gridfile/pgdfile_v3.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "pgdwriter/writer.h"
#include "pgdwriter/writer_v3.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::pgdwriter::FileSpec;

namespace {

// A 20 x 10 latitude/longitude grid, run 2024-03-05 06 UTC, with version
// words 99 and 100.
FileSpec spec(int32_t word99, int32_t word100) {
    FileSpec s;
    Kgds& k = s.kgds;
    // Positions are in thousandths of a degree and have to agree with the counts: 10 rows from 30
    // N in steps of 1 degree end at 39 N, and 20 columns from 110 W end at 91 W.
    k[kgds::kNx] = 20, k[kgds::kNy] = 10, k[kgds::kLat1] = 30000, k[kgds::kLon1] = -110000,
    k[kgds::kResolution] = 128;
    const auto latlon = kgds::view<kgds::latlon>(k);
    latlon[kgds::latlon::kLat2] = 39000, latlon[kgds::latlon::kLon2] = -91000,
    latlon[kgds::latlon::kDlat] = 1000, latlon[kgds::latlon::kDlon] = 1000, k[kgds::kScanMode] = 64;
    // These words decide how the deletion treats the file: 1 and 0 is logged as OBS, 4 and 1 as
    // GRIB, while 2 and 5 is refused.
    k[kgds::kVersion] = word99, k[kgds::kSubKind] = word100;
    s.year = 2024, s.month = 3, s.day = 5, s.hour = 6;
    // Two hours give two fields, and the inventory test counts on that: by renaming records 2 and
    // 3 it leaves neither field file named.
    for (const int16_t h : {0, 12})
        s.fields.push_back(
            pgdwriter::formula_field("TEMP", " 500", h, [](const auto&) { return 1.0f; }));
    return s;
}

class DeletionTest : public nimbo::testing::NimboTest {
  protected:
    fs::path dir() const { return folder_.path(); }
    // Returns the bare status number. The file name travels through the global CMDLINE, which
    // therefore has to be set before the call.
    int32_t remove(const std::string& line) {
        CMDLINE = line;
        // No test expects -5, so a call that left the status untouched would fail its comparison.
        nimbo::DeletionStatus status = nimbo::DeletionStatus::from_number(-5);
        GRDDELETE(0, 0, 0, status);
        return status.number();
    }
    // Rewrites the file name of inventory record n.
    static void rename_entry(const fs::path& inventory, int n, const std::string& name) {
        DirectFile f;
        // A failed ASSERT leaves this helper but not the calling test, which would carry on with
        // the entry unchanged.
        ASSERT_TRUE(f.open(inventory, kInventoryRecordBytes, DirectFile::Mode::ReadWrite));
        std::vector<unsigned char> rec(kInventoryRecordBytes);
        ASSERT_TRUE(f.read(static_cast<std::size_t>(n), rec));
        // The name field is the first 25 bytes, blank padded: "/etc/x" becomes 6 characters and 19
        // blanks. The blanks go in first so that nothing of a longer old name remains, and a new
        // name must not exceed 25 characters or it would run into the rest of the entry.
        std::fill_n(rec.begin(), 25, ' ');
        std::copy(name.begin(), name.end(), rec.begin());
        ASSERT_TRUE(f.write(static_cast<std::size_t>(n), rec));
    }
};

} // namespace

TEST_F(DeletionTest, ObservationFileTakesItsStationFile) {
    ASSERT_TRUE(pgdwriter::write_pgd2(dir() / "ABC.OBS", spec(1, 0)).ok);
    folder_.write("OBS/ABC.DAT", "stations\n");
    // A station file with another stem is the control: it has to survive.
    folder_.write("OBS/OTHER.DAT", "stations\n");
    EXPECT_EQ(remove("DELETE ABC.OBS"), 0);
    EXPECT_FALSE(fs::exists(dir() / "ABC.OBS"));
    EXPECT_FALSE(fs::exists(dir() / "OBS/ABC.DAT"));
    EXPECT_TRUE(fs::exists(dir() / "OBS/OTHER.DAT"));
    EXPECT_TRUE(runlog::captured_contains("FILE IS VERSION 2 - OBS"));
}

TEST_F(DeletionTest, Version4FileTakesItsInventoryAndEmptyRunDirectory) {
    const auto w = pgdwriter::write_pgd3(dir(), "ABC.NAM", spec(4, 1), 4);
    ASSERT_TRUE(w.ok) << w.error;
    // The directory name comes from the run time in spec(), 2024-03-05 at 06.
    ASSERT_EQ(w.run_dir, dir() / "MODEL" / "2024-03-05-06");
    ASSERT_TRUE(fs::exists(w.run_dir / "NAM.INV"));
    EXPECT_EQ(remove("DELETE ABC.NAM"), 0);
    EXPECT_FALSE(fs::exists(dir() / "ABC.NAM"));
    EXPECT_FALSE(fs::exists(w.run_dir));
    EXPECT_TRUE(runlog::captured_contains("FILE IS VERSION 4 - GRIB"));

    // A run directory that holds something else stays.
    ASSERT_TRUE(pgdwriter::write_pgd3(dir(), "ABC.NAM", spec(4, 1), 4).ok);
    // The second write uses the same run time and so the same directory, which is why the paths in
    // w still hold below.
    folder_.write("MODEL/2024-03-05-06/KEEP.TXT", "x");
    EXPECT_EQ(remove("DELETE ABC.NAM"), 0);
    EXPECT_FALSE(fs::exists(w.inventory));
    EXPECT_TRUE(fs::exists(w.run_dir / "KEEP.TXT"));
    EXPECT_EQ(fs::directory_iterator(w.run_dir)->path().filename(), "KEEP.TXT");
}

TEST_F(DeletionTest, InventoryNamesOutsideTheRunDirectoryAreSkipped) {
    const auto w = pgdwriter::write_pgd3(dir(), "ABC.NAM", spec(4, 1), 4);
    ASSERT_TRUE(w.ok) << w.error;
    folder_.write("MODEL/VICTIM", "keep");
    // One step up from the run directory is MODEL, where VICTIM was just written, so following
    // this name would remove a real file.
    rename_entry(w.inventory, 2, "..\\VICTIM");
    rename_entry(w.inventory, 3, "/etc/x");
    // Status 1 tells a deletion that skipped entries from a complete one.
    EXPECT_EQ(remove("DELETE ABC.NAM"), 1);
    EXPECT_TRUE(fs::exists(dir() / "MODEL/VICTIM"));
    EXPECT_TRUE(runlog::captured_contains("SKIPPED: ..\\VICTIM"));
    EXPECT_TRUE(runlog::captured_contains("SKIPPED: /etc/x"));
    // The field files are no longer named, so they stay, and so does the
    // run directory.
    EXPECT_TRUE(fs::exists(w.run_dir / pgdwriter::field_file_name("ABC.NAM", 0)));
    EXPECT_TRUE(runlog::captured_contains("FILE PARTLY DELETED"));
    EXPECT_FALSE(fs::exists(dir() / "ABC.NAM")); // the header still goes, last
}

TEST_F(DeletionTest, RefusalsDeleteNothing) {
    ASSERT_TRUE(pgdwriter::write_pgd2(dir() / "OPEN.PGD", spec(0, 0)).ok);
    ASSERT_TRUE(pgdwriter::write_pgd2(dir() / "ODD.PGD", spec(2, 5)).ok);
    // The refusal of an open file needs a file that really is open, so this goes through the
    // opener instead of setting the records by hand.
    CMDLINE = "OPEN OPEN.PGD";
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus status = nimbo::FileStatus::from_number(-5);
    GRDOPN(true, nx, ny, status);
    ASSERT_EQ(status, nimbo::kNoFailure) << OPNSTA.message.trimmed();
    ASSERT_EQ(FILBLK.open_count, 1);

    // One refused command line, the message it must log and a file that must still be there; an
    // empty path means there is no file to look for.
    struct Case {
        const char* line;
        const char* message;
        fs::path kept;
    };
    for (const Case& c :
         {Case{"DELETE OPEN.PGD", "FILE ALREADY OPENED", dir() / "OPEN.PGD"},
          Case{"DELETE ODD.PGD", "ERROR READING FORECAST FILE", dir() / "ODD.PGD"},
          Case{"DELETE ../x", "ERROR OPENING FORECAST FILE", {}},
          Case{"DELETE /etc/hostname", "ERROR OPENING FORECAST FILE", "/etc/hostname"},
          Case{"DELETE *.PGD", "ERROR OPENING FORECAST FILE", dir() / "ODD.PGD"}}) {
        // Three cases share one message, so without clearing the log an earlier case could satisfy
        // a later one.
        runlog::clear_captured();
        EXPECT_EQ(remove(c.line), 999) << c.line;
        EXPECT_TRUE(runlog::captured_contains(c.message)) << c.line;
        if (!c.kept.empty()) {
            EXPECT_TRUE(fs::exists(c.kept)) << c.line;
        }
    }
    EXPECT_EQ(FILBLK.open_count, 1); // the open file is still open
    // X in place of a file name has a number of its own, distinct from the 999 of the refusals
    // above.
    EXPECT_EQ(remove("DELETE X"), 9999);
}
