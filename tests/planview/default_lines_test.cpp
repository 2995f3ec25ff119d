// The default label lines: the request line of each display mode, the run
// date with the command line, and the statistics line.
#include <gtest/gtest.h>

#include "command/records.h"
#include "core/nav/records.h"
#include "gridfile/records.h"
#include "maps/records.h"
#include "planview/default_lines.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace nimbo {
namespace {

class DefaultLines : public testing::NimboTest {};

TEST_F(DefaultLines, RequestLineOfEachDisplayMode) {
    LBLCOM.CMPLET = {'N', 'S', 'E', 'W'};
    GRDHDR.IMODEL = "GFS4";
    SPCBLK = {};
    SPCBLK.LVL = " 500";
    SPCBLK.LVL1 = "1000";
    SPCBLK.LVL2 = " 500";
    SPCBLK.IFHR = 24;
    SPCBLK.HR1 = 0;
    SPCBLK.HR2 = 24;
    struct Case {
        const char* name;
        int16_t xsect_size, tsect_size;
        const char *station1, *station2, *tstation;
        int16_t file;
        float lat2, lon2;
        std::string line;
    };
    const Case cases[] = {
        {"plan view of file 11", 1, 1, "", "", "", 11, 0, 0,
         "GFS4:LVL= 500 :FHR=  24:FHRS=   0/  24::FILB=NAME"},
        {"cross section by points", 9, 1, "", "", "", 2, 40, 90,
         "GFS4:Lat/Lon 35N/100W=> 40N/ 90W :FHR=  24:FHRS=   0/  24::FIL2=NAME"},
        {"cross section by stations", 9, 1, "KOUN", "KDEN", "", 2, 40, 90,
         "GFS4:KOUN>KDEN@35N/100W=>40N/ 90W :FHR=  24:FHRS=   0/  24::FIL2=NAME"},
        {"time section at a station", 1, 7, "", "", "KOUN", 2, 0, 47.5,
         "GFS4:KOUN@35N/100W=>  0/ 48 :FHR=  24:FHRS=   0/ 24::FIL2=NAME"},
        {"time section at a point", 1, 7, "", "", "", 2, 0, 47.5,
         "GFS4:Lat/Lon 35N/100W=>  0/ 48 :FHR=  24:FHRS=   0/  24::FIL2=NAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MODBLK.xsect_size = c.xsect_size;
        MODBLK.tsect_size = c.tsect_size;
        CNTBLK.left_station = c.station1;
        CNTBLK.right_station = c.station2;
        CNTBLK.TSTNID = c.tstation;
        FILBLK.current_file = c.file;
        EXPECT_EQ(definition_line(35, 100, c.lat2, c.lon2, "NAME"), c.line);
    }
    // A section's values scaled by a power of ten say so too.
    WINBLK.label_power = -2;
    EXPECT_EQ(definition_line(35, 100, 0, 47.5, "NAME"),
              "GFS4:Lat/Lon 35N/100W=>  0/ 48 x1E-2 :FHR=  24:FHRS=   0/  24::FIL2=NAME");
    // With an hour list the range is the request's where the file holds
    // both its hours, as the status bar gives it; a range of another
    // file's hours, or one a section set-up cleared, gives the file's own.
    folder_.write("CURRTIM.DSP", "   0   6  12  18");
    const struct {
        int16_t hr1, hr2;
        const char* shown;
    } ranges[] = {{6, 18, "   6/  18"}, {24, 120, "   0/  18"}, {120, 120, "   0/  18"},
                  {0, 0, "   0/  18"},  {18, 6, "   0/  18"},   {0, 12, "   0/  12"}};
    for (const auto& r : ranges) {
        SPCBLK.HR1 = r.hr1;
        SPCBLK.HR2 = r.hr2;
        EXPECT_EQ(definition_line(35, 100, 0, 47.5, "NAME"),
                  std::string("GFS4:Lat/Lon 35N/100W=>  0/ 48 :FHR=  24:FHRS=") + r.shown +
                      "::FIL2=NAME")
            << r.hr1 << "/" << r.hr2;
    }
}

// A plan view names the field's own level or layer (from its label
// record), the unit of its values or barbs, the power of ten its labels
// leave out and the thinning.
TEST_F(DefaultLines, PlanViewLineShowsTheFieldsLevelUnitScaleAndThinning) {
    GRDHDR.IMODEL = "GFS4";
    SPCBLK = {};
    SPCBLK.LVL = " 500";
    SPCBLK.IFHR = 24;
    SPCBLK.HR2 = 24;
    FILBLK.current_file = 1;
    struct Case {
        const char *level1, *level2;
        int32_t power, thinning;
        const char* unit;
        bool barbs;
        std::string head;
    };
    const Case cases[] = {
        {"-999", "-999", 0, 1, "", false, "GFS4:LVL= 500 :FHR="}, // no record: the request
        {" MSL", "-999", 0, 1, "", true, "GFS4:LVL= MSL :FHR="},  // no unit: nothing said
        {"1000", " 500", 0, 1, "", false, "GFS4:LYR=1000/ 500 :FHR="},
        {" 500", "-999", -11, 2, "/S", false, "GFS4:LVL= 500:UNIT=/S x1E-11 EVERY 2ND POINT :FHR="},
        {" 850", "-999", 1, 32, "M/S", true,
         "GFS4:LVL= 850:BARBS=M/S x1E+1 EVERY 32ND POINT :FHR="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        LBLCOM.field_level1 = c.level1;
        LBLCOM.field_level2 = c.level2;
        WINBLK.label_power = c.power;
        SUBWIN.ISBSKP = c.thinning;
        WINBLK.field_unit = c.unit;
        WINBLK.barbs_drawn = c.barbs;
        EXPECT_EQ(definition_line(0, 0, 0, 0, "NAME").substr(0, c.head.size()), c.head);
        // Taken by the title.
        EXPECT_EQ(WINBLK.label_power, 0);
        EXPECT_TRUE(WINBLK.field_unit.blank());
        EXPECT_FALSE(WINBLK.barbs_drawn);
    }
}

TEST_F(DefaultLines, StatisticsInFixedOrScientificForm) {
    struct Case {
        float value;
        const char* field;
    };
    const Case cases[] = {
        {0.05f, " 5.00E-02"},     {0.0f, "     0.00"},      {1.0e-21f, "     0.00"},
        {-0.1f, "    -0.10"},     {-9999.99f, " -9999.99"}, {-10000.0f, "-1.00E+04"},
        {99999.99f, " 99999.99"}, {100000.0f, " 1.00E+05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statistic_field(c.value), c.field) << c.value;

    STSBLK.version_text = "V:NMB-1.2.3";
    STSBLK.version_len = 11;
    EXPECT_EQ(statistics_line(1, 2, 0.05f, 0),
              "V:NMB-1.2.3--N/X/MN/SD=     1.00     2.00 5.00E-02     0.00");
    // Numbers that fill their nine positions stand apart.
    EXPECT_EQ(statistics_line(-1.0e5f, 1.75e-4f, -2.12e-7f, 3.0e6f),
              "V:NMB-1.2.3--N/X/MN/SD=-1.00E+05 1.75E-04 -2.12E-07 3.00E+06");
    // The speed of a calm point (its magnitude's guard, 1.0E-18) is 0 as
    // drawn; a field of small values keeps its own.
    EXPECT_EQ(statistics_line(1.0e-18f, 86.13f, 20.2f, 14.78f),
              "V:NMB-1.2.3--N/X/MN/SD=     0.00    86.13    20.20    14.78");
    EXPECT_EQ(statistics_line(1.0e-18f, 4.0e-18f, 2.0e-18f, 1.0e-18f),
              "V:NMB-1.2.3--N/X/MN/SD= 1.00E-18 4.00E-18 2.00E-18 1.00E-18");
    // A field missing everywhere: the starting values of the statistics
    // (a scalar's, and a vector pair's speeds) are no statistics.
    EXPECT_EQ(statistics_line(1.0e30f, -1.0e30f, 0, 0), "V:NMB-1.2.3");
    EXPECT_EQ(statistics_line(1.0e15f, 1.0e-15f, 0, 0), "V:NMB-1.2.3");
}

TEST_F(DefaultLines, RunDateAndCommandLineCutAtTheLineEnd) {
    FILBLK.run_year = 2026;
    FILBLK.run_month = 1;
    FILBLK.run_day = 5;
    FILBLK.run_hour = 6;
    EXPECT_EQ(run_line("TEMP HGHT"), "2026/ 1/ 5/ 6--TEMP HGHT");
    EXPECT_EQ(run_line("TEMP", "18 UTC MON  5 JAN 2026"),
              "2026/ 1/ 5/ 6 VT 18 UTC MON  5 JAN 2026--TEMP");
    const std::string line = run_line(std::string(300, 'W'));
    EXPECT_EQ(line.size(), 200u);
    EXPECT_EQ(line.substr(0, 15), "2026/ 1/ 5/ 6--");
}

} // namespace
} // namespace nimbo
