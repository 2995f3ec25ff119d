// What an unattended run tells a newcomer: every failure ends non-zero with
// what went wrong, where and what to do on stderr, and leaves no picture;
// a listing asked for is printed; no run prompts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/unattended_run.h"
#include "core/grid/missing.h"
#include "pgdwriter/sample.h"
#include "support/datafiles.h"
#include "support/fixtures.h"
#include "support/grids.h"
#include "support/nam_columns.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using nimbo::testing::dumped_grids;

namespace {

using UnattendedFailuresTest = nimbo::testing::UnattendedRunTest;

TEST_F(UnattendedFailuresTest, EveryFailureSaysWhyOnStderrAndKeepsNoPicture) {
    write("MACROS/NUL.CMD", std::string("DUMP HG\0HT\r\n", 12));
    const struct {
        std::vector<std::string> args; // data files and the line
        int exit_status;
        std::vector<std::string> said; // each on stderr
        std::string before = {};       // what is done to the folder first
    } cases[] = {
        {{"HGHT"}, 1, {"Data File Must be Opened First", "name a data file of "}},
        {{"GFSL2011011012.GRB", "HGHT"},
         2,
         {"cannot open the data file GFSL2011011012.GRB: GFSL2011011012.GRB: NO SUCH DATA FILE IN "
          "DATA\\ - there is no GFSL2011011012.GRB in ",
          "the nearest names there: SAMPLE.PGD"}},
        {{"SAMPLE.PGD", "FOOB"}, 1, {"FOOB IS NOT A FIELD OR COMMAND WORD"}},
        {{"SAMPLE.PGD", "DUMP HGHT FOOB"}, 1, {"FOOB IS NOT A FIELD OR COMMAND WORD"}},
        {{"SAMPLE.PGD", "BUFK STID KOUN"},
         1,
         {"ERROR - BUFKIT DIRTECTORY NOT FOUND", "of line 7 of USER\\NIMBCFG.DAT is missing"},
         "BUFKIT"},
        {{"SAMPLE.PGD", "XSCT KOUN KDFW"},
         1,
         {"XSCT TAKES TWO LATITUDE/LONGITUDE PAIRS AND NOTHING ELSE (\"XSCT 40 100 35 80\""}},
        {{"SAMPLE.PGD", "XSCT 40 100 35 80 TEMP"},
         1,
         {"A SECTION IS SET UP ON ONE LINE AND DRAWN ON THE NEXT"}},
        {{"SAMPLE.PGD", "TSTN KXYZ"}, 1, {"TSTN TAKES ONE KNOWN STATION AND NOTHING ELSE"}},
        // No column of the sample gives a lifted index (no moisture at the
        // ground): nothing to contour.
        {{"SAMPLE.PGD", "LFTDX"}, 1, {"NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT"}},
        {{"SAMPLE.PGD", "NUL."},
         1,
         {"MACRO LINE REFUSED - IT HOLDS A CONTROL CHARACTER", "THE MACRO LINE \"DUMP HG^@HT\""}},
        {{"SAMPLE.PGD", "HGHT"}, 3, {"USER/NIMBCFG.DAT is damaged at line 1: "}, "empty settings"},
        // An empty data file: its reason, and no prompt for another name.
        {{"EMPTY.PGD", "HGHT"},
         2,
         {"cannot open the data file EMPTY.PGD: ERROR OPENING DATA FILE - FILE SIZE 0 BYTES. "
          "CHECK FOR CORRECT DATA PROCESSING.\n"},
         "empty data file"},
        {{"SAMPLE.PGD", "HGHT"}, 3, {"is damaged at line 4: "}, "three lines of settings"},
        // Every mode that draws or writes nothing fails as the contours do:
        // a fill, plotted values, a dump of a field missing everywhere.
        {{"SAMPLE.PGD", "LFTDX CTFC NULL"},
         1,
         {"NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT"}},
        {{"SAMPLE.PGD", "PLCL CTFC NULL"},
         1,
         {"NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT"}},
        {{"SAMPLE.PGD", "LFTDX DATA"},
         1,
         {"NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT"}},
        {{"SAMPLE.PGD", "DUMP TEMP H010"},
         1,
         {"NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT"}},
    };
    const fs::path settings = folder_.path() / "USER" / "NIMBCFG.DAT";
    const std::string kept_settings = nimbo::testing::read_text(settings);
    const fs::path picture = folder_.path() / "picture.png";
    for (const auto& c : cases) {
        std::string line = c.args.back();
        for (char& ch : line)
            if (ch == '\0') ch = '@';
        SCOPED_TRACE(line + " " + c.before);
        write("USER/NIMBCFG.DAT", kept_settings);
        if (c.before == "BUFKIT") fs::remove_all(folder_.path() / "BUFKIT");
        if (c.before == "empty settings") write("USER/NIMBCFG.DAT", "");
        if (c.before == "empty data file") write("DATA/EMPTY.PGD", "");
        if (c.before == "three lines of settings")
            write("USER/NIMBCFG.DAT", kept_settings.substr(0, kept_settings.find("OBS")));
        // With a data file the picture tool runs it; without one, the program.
        std::vector<std::string> args = c.args;
        const bool keep = args.size() > 1;
        if (keep) args.insert(args.begin(), picture.string());
        const auto r = keep
                           ? nimbo::testing::run_program(tool("keep-picture"), folder_.path(), args)
                           : run(args);
        EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
        for (const std::string& s : c.said)
            EXPECT_NE(r.err.find(s), std::string::npos) << s << "\n" << r.err;
        EXPECT_FALSE(fs::exists(picture));
        if (keep) {
            EXPECT_NE(r.err.find("keep-picture: the run failed: no picture written"),
                      std::string::npos);
        }
        // Nobody is asked anything.
        EXPECT_EQ(run_log().find("[CR] to quit"), std::string::npos);
    }
}

TEST_F(UnattendedFailuresTest, ListingsGoToStdoutAndFlagWordsWorkAnywhere) {
    auto r = run({"SAMPLE.PGD", "LIST"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.out.find("GRID FILE 1 (FIL1) --> SAMPLE.PGD"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("LISTING FOR FHR=  12"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("HGHT      500"), std::string::npos) << r.out;

    // FULG asks for the whole grid wherever it stands, a flag word and no
    // field; the sample's 90 x 60 points fit the picture without it too.
    for (const char* line : {"DUMP HGHT 500 FULG", "FULG DUMP HGHT 500", "DUMP FULG HGHT 500"}) {
        SCOPED_TRACE(line);
        r = run({"SAMPLE.PGD", line});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const auto grids = dumped_grids(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(grids[0].nx * grids[0].ny, 90 * 60);
    }
    r = run({"SAMPLE.PGD", "DUMP HGHT 500"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    ASSERT_EQ(dumped_grids(folder_.path() / "GRIDS.OUT").size(), 1u);
    EXPECT_EQ(dumped_grids(folder_.path() / "GRIDS.OUT")[0].nx, 90);
}

// The messages of lines that fail, or do their work and say something on
// the way: each names the word the user typed and what it lacked, exits as
// the line fared, and says nothing of what the line named itself.
TEST_F(UnattendedFailuresTest, ReasonsNameWhatTheLineSaid) {
    namespace pw = nimbo::pgdwriter;
    // The sample's hour 24 alone, the sample without heights, and a file on
    // a grid of its own (a latitude/longitude grid over the west).
    write_hour24_file();
    pw::FileSpec heightless = pw::sample_spec();
    std::erase_if(heightless.fields, [](const pw::Field& f) { return f.param == "HGHT"; });
    ASSERT_TRUE(pw::write_pgd2(folder_.path() / "DATA" / "NOHGHT.PGD", heightless).ok);
    pw::FileSpec west;
    west.kgds = nimbo::testing::latlon_test_grid();
    for (int16_t hour : {int16_t{0}, int16_t{12}})
        west.fields.push_back(pw::formula_field(
            "HGHT", " 500", hour, [](const pw::Point& p) { return 5500.0f + p.lat; }));
    ASSERT_TRUE(pw::write_pgd2(folder_.path() / "DATA" / "WEST.PGD", west).ok);
    const fs::path copy = folder_.path() / "DATA" / "SAMPLECOPYOFTODAY.PGD";

    const struct {
        std::vector<std::string> args; // data files and the line
        int exit_status;
        std::vector<std::string> said;          // each on stderr
        std::vector<std::string> not_said = {}; // none on stderr
        std::function<void()> before = [] {};
    } cases[] = {
        // A wind of two hours at the file's last hour, and on a file of one.
        {{"SAMPLE.PGD", "ISAL 500 F024"},
         1,
         {"UNABLE TO CALCULATE ISALLOBARIC WIND - MISSING FHRS #2"}},
        {{"H24.PGD", "INAD 500"}, 1, {"UNABLE TO CALCULATE INERTIAL ADVECTIVE"}},
        // A field missing at every point of the level asked.
        {{"SAMPLE.PGD", "TEMP H010"},
         1,
         {"NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT"}},
        // A fill file of another mode is not used, and the run says so.
        {{"SAMPLE.PGD", "TEMP 850 CTFC CFPTEST"},
         1,
         {"CONTOUR-FILL CONFIG FILE CFPTEST NEEDS TO AGREE WITH CTFC (A NAME BEGINNING CFC) - NOT "
          "USED"}},
        // Lines that did their work, drawing nothing.
        {{"SAMPLE.PGD", "WSTOS03 TEMP 850"}, 0, {}, {"FAILED", "status"}},
        {{"SAMPLE.PGD", "CONT TEMP 850"}, 0, {}, {"FAILED", "status"}},
        {{"SAMPLE.PGD", "DELETE SAMPLECOPYOFTODAY.PGD"},
         0,
         {"DELETE: SAMPLECOPYOFTODAY.PGD DELETED FROM"},
         {},
         [&] { fs::copy_file(folder_.path() / "DATA" / "SAMPLE.PGD", copy); }},
        {{"DELETE SAMPLECOPYOFTODAY.PGD"},
         0,
         {"SAMPLECOPYOFTODAY.PGD DELETED"},
         {},
         [&] { fs::copy_file(folder_.path() / "DATA" / "SAMPLE.PGD", copy); }},
        // Deletions refused, with the name whole.
        {{"SAMPLE.PGD", "DELETE NOTHEREATALL.PGD"},
         1,
         {"DELETE NOTHEREATALL.PGD: ERROR OPENING FORECAST FILE - THERE IS NO NOTHEREATALL.PGD "
          "IN "}},
        {{"SAMPLE.PGD", "DELETE SAMPLE.PGD"}, 1, {"DELETE SAMPLE.PGD: FILE ALREADY OPENED"}},
        {{"DELETE NOTHEREATALL.PGD"},
         1,
         {"THERE IS NO NOTHEREATALL.PGD IN "},
         {"name a data file"}},
        {{"SAMPLE.PGD", "DELETE ..\\USER\\NIMBCFG.DAT"}, 1, {"it lies outside the data folder "}},
        // The word that failed and what it lacked.
        {{"SAMPLE.PGD", "SADC"},
         1,
         {"SADC NEEDS 1 GRID(S) ON THE STACK; IT HAS 0 - THE FIELD IT WORKS ON STANDS TO ITS "
          "RIGHT"},
         {"status 11"}},
        {{"SAMPLE.PGD", "RVRT 500"},
         1,
         {"RVRT NEEDS 2 GRID(S) ON THE STACK; IT HAS 0", "\"RVRT WIND 500\""}},
        {{"SAMPLE.PGD", "PSYM 600"},
         1,
         {"PSYM COULD NOT BE FORMED AT LEVEL 600 HOUR 12: TEMP NOT FOUND AT LEVEL 600 HOUR 12"}},
        {{"NOHGHT.PGD", "DUMP UCMP GEOS 500"},
         1,
         {"GEOS COULD NOT BE FORMED AT LEVEL 500 HOUR 12: HGHT NOT FOUND AT LEVEL 500 HOUR 12"},
         {"PSYM"}},
        {{"SAMPLE.PGD", "XREL"}, 1, {"XREL IS A WORD OF CROSS SECTIONS"}, {"NOT A FIELD"}},
        // Section ends that are no section, each with its own reason.
        {{"SAMPLE.PGD", "XSCT 0 360 0 0"},
         1,
         {"XSCT: THE TWO ENDS ARE ONE PLACE (0N/"},
         {"TAKES TWO LATITUDE/LONGITUDE PAIRS"}},
        {{"SAMPLE.PGD", "XSCT 40 100 40 -260"},
         1,
         {"XSCT: THE TWO ENDS ARE ONE PLACE (40N/100W) - A SECTION RUNS BETWEEN TWO PLACES"},
         {"TAKES TWO LATITUDE/LONGITUDE PAIRS"}},
        {{"SAMPLE.PGD", "XSCT 91 100 35 80"},
         1,
         {"XSCT 91 100 35 80 REFUSED - 91 IS NO LATITUDE"},
         {"TAKES TWO LATITUDE/LONGITUDE PAIRS"}},
        {{"SAMPLE.PGD", "TSCT 40 400"},
         1,
         {"TSCT 40 400 REFUSED - 400 IS NO LONGITUDE"},
         {"TAKES ONE LATITUDE/LONGITUDE POINT"}},
        {{"SAMPLE.PGD", "XSCT 90 100 90 80"},
         1,
         {"XSCT: THE TWO ENDS ARE ONE PLACE (90N/"},
         {"TAKES TWO LATITUDE/LONGITUDE PAIRS"}},
        {{"SAMPLE.PGD", "NOSUCH."},
         1,
         {"NOSUCH. RUNS THE MACRO MACROS\\NOSUCH.CMD, WHICH IS NOT THERE"},
         {"status 10"}},
        {{"SAMPLE.PGD", "BADLINE."},
         1,
         {"THE MACRO LINE \"RVRT 500\" FAILED: RVRT NEEDS 2 GRID(S)"},
         {},
         [&] { write("MACROS/BADLINE.CMD", "EMAC\r\nHGHT 500\r\nRVRT 500\r\n"); }},
        // Numbers refused with their reason.
        {{"SAMPLE.PGD", "DUMP SMLC 1E30 HGHT"},
         1,
         {"SMLC 1E30 REFUSED - A POWER OF TEN BEYOND 20 IS NOT TAKEN"}},
        {{"SAMPLE.PGD", "DUMP SADC 1E-30 HGHT"}, 1, {"SADC 1E-30 REFUSED"}},
        {{"SAMPLE.PGD", "DUMP GTLT 1.2.3 9 HGHT"},
         1,
         {"GTLT 1.2.3 REFUSED - IT DOES NOT READ AS A NUMBER"}},
        {{"SAMPLE.PGD", "DUMP SDVC 0 HGHT"},
         1,
         {"SDVC DIVIDES BY ZERO - THE GRID IS MISSING",
          "NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT"}},
        {{"SAMPLE.PGD", "DUMP GWFS 1E30 HGHT"},
         1,
         {"GWFS 1E30 REFUSED - IT DOES NOT READ AS A WHOLE NUMBER"}},
        // Read whole: an exponent of five digits, a word beyond the ten
        // characters the word list keeps.
        {{"SAMPLE.PGD", "DUMP SMLC 1E00021 HGHT"},
         1,
         {"SMLC 1E00021 REFUSED - A POWER OF TEN BEYOND 20 IS NOT TAKEN"}},
        {{"SAMPLE.PGD", "DUMP GWFS 12345678901 HGHT"},
         1,
         {"GWFS 12345678901 REFUSED - IT DOES NOT READ AS A WHOLE NUMBER"}},
        {{"SAMPLE.PGD", "DUMP SMLC 1234567890123456789012345 HGHT"},
         1,
         {"SMLC 1234567890123456789012345 REFUSED - IT IS 25 CHARACTERS LONG, TOO LONG FOR A "
          "NUMBER (24 AT MOST)"}},
        // A number after CINT is its interval, in place of the prompt's
        // answer: drawn, or refused as an interval with the reason.
        {{"SAMPLE.PGD", "HGHT 500 CINT 1E30"},
         1,
         {"CINT 1E30 REFUSED - AN INTERVAL ABOVE 1E10 IS TOO LARGE TO PLOT"}},
        {{"SAMPLE.PGD", "TEMP 850 CINT 1E-30"},
         1,
         {"CINT 1E-30 REFUSED - AN INTERVAL BELOW 1E-20 IS TOO SMALL TO STEP FROM ONE CONTOUR TO "
          "THE NEXT"},
         {"NOT A FIELD"}},
        {{"SAMPLE.PGD", "TEMP 850 CINT 1234567890123456789012345"},
         1,
         {"CINT 1234567890123456789012345 REFUSED - IT IS 25 CHARACTERS LONG"}},
        {{"SAMPLE.PGD", "TEMP 850 CINT 1.2.3"},
         1,
         {"CINT 1.2.3 REFUSED - IT DOES NOT READ AS A NUMBER"}},
        {{"SAMPLE.PGD", "TEMP 850 CINT 2.5"},
         0,
         {"CONTOUR INTERVAL 2.5 IS NO WHOLE NUMBER, AND A FIELD SPANNING 10 OR MORE IS CONTOURED "
          "AT WHOLE NUMBERS - EVERY 3 DRAWN"},
         {"NOT A FIELD", "REFUSED"}},
        {{"SAMPLE.PGD", "TEMP 850 CINT 4.0"}, 0, {}, {"NOT A FIELD", "REFUSED", "DRAWN"}},
        // A whole number after CINT on a group that named its level.
        {{"SAMPLE.PGD", "HGHT 500 CINT 1"}, 0, {"CONTOUR INTERVAL 1 GIVES TOO MANY LINES"}},
        {{"SAMPLE.PGD", "HGHT 500 CINT 0.000001"},
         0,
         {"CONTOUR INTERVAL 1E-06 GIVES TOO MANY LINES - EVERY 50 DRAWN"}},
        // Mask limits that are no numbers: the line fails with the reason.
        {{"SAMPLE.PGD", "TEMP 850 NEGMASK (RELH 700 GTLT NaN nan)"},
         1,
         {"THE MASK FAILED: NAN IS NOT A FIELD OR COMMAND WORD"}},
        {{"SAMPLE.PGD", "TEMP 850 POSMASK (RELH 700 GTLT 50 1E30)"},
         1,
         {"THE MASK FAILED: GTLT 1E30 REFUSED - A POWER OF TEN BEYOND 20 IS NOT TAKEN"}},
        {{"SAMPLE.PGD", "TEMP 850 POSMASK (RELH 700 GTLT 50 1E2O)"},
         1,
         {"THE MASK FAILED: GTLT 1E2O REFUSED - IT DOES NOT READ AS A NUMBER"}},
        {{"SAMPLE.PGD", "DUMP TEMP SFHR 1E30"},
         1,
         {"SFHR TAKES AN HOUR AFTER IT, AS IN \"TEMP SFHR 24\""},
         {"NOT A FIELD"}},
        // An area that cannot be drawn, refused with its reason.
        {{"SAMPLE.PGD", "AREA -90 -100 -5"},
         1,
         {"AREA -90 -100 -5 REFUSED - THE SIZE IS A NORTH-SOUTH DISTANCE IN DEGREES (0 SHOWS "
          "THE WHOLE GRID)"}},
        {{"SAMPLE.PGD", "AREA NaN NaN -5"},
         1,
         {"AREA NAN NAN -5 REFUSED - A LATITUDE, A LONGITUDE AND A SIZE MUST EACH BE A NUMBER"}},
        {{"SAMPLE.PGD", "AREA 90 1E30 -5"},
         1,
         {"AREA 90 1E30 -5 REFUSED - A LONGITUDE LIES FROM -360 TO 360 (WEST POSITIVE)"}},
        // The hours of the file: the hour it lacks is said only where the
        // line does not name its own, and beside what was not found.
        {{"H24.PGD", "DUMP HGHT 500"}, 0, {"THE DATA FILE H24.PGD HAS NO HOUR 12 - HOUR 24 USED"}},
        {{"H24.PGD", "DUMP HGHT 500 F024"}, 0, {}, {"HOUR 12"}},
        {{"H24.PGD", "DUMP HGHT 500 F012"},
         1,
         {"HGHT NOT FOUND AT LEVEL 500 HOUR 12 - THE DATA FILE HOLDS ONLY HOUR 24"},
         {"HAS NO HOUR 12"}},
        // A map area kept from another grid is said once, with the way back.
        {{"WEST.PGD", "DUMP HGHT 500"},
         0,
         {"THE MAP KEEPS THE AREA OF THE LAST FILE'S GRID (50N 115W) - \"AREA 0 0 0\""},
         {},
         [&] {
             ASSERT_EQ(run({"SAMPLE.PGD", "AREA 50 115 5"}).exit_status, 0);
         }},
        {{"WEST.PGD", "DUMP HGHT 500"}, 0, {}, {"THE MAP KEEPS"}},
        // An area that lies off the file's grid is said, with what is
        // shown instead (Europe and Asia on the North American sample);
        // one on it is not.
        {{"SAMPLE.PGD", "AREA 50 -10 30"},
         0,
         {"THE AREA 50N 10E LIES OFF THIS FILE'S GRID - ITS WHOLE AREA IS SHOWN"}},
        {{"SAMPLE.PGD", "AREA 10 -100 10"},
         0,
         {"THE AREA 10N 100E LIES OFF THIS FILE'S GRID - ITS WHOLE AREA IS SHOWN"}},
        {{"SAMPLE.PGD", "AREA 50 115 5"}, 0, {}, {"LIES OFF"}},
        // A field missing at every point of a height level below the
        // sample's 850 hPa: nothing to draw, nor to dump (the dump fails as
        // the drawing does).
        {{"SAMPLE.PGD", "TEMP H012"},
         1,
         {"NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT"},
         {"GDSTAT"}},
        {{"SAMPLE.PGD", "DUMP TEMP H012"},
         1,
         {"NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT"}},
        // A field the file does not hold: named at the level it was looked
        // for at, with the fields the file holds; a word made of another
        // names that one.
        {{"SAMPLE.PGD", "CAPE SFC"},
         1,
         {"CAPE NOT FOUND AT LEVEL SFC HOUR 12 - THE DATA FILE HOLDS NO CAPE - ITS FIELDS ARE "
          "EDIR, HGHT, OMEG, PMSL, PRES, RELH, TEMP, UGRD, VGRD"}},
        {{"SAMPLE.PGD", "CINH"},
         1,
         {"CINH NOT FOUND AT LEVEL SFC HOUR 12 - THE DATA FILE HOLDS NO CINH - ITS FIELDS ARE "
          "EDIR"},
         {"LEVEL 500"}},
        {{"SURFACE.PGD", "HGHT"},
         1,
         {"HGHT NOT FOUND AT LEVEL", "THE DATA FILE HOLDS NO HGHT - ITS FIELDS ARE"},
         {},
         [&] {
             pw::FileSpec surface = pw::sample_spec();
             std::erase_if(surface.fields, [](const pw::Field& f) {
                 return f.level != " SFC" && f.level != " MSL" && f.level != "  2M";
             });
             ASSERT_TRUE(pw::write_pgd2(folder_.path() / "DATA" / "SURFACE.PGD", surface).ok);
         }},
        {{"SAMPLE.PGD", "TPC06"},
         1,
         {"TPC06 NOT FOUND AT LEVEL SFC HOUR 12 - IT IS MADE OF TPCP - THE DATA FILE HOLDS NO TPCP "
          "- "
          "ITS FIELDS ARE EDIR"}},
        // A word tried at its own level and again at the line's names the
        // file's fields once.
        {{"SAMPLE.PGD", "TPCP"},
         1,
         {"TPCP NOT FOUND AT LEVEL SFC HOUR 12 - THE DATA FILE HOLDS NO TPCP - ITS FIELDS ARE "
          "EDIR, HGHT, OMEG, PMSL, PRES, RELH, TEMP, UGRD, VGRD; TPCP NOT FOUND AT LEVEL 500 HOUR "
          "12\n"}},
        {{"SAMPLE.PGD", "TPCP SFC"}, 1, {"ITS FIELDS ARE EDIR"}, {"; TPCP NOT FOUND"}},
        // What "MMSL" draws, "DUMP MMSL" dumps.
        {{"SAMPLE.PGD", "DUMP MMSL"}, 0, {}, {"NOT A FIELD", "NOT FOUND"}},
        // The best lifted index where the run stores it, at the ground or
        // over its lowest layers: drawn, and said either way (at a level
        // of the file: one it has no field at is refused).
        {{"NAMSFC.PGD", "DUMP LFT4 500"},
         0,
         {"LFT4 IS STORED AT SFC, NOT AT 500 - THE FILE'S SFC FIELD IS DRAWN"},
         {},
         [&] { write_nam_run("NAMSFC.PGD", " SFC"); }},
        {{"NAMB090.PGD", "LFT4 SFC"},
         0,
         {"LFT4 IS STORED AT B090, NOT AT SFC - THE FILE'S B090 FIELD IS DRAWN"},
         {},
         [&] { write_nam_run("NAMB090.PGD", "B090"); }},
        // The panels of a column over high ground draw without a word (what
        // they show: tests/soundingviews/nam_columns_test.cpp).
        {{"NAMSFC.PGD", "SKEW " + nimbo::testing::nam_point(6) + " MUSI"},
         0,
         {},
         {"FAILED", "NOT FOUND"}},

        // Every word and number read as written. An interval that does
        // not read, or is no interval, is refused as SMLC refuses it.
        {{"SAMPLE.PGD", "HGHT 500 CINT 0x10"},
         1,
         {"CINT 0X10 REFUSED - IT DOES NOT READ AS A NUMBER"}},
        {{"SAMPLE.PGD", "TEMP 850 CINT 2.5X"},
         1,
         {"CINT 2.5X REFUSED - IT DOES NOT READ AS A NUMBER"}},
        {{"SAMPLE.PGD", "HGHT 500 CINT 1E-300"},
         1,
         {"CINT 1E-300 REFUSED - AN INTERVAL BELOW 1E-20 IS TOO SMALL"}},
        {{"SAMPLE.PGD", "HGHT 500 CINT 4.9E-324"},
         1,
         {"CINT 4.9E-324 REFUSED - AN INTERVAL BELOW 1E-20 IS TOO SMALL"}},
        {{"SAMPLE.PGD", "HGHT 500 CINT 1E400"},
         1,
         {"CINT 1E400 REFUSED - AN INTERVAL ABOVE 1E10 IS TOO LARGE TO PLOT"}},
        // A whole interval steps as written, however large: where it puts
        // no line within the field's range, the line says so.
        {{"SAMPLE.PGD", "HGHT 500 CINT 2147483648"},
         1,
         {"CONTOUR INTERVAL 2147483648 PUTS NO LINE BETWEEN THE FIELD'S LEAST AND GREATEST "
          "VALUES"},
         {"DRAWN"}},
        {{"SAMPLE.PGD", "SMLC 100 HGHT 500 CINT 20000"}, 0, {}, {"DRAWN", "NOTHING"}},
        // A bare exponent letter is no power of ten.
        {{"SAMPLE.PGD", "HGHT 500 CINT 1e"}, 1, {"CINT 1E REFUSED - IT DOES NOT READ AS A NUMBER"}},
        {{"SAMPLE.PGD", "DUMP SMLC 6e HGHT"},
         1,
         {"SMLC 6E REFUSED - IT DOES NOT READ AS A NUMBER"}},
        {{"SAMPLE.PGD", "DUMP SADC 1.5e HGHT"},
         1,
         {"SADC 1.5E REFUSED - IT DOES NOT READ AS A NUMBER"}},
        {{"SAMPLE.PGD", "DUMP HGHT 500 LTNE 1e"},
         1,
         {"LTNE 1E REFUSED - IT DOES NOT READ AS A NUMBER"}},
        {{"SAMPLE.PGD", "TEMP 850 POSMASK (RELH 700 GTLT 50 1.5e)"},
         1,
         {"THE MASK FAILED: GTLT 1.5E REFUSED - IT DOES NOT READ AS A NUMBER"}},
        {{"SAMPLE.PGD", "DUMP SMLC 1.5E1 HGHT"}, 0, {}, {"REFUSED"}},
        // A map larger than the globe.
        {{"SAMPLE.PGD", "AREA 0 0 100000"},
         1,
         {"AREA 0 0 100000 REFUSED - THE SIZE IS A NORTH-SOUTH DISTANCE IN DEGREES: ONE ABOVE 360 "
          "REACHES BEYOND THE GLOBE"}},
        {{"SAMPLE.PGD", "AREA 40 100 1000000"}, 1, {"AREA 40 100 1000000 REFUSED - THE SIZE IS"}},
        // A layer word with a sign, and file words that name no file.
        {{"SAMPLE.PGD", "DUMP CAPE B-90"},
         1,
         {"B-90 IS NO LEVEL WORD - A LEVEL WORD OF A LETTER HOLDS THREE DIGITS AFTER IT"}},
        {{"SAMPLE.PGD", "DUMP CAPE B+90"}, 1, {"B+90 IS NO LEVEL WORD"}},
        {{"SAMPLE.PGD", "DUMP CAPE B-10"}, 1, {"B-10 IS NO LEVEL WORD"}},
        {{"SAMPLE.PGD", "FIL0"},
         1,
         {"ILLEGAL COMMAND TO CHANGE FORECAST FILE: FIL0 NAMES NO FILE - THE FILES OPEN: FIL1 "
          "SAMPLE.PGD"}},
        {{"SAMPLE.PGD", "H24.PGD", "FILX"},
         1,
         {"FILX: NO FORECAST FILE 33 IS OPEN - FILE 2 STAYS IN USE - THE FILES OPEN: FIL1 "
          "SAMPLE.PGD, FIL2 H24.PGD"}},
        // A group never closed, and two hours for one field.
        {{"SAMPLE.PGD", "TEMP 850 ("},
         1,
         {"THE LINE \"TEMP 850 (\" IS REFUSED - ITS \"(\" OPENS A GROUP THAT NO \")\" CLOSES"}},
        {{"SAMPLE.PGD", "TEMP 850 POSMASK (RELH 700 GTLT 50 70))"},
         1,
         {"ITS \")\" CLOSES A GROUP THAT NO \"(\" OPENED"}},
        {{"SAMPLE.PGD", "HGHT 500 F012 F024"}, 1, {"F012 AND F024 ARE TWO HOURS FOR ONE FIELD"}},
        {{"SAMPLE.PGD", "DUMP SDIF HGHT 500 F024 HGHT 500 F012"}, 0, {}, {"TWO HOURS"}},
        {{"SAMPLE.PGD", "DUMP HGHT 500 F024 F024"}, 0, {}, {"TWO HOURS"}},
        // A data file named with its folder: opened where it lies in the
        // data folder, else refused with where that is.
        {{"DATA/SAMPLE.PGD", "DUMP HGHT 500"}, 0, {}, {"does not exist"}},
        {{"./DATA/SAMPLE.PGD", "DUMP HGHT 500"}, 0, {}, {"does not exist"}},
        {{(folder_.path() / "DATA" / "SAMPLE.PGD").string(), "DUMP HGHT 500"}, 0, {}, {}},
        {{(folder_.path() / "USER" / "ELSEWHERE.PGD").string(), "DUMP HGHT 500"},
         2,
         {"cannot open the data file " + (folder_.path() / "USER" / "ELSEWHERE.PGD").string() +
              ": it lies outside the data folder ",
          "give the name of a file there alone"},
         {},
         [&] {
             fs::copy_file(folder_.path() / "DATA" / "SAMPLE.PGD",
                           folder_.path() / "USER" / "ELSEWHERE.PGD",
                           fs::copy_options::overwrite_existing);
         }},
        {{"DATA/../USER/ELSEWHERE.PGD", "DUMP HGHT 500"}, 2, {"it lies outside the data folder "}},
        {{"DATA/NOPE.PGD", "DUMP HGHT 500"},
         2,
         {"there is no such file; the data folder is "},
         {"does not exist"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        c.before();
        const nimbo::testing::ProgramOutcome r = run(c.args);
        EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
        for (const std::string& t : c.said)
            EXPECT_NE(r.err.find(t), std::string::npos) << t << "\n" << r.err;
        for (const std::string& t : c.not_said)
            EXPECT_EQ(r.err.find(t), std::string::npos) << t << "\n" << r.err;
    }
    EXPECT_FALSE(fs::exists(copy)); // deleted, by its whole name
}

// The map kept from the last run is said to be another grid's area only
// where it is: a part chosen on another grid. The same file, another file
// on the same grid, or a map reset to the whole grid ("AREA 0 0 0", or
// never chosen) say nothing, and after a reset each file shows its own
// whole grid.
TEST_F(UnattendedFailuresTest, AMapKeptFromAnotherGridIsSaidOnlyWhereItIs) {
    namespace pw = nimbo::pgdwriter;
    ASSERT_TRUE(
        pw::write_pgd2(folder_.path() / "DATA" / "WEST.PGD", nimbo::testing::west_heights()).ok);
    fs::copy_file(folder_.path() / "DATA" / "SAMPLE.PGD", folder_.path() / "DATA" / "TWIN.PGD");
    const std::string kept = "THE MAP KEEPS THE AREA OF THE LAST FILE'S GRID";
    const std::string off = "THE SAVED MAP LIES OFF";
    // The size of the grid a line dumps, and whether the run said the
    // kept map was another grid's.
    struct Seen {
        int nx = 0, ny = 0;
        bool said = false;
    };
    const auto dump = [&](const char* file, const char* line) {
        const nimbo::testing::ProgramOutcome r = run({file, line});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err.find(off), std::string::npos) << r.err;
        const auto grids = dumped_grids(folder_.path() / "GRIDS.OUT");
        Seen s;
        if (grids.size() == 1) s = {grids[0].nx, grids[0].ny, false};
        s.said = r.err.find(kept) != std::string::npos;
        return s;
    };
    // A line that sets the area: what opening said of the kept one is past.
    const auto area = [&](const char* file, const char* line) {
        const nimbo::testing::ProgramOutcome r = run({file, line});
        EXPECT_EQ(r.exit_status, 0) << line;
        EXPECT_EQ(r.err.find(kept), std::string::npos) << file << " " << line << "\n" << r.err;
        EXPECT_EQ(r.err.find(off), std::string::npos) << file << " " << line << "\n" << r.err;
    };
    area("WEST.PGD", "AREA 0 0 0");
    const Seen west = dump("WEST.PGD", "DUMP HGHT 500");
    const Seen sample = dump("SAMPLE.PGD", "DUMP HGHT 500");
    EXPECT_FALSE(west.said);
    EXPECT_FALSE(sample.said) << "after the whole grid of another";
    EXPECT_EQ(sample.nx * sample.ny, 90 * 60);

    // A part of the sample's grid: said on the other grid, once.
    area("SAMPLE.PGD", "AREA 50 115 5");
    const Seen part = dump("TWIN.PGD", "DUMP HGHT 500");
    EXPECT_FALSE(part.said) << "another file of the same grid";
    EXPECT_LT(part.nx * part.ny, 90 * 60);
    EXPECT_FALSE(dump("SAMPLE.PGD", "DUMP HGHT 500").said) << "the same file";
    EXPECT_TRUE(dump("WEST.PGD", "DUMP HGHT 500").said) << "another grid";
    EXPECT_FALSE(dump("WEST.PGD", "DUMP HGHT 500").said) << "said once";

    // Reset on either grid: every file after it shows its whole grid,
    // saying nothing.
    for (const char* reset_on : {"SAMPLE.PGD", "WEST.PGD"}) {
        SCOPED_TRACE(reset_on);
        area("SAMPLE.PGD", "AREA 50 115 5");
        area(reset_on, "AREA 0 0 0");
        for (const char* file : {"WEST.PGD", "SAMPLE.PGD", "WEST.PGD", "TWIN.PGD"}) {
            SCOPED_TRACE(file);
            const Seen s = dump(file, "DUMP HGHT 500");
            EXPECT_FALSE(s.said);
            const Seen& whole = std::string(file) == "WEST.PGD" ? west : sample;
            EXPECT_EQ(s.nx, whole.nx);
            EXPECT_EQ(s.ny, whole.ny);
        }
    }
}

// The guide's own "AREA 40 100 2" (or "ASTN KOUN 2") is kept for the runs
// after it: a field missing everywhere there says that the area is kept
// from an earlier line and how to show the whole grid; a line that sets
// its own area, or the whole grid again, says nothing of it.
TEST_F(UnattendedFailuresTest, AFailureInAnAreaKeptFromAnEarlierLineSaysTheArea) {
    const std::string gfs =
        nimbo::testing::converted_shared_gfs(tool("NGRB2VLM32"), folder_.path());
    if (gfs.empty()) GTEST_SKIP() << "the shared GFS run is absent";
    const std::string kept = " IN THE AREA 40 100 2 KEPT FROM AN EARLIER LINE - AREA 0 0 0 SHOWS "
                             "THE WHOLE GRID";
    const std::string missing = "NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT";
    ASSERT_EQ(run({gfs, "AREA 40 100 2"}).exit_status, 0);
    for (const char* line : {"TEMP POSMASK (RELH GTLT 70 100)", "SCAPE"}) {
        SCOPED_TRACE(line);
        const nimbo::testing::ProgramOutcome r = run({gfs, line});
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_NE(r.err.find(missing + kept), std::string::npos) << r.err;
    }
    // Set on the line itself: no area kept from before.
    nimbo::testing::ProgramOutcome r = run({gfs, "SCAPE / AREA 40 100 2"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("KEPT FROM AN EARLIER LINE"), std::string::npos) << r.err;
    ASSERT_EQ(run({gfs, "ASTN KOUN 2"}).exit_status, 0);
    r = run({gfs, "SCAPE"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find(" IN THE AREA 35.25 97.47 2 KEPT FROM AN EARLIER LINE - AREA 0 0 0 SHOWS "
                         "THE WHOLE GRID"),
              std::string::npos)
        << r.err;
    // The whole grid again: the same lines draw.
    ASSERT_EQ(run({gfs, "AREA 0 0 0"}).exit_status, 0);
    for (const char* line : {"TEMP POSMASK (RELH GTLT 70 100)", "SCAPE"})
        EXPECT_EQ(run({gfs, line}).exit_status, 0) << line;
}

// An area beyond the globe is refused and the map keeps the area it had:
// the same part of the grid dumped, the same centre kept for the next run.
TEST_F(UnattendedFailuresTest, AnAreaBeyondTheGlobeKeepsTheMap) {
    const fs::path centre = folder_.path() / "INITMAP.CRD";
    const auto dumped_size = [&] {
        EXPECT_EQ(run({"SAMPLE.PGD", "DUMP HGHT 500"}).exit_status, 0);
        const auto grids = dumped_grids(folder_.path() / "GRIDS.OUT");
        return grids.size() == 1 ? grids[0].nx * grids[0].ny : 0;
    };
    for (const char* refused : {"AREA 0 0 100000", "AREA 40 100 1000000", "AREA 40 100 361"}) {
        SCOPED_TRACE(refused);
        ASSERT_EQ(run({"SAMPLE.PGD", "AREA 50 115 5"}).exit_status, 0);
        const std::string kept = nimbo::testing::read_text(centre);
        const int part = dumped_size();
        ASSERT_GT(part, 0);
        ASSERT_LT(part, 90 * 60);
        EXPECT_EQ(run({"SAMPLE.PGD", refused}).exit_status, 1);
        EXPECT_EQ(nimbo::testing::read_text(centre), kept);
        EXPECT_EQ(dumped_size(), part);
    }
    // The whole globe of a global grid stays within the bound.
    EXPECT_EQ(run({"SAMPLE.PGD", "AREA 0 0 230"}).exit_status, 0);
}

} // namespace
