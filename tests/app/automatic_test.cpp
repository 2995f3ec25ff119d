// The program run unattended on the sample data file: data files and one
// command line as arguments, the result in GRIDS.OUT, the exit status and
// the reason on stderr.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/paths.h"
#include "pgdwriter/sample.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::testing::dumped_grid;
using nimbo::testing::read_text;

namespace {

class AutomaticModeTest : public nimbo::testing::ProgramRunTest {};

TEST_F(AutomaticModeTest, DumpsTheTemperatureAdvectionOfTheSample) {
    const auto r = run({"SAMPLE.PGD", "DUMP ADVT TEMP WIND"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // The picture has room for every one of the 90 x 60 points.
    const std::vector<double> grid = dumped_grid(folder_.path() / "GRIDS.OUT");
    constexpr int kNx = 90, kNy = 60;
    ASSERT_EQ(grid.size(), std::size_t{kNx * kNy});

    // The analytic advection -V.grad(T) at 500 hPa, hour 12 (the initial
    // request), from the sample's own formulas with earth-relative winds;
    // the centred differences of packed values over two grid steps stay
    // within 3% of the largest value.
    const pgdwriter::FileSpec spec = pgdwriter::sample_spec();
    const std::vector<pgdwriter::Point> pts = pgdwriter::window_points(spec);
    auto formula = [&](const char* param) {
        for (const auto& f : spec.fields)
            if (f.param == param && f.level == " 500" && f.hour == 12) return f.formula;
        ADD_FAILURE() << param;
        return pgdwriter::Formula();
    };
    const auto T = formula("TEMP"), U = formula("UGRD"), V = formula("VGRD");
    constexpr double kRad = 3.14159265358979 / 180.0, kEarth = 6.3712e6, h = 0.05;
    double worst = 0, largest = 0;
    for (std::size_t k = 0; k < grid.size(); ++k) {
        const int ii = static_cast<int>(k) % kNx, jj = static_cast<int>(k) / kNx;
        if (ii == 0 || ii == kNx - 1 || jj == 0 || jj == kNy - 1) continue; // one-sided there
        const pgdwriter::Point& p = pts[static_cast<std::size_t>(jj * kNx + ii)];
        pgdwriter::Point n = p, s = p, e = p, w = p;
        n.lat += h;
        s.lat -= h;
        e.lon += h;
        w.lon -= h;
        const double ty = (T(n) - T(s)) / (2 * h * kRad * kEarth);
        const double tx = (T(e) - T(w)) / (2 * h * kRad * kEarth * std::cos(p.lat * kRad));
        const double ug = U(p), vg = V(p);
        const double ue = p.crot * ug + p.srot * vg, ve = -p.srot * ug + p.crot * vg;
        const double advection = -(ue * tx + ve * ty);
        worst = std::max(worst, std::fabs(grid[k] - advection));
        largest = std::max(largest, std::fabs(advection));
    }
    ASSERT_GT(largest, 1e-5);
    EXPECT_LT(worst, 0.03 * largest) << "largest " << largest;
}

TEST_F(AutomaticModeTest, UnknownWordsFailAndPressureWordsJoin) {
    // An unknown word is taken for a field name; one that no level of the
    // file holds and no derivation forms is no field at all.
    auto r = run({"SAMPLE.PGD", "XYZQ"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find("nimboscan: XYZQ IS NOT A FIELD OR COMMAND WORD"), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(folder_.path() / "GRIDS.OUT"));

    r = run({"SAMPLE.PGD", "DUMP PMSL"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::vector<double> pmsl = dumped_grid(folder_.path() / "GRIDS.OUT");
    r = run({"SAMPLE.PGD", "DUMP PRES MMSL"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(dumped_grid(folder_.path() / "GRIDS.OUT"), pmsl);
    EXPECT_EQ(pmsl.size(), 90u * 60u);

    const std::string log = run_log();
    for (const char* line :
         {"********NIMBOSCAN IN AUTOMATIC MODE -2", "NIMBOSCAN AUTOMACRO = DUMP PRES MMSL",
          "NIMBOSCAN AUTOFILE = GOING TO 10...", "NIMBOSCAN ENDING - GOODBYE"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

// A line of more words than a line holds is refused with its reason in the
// run log, before it fetches anything.
TEST_F(AutomaticModeTest, ALineOfMoreThanFiftyWordsIsRefusedWithItsReason) {
    std::string line;
    for (int k = 0; k < 51; ++k)
        line += "DUMP ";
    const auto r = run({"SAMPLE.PGD", line + "TEMP"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find("the line was too long"), std::string::npos) << r.err;
    EXPECT_NE(run_log().find("COMMAND LINE TOO LONG - AT MOST 50 WORDS; IT HAS 52"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(folder_.path() / "GRIDS.OUT"));
}

TEST_F(AutomaticModeTest, TheStatusBarShowsTheTemplateThenTheRequest) {
    const auto r = run({"SAMPLE.PGD", "DUMP TEMP"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string log = run_log();
    const std::string start =
        " Status bar:  LEVEL=****  LAYER=****/****  FHR=***  FHRS=***/***  MODEL=****\n";
    // The sample's run date, initial request and hours (0 to 24, the hour
    // range of a newly opened file); the map shows every second point.
    const std::string request = " Status bar: LEVEL= 500 LAYER= 500/ 300 FHR=  12 FHRS=   0/  24 "
                                " FIL= 1 MODEL=SMPA  12 DEC 2026 P/1 SAMPLE.PGD\n";
    const auto at = log.find(start);
    EXPECT_NE(at, std::string::npos);
    EXPECT_NE(log.find(request, at), std::string::npos) << log;
}

// A line that fails ends the run non-zero with what the user was told;
// a listing, or a station found by its WMO number, is no failure.
TEST_F(AutomaticModeTest, AFailedLineEndsTheRunWithItsReason) {
    fs::remove_all(folder_.path() / "PRTFIL"); // the print folder of the settings
    const struct {
        const char* line;
        int exit_status;
        const char* reason;
    } cases[] = {
        {"LIST", 0, ""},
        {"DUMP HGHT F003", 1,
         "nimboscan: HGHT NOT FOUND AT LEVEL 500 HOUR 3 - THE DATA FILE HOLDS HOURS 0, 6, 12, 18 "
         "AND 24\n"},
        {"SKEW STID KXYZ", 1, "nimboscan: STATION KXYZ NOT FOUND - TRY AGAIN\n"},
        {"SKEW STID 72357", 0, ""}, // KOUN by its WMO number
        {"BUFK STID KXYZ", 1, "nimboscan: STATION KXYZ NOT FOUND - TRY AGAIN\n"},
        {"BUFK STID 12345", 1, "nimboscan: STATION NUMBER 12345 NOT FOUND - TRY AGAIN\n"},
        {"STWX", 1, "NO STATION PLOTS - THE OBSERVATION FILE"},
        {"SAVS HGHT500", 1, "PICTURE NOT SAVED - THE PRINT DIRECTORY"},
        {"FI+1", 1, "nimboscan: NO NEXT FORECAST FILE - FILE 1 STAYS IN USE\n"},
        // An operator short of grids writes no message: the run names it.
        {"DUMP SSUM TEMP", 1, "nimboscan: SSUM NEEDS TWO FIELDS ON ITS RIGHT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto r = run({"SAMPLE.PGD", c.line});
        EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
        if (*c.reason) {
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        }
    }
}

TEST_F(AutomaticModeTest, AMissingDataFileEndsTheRunWithItsReason) {
    const auto r = run({"NOSUCH.PGD", "TEMP"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_NE(r.err.find("NOSUCH.PGD"), std::string::npos) << r.err;
    const std::string log = run_log();
    EXPECT_EQ(log.find("NIMBOSCAN AUTOMACRO"), std::string::npos); // the line never ran
}

TEST_F(AutomaticModeTest, UnreadableSettingsEndTheRunAtStart) {
    fs::remove(folder_.path() / "USER" / "NIMBCFG.DAT");
    const auto r = run({"SAMPLE.PGD", "TEMP"});
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_NE(r.err.find("NIMBCFG.DAT"), std::string::npos) << r.err;
}

} // namespace
