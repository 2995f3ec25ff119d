/*
 * Checks how PROPERTIESLOAD turns the two text files in USER, the settings and the contour-fill
 * defaults, into the program's global records. The tests take a full set of 104 lines, change or
 * cut some, and let the fixture write them to disk and load them. They then look at SETBLK, at the
 * fill table and at values worked out from the settings, such as the map file name and the data
 * directory. The records are shared state, so a second load in a test starts from what the first
 * one left. Missing files are judged by the returned status and the captured log.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "maps/records.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "shell/statuses.h"
#include "sounding/records.h"
#include "support/fixtures.h"

namespace {

using nimbo::kFillDefaultsUnopened;
using nimbo::kNoFailure;
using nimbo::kSettingsNotWritten;
using nimbo::kSettingsUnopened;
using nimbo::SETBLK;
using nimbo::SettingsStatus;

// A settings file as the Properties dialog writes it, line k at index k-1.
std::vector<std::string> written_settings() {
    // Starts with 104 empty lines, which the steps below fill by position. Unlike the saved form,
    // the lines are not padded to 90 characters.
    std::vector<std::string> l(104, "");
    l[0] = "GRIB\\WAFS\\";
    l[1] = "GRIB\\";
    l[2] = "GRIB\\MOS\\";
    l[3] = "OBS\\";
    l[4] = "D:\\WX\\DATA";
    l[5] = "PICTURES\\";
    l[6] = "BUFKIT DIR WITH BLANKS";
    l[7] = "METER";
    l[8] = "WORLD";
    l[9] = ".PNG";
    l[10] = "ICAO";
    l[11] = "F";
    l[12] = "KTS";
    l[13] = "BARB";
    l[14] = "1PNL";
    l[15] = "BANNER";
    l[16] = "    7";
    l[17] = "  211";
    for (int k = 19; k <= 94; ++k)
        l[static_cast<std::size_t>(k - 1)] = "   1   2   3";
    for (int k : {43, 44, 45})
        l[static_cast<std::size_t>(k - 1)] = "2";
    for (int k = 78; k <= 87; ++k)
        l[static_cast<std::size_t>(k - 1)] = "1";
    for (int k = 88; k <= 93; ++k)
        l[static_cast<std::size_t>(k - 1)] = "    0.5000";
    // Unlike its neighbours, so a palette read one line too early or too late would show.
    l[22] = " 255   0   0"; // palette 1
    l[40] = "  10  20  30"; // background
    l[93] = " 255 255   0"; // text rows
    l[94] = "1";
    l[95] = "1";
    l[96] = "   50";
    l[97] = "    1";
    l[98] = "MYGRID.grd";
    l[99] = "2";
    l[100] = "  1024";
    l[101] = "   768";
    l[102] = "0";
    l[103] = "1";
    return l;
}

class SettingsTest : public nimbo::testing::NimboTest {
  protected:
    // Three rows of distinct numbers, so a mixed-up row or colour part shows. A test that needs
    // other defaults overwrites or removes this file.
    SettingsTest() { folder_.write("USER/NIMBCONTFILLDEF.DAT", "3\n1 2 3\n4 5 6\n7 8 9\n"); }
    // Lines end in a carriage return and a newline, so the reader must not take the carriage
    // return into a value. The status is returned unchecked because some tests expect a failure.
    SettingsStatus load(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines)
            text += l + "\r\n";
        folder_.write("USER/NIMBCFG.DAT", text);
        // Starts as a failure, so a load that never set it could not pass as kNoFailure.
        SettingsStatus status = kSettingsNotWritten; // PROPERTIESLOAD sets it
        PROPERTIESLOAD(status);
        return status;
    }
};

TEST_F(SettingsTest, WrittenFileReadsBackWithDerivedValues) {
    ASSERT_EQ(load(written_settings()), kNoFailure);
    EXPECT_EQ(SETBLK.grib_dir.trimmed(), "GRIB\\");
    EXPECT_EQ(SETBLK.print_dir.trimmed(), "PICTURES\\");
    EXPECT_EQ(SETBLK.bufkit_dir.trimmed(), "BUFKIT DIR WITH BLANKS"); // fixed text keeps blanks
    EXPECT_EQ(SETBLK.picture_type, ".PNG");
    EXPECT_EQ(SETBLK.fill_style, 7);
    EXPECT_EQ(SETBLK.palette[0], (nimbo::Rgb{255, 0, 0}));
    EXPECT_EQ(SETBLK.palette[1], (nimbo::Rgb{1, 2, 3}));
    // Red is the lowest byte: 10 + 5120 + 1966080 = 1971210.
    EXPECT_EQ(SETBLK.background.value(), 10 + 20 * 256 + 30 * 65536);
    EXPECT_EQ(SETBLK.text, (nimbo::Rgb{255, 255, 0}));
    EXPECT_EQ(SETBLK.map_pattern, 2);
    EXPECT_FLOAT_EQ(SETBLK.streamline[5], 0.5f);
    EXPECT_EQ(SETBLK.custom_grid_file.trimmed(), "MYGRID.grd");
    EXPECT_EQ(SETBLK.window_size, 2);
    EXPECT_EQ(SETBLK.start_height, 768);
    EXPECT_EQ(SETBLK.contour_labels, 1);
    EXPECT_TRUE(SETBLK.custom_at_start);

    // Derived values.
    EXPECT_EQ(SETBLK.data_dir.trimmed(), "D:\\WX\\DATA\\");
    // The line reads D:\WX\DATA; the load adds the closing backslash and puts the result in both
    // records.
    EXPECT_EQ(nimbo::DIRBLK.data_dir.trimmed(), "D:\\WX\\DATA\\");
    EXPECT_EQ(nimbo::MAPNAM.file.trimmed(), "MAPFIL\\WORLD.MAP");
    EXPECT_TRUE(SETBLK.standard_map);
    EXPECT_FALSE(SETBLK.hires_map);
    EXPECT_FALSE(nimbo::PCLBLK.height_feet);
    EXPECT_EQ(nimbo::PAGOPT.option, 'P');
    EXPECT_EQ(nimbo::PAGOPT.device, "SCRN");
    EXPECT_EQ(nimbo::PNLBLK.grad_fill_max, (nimbo::Rgb{1, 2, 3}));
    EXPECT_EQ(nimbo::FILTAB.count, 3);
    // The third number of the third row, 7 8 9.
    EXPECT_EQ(nimbo::FILTAB.blue[2], 9);
}

// The contour-fill defaults read alone, as no routine of the program asks:
// the fill table, and nothing of the settings.
TEST_F(SettingsTest, ContourFillDefaultsAlone) {
    // Copied before the call, to show that the settings stay as they were.
    const nimbo::SetBlk before = SETBLK;
    // No PROPERTIESLOAD runs in this test, so the table's contents come from this call.
    CONTFILLDEFCOLOR();
    EXPECT_EQ(nimbo::FILTAB.count, 3);
    EXPECT_EQ(nimbo::FILTAB.red[0], 1);
    EXPECT_EQ(nimbo::FILTAB.blue[2], 9);
    EXPECT_EQ(SETBLK.grib_dir, before.grib_dir);
    EXPECT_EQ(SETBLK.palette[0], before.palette[0]);
}

TEST_F(SettingsTest, LineEdgeCases) {
    auto l = written_settings();
    l[4] = "D";               // a single character: C:
    l[7] = "feet";            // case matters: metres
    l[8] = "other";           // high-resolution map list
    l[13] = "ARROW";          // cut to four letters
    l[23] = "1,2,3";          // one word, no number
    l[24] = "  40  50";       // blue missing
    l[25] = "  +7 -8 x9";     // signs; an invalid word reads 0
    l[26] = "2147483648 5 6"; // beyond 32 bits
    l[42] = "*";              // a pattern too wide was written as an asterisk
    l[87] = "1.5E400";        // beyond single precision
    l[94] = "2";
    l[97] = "2";
    // Inside quotation marks the blank and the comma belong to the name; the word after the
    // closing mark is dropped.
    l[98] = "'MY GRID, V2.grd' trailing";
    l[1] = "  GRIB/DIR, X"; // a word ends at a slash
    ASSERT_EQ(load(l), kNoFailure);
    EXPECT_EQ(SETBLK.data_dir.trimmed(), "C:\\");
    EXPECT_FALSE(nimbo::PCLBLK.height_feet);
    EXPECT_EQ(nimbo::MAPNAM.file.trimmed(), "MAPFIL\\OTHER.MAP");
    // The label keeps the case of the line, while the file name is put in capitals.
    EXPECT_EQ(nimbo::MAPNAM.label.trimmed(), "other");
    EXPECT_TRUE(SETBLK.hires_map);
    EXPECT_FALSE(SETBLK.standard_map);
    EXPECT_EQ(SETBLK.wind_display, "ARRO");
    // Commas don't separate colour parts here: the whole word is invalid and counts as red 0, and
    // the missing green and blue are 0 too.
    EXPECT_EQ(SETBLK.palette[1], (nimbo::Rgb{0, 0, 0}));
    EXPECT_EQ(SETBLK.palette[2], (nimbo::Rgb{40, 50, 0}));
    EXPECT_EQ(SETBLK.palette[3], (nimbo::Rgb{7, -8, 0}));
    // Just the number that is too large turns to 0; the 5 and 6 after it are still read.
    EXPECT_EQ(SETBLK.palette[4], (nimbo::Rgb{0, 5, 6}));
    EXPECT_EQ(SETBLK.latlon_pattern, 0);
    // An overflowing real reads as 0, not as infinity.
    EXPECT_FLOAT_EQ(SETBLK.streamline[0], 0);
    EXPECT_TRUE(nimbo::NAVBLK.west_negative);
    EXPECT_FALSE(SETBLK.custom_at_start);
    EXPECT_EQ(SETBLK.custom_grid_file.trimmed(), "MY GRID, V2.grd");
    EXPECT_EQ(SETBLK.grib_dir.trimmed(), "GRIB");

    // Polarity 3 leaves the flag as it was.
    l[94] = "3";
    // Relies on the load above having set the flag through polarity 2, so the two loads must stay
    // in this order.
    ASSERT_EQ(load(l), kNoFailure);
    EXPECT_TRUE(nimbo::NAVBLK.west_negative);
}

TEST_F(SettingsTest, ShortFileKeepsLaterLinesAtTheirValues) {
    auto l = written_settings();
    l.resize(97);
    ASSERT_EQ(load(l), kNoFailure);
    EXPECT_EQ(SETBLK.window_size, 1);    // starts maximised
    EXPECT_EQ(SETBLK.contour_labels, 0); // whole-number labels
    EXPECT_FALSE(SETBLK.custom_at_start);
    EXPECT_EQ(SETBLK.max_ring, 50);
}

TEST_F(SettingsTest, BlankTextLineGivesBlankValue) {
    auto l = written_settings();
    l[98] = "";
    ASSERT_EQ(load(l), kNoFailure);
    EXPECT_TRUE(SETBLK.custom_grid_file.blank());
    EXPECT_EQ(SETBLK.window_size, 2);
}

TEST_F(SettingsTest, FillDefaultsCountRules) {
    struct Case {
        const char* file;
        int32_t count, red1;
    };
    // A count ends at a comma, so "12,13" gives 12; "12.5" is no whole number and gives 0; -2 is
    // kept but no row is read. With 3, the fourth row is ignored. With 2 and a single row the
    // count stays 2, and the load still succeeds.
    for (const Case& c :
         {Case{"12,13\n", 12, 0}, Case{"12.5\n1 2 3\n", 0, 0}, Case{"-2\n9 9 9\n", -2, 0},
          Case{"3\n10 0 0\n11 0 0\n12 0 0\n13 0 0\n", 3, 10}, Case{"2\n10 0 0\n", 2, 10}}) {
        // Cleared each time so that rows from the previous case can't pass for rows of this one.
        nimbo::FILTAB = {};
        folder_.write("USER/NIMBCONTFILLDEF.DAT", c.file);
        ASSERT_EQ(load(written_settings()), kNoFailure) << c.file;
        EXPECT_EQ(nimbo::FILTAB.count, c.count) << c.file;
        EXPECT_EQ(nimbo::FILTAB.red[0], c.red1) << c.file;
        // Would be 13 in the four-row case if reading ran past the count.
        EXPECT_EQ(nimbo::FILTAB.red[3], 0) << c.file;
    }
    // More than the table holds: cut at 500.
    std::string big = "600\n";
    // As many rows as the count asks for, so the limit comes from the table and not from the file
    // running out.
    for (int k = 0; k < 600; ++k)
        big += "1 1 1\n";
    folder_.write("USER/NIMBCONTFILLDEF.DAT", big);
    ASSERT_EQ(load(written_settings()), kNoFailure);
    EXPECT_EQ(nimbo::FILTAB.count, 500);
}

TEST_F(SettingsTest, MissingFilesGiveStatusBoxAndLog) {
    std::filesystem::remove(folder_.path() / "USER" / "NIMBCONTFILLDEF.DAT");
    auto l = written_settings();
    // Differs from the WORLD name expected below; with WORLD here, skipped and finished
    // derivations would look the same.
    l[8] = "USA";
    EXPECT_EQ(load(l), kFillDefaultsUnopened);
    EXPECT_TRUE(nimbo::runlog::captured_contains("Error: Unable to open NIMBCONTFILLDEF.DAT file"));
    EXPECT_EQ(nimbo::MAPNAM.file.trimmed(), "MAPFIL\\WORLD.MAP"); // derived values skipped

    std::filesystem::remove(folder_.path() / "USER" / "NIMBCFG.DAT");
    SettingsStatus status;
    // Called directly, because load would write the settings file again. Both files are missing
    // now, and the status names the settings.
    PROPERTIESLOAD(status);
    EXPECT_EQ(status, kSettingsUnopened);
    EXPECT_TRUE(nimbo::runlog::captured_contains("Unable to open NIMBCFG.DAT file"));
}

TEST_F(SettingsTest, TraceLines) {
    // Set before the load, since the Start line is written during it.
    nimbo::TRCFLG = true;
    ASSERT_EQ(load(written_settings()), kNoFailure);
    EXPECT_TRUE(nimbo::runlog::captured_contains("PROPERTIESLOAD Start"));
    // Either spacing before the number is accepted.
    EXPECT_TRUE(nimbo::runlog::captured_contains("PROPERTIESLOAD End  2") ||
                nimbo::runlog::captured_contains("PROPERTIESLOAD End 2"));
}

} // namespace
