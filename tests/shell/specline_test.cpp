// The specification line and the status bar.
#include "shell/specline.h"

#include <gtest/gtest.h>

#include <string>

#include "command/records.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/statusbar.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace nimbo {
namespace {

// The tests steer the line through the records alone: they change a record, call WTSPECLN and
// compare SPECLN.text with what the bar shows.
class SpecLine : public testing::NimboTest {
  protected:
    // Level " 850", no layer, hour 12 of 0 to 48, file 1 of a run of 11 June
    // 2003 from a three-letter model.
    SpecLine() {
        SPCBLK.LVL = " 850";
        SPCBLK.IFHR = 12;
        SPCBLK.HR1 = 0;
        SPCBLK.HR2 = 48;
        FILBLK.current_file = 1;
        FILBLK.run_year = 2003;
        FILBLK.run_month = 6;
        FILBLK.run_day = 11;
        FILBLK.slot_name = "GFS2003061100.PGD";
        GRDHDR.IMODEL = "ETA";
    }
    static std::string shown() { return status_bar_text(1); }
};

TEST_F(SpecLine, TheTemplateStandsUntilALineIsComposed) {
    WRITESTATUSBAR();
    const std::string t = " LEVEL=****  LAYER=****/****  FHR=***  FHRS=***/***  MODEL=****   ";
    // The template is padded with blanks to 92 characters, while the log entry ends at the last
    // character that is not blank.
    EXPECT_EQ(shown(), t + std::string(92 - t.size(), ' '));
    EXPECT_EQ(runlog::captured().back(), "Status bar: " + t.substr(0, t.find_last_not_of(' ') + 1));
}

TEST_F(SpecLine, FieldsStandInTheirColumns) {
    WTSPECLN();
    const std::string fields =
        "LEVEL= 850 LAYER=    /     FHR=  12 FHRS=   0/  48  FIL= 1 MODEL=ETA ";
    // This checks the literal itself: the column offsets 26 and 52 used further down hold only for
    // this layout.
    ASSERT_EQ(fields.size(), 69u);
    const std::string line = fields + " 11 JUN 2003 P/1 GFS2003061100.PGD";
    EXPECT_EQ(SPECLN.text.trimmed(), line);
    EXPECT_EQ(SPECLN.length, static_cast<int32_t>(line.size()));
    EXPECT_EQ(shown(), SPECLN.text.str()); // all 200 characters
    EXPECT_TRUE(runlog::captured_contains("Status bar: " + line));

    // Numbers too wide for their columns; a thinned cross section.
    SPCBLK.IFHR = 12345;
    // Hour 12345 has five digits for four columns and file 100 three for two, so asterisks fill
    // both fields and the text after them keeps its place.
    FILBLK.current_file = 100;
    MODBLK.xsect_size = 20;
    // Together with xsect_size 20 this turns the P/1 before the file name into X/B.
    SUBWIN.ISBSKP = 32;
    WTSPECLN();
    EXPECT_EQ(SPECLN.text.trimmed().substr(26, 10), " FHR=**** ");
    EXPECT_EQ(SPECLN.text.trimmed().substr(52, 8), "FIL=** M");
    EXPECT_NE(SPECLN.text.view().find(" X/B GFS"), std::string::npos);
}

TEST_F(SpecLine, NoFileOpenGivesBlankWordsAndNoDate) {
    testing::reset_records();
    WTSPECLN();
    // The bar holds the line's trailing blanks too, so only the first SPECLN.length characters are
    // compared.
    EXPECT_EQ(shown().substr(0, SPECLN.length),
              "LEVEL=     LAYER=    /     FHR=   0 FHRS=   0/   0  FIL= 0 MODEL= P/1");
}

TEST_F(SpecLine, TheHoldKeepsTheShownLine) {
    WTSPECLN();
    const std::string before = shown();
    SBHOLD = 1;
    SPCBLK.IFHR = 24;
    WTSPECLN();
    // The hold stops the bar, not the composing: SPECLN already has hour 24 while the bar still
    // shows 12.
    EXPECT_NE(SPECLN.text.view().find("FHR=  24"), std::string::npos);
    EXPECT_EQ(shown(), before);
    SBHOLD = 0;
    WTSPECLN();
    EXPECT_EQ(shown(), SPECLN.text.str());
}

} // namespace
} // namespace nimbo
