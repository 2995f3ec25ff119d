// The label lines of a picture drawn unattended: the default lines on the
// text rows, and text typed onto a row.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/grid/gridstats.h"
#include "core/grid/statuses.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

class TitleLinesRun : public nimbo::testing::ProgramRunTest {
  protected:
    // The lines of the run log, without the blank the log puts in front.
    std::vector<std::string> log_lines(const std::vector<std::string>& args) {
        const auto r = run(args);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        std::istringstream in(run_log());
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l.empty() ? l : l.substr(1));
        return lines;
    }
};

// The first line beginning with the text, or empty.
std::string line_from(const std::vector<std::string>& log, const std::string& start) {
    for (const std::string& l : log)
        if (l.rfind(start, 0) == 0) return l;
    return {};
}

TEST_F(TitleLinesRun, DefaultLinesOfAPlanView) {
    const auto dump = run({"SAMPLE.PGD", "DUMP TEMP"});
    ASSERT_EQ(dump.exit_status, 0) << dump.err;
    std::vector<float> grid;
    for (const double v : nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT"))
        grid.push_back(static_cast<float>(v));
    ASSERT_GT(grid.size(), 2u);

    const auto log = log_lines({"SAMPLE.PGD", "TEMP"});
    const std::string row2 =
        line_from(log, " SMPA:LVL= 500:UNIT=C :FHR=  12:FHRS=   0/  24::FIL1=");
    ASSERT_FALSE(row2.empty());
    EXPECT_NE(row2.find("SAMPLE.PGD"), std::string::npos) << row2;
    EXPECT_FALSE(line_from(log, " 2026/12/12/ 0 VT 12 UTC SAT 12 DEC 2026--TEMP").empty());

    const std::string row4 = line_from(log, " V:NMB-");
    const std::size_t at = row4.find("--N/X/MN/SD=");
    ASSERT_NE(at, std::string::npos) << row4;
    EXPECT_EQ(row4.size(), at + 12 + 4 * 9);
    // The statistics of the drawn grid (its first point left out).
    int32_t missing = 0;
    nimbo::GridStatsStatus st;
    float stats[4] = {};
    GDSTAT(grid.data() + 1, static_cast<int32_t>(grid.size() - 1), 1, 9.9e31f, missing, stats[0],
           stats[1], stats[2], stats[3], st);
    ASSERT_EQ(st, nimbo::kNoFailure);
    for (int k = 0; k < 4; ++k) {
        const double shown = std::stod(row4.substr(at + 12 + 9 * k, 9));
        EXPECT_NEAR(shown, stats[k], 0.011) << k;
    }
}

// The title says the unit of the values (a stored field's as the
// converters' table gives it), and that of the barbs where a pair is drawn
// as barbs (grid winds are m/s, not knots): the vertical motion in the unit
// of its way (a stored omega scaled to hPa/s, taken for "VVEL" as the file
// holds it, in Pa/s), an advection per second, on sections as well; a
// field scaled by a number keeps its own unit (the number names none: the
// table's scale of the pressure is 0.01 too), the power of ten its labels
// leave out after it, none where the lines are drawn at whole numbers.
TEST_F(TitleLinesRun, UnitOfTheFieldAndOfTheBarbs) {
    struct Case {
        const char* line;
        const char* head;
    };
    const Case cases[] = {
        {"UGRD VGRD BARB 850", " SMPA:LVL= 850:BARBS=M/S "},
        {"UGRD VGRD AROW 850", " SMPA:LVL= 850:UNIT=M/S "},
        {"RVRT WIND 500", " SMPA:LVL= 500:UNIT=/S "},
        {"HGHT 500", " SMPA:LVL= 500:UNIT=M "},
        {"PMSL MSL", " SMPA:LVL= MSL:UNIT=HPA "},
        {"HGHT LDIF LAYR 1000 500", " SMPA:LYR=1000/ 500:UNIT=M "},
        {"MAGN WIND 250", " SMPA:LVL= 250:UNIT=M/S "},
        {"OMEG 500", " SMPA:LVL= 500:UNIT=HPA/S "},
        {"VVEL 500", " SMPA:LVL= 500:UNIT=PA/S "},
        {"LIFT", " SMPA:LVL= 500:UNIT=K "},
        {"ADVT TEMP WIND WIND 850", " SMPA:LVL= 850:UNIT=C/S"},
        {"ADVT RVRT WIND WIND 500", " SMPA:LVL= 500:UNIT=/S2"},
        // Vectors too small to draw are drawn in units of a power of ten.
        {"FNSP 850", " SMPA:LVL= 850:UNIT=1E-16 K/M2/S "},
        {"XRH.", " SMPA:Lat/Lon 45N/120W=> 35N/ 75W:UNIT=% "},
        {"TTH.", " SMPA:Lat/Lon 40N/100W=>  0/ 24:UNIT=K "},
        {"SMLC 0.01 TEMP 850 CINT 0.05", " SMPA:LVL= 850:UNIT=C x1E-2 :FHR="},
        {"SMLC 0.1 TEMP 850 CINT 0.5", " SMPA:LVL= 850:UNIT=C x1E-1 :FHR="},
        {"TEMP 850 CINT 2.5", " SMPA:LVL= 850:UNIT=C :FHR="},
        // A frequency of a layer is titled by its layer, whatever the level.
        {"BVFS 700", " SMPA:LYR= 500/ 300 x1E-6 :FHR="},
        {"BVFS SLYR 850 500", " SMPA:LYR= 850/ 500 x1E-6 :FHR="},
    };
    folder_.write("MACROS/XRH.CMD", "EMAC\r\nXSCT 45 120 35 75\r\nRELH\r\n");
    folder_.write("MACROS/TTH.CMD", "EMAC\r\nTSCT 40 100\r\nTHTA\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto log = log_lines({"SAMPLE.PGD", c.line});
        EXPECT_FALSE(line_from(log, c.head).empty()) << line_from(log, " SMPA:");
    }
}

// A trajectory's map is titled as every map is: the model and its level,
// the hours and the file, then the valid time and the line; the third line
// has no statistics, of no field.
TEST_F(TitleLinesRun, TrajectoryTitledAsEveryMap) {
    const auto log = log_lines({"SAMPLE.PGD", "TRAJ LAT40.00N LON110.00W"});
    EXPECT_FALSE(line_from(log, " SMPA:LVL= 500 :FHR=  12:FHRS=   0/  24::FIL1=SAMPLE.PGD").empty())
        << line_from(log, " SMPA:");
    EXPECT_FALSE(line_from(log, " 2026/12/12/ 0 VT 12 UTC SAT 12 DEC 2026--TRAJ LAT40.00N "
                                "LON110.00W")
                     .empty())
        << line_from(log, " 2026/");
    EXPECT_TRUE(line_from(log, " V:NMB").find("N/X/MN/SD") == std::string::npos);
}

// The second line gives the valid time after the run's date; "LTM1" writes
// it on the first line in place of the request line.
TEST_F(TitleLinesRun, ValidTimeBesideTheRunDate) {
    auto log = log_lines({"SAMPLE.PGD", "HGHT 500 F012"});
    EXPECT_FALSE(line_from(log, " 2026/12/12/ 0 VT 12 UTC SAT 12 DEC 2026--HGHT 500 F012").empty());
    log = log_lines({"SAMPLE.PGD", "HGHT 500 F012 LTM1"});
    EXPECT_FALSE(line_from(log, " VT 12 UTC SAT 12 DEC 2026").empty());
    EXPECT_TRUE(line_from(log, " SMPA:LVL=").empty());
}

// A plan view's title names its own level and hour after a line that
// fetched for no title of its own: a point view's profile (every one, at
// several points), a mask's field (which the masked field's title does not
// name either), a group that failed after a fetch, a section and its way
// back to the plan view.
TEST_F(TitleLinesRun, APlanViewAfterAPointViewNamesItsOwnLevel) {
    folder_.write("BUFKIT/.keep", "");
    const struct {
        const char* before; // the lines before, "|" between them
        const char* line;   // the plan view
        const char* head;   // its title's field line
    } cases[] = {
        {"SKEW LAT40.61N LON100.55W", "HGHT 500", " SMPA:LVL= 500:UNIT=M :FHR=  12"},
        {"SKEW LAT25.00N LON80.00W", "TEMP 700 F024", " SMPA:LVL= 700:UNIT=C :FHR=  24"},
        {"STUV LAT35.50N LON97.50W", "HGHT 300", " SMPA:LVL= 300:"},
        {"TEPH LAT47.00N LON122.00W", "HGHT 500", " SMPA:LVL= 500:"},
        {"HODO STID KOUN", "HGHT 850", " SMPA:LVL= 850:"},
        {"TRAJ LAT35.50N LON97.50W", "HGHT 500", " SMPA:LVL= 500:"},
        {"BUFK STID KOUN", "HGHT 500", " SMPA:LVL= 500:"},
        {"TEMP 850 POSMASK (RELH 700 GTLT 70 100)", "HGHT 500", " SMPA:LVL= 500:"},
        {"", "TEMP 850 POSMASK (RELH 700 GTLT 70 100)", " SMPA:LVL= 850:"},
        {"XSCT 40 100 35 80|TEMP|PLAN", "HGHT 250", " SMPA:LVL= 250:"},
        {"TSCT 40 100|TEMP|PLAN", "HGHT 500", " SMPA:LVL= 500:"},
        {"HGTH TEMP 700", "HGHT 500", " SMPA:LVL= 500:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then " + c.line);
        std::string macro = "EMAC\r\n";
        for (std::string_view rest = c.before; !rest.empty();) {
            const std::size_t bar = rest.find('|');
            macro += std::string(rest.substr(0, bar)) + "\r\n";
            rest.remove_prefix(bar == std::string_view::npos ? rest.size() : bar + 1);
        }
        folder_.write("MACROS/AFTER.CMD", macro + c.line + "\r\n");
        run({"SAMPLE.PGD", "AFTER."});
        const std::string log = run_log();
        // The plan view's title is the last field line of the run.
        const std::size_t at = log.rfind(" SMPA:L");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(log.compare(at, std::string_view(c.head).size(), c.head), 0)
            << log.substr(at, 60);
    }
}

// A cross section's line with an hour word ("TEMP F024", "DUMP TEMP FH+2")
// is titled and dumped at the hour it is drawn at: the title, the dump's
// heading and its values are those of the line run after the hour was
// set on a line of its own.
TEST_F(TitleLinesRun, ASectionIsTitledAtTheHourItIsDrawnAt) {
    const auto macro_run = [&](const std::string& lines) {
        folder_.write("MACROS/SECTION.CMD", "EMAC\r\nXSCT 43 105 37 95\r\n" + lines);
        const auto r = run({"SAMPLE.PGD", "SECTION."});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        return run_log();
    };
    const std::string title = " SMPA:Lat/Lon 43N/105W=> 37N/ 95W:UNIT=C :FHR=  24:";
    for (const char* line : {"TEMP F024", "TEMP FH+2"}) {
        SCOPED_TRACE(line);
        const std::string log = macro_run(std::string(line) + "\r\n");
        EXPECT_NE(log.find(title), std::string::npos);
        EXPECT_NE(log.find(" 2026/12/12/ 0 VT 00 UTC SUN 13 DEC 2026--" + std::string(line)),
                  std::string::npos);
    }
    const auto heading = [&] {
        const std::string out = nimbo::testing::read_text(folder_.path() / "GRIDS.OUT");
        return out.substr(0, out.find("\n"));
    };
    macro_run("F024\r\nDUMP TEMP\r\n");
    const std::vector<double> alone = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_FALSE(alone.empty());
    EXPECT_NE(heading().find(":FHR= 24 :"), std::string::npos) << heading();
    for (const char* line : {"DUMP TEMP F024", "DUMP TEMP FH+2"}) {
        SCOPED_TRACE(line);
        macro_run(std::string(line) + "\r\n");
        EXPECT_NE(heading().find(":FHR= 24 :"), std::string::npos) << heading();
        EXPECT_EQ(nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT"), alone);
    }
    // Sampled at every hour, a time section's dump names the hour asked
    // for, not the last one sampled.
    folder_.write("MACROS/TIME.CMD", "EMAC\r\nTSCT 40 100\r\nDUMP TEMP\r\n");
    ASSERT_EQ(run({"SAMPLE.PGD", "TIME."}).exit_status, 0);
    EXPECT_NE(heading().find(":FHR= 12 :"), std::string::npos) << heading();
}

TEST_F(TitleLinesRun, TextOnARow) {
    const auto log = log_lines({"SAMPLE.PGD", "TXT3 HELLO WORLD"});
    EXPECT_NE(std::find(log.begin(), log.end(), " HELLO WORLD"), log.end());
}

} // namespace
