/*
 * Checks the listing of a grid file's contents that MGRDLST produces. Each test writes a file and
 * opens it through the real opener, then sets the global hours, level and window flags that the
 * header and the choice of output depend on. The listing is written to TEMP.DAT and from there
 * shown either in a dialog field or page by page in the text rows, where scripted answers replace
 * the user. The tests compare the scratch file, the dialog text and the run log with the expected
 * lines. The last test calls the line-formatting helpers directly.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "command/followup.h"
#include "command/records.h"
#include "core/nav/kgds_words.h"
#include "gridfile/listing.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/dialogs.h"
#include "kit/runlog.h"
#include "pgdwriter/writer.h"
#include "sections/records.h"
#include "shell/records.h"
#include "sounding/records.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::pgdwriter::FileSpec;

namespace {

// A 20 x 10 latitude/longitude grid, run 2024-03-05 06 UTC; hour 6 holds
// ALAT and ALON at the surface and each parameter at each level (hour 0
// only TEMP at 500 hPa).
FileSpec spec(const std::vector<std::string>& params, const std::vector<std::string>& levels) {
    FileSpec s;
    Kgds& k = s.kgds;
    k[kgds::kNx] = 20, k[kgds::kNy] = 10, k[kgds::kLat1] = 30000, k[kgds::kLon1] = -110000,
    k[kgds::kResolution] = 128;
    const auto latlon = kgds::view<kgds::latlon>(k);
    latlon[kgds::latlon::kLat2] = 39000, latlon[kgds::latlon::kLon2] = -91000,
    latlon[kgds::latlon::kDlat] = 1000, latlon[kgds::latlon::kDlon] = 1000, k[kgds::kScanMode] = 64;
    s.year = 2024, s.month = 3, s.day = 5, s.hour = 6;
    // The hour 0 field must stay out of the listings, which are made for hour 6.
    s.fields.push_back(
        pgdwriter::formula_field("TEMP", " 500", 0, [](const auto&) { return 1.0f; }));
    for (const std::string& p : params)
        for (const std::string& l : levels)
            s.fields.push_back(pgdwriter::formula_field(p, l, 6, [](const auto&) { return 1.0f; }));
    return s;
}

// Holds the steps from a field list to an open file in a chosen slot, and the readers for the two
// places a listing ends up.
class ListingTest : public nimbo::testing::NimboTest {
  protected:
    ListingTest() { clear_dialog_script(); }
    // Scripted answers are global, so one left unused would otherwise answer a prompt in a later
    // test.
    ~ListingTest() override {
        clear_dialog_script();
        clear_followup_script();
    }

    // Opens the file and moves its slot record to slot `index`.
    void open(const FileSpec& s, int16_t index) {
        ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "LIST.PGD", s).ok);
        CMDLINE = "OPEN LIST.PGD";
        int32_t nx = 0, ny = 0;
        nimbo::FileStatus status = nimbo::FileStatus::from_number(-5);
        GRDOPN(true, nx, ny, status);
        ASSERT_EQ(status, nimbo::kNoFailure) << OPNSTA.message.trimmed();
        SlotRecord slot;
        // The opener has used slot 1. Copying the record and switching current_file is enough to
        // make the file appear as another number, which saves opening a dozen files to see a
        // letter in the header.
        ASSERT_TRUE(read_slot(1, slot));
        ASSERT_TRUE(write_slot(index, slot));
        FILBLK.current_file = index;
        STSBLK.file_added = false; // as the OPEN command leaves it
        // These values appear in the header line: " 500" as LEVEL, and 0 and 6 as FHRS.
        SPCBLK.IFHR = 6;
        SPCBLK.HR1 = 0;
        SPCBLK.HR2 = 6;
        PCLBLK.display_hour = 6;
        FHRBLK.display_level = " 500";
        STSBLK.version_text = "NIMBOSCAN V1";
        // The length is kept apart from the text and has to match it: "NIMBOSCAN V1" has 12
        // characters.
        STSBLK.version_len = 12;
        // Cleared last so that messages from opening the file do not count as listing output.
        runlog::clear_captured();
    }
    // A missing file gives an empty list, so a test that needs lines has to check the size before
    // indexing.
    std::vector<std::string> temp_lines() {
        std::ifstream in(folder_.path() / "TEMP.DAT");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    // Builds the text the dialog field should hold: each line exactly 72 characters wide, then a
    // carriage return and line feed. The resize also cuts: the first expected line below has 78
    // characters with its trailing blanks and loses 6.
    static std::string dialog_text(const std::vector<std::string>& lines) {
        std::string t;
        for (std::string l : lines) {
            l.resize(72, ' ');
            t += l + "\r\n";
        }
        return t;
    }
    static std::string field_1122() {
        // Reading a field goes to the selected dialog, so the selection has to come first.
        WDialogSelect(102);
        return WDialogGetString(1122);
    }
};

} // namespace

TEST_F(ListingTest, GoldenListingInTheContentsDialog) {
    // Slot 12 is beyond the digits, so the header has to show both FILE12 and the letter form
    // FILC.
    open(spec({"HGHT", "TEMP", "UGRD"}, {" 500", " 850", "1000"}), 12);
    CNTWIN = true;
    nimbo::ListingStatus status = nimbo::ListingStatus::from_number(-1);
    MGRDLST(status);
    EXPECT_EQ(status, nimbo::kNoFailure);
    // Three parameters at three levels plus ALAT and ALON make 11 entries. At five to a line they
    // take three lines, after three lines of header.
    const std::vector<std::string> expected = {
        " NIMBOSCAN V1--GRID FILE12 (FILC) --> LIST.PGD" + std::string(32, ' '),
        " MODEL=TSTA FROM 2024/03/05/06    LISTING FOR FHR=   6",
        " PARAMETERS SET TO:   LEVEL= 500   LAYER=    /       FHRS=   0/   6",
        " HGHT      500 TEMP      500 UGRD      500 HGHT      850 TEMP      850",
        " UGRD      850 ALAT      SFC ALON      SFC HGHT     1000 TEMP     1000",
        " UGRD     1000",
    };
    EXPECT_EQ(temp_lines(), expected);
    EXPECT_EQ(field_1122(), dialog_text(expected));
    EXPECT_TRUE(runlog::captured_contains(expected[1]));

    // During a change of file only the header is listed.
    STSBLK.file_change = true;
    // The window flag is off, yet the header still reaches the dialog: the change of file is
    // enough.
    CNTWIN = false;
    MGRDLST(status);
    EXPECT_EQ(field_1122(), dialog_text({expected.begin(), expected.begin() + 3}));

    // The LIST command and a newly added file leave the dialog to the window.
    STSBLK.file_change = false;
    AUTFLG = true;
    LSTFLG = true;
    MGRDLST(status);
    // The field is set to a single blank and does not keep the header from the call before.
    EXPECT_EQ(field_1122(), " ");
}

TEST_F(ListingTest, PagesOfTheTextRowsStopOnX) {
    // 11 parameters at 10 levels: 112 entries, 23 entry lines, 26 in all.
    std::vector<std::string> params, levels;
    // PARA to PARK, 11 names.
    for (char c = 'A'; c <= 'K'; ++c)
        params.push_back(std::string("PAR") + c);
    // 100 to 1000 in steps of 100, padded on the left to the four characters of a level code.
    for (int l = 100; l <= 1000; l += 100) {
        const std::string digits = std::to_string(l);
        levels.push_back(std::string(4 - digits.size(), ' ') + digits);
    }
    open(spec(params, levels), 1);
    PNLBLK.text_rows = 40; // 23 lines to a page

    nimbo::ListingStatus status = nimbo::ListingStatus::from_number(-1);
    MGRDLST(status); // headless and unanswered, an empty command field continues
    const std::vector<std::string> lines = temp_lines();
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_TRUE(runlog::captured_contains(lines[25]));

    auto shown = [&](const std::string& line) {
        for (const std::string& l : runlog::captured())
            if (l.find(line) != std::string::npos) return true;
        return false;
    };
    runlog::clear_captured();
    // A lower-case x has to stop the listing too, although the prompt shows a capital.
    script_followup_answer("x");
    MGRDLST(status);
    // Index 22 is the 23rd line, the last of the first page; index 23 would open the second.
    EXPECT_TRUE(shown(lines[22]));
    EXPECT_FALSE(shown(lines[23]));
    EXPECT_TRUE(runlog::captured_contains("[ENTER] to CONTINUE listing or [X] to STOP"));
    EXPECT_FALSE(fs::exists(folder_.path() / "TEMP.DAT"));
}

TEST_F(ListingTest, EnsembleFileListsTheEventsOfTheHour) {
    open(spec({"PROB"}, {"0000"}), 1);
    MSCBLK.ENSPRBLTY = true;
    // The listing hour is 6, so the first row, for hour 0, must not appear. The other two follow
    // the three header lines, which makes 5 lines. The level 0000 is shown as SFC.
    folder_.write("ENSPROB.DSP", "   0 PROB     0000 2      300.0000        0.0000\n"
                                 "   6 PROB     0000 3      273.1500        1.5000\n"
                                 "   6 PROB     0000 5      280.0000        0.0000\n");
    CNTWIN = true;
    nimbo::ListingStatus status = nimbo::ListingStatus::from_number(-1);
    MGRDLST(status);
    const std::vector<std::string> lines = temp_lines();
    ASSERT_EQ(lines.size(), 5u);
    // The row holds 273.15 before 1.5, but the listing prints the lower limit first.
    EXPECT_EQ(lines[3],
              " PROB     SFC - Prob event between lower/upper limits     1.5000  273.1500");
    EXPECT_EQ(lines[4], " PROB     SFC - Prob event below upper limit   280.0000");
}

TEST_F(ListingTest, UnwritableScratchFileListsNothing) {
    // A directory of that name makes it impossible to open the scratch file for writing.
    fs::create_directory(folder_.path() / "TEMP.DAT");
    nimbo::ListingStatus status = nimbo::ListingStatus::from_number(-1);
    MGRDLST(status);
    EXPECT_EQ(status, nimbo::kListingUnwritten);
    EXPECT_TRUE(runlog::captured_contains("TEMP MGRDLST"));
    EXPECT_FALSE(fs::exists(folder_.path() / "CURRTIM.DSP")); // the lists are left alone
}

// Slots below 10 keep their digit and letters start with A at 10, so 12 gives C.
TEST(ListingLines, FileLettersAndEnsembleEvents) {
    EXPECT_EQ(file_letter(3), '3');
    EXPECT_EQ(file_letter(10), 'A');
    EXPECT_EQ(file_letter(12), 'C');
    struct Case {
        int32_t kind;
        const char* line;
    };
    // Each kind prints just the limits it uses: 3 both, 1 the lower and 5 the upper. Kind 7 has no
    // text of its own and falls back to the parameter and level.
    for (const Case c : {
             Case{3, " PROB     SFC - Prob event between lower/upper limits     1.5000  273.1500"},
             Case{1, " PROB     SFC - Prob event below lower limit     1.5000"},
             Case{5, " PROB     SFC - Prob event below upper limit   273.1500"},
             Case{7, " PROB SFC"},
         })
        EXPECT_EQ(ensemble_line("PROB", "0000", c.kind, 273.15f, 1.5f), c.line) << c.kind;
}
