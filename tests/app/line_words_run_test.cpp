// The words of a line as the program takes them: each as written or
// refused naming it, and what a dump of a line holds and is headed by.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/unattended_run.h"
#include "pgdwriter/sample.h"
#include "support/datafiles.h"
#include "support/grids.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using nimbo::testing::dumped_grids;

namespace {

using LineWordsRunTest = nimbo::testing::UnattendedRunTest;

// Every word of a line is taken as written or refused naming it: level,
// file, threshold and path words with junk, numbers that are no numbers,
// doubled words, words a group takes once given twice or two of a kind,
// an operator without its operands, an hour before a point view; and a
// failure says what the file lacks. A refused line leaves no GRIDS.OUT.
// The cases run in a few copies of the program folder side by side.
TEST_F(LineWordsRunTest, EveryWordIsTakenAsWrittenOrRefusedNamingIt) {
    namespace pw = nimbo::pgdwriter;
    // A run with TPCP at hours 6, 12 and 24, one without a sea level, and
    // a data file outside the data folder.
    write_sample_as("PRECIP.PGD", [](pw::FileSpec& precip) {
        for (int16_t hour : {int16_t{6}, int16_t{12}, int16_t{24}})
            precip.fields.push_back(
                pw::formula_field("TPCP", " SFC", hour, [](const pw::Point& p) { return p.lat; }));
    });
    write_sample_as("NOMSL.PGD", [](pw::FileSpec& nomsl) {
        std::erase_if(nomsl.fields, [](const pw::Field& f) { return f.level == " MSL"; });
    });
    fs::copy_file(folder_.path() / "DATA" / "SAMPLE.PGD", folder_.path() / "HOMEV.PGD");
    write_hour24_file();
    // A cross section's line with an operand more.
    write("MACROS/XSDIF.CMD", "EMAC\r\nXSCT 40 100 35 80\r\nDUMP SDIF TEMP RELH THTA\r\n");
    const std::string elsewhere = (fs::temp_directory_path() / "NIMBOELSEWHERE").string();
    const struct {
        std::vector<std::string> args; // data files and the line
        int exit_status;
        std::string said; // the first words on stderr ("" for none)
    } cases[] = {
        // Level words: one a field.
        {{"SAMPLE.PGD", "DUMP TEMP 850 500"},
         1,
         "850 AND 500 ARE TWO LEVEL WORDS FOR ONE FIELD - A FIELD IS FETCHED AT ONE LEVEL, AS IN "
         "\"TEMP 850\""},
        {{"SAMPLE.PGD", "TEMP SFC SFC"}, 1, "SFC AND SFC ARE TWO LEVEL WORDS FOR ONE FIELD"},
        {{"SAMPLE.PGD", "DUMP TEMP 2M 850"}, 1, "2M AND 850 ARE TWO LEVEL WORDS"},
        {{"SAMPLE.PGD", "DUMP SDIF TEMP 850 TEMP 500"}, 0, ""},
        {{"SAMPLE.PGD", "DUMP LYDF HGHT SLYR 1000 500"}, 0, ""},
        {{"SAMPLE.PGD", "SKEW LAT 35 LON 97"}, 0, ""},
        {{"SAMPLE.PGD", "DUMP TEMP B-90"}, 1, "B-90 IS NO LEVEL WORD"},
        {{"SAMPLE.PGD", "DUMP TEMP -850"}, 1, "\"-850\" IS NO LEVEL WORD"},
        {{"SAMPLE.PGD", "DUMP TEMP 850 +5"}, 1, "\"+5\" IS NO LEVEL WORD"},
        {{"SAMPLE.PGD", "DUMP HGHT LDIF LAYR 1000 1000"},
         1,
         "LAYR 1000 1000 IS A LAYER OF ONE LEVEL - A LAYER RUNS BETWEEN TWO LEVELS"},
        // A level beyond a layer's two, or SLVL's one; a span of one hour.
        {{"SAMPLE.PGD", "DUMP HGHT LDIF LAYR 1000 500 700"},
         1,
         "700 IS ONE LEVEL MORE THAN LAYR 1000 500 TAKES - A LAYER WORD TAKES TWO LEVELS"},
        {{"SAMPLE.PGD", "DUMP HGHT LDIF SLYR 1000 500 SFC"},
         1,
         "SFC IS ONE LEVEL MORE THAN SLYR 1000 500 TAKES"},
        {{"SAMPLE.PGD", "DUMP TEMP SLVL 700 500"},
         1,
         "500 IS ONE LEVEL MORE THAN SLVL 700 TAKES - SLVL TAKES ONE LEVEL"},
        {{"SAMPLE.PGD", "DUMP HGHT LDIF LAYR 1000 500 F012"}, 0, ""},
        {{"SAMPLE.PGD", "DUMP TMDF TEMP 850 SFHS 12 12"},
         1,
         "SFHS 12 12 IS A SPAN OF ONE HOUR - A TIME OPERATOR RUNS BETWEEN TWO HOURS"},
        {{"SAMPLE.PGD", "DUMP TEMP 850 TDIF FHRS 6 6"}, 1, "FHRS 6 6 IS A SPAN OF ONE HOUR"},
        // Words a group takes once, given twice or two of a kind; one
        // field twice is no wind, yet an operator takes it.
        {{"SAMPLE.PGD", "DUMP CPOS SBSI MUSI"},
         1,
         "SBSI AND MUSI ARE TWO PARCEL WORDS FOR ONE GROUP - A GROUP'S FIELDS ARE LIFTED FROM "
         "ONE PARCEL"},
        {{"SAMPLE.PGD", "SKEW STID KOUN MUSI SBSI"}, 1, "MUSI AND SBSI ARE TWO PARCEL WORDS"},
        {{"SAMPLE.PGD", "DUMP HGHT 500 C060 C030"},
         1,
         "C060 AND C030 ARE TWO CONTOUR INTERVALS FOR ONE FIELD"},
        {{"SAMPLE.PGD", "BARB WIND 850 STRM"}, 1, "BARB AND STRM ARE TWO WAYS TO DRAW ONE WIND"},
        {{"SAMPLE.PGD", "DUMP DUMP TEMP 850"}, 1, "DUMP IS GIVEN TWICE"},
        {{"SAMPLE.PGD", "DUMP HGHT 500 CINX C060"}, 1, "CINX AND C060 ARE TWO CONTOUR INTERVALS"},
        {{"SAMPLE.PGD", "DUMP TEMP 850 DPOS DNEG"},
         1,
         "DPOS AND DNEG ARE TWO WAYS TO SHOW ONE FIELD'S VALUES"},
        {{"SAMPLE.PGD", "DUMP DAT BOX2 TEMP 850"}, 1, "DAT AND BOX2 ARE TWO WAYS TO SHOW"},
        {{"SAMPLE.PGD", "DUMP SCL1 DML2 DAT TEMP 850"}, 1, "SCL1 AND DML2 ARE TWO SCALES"},
        {{"SAMPLE.PGD", "DUMP MOD1 MOD2 DAT TEMP 850"}, 1, "MOD1 AND MOD2 ARE TWO MODULI"},
        {{"SAMPLE.PGD", "DUMP SCL1 MOD2 DAT TEMP 850"}, 0, ""},
        {{"SAMPLE.PGD", "DUMP GT05 GTXX TEMP 850"}, 1, "GT05 AND GTXX ARE TWO LOWER LIMITS"},
        {{"SAMPLE.PGD", "DUMP LT05 L-10 TEMP 850"}, 1, "LT05 AND L-10 ARE TWO UPPER LIMITS"},
        {{"SAMPLE.PGD", "DUMP G-05 LT10 TEMP 850"}, 0, ""},
        {{"SAMPLE.PGD", "DUMP TEMP 850 SLIN 5 SLIN 10"}, 1, "SLIN IS GIVEN TWICE"},
        {{"SAMPLE.PGD", "DUMP TEMP 850 CNSM 3 KSMO 5"}, 1, "CNSM AND KSMO ARE TWO SMOOTHINGS"},
        {{"SAMPLE.PGD", "DUMP HGHT 500 FULG NRMG"}, 1, "FULG AND NRMG ARE TWO GRIDS FOR ONE"},
        {{"SAMPLE.PGD", "DUMP WIN1 WIN2 TEMP 850"}, 1, "WIN1 AND WIN2 ARE TWO PANELS"},
        {{"SAMPLE.PGD", "DUMP LNDF LDEF TEMP 850"}, 1, "LNDF AND LDEF ARE TWO TITLE WORDS"},
        {{"SAMPLE.PGD", "XWID XNRO"}, 1, "XWID AND XNRO ARE TWO SECTION WIDTHS"},
        {{"SAMPLE.PGD", "DUMP TEMP TEMP 850"}, 1, "TEMP AND TEMP ARE ONE FIELD TWICE"},
        {{"SAMPLE.PGD", "DUMP TEMP 850 TEMP 500"}, 1, "TEMP AND TEMP ARE ONE FIELD TWICE"},
        {{"SAMPLE.PGD", "DUMP SMLT TEMP TEMP 850"}, 0, ""},
        // An operand more than the operator takes, on either side; a grid
        // an operator made, taken by another word, is no operand more.
        {{"SAMPLE.PGD", "DUMP SDIF TEMP 850 TEMP 500 TEMP 300"},
         1,
         "TEMP 300 IS ONE OPERAND MORE THAN SDIF TAKES - SDIF TAKES TWO FIELDS ON ITS RIGHT, AS "
         "IN \"SDIF TEMP 850 TEMP 500\""},
        {{"SAMPLE.PGD", "DUMP SDIF TEMP 850 TEMP 500 TEMP 300 THTE 250"},
         1,
         "TEMP 300 AND THTE 250 ARE OPERANDS MORE THAN SDIF TAKES"},
        {{"SAMPLE.PGD", "DUMP HGHT SDIF TEMP 850 TEMP 500"},
         1,
         "HGHT 850 IS ONE OPERAND MORE THAN SDIF TAKES"},
        {{"SAMPLE.PGD", "DUMP MAGN WIND 850 TEMP 500"},
         1,
         "TEMP 500 IS ONE OPERAND MORE THAN MAGN TAKES - MAGN TAKES A WIND ON ITS RIGHT"},
        {{"SAMPLE.PGD", "XSDIF."},
         1,
         "THE MACRO LINE \"DUMP SDIF TEMP RELH THTA\" FAILED: THTA IS ONE OPERAND MORE THAN SDIF "
         "TAKES"},
        {{"SAMPLE.PGD", "DUMP GRAD SDIF TEMP 850 TEMP 500"}, 0, ""},
        {{"SAMPLE.PGD", "DUMP VSUM WIND 850 WIND 500"}, 0, ""},
        // Grids no operator made, more than a wind: nothing drawn, and said.
        {{"SAMPLE.PGD", "TEMP 850 HGHT 500 PMSL"},
         0,
         "THE GROUP LEAVES 3 GRIDS - NOTHING IS DRAWN"},
        {{"SAMPLE.PGD", "DUMP HGHT 500 C060 & TEMP 500 C005"}, 0, ""},
        // An operator without its operands names them.
        {{"SAMPLE.PGD", "DUMP ABSV 500"},
         1,
         "ABSV NEEDS A FIELD ON ITS RIGHT, AS IN \"ABSV TEMP 850\" - THE STACK HOLDS NONE"},
        {{"SAMPLE.PGD", "DUMP SDIF TEMP 850"}, 1, "SDIF NEEDS TWO FIELDS ON ITS RIGHT"},
        // A quotient by zero everywhere is missing everywhere: nothing to dump.
        {{"SAMPLE.PGD", "DUMP SDVD TEMP 850 ZERO"},
         1,
         "SDVD DIVIDES BY ZERO AT EVERY POINT - THE QUOTIENT IS MISSING THERE"},
        // Words alone that draw nothing say what they need, or why.
        {{"SAMPLE.PGD", "LDIF"},
         1,
         "LDIF NEEDS A FIELD ON ITS LEFT AND A LAYER, AS IN \"HGHT LDIF LAYR 1000 500\""},
        {{"SAMPLE.PGD", "LDIF HGHT 500"}, 1, "LDIF NEEDS A FIELD ON ITS LEFT AND A LAYER"},
        {{"SAMPLE.PGD", "TDIF"},
         1,
         "TDIF NEEDS A FIELD ON ITS LEFT AND TWO HOURS, AS IN \"TEMP 850 TDIF SFHS 12 24\""},
        {{"SAMPLE.PGD", "VECR"},
         1,
         "VECR NEEDS TWO GRIDS ON ITS RIGHT, A WIND'S COMPONENTS, AS IN \"VECR UGRD VGRD\" - THE "
         "STACK HOLDS NONE"},
        {{"SAMPLE.PGD", "PLOTGC"},
         1,
         "PLOTGC NEEDS A LATITUDE, A LONGITUDE, A BEARING AND A LENGTH IN KM AFTER IT"},
        {{"SAMPLE.PGD", "PLOTGC 40 100 90"}, 1, "PLOTGC NEEDS A LATITUDE"},
        {{"SAMPLE.PGD", "PLOTGC 89 10 90 1000"},
         1,
         "PLOTGC 89 10: THE CIRCLE'S START LIES OUTSIDE THE MAP ON DISPLAY - NOTHING DRAWN"},
        {{"SAMPLE.PGD", "PLOTGC 40 100 90 1000"}, 0, ""},
        {{"SAMPLE.PGD", "SLIN 5 TEMP"},
         1,
         "SLIN 5 PUTS NO LINE ON THE FIELD - ITS VALUES RUN FROM -28.5"},
        {{"SAMPLE.PGD", "DUMP SLIN -20 TEMP"}, 0, ""},
        {{"SAMPLE.PGD", "STIDU"}, 1, "STIDU NEEDS THE NAME OF A STATION LIST AFTER IT"},
        {{"SAMPLE.PGD", "STIDU NOLIST"}, 1, "STIDU NOLIST: THERE IS NO USER\\NOLIST.DAT"},
        {{"SAMPLE.PGD", "FRNT"},
         1,
         "NO FRONTS DRAWN - FRNT DRAWS THE FRONT BULLETIN OF AN OBSERVATION FILE'S TIME, AND THE "
         "OPEN DATA FILE HOLDS NO OBSERVATIONS"},
        {{"SAMPLE.PGD", "EAVG HGHT 500"}, 1, "ENSEMBLE STATISTIC NEEDS TWO OR MORE FILES"},
        {{"SAMPLE.PGD", "NOMSL.PGD", "DUMP EAVG HGHT 500"}, 0, ""},
        // A file word inside a group: it leads its group.
        {{"SAMPLE.PGD", "NOMSL.PGD", "SDIF FI01 HGHT 500 FI02 HGHT 500"},
         1,
         "FI02 STANDS INSIDE A GROUP - A FILE WORD LEADS ITS GROUP, WHICH IT DRAWS FROM THAT "
         "FILE; A FIELD OF EACH OF TWO FILES IS KEPT BY ONE LINE AND TAKEN UP BY THE NEXT: \"FI02 "
         "WSTOS01 HGHT 500\", THEN \"FI01 SDIF HGHT 500 RSTOS01\""},
        // An hour word before a point view is its hour.
        {{"SAMPLE.PGD", "F120 SKEW LAT51.50N LON1.00W"},
         1,
         "F120 ASKS FOR HOUR 120 FOR SKEW - THE DATA FILE HOLDS HOURS 0, 6, 12, 18 AND 24"},
        {{"H24.PGD", "F024 SKEW LAT 35 LON 97"}, 0, ""},
        // A motion to the next hour on a run of one.
        {{"H24.PGD", "CALCSYSMO HGHT F024"},
         1,
         "CALCSYSMO NEEDS A SECOND HOUR AFTER HOUR 24, THE MOTION'S END - THE DATA FILE HOLDS ONLY "
         "HOUR 24"},
        // File words: whole, or refused whole.
        {{"SAMPLE.PGD", "FIL1E2O"},
         1,
         "ILLEGAL COMMAND TO CHANGE FORECAST FILE: FIL1E2O NAMES NO FILE - THE FILES OPEN: FIL1 "
         "SAMPLE.PGD"},
        {{"SAMPLE.PGD", "FI1,5 DUMP TEMP"},
         1,
         "ILLEGAL COMMAND TO CHANGE FORECAST FILE: FI1,5 NAMES NO FILE"},
        {{"SAMPLE.PGD", "FIL2E2O"}, 1, "ILLEGAL COMMAND TO CHANGE FORECAST FILE: FIL2E2O NAMES NO"},
        {{"SAMPLE.PGD", "FIL1 DUMP TEMP"}, 0, ""},
        {{"SAMPLE.PGD", "FI01 DUMP TEMP"}, 0, ""},
        // A file word leads a set-up word as the line without it runs; a
        // word that acts only at the head of a line is refused naming both.
        {{"SAMPLE.PGD", "FI01 TSCT 40 100"}, 0, ""},
        {{"SAMPLE.PGD", "NOMSL.PGD", "FIL1 XSCT 40 100 35 80"}, 0, ""},
        {{"SAMPLE.PGD", "NOMSL.PGD", "FI02 DELETE ../HOMEV.PGD"},
         1,
         "FI02 CANNOT LEAD DELETE - A FILE WORD LEADS ONLY WORDS THAT DRAW FROM A FILE; GIVE FI02 "
         "AND DELETE ON LINES OF THEIR OWN"},
        {{"SAMPLE.PGD", "FI01 SAVS " + elsewhere + "/NAME"}, 1, "FI01 CANNOT LEAD SAVS - "},
        {{"SAMPLE.PGD", "FI01 BSMP USA"}, 1, "FI01 CANNOT LEAD BSMP - "},
        {{"SAMPLE.PGD", "FI01 OPEN NOMSL.PGD"}, 1, "FI01 CANNOT LEAD OPEN - "},
        {{"SAMPLE.PGD", "SFIL HELP"}, 1, "SFIL CANNOT LEAD HELP - "},
        // Threshold and constant words: a number as written.
        {{"SAMPLE.PGD", "TEMP 850 LTNE 1/2"}, 1, "LTNE 1/2 REFUSED - IT DOES NOT READ AS A NUMBER"},
        {{"SAMPLE.PGD", "DUMP HGHT 500 GTNE 1,5"}, 1, "GTNE 1,5 REFUSED - IT DOES NOT READ AS A"},
        {{"SAMPLE.PGD", "DUMP SADC 1/2 HGHT 500"}, 1, "SADC 1/2 REFUSED"},
        {{"SAMPLE.PGD", "DUMP HGHT 500 LTNE"},
         1,
         "LTNE TAKES A NUMBER AFTER IT, AS IN \"RELH 700 LTNE 30\""},
        {{"SAMPLE.PGD", "DUMP HGHT 500 GTNE 5 5"}, 1, "500 AND 5 ARE TWO LEVEL WORDS"},
        {{"SAMPLE.PGD", "TEMP 850 GTLT 5 1/2"}, 1, "GTLT 1/2 REFUSED - IT DOES NOT READ AS A"},
        {{"SAMPLE.PGD", "TEMP 850 GTLT 1,5 9"}, 1, "GTLT 1,5 REFUSED"},
        {{"SAMPLE.PGD", "DUMP HGHT 500 LTNE 2147483648"}, 0, ""}, // a number, read whole
        {{"SAMPLE.PGD", "TEMP 850 LTNE 5/TEMP 700"}, 0, ""},      // "/" between two overlays
        // Fill modes and their files.
        {{"SAMPLE.PGD", "TEMP 850 CTFC CFCNOFILE"},
         1,
         "ERROR - CONTOUR CONFIGURATION FILE CFCNOFILE NOT FOUND - THERE IS NO "
         "USER\\CFCNOFILE.DAT"},
        {{"SAMPLE.PGD", "TEMP 850 CTFP ABC"},
         1,
         "CONTOUR-FILL CONFIG FILE ABC NEEDS TO AGREE WITH CTFP (A NAME BEGINNING CFP) - NOT USED"},
        {{"SAMPLE.PGD", "TEMP 850 CTFC NULL"}, 0, ""},
        {{"SAMPLE.PGD", "CTLN TEMP"}, 0, ""},
        // Missing fields, hours and levels: what the file holds instead.
        // A precipitation word names what the file lacks: the word's own
        // field where the run's TPCP is there, else the hour TPCP lacks.
        {{"PRECIP.PGD", "TPC06 F024"},
         1,
         "TPC06 NOT FOUND AT LEVEL SFC HOUR 24 - THE DATA FILE HOLDS NO TPC06, NOR TPC1 TO TPC6 - "
         "ITS TPCP IS READ AS \"TPCP\""},
        {{"PRECIP.PGD", "TPC06 F018"},
         1,
         "TPC06 NOT FOUND AT LEVEL SFC HOUR 18 - IT IS MADE OF TPCP - THE DATA FILE HOLDS NO TPCP "
         "AT HOUR 18 - TPCP IS THERE AT HOURS 6, 12 AND 24, AT SFC"},
        {{"PRECIP.PGD", "TPCP F018"},
         1,
         "TPCP NOT FOUND AT LEVEL SFC HOUR 18 - THE DATA FILE HOLDS NO TPCP AT HOUR 18 - TPCP IS "
         "THERE AT HOURS 6, 12 AND 24, AT SFC"},
        {{"PRECIP.PGD", "DUMP TPCP F024"}, 0, ""},
        {{"SAMPLE.PGD", "DUMP PMSL MSL"}, 0, ""},
        // A named level the file does not hold: its levels.
        {{"NOMSL.PGD", "PMSL MSL"},
         1,
         "MSL IS A LEVEL THE DATA FILE DOES NOT HOLD - ITS LEVELS ARE 2M, SFC, 1000, 850, 700, "
         "500, 300, 250"},
        {{"NOMSL.PGD", "TEMP TROP"}, 1, "TROP IS A LEVEL THE DATA FILE DOES NOT HOLD"},
        // Path words: a name stays inside its folder, or is refused naming
        // the folder.
        {{"SAMPLE.PGD", "DELETE ../HOMEV.PGD"},
         1,
         "DELETE ../HOMEV.PGD: it lies outside the data folder "},
        {{"DELETE /HOMEV.PGD"}, 1, "DELETE /HOMEV.PGD: there is no such file; the data folder is "},
        {{"SAMPLE.PGD", "SAVS " + elsewhere + "/NAME"},
         1,
         "ERROR - PICTURE NAME MUST NOT LEAVE THE PRINT DIRECTORY; PICTURE NOT SAVED - THE NAME " +
             elsewhere + "/NAME LEAVES THE PRINT DIRECTORY - PICTURES ARE SAVED IN "},
        {{"SAMPLE.PGD", "SAVS ../X"}, 1, "ERROR - PICTURE NAME MUST NOT LEAVE"},
        {{"SAMPLE.PGD", "BSMP ../../X"},
         1,
         "BSMP ../../X REFUSED - A BASE MAP IS NAMED BY ITS LABEL ALONE, A FILE <LABEL>.MAP OF "
         "MAPFIL - THE MAPS: ALASKA, BORDER50"},
        {{"SAMPLE.PGD", "BSMP NOSUCH"},
         1,
         "BSMP NOSUCH: THERE IS NO MAPFIL\\NOSUCH.MAP - THE MAPS:"},
        {{"SAMPLE.PGD", "BSMP USA"}, 0, ""},
        // A humidity no field of the level gives.
        {{"SAMPLE.PGD", "DWPT 2M"},
         1,
         "DWPT COULD NOT BE FORMED AT LEVEL 2M HOUR 12 - THE DATA FILE HOLDS NO RELH, DWPT, SPFH "
         "OR "
         "MIXR AT 2M - THE DATA FILE HOLDS RELH AT 1000, 850, 700, 500, 300 AND 250"},
        {{"SAMPLE.PGD", "THTE 2M"},
         1,
         "THTE COULD NOT BE FORMED AT LEVEL 2M HOUR 12: DWPT COULD NOT BE FORMED AT LEVEL 2M HOUR "
         "12 "
         "- THE DATA FILE HOLDS NO RELH, DWPT, SPFH OR MIXR AT 2M - THE DATA FILE HOLDS RELH AT "
         "1000, 850, 700, 500, 300 AND 250\n"},

    };
    // The folder made ready, then copied: each copy runs every third case.
    EXPECT_EQ(
        nimbo::testing::run_side_by_side(
            folder_.path(), program_, 3, std::size(cases),
            [&](std::size_t i, const fs::path& folder, nimbo::testing::ProgramSessions& sessions) {
                const auto& c = cases[i];
                // A refused line leaves no dump behind.
                fs::remove(folder / "GRIDS.OUT");
                const nimbo::testing::ProgramOutcome r = sessions.run(folder, c.args);
                const bool said = c.said.empty() ? r.err.find("nimboscan: ") == std::string::npos
                                                 : r.err.rfind("nimboscan: " + c.said, 0) == 0;
                const bool dumped = fs::exists(folder / "GRIDS.OUT");
                if (r.exit_status == c.exit_status && said && (c.exit_status == 0 || !dumped))
                    return std::string();
                return c.args.back() + ": ended " + std::to_string(r.exit_status) +
                       (dumped ? " leaving GRIDS.OUT" : "") + ": " + r.err + "\n";
            }),
        "");
    for (const std::string k : {"0", "1", "2"})
        EXPECT_TRUE(fs::exists(folder_.path() / "RUNS" / k / "HOMEV.PGD"))
            << "deleted outside the data folder";
    EXPECT_FALSE(fs::exists(elsewhere + "/NAME.PNG")) << "saved outside the print folder";
}

// What the lines of the table above leave in GRIDS.OUT: a division by zero
// and an overflow give missing values, and a grid missing everywhere fails
// the line and is taken back out of GRIDS.OUT (a grid dumped by an earlier
// line stays); the header's hour range is the file's.
TEST_F(LineWordsRunTest, DumpedValuesAndHoursAreTheFilesOwn) {
    const fs::path grids = folder_.path() / "GRIDS.OUT";
    for (const char* line : {"DUMP SDVC 0 HGHT", "DUMP SMLC 1E20 SMLC 1E20 HGHT", "DUMP LFTDX"}) {
        SCOPED_TRACE(line);
        ASSERT_EQ(run({"SAMPLE.PGD", line}).exit_status, 1);
        EXPECT_FALSE(fs::exists(grids));
    }
    // In a macro: the first line's grid stays, the failed line's goes.
    write("MACROS/TWODUMPS.CMD", "EMAC\r\nDUMP HGHT 500\r\nDUMP LFTDX\r\n");
    ASSERT_EQ(run({"SAMPLE.PGD", "TWODUMPS."}).exit_status, 1);
    ASSERT_EQ(dumped_grids(grids).size(), 1u);
    EXPECT_EQ(dumped_grids(grids)[0].param, "HGHT");
    // The hours of the file the grids come from, whichever of the open
    // files it is and whatever hours the one before held; a line's own
    // hour range (the time operators') is the range it names.
    write_hour24_file();
    const struct {
        std::vector<std::string> args;
        const char* header;
    } cases[] = {
        {{"H24.PGD", "DUMP HGHT 500"}, ":FHR= 24 :FHRS= 24/ 24::FIL1=H24.PGD"},
        {{"SAMPLE.PGD", "H24.PGD", "DUMP HGHT 500"}, ":FHR= 24 :FHRS= 24/ 24::FIL2=H24.PGD"},
        {{"H24.PGD", "SAMPLE.PGD", "DUMP HGHT 500"}, ":FHR= 24 :FHRS=  0/ 24::FIL2=SAMPLE.PGD"},
        {{"SAMPLE.PGD", "DUMP HGHT 500 TDIF FHRS 6 18"}, ":FHRS=  6/ 18::FIL1=SAMPLE.PGD"},
        // The words as the line asked for them.
        {{"SAMPLE.PGD", "DUMP MMSL"}, "--DUMP MMSL \n NX,NY,PARAM,LV1,LV2,HR1,HR2=   90   60 MMSL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const nimbo::testing::ProgramOutcome r = run(c.args);
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const std::string dump = nimbo::testing::read_text(folder_.path() / "GRIDS.OUT");
        EXPECT_NE(dump.find(c.header), std::string::npos) << dump.substr(0, 200);
    }
}

// What the NAM-like columns dump: the Showalter index missing where 850
// hPa lies under the ground (the run's values there are extrapolated; the
// others are the reference's of the sounding views' test of the same
// columns, tests/soundingviews/nam_columns_test.cpp), and the best lifted
// index under the level the run stores it at, whatever level of the file
// the line named (a level the file has no field at is refused).
TEST_F(LineWordsRunTest, NamColumnsDumpWhatThePanelsShow) {
    write_nam_run("NAM.PGD", " SFC");
    write_nam_run("NAMB090.PGD", "B090");
    auto r = run({"NAM.PGD", "DUMP SHOW F012"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<double> show = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(show.size(), 8u);
    std::sort(show.begin(), show.end());
    const double reference[] = {-6.28, -5.48, -5.41, -4.25, 9.34};
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(show[k], reference[k], 0.3) << k;
    for (std::size_t k = 5; k < 8; ++k)
        EXPECT_GT(show[k], 1.0e25) << k; // missing: the ground at 820, 670 and 684 hPa

    const struct {
        const char* file;
        const char* line;
        const char* header;
    } cases[] = {
        {"NAM.PGD", "DUMP LFT4 500", ":LVL= SFC:"},
        {"NAMB090.PGD", "DUMP LFT4 SFC", ":LVL=B090:"},
        {"NAMB090.PGD", "DUMP LFT4 B090", ":LVL=B090:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.line);
        r = run({c.file, c.line});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const std::string dump = nimbo::testing::read_text(folder_.path() / "GRIDS.OUT");
        EXPECT_NE(dump.find(c.header), std::string::npos) << dump.substr(0, 200);
        std::vector<double> lft4 = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(lft4.size(), 8u);
        std::sort(lft4.begin(), lft4.end());
        for (std::size_t k = 0; k < 8; ++k)
            EXPECT_NEAR(lft4[k], static_cast<double>(k) - 5, 0.01) << k; // the stored field
    }
}

// An operator word typed without the fields, numbers, names or layers it
// takes is refused naming them, whichever kind it is.
TEST_F(LineWordsRunTest, AnOperatorWithoutItsOperandsNamesThem) {
    const struct {
        const char* word;
        const char* needs; // what the reason says the word needs
    } cases[] = {
        {"TMDF", "A FIELD ON ITS RIGHT AND TWO HOURS"},
        {"TMSM", "A FIELD ON ITS RIGHT AND TWO HOURS"},
        {"TMAV", "A FIELD ON ITS RIGHT AND TWO HOURS"},
        {"TMTN", "A FIELD ON ITS RIGHT AND TWO HOURS"},
        {"LYDF", "A FIELD ON ITS RIGHT AND A LAYER"},
        {"LYSM", "A FIELD ON ITS RIGHT AND A LAYER"},
        {"LYAV", "A FIELD ON ITS RIGHT AND A LAYER"},
        {"ANOMLY30", "A FIELD ON ITS RIGHT"},
        {"LAPSP", "A PRESSURE LAYER AFTER IT, AS IN \"LAPSP 850-500\""},
        {"LAPSH", "A LAYER OF HEIGHTS ABOVE THE GROUND AFTER IT"},
        {"MWNDP", "A PRESSURE LAYER AFTER IT"},
        {"MWNDHV", "A LAYER OF HEIGHTS ABOVE THE GROUND AFTER IT"},
        {"CALCSYSMO", "THE NAME OF A FIELD AFTER IT, AS IN \"CALCSYSMO HGHT\""},
        {"SYSRWIND", "THE NAME OF A FIELD AFTER IT AND A WIND ON ITS RIGHT"},
        {"GWFS", "A NUMBER AFTER IT AND A FIELD"},
        {"MLTN", "A NUMBER AFTER IT AND A FIELD, AS IN \"MLTN 0 RELH 700\""},
        {"SLIN", "A NUMBER AFTER IT"},
        {"SQRT", "A FIELD ON ITS RIGHT, AS IN \"SQRT TEMP 850\" - THE STACK HOLDS NONE"},
        {"SMAX", "TWO FIELDS ON ITS RIGHT"},
        {"MAGN", "A WIND ON ITS RIGHT, AS IN \"MAGN WIND 850\""},
        {"DOTP", "TWO WINDS ON ITS RIGHT"},
        {"LAVE", "A FIELD ON ITS LEFT AND A LAYER, AS IN \"HGHT LAVE LAYR 1000 500\""},
        {"LVL2", "A FIELD ON ITS LEFT AND A LAYER"},
        {"FHR1", "A FIELD ON ITS LEFT AND TWO HOURS, AS IN \"TEMP 850 FHR1 SFHS 12 24\""},
        {"TTND", "A FIELD ON ITS LEFT AND TWO HOURS"},
        {"VECR", "TWO GRIDS ON ITS RIGHT, A WIND'S COMPONENTS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        fs::remove(folder_.path() / "GRIDS.OUT");
        const nimbo::testing::ProgramOutcome r = run({"SAMPLE.PGD", std::string("DUMP ") + c.word});
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.err.rfind(std::string("nimboscan: ") + c.word + " NEEDS " + c.needs, 0), 0u)
            << r.err;
        EXPECT_FALSE(fs::exists(folder_.path() / "GRIDS.OUT"));
    }
    // With the stack they need, the same words run.
    for (const char* line : {"DUMP SQRT HGHT 500", "DUMP MAGN WIND 850", "DUMP LAPSP 850-500"})
        EXPECT_EQ(run({"SAMPLE.PGD", line}).exit_status, 0) << line;
}

// A field the file keeps at one level, no pressure level, asked for at
// another, is dumped under the level it holds (a field of several levels
// asked at none of them is refused naming them), on the sample and on a
// converted model run; a line of overlays dumps each overlay.
TEST_F(LineWordsRunTest, EveryDumpIsHeadedByWhatItHolds) {
    const auto dumped = [&](const std::vector<std::string>& args) {
        fs::remove(folder_.path() / "GRIDS.OUT");
        const nimbo::testing::ProgramOutcome r = run(args);
        EXPECT_EQ(r.exit_status, 0) << args.back() << "\n" << r.err;
        return nimbo::testing::read_text(folder_.path() / "GRIDS.OUT");
    };
    struct Case {
        const char* line;
        std::vector<const char*> levels; // of the grids in the order dumped
    };
    const Case sample[] = {
        {"DUMP PMSL 500", {" MSL"}},
        {"DUMP PMSL", {" MSL"}},
        {"DUMP SMTH PMSL 850", {" MSL"}},
        {"DUMP PMSL MSL", {" MSL"}},
        {"DUMP TEMP SFC", {"  2M"}},
        {"DUMP TEMP 850", {" 850"}},
        {"DUMP SDIF TEMP 850 TEMP 500", {" 850"}},
        {"DUMP HGHT 500 & TEMP 850 & PMSL", {" MSL", " 850", " 500"}},
    };
    const auto check = [&](const std::string& file, const Case& c) {
        SCOPED_TRACE(file + " " + c.line);
        const std::string dump = dumped({file, c.line});
        std::size_t at = 0;
        for (const char* level : c.levels) {
            at = dump.find(":LVL=", at);
            ASSERT_NE(at, std::string::npos) << dump.substr(0, 300);
            EXPECT_EQ(dump.substr(at + 5, 4), level) << dump.substr(at, 120);
            ++at;
        }
        EXPECT_EQ(dump.find(":LVL=", at), std::string::npos) << "more grids than overlays";
    };
    for (const Case& c : sample)
        check("SAMPLE.PGD", c);

    const std::string run_file =
        nimbo::testing::converted_shared_gfs(tool("NGRB2VLM32"), folder_.path());
    if (run_file.empty()) GTEST_SKIP() << "the shared GFS run is absent";
    const Case model[] = {
        {"DUMP PMSL 500", {" MSL"}},  {"DUMP EMSL 500", {" MSL"}},
        {"DUMP TMAX 500", {"  2M"}},  {"DUMP GUST 500", {" SFC"}},
        {"DUMP TSOL 850", {" SFC"}},  {"DUMP CINH", {" SFC"}},
        {"DUMP CINH 850", {" SFC"}},  {"DUMP CINH B090", {"B090"}},
        {"DUMP PWAT 850", {" SFC"}},  {"DUMP LFTX 500", {" SFC"}},
        {"DUMP LFTB", {" SFC"}},      {"DUMP CAPE 500", {" SFC"}},
        {"DUMP TPCP 700", {" SFC"}},  {"DUMP UGRD VGRD SFC", {" 10M", " 10M"}},
        {"DUMP HGHT TROP", {"TROP"}}, {"DUMP AVOR 500", {" 500"}},
    };
    for (const Case& c : model)
        check(run_file, c);
    // A field of several levels, none of them the one asked: refused
    // naming them.
    const nimbo::testing::ProgramOutcome r = run({run_file, "DUMP HLCY 500"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find("THE DATA FILE HOLDS HLCY AT M005 AND M015"), std::string::npos) << r.err;
}

// "HOUR" is the hour at every point; a quotient is missing only where its
// divisor is 0, and said.
TEST_F(LineWordsRunTest, DumpsHoldTheHourAndMissQuotientsByZeroOnly) {
    ASSERT_EQ(run({"SAMPLE.PGD", "DUMP HOUR F006"}).exit_status, 0);
    const std::vector<double> hour = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(hour.size(), 90u * 60u);
    EXPECT_TRUE(std::all_of(hour.begin(), hour.end(), [](double v) { return v == 6.0; }));

    // The divisor is 0 where the 850 hPa temperature is above freezing.
    const nimbo::testing::ProgramOutcome r =
        run({"SAMPLE.PGD", "DUMP SDVD HGHT 500 ZPOS TEMP 850"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.err.find("SDVD DIVIDES BY ZERO AT "), std::string::npos) << r.err;
    const std::vector<double> q = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(run({"SAMPLE.PGD", "DUMP TEMP 850"}).exit_status, 0);
    const std::vector<double> t = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(q.size(), t.size());
    std::size_t missing = 0;
    for (std::size_t k = 0; k < q.size(); ++k) {
        const bool by_zero = t[k] >= 0;
        EXPECT_EQ(q[k] > 1.0e25, by_zero) << k << ": " << t[k] << " " << q[k];
        missing += by_zero ? 1 : 0;
    }
    EXPECT_GT(missing, 0u);
    EXPECT_LT(missing, q.size());
}

} // namespace
