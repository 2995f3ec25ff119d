/*
 * Writes small gridded files into the test's own folder, opens them through the program's command
 * line, and checks the numbered slots that hold open files. The first test opens two files and
 * moves between them with file words; the second drives failing opens and checks that the slot
 * already in use survives them. Command text, status messages and the current file all travel
 * through shared global records, so the order of the calls matters. Outcomes are read from those
 * records, from the captured run log and from the list files.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "command/fileword.h"
#include "command/followup.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/nav/kgds_words.h"
#include "gridfile/levellists.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "pgdwriter/writer.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::pgdwriter::FileSpec;
using nimbo::pgdwriter::Point;

namespace {

// Corners and steps are in thousandths of a degree and must agree with the counts: 30000 + 9 *
// 1000 = 39000 for the 10 rows, and -110000 + 19 * 1000 = -91000 for the 20 columns. Change a
// count and the far corner has to change with it.
Kgds latlon_grid() {
    Kgds k{};
    k[kgds::kNx] = 20;
    k[kgds::kNy] = 10;
    k[kgds::kLat1] = 30000;
    k[kgds::kLon1] = -110000;
    k[kgds::kResolution] = 128;
    kgds::view<kgds::latlon>(k)[kgds::latlon::kLat2] = 39000;
    kgds::view<kgds::latlon>(k)[kgds::latlon::kLon2] = -91000;
    kgds::view<kgds::latlon>(k)[kgds::latlon::kDlat] = 1000;
    kgds::view<kgds::latlon>(k)[kgds::latlon::kDlon] = 1000;
    k[kgds::kScanMode] = 64;
    return k;
}

// TEMP at 500 for hours 0 and 12 is what the hour and level lists are later compared with. With
// latlon false the file carries no stored positions, which the opener refuses with -99.
FileSpec spec(bool latlon = true) {
    FileSpec s;
    s.kgds = latlon_grid();
    s.add_latlon = latlon;
    for (const int16_t h : {0, 12})
        s.fields.push_back(pgdwriter::formula_field("TEMP", " 500", h,
                                                    [](const Point& p) { return 250 + p.lat; }));
    return s;
}

class OpenerTest : public nimbo::testing::NimboTest {
  protected:
    // A failed ASSERT_TRUE leaves just this helper; the test goes on with its next line.
    void write(const std::string& name, const FileSpec& s) {
        const auto r = pgdwriter::write_pgd2(folder_.path() / name, s);
        ASSERT_TRUE(r.ok) << r.error;
    }
    // Calls GRDOPN directly with the name taken from CMDLINE, and hands back the status as a
    // number so that the tables of cases can list it.
    int32_t open(const std::string& line) {
        CMDLINE = line;
        int32_t nx = 0, ny = 0;
        nimbo::FileStatus status;
        GRDOPN(true, nx, ny, status);
        return status.number();
    }
};

} // namespace

TEST_F(OpenerTest, OpensFilesIntoSlotsAndChangesBetweenThem) {
    write("FIXT.PGD", spec());
    write("OTHER.PGD", spec());
    CMDLINE = "OPEN fixt.pgd";       // names are upper-cased, files found in any case
    FileStatus status = kFileFailed; // CMDOPEN sets it
    CMDOPEN(status);
    EXPECT_EQ(status, kNoFailure) << OPNSTA.message.trimmed();
    EXPECT_EQ(FILBLK.current_file, 1);
    EXPECT_EQ(FILBLK.open_count, 1);
    // Grid pointers start at 2, because record 1 is the file's header.
    EXPECT_EQ(FILBLK.grid_pointer, 2);
    EXPECT_EQ(GRDHDR.nx, 20);
    EXPECT_EQ(GRDHDR.ny, 10);
    EXPECT_TRUE(WRKNAM.data_open);
    EXPECT_FALSE(STSBLK.file_added);
    EXPECT_EQ(SUBWIN.i2, 20);
    EXPECT_EQ(SUBWIN.ISBSKP, 1);
    EXPECT_EQ(read_list_file("CURRTIM.DSP"), (std::vector<C4>{"   0", "  12"}));
    // TEMP gives the 500 level; SFC comes from the stored latitudes and longitudes.
    EXPECT_EQ(read_list_file("CURRLEV.DSP"), (std::vector<C4>{" 500", " SFC"}));

    EXPECT_EQ(open("OPEN OTHER.PGD"), 0);
    EXPECT_EQ(FILBLK.current_file, 2);
    EXPECT_EQ(FILBLK.open_count, 2);

    // The file words: each from file 1 unless it says otherwise. A file
    // that is not open keeps the current one and returns the opener's
    // status; a word not beginning "FI" is refused with 999.
    struct Case {
        const char* word;
        const char* answer; // "SFIL" asks
        int16_t from, to;
        bool ok;
    };
    const Case cases[] = {
        {"FIL1", "", 2, 1, true},
        {"FI+1", "", 1, 2, true},
        {"FI-1", "", 2, 1, true},
        {"FI02", "", 1, 2, true},
        {"SFIL", "fil1", 2, 1, true},
        {"FIL1", "", 1, 1, true},
        {"FI+9", "", 1, 1, false},
        {"FILA", "", 1, 1, false},
        {"XX12", "", 1, 1, false},
        {"FIRE", "", 1, 1, false},
        // A step past the last or the first file keeps the file in use.
        {"FI+1", "", 2, 2, false},
        {"FI-1", "", 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " from " + std::to_string(c.from));
        // Brings the case to its starting file first, since the case before may have ended on the
        // other one.
        if (FILBLK.current_file != c.from) {
            int32_t nx = 0, ny = 0;
            FileChangeStatus back;
            REOPEN(C8("FIL" + std::to_string(c.from)), nx, ny, back);
            ASSERT_EQ(FILBLK.current_file, c.from);
        }
        // The answer must be waiting before REOPEN runs, because SFIL asks for the file word;
        // "fil1" also shows that lower case is taken.
        if (*c.answer) script_followup_answer(c.answer);
        int32_t nx = 0, ny = 0;
        FileChangeStatus changed;
        REOPEN(C8(c.word), nx, ny, changed);
        EXPECT_EQ(changed, c.ok ? FileChangeStatus(kNoFailure) : kNoSuchFileToChange);
        EXPECT_EQ(FILBLK.current_file, c.to);
        // Holds for refused changes too: the size handed back is that of the file left in use.
        EXPECT_EQ(nx, GRDHDR.nx);
        EXPECT_EQ(FILBLK.open_count, 2);
    }
    // The last case, FI-1 from file 1, stays on file 1, hence the first file's name.
    EXPECT_EQ(FILBLK.slot_name, "FIXT.PGD");
    EXPECT_TRUE(runlog::captured_contains(" ILLEGAL COMMAND TO CHANGE FORECAST FILE:  XX12"));
    EXPECT_TRUE(runlog::captured_contains(" ILLEGAL COMMAND TO CHANGE FORECAST FILE:  FIRE"));
    EXPECT_TRUE(runlog::captured_contains("NO NEXT FORECAST FILE - FILE 2 STAYS IN USE"));
    EXPECT_TRUE(runlog::captured_contains("NO PREVIOUS FORECAST FILE - FILE 1 STAYS IN USE"));
    // FI+9 counts from the current file: 1 + 9 = 10.
    EXPECT_TRUE(runlog::captured_contains("NO FORECAST FILE 10 IS OPEN - FILE 1 STAYS IN USE"));
    EXPECT_FALSE(runlog::captured_contains("ERROR OPENING FORECAST FILE"));
    // The file in use still reads.
    std::vector<float> grid(static_cast<std::size_t>(GRDHDR.nx) * GRDHDR.ny);
    // Starts at a number other than success, so the check below shows that CHEKIT set it.
    FieldStatus found = FieldStatus::from_number(-1);
    CHEKIT(C8("ALAT"), grid, GRDHDR.nx, GRDHDR.ny, C4(" SFC"), 0, found);
    EXPECT_EQ(found, kNoFailure);
}

TEST_F(OpenerTest, EveryFailureSaysWhyAndKeepsTheFile) {
    write("FIXT.PGD", spec());
    ASSERT_EQ(open("OPEN FIXT.PGD"), 0);

    write("NOLATLON.PGD", spec(false));
    FileSpec odd = spec();
    odd.kgds[kgds::kVersion] = 2; // version 2 with a sub-kind: no known version
    odd.kgds[kgds::kSubKind] = 7;
    write("ODD.PGD", odd);
    folder_.write("EMPTY.PGD", "");
    folder_.write("LABEL.PGD", "    GEMPAK DATA MANAGEMENT FILE" + std::string(600, ' '));

    // A null says or question is itself meaningful: the first skips the log check, the second
    // requires that no delete offer appears.
    struct Case {
        const char* line;
        int32_t status;
        const char* says;     // in the run log
        const char* question; // title of the delete offer, or none
    };
    const Case cases[] = {
        {"OPEN FIXT.PGD", 999, "FILE ALREADY OPENED", nullptr},
        {"OPEN EMPTY.PGD", 999, "ERROR OPENING DATA FILE - FILE SIZE 0 BYTES", nullptr},
        {"OPEN NOLATLON.PGD", -99, nullptr, nullptr},
        {"OPEN EXIT", 9999, nullptr, nullptr},
        {"OPEN x", 9999, nullptr, nullptr},
        {"OPEN ODD.PGD", 999, "CANNOT BE READ: ITS VERSION (WORD 99, BYTES 424-427) IS 2",
         "File Read Error"},
        // Text, not written by the program: never offered for deletion.
        {"OPEN LABEL.PGD", 999, "LABEL.PGD: NOT A PROCESSED DATA FILE - IT HOLDS TEXT", nullptr},
        {"OPEN MISSING.PGD", 999, "MISSING.PGD: NO SUCH DATA FILE IN ", nullptr},
        {"OPEN", 999, "ERROR OPENING FORECAST FILE", nullptr},
    };
    for (const Case& c : cases) {
        // Without this, a message logged by an earlier case could satisfy this one.
        runlog::clear_captured();
        EXPECT_EQ(open(c.line), c.status) << c.line;
        if (c.says) {
            EXPECT_TRUE(runlog::captured_contains(c.says)) << c.line;
        }
        EXPECT_EQ(runlog::captured_contains("File Read Error") ||
                      runlog::captured_contains("File Open Error"),
                  c.question != nullptr)
            << c.line;
        // The one open file stays the only one.
        EXPECT_EQ(FILBLK.open_count, 1) << c.line;
    }
    // The message is that of the latest open, here the bare "OPEN" that ends the table.
    EXPECT_EQ(OPNSTA.message, "ERROR OPENING FORECAST FILE");
    runlog::clear_captured();
    open("OPEN NOLATLON.PGD");
    EXPECT_EQ(OPNSTA.message, "ATTEMPTED TO OPEN A DATA FILE WITHOUT  INTERNAL LAT/LON VALUES");
    // Headless the offer is answered No: every file is still there.
    for (const char* f : {"EMPTY.PGD", "ODD.PGD", "LABEL.PGD", "NOLATLON.PGD"})
        EXPECT_TRUE(fs::exists(folder_.path() / f)) << f;
    EXPECT_TRUE(runlog::captured_contains("NOLATLON.PGD"));

    // Only an explicit Yes deletes, and the question names the file (after
    // the box that says why the file cannot be read).
    script_message_box_answer(kAnswerFirst);
    // Two boxes come up, so two answers are queued: one for the notice, one as the Yes to the
    // delete offer.
    script_message_box_answer(kAnswerFirst);
    runlog::clear_captured();
    EXPECT_EQ(open("OPEN ODD.PGD"), 999);
    // Title, question and file name have to stand in the same log entry, so separate entries
    // cannot add up to a match.
    bool named = false;
    for (const std::string& l : runlog::captured())
        named = named || (l.find("File Read Error: ERROR READING FORECAST FILE - WOULD YOU LIKE "
                                 "TO DELETE?") != std::string::npos &&
                          l.find("ODD.PGD") != std::string::npos);
    EXPECT_TRUE(named);
    EXPECT_FALSE(fs::exists(folder_.path() / "ODD.PGD"));

    // Automatic mode: a blank name fails at once; no question is asked.
    AUTFLG = true;
    // In automatic mode the name comes from this field and not from CMDLINE, so GRDOPN is called
    // without the open helper.
    MSCBLK.auto_file = "";
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus status;
    GRDOPN(true, nx, ny, status);
    EXPECT_EQ(status, nimbo::kFileFailed);
    MSCBLK.auto_file = "LABEL.PGD";
    runlog::clear_captured();
    GRDOPN(true, nx, ny, status);
    EXPECT_EQ(status, nimbo::kFileFailed);
    EXPECT_FALSE(runlog::captured_contains("File Read Error"));
    EXPECT_EQ(DIRBLK.option, "CMND");
    // Must be off again before the last open, which passes its name in CMDLINE.
    AUTFLG = false;

    // All 99 slots taken.
    for (int32_t n = 2; n <= kMaxSlots; ++n) {
        // Slot 1 still holds FIXT.PGD, so filling 2 to 99 leaves none free; the records are
        // written directly, with no files behind them.
        SlotRecord s;
        s.name = "F" + std::to_string(n);
        ASSERT_TRUE(write_slot(n, s));
    }
    runlog::clear_captured();
    // This file gives -99 when it is read, so 999 shows that the full table is noticed first.
    EXPECT_EQ(open("OPEN NOLATLON.PGD"), 999);
    EXPECT_TRUE(runlog::captured_contains("MAXIMUM FILES OPEN"));
}
