// Two runs open together: the difference of a field of each, made as a
// file word lets it be made (one line keeps the first run's field, the
// next takes it up), equals the difference ecCodes reads of their GRIB
// messages; and every notice of an hour or level a file lacks names that
// file, each time the hour drawn is not the one asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/unattended_run.h"
#include "pgdwriter/sample.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

using TwoRunsRunTest = nimbo::testing::UnattendedRunTest;

// The shared GFS run and a second run of its grid whose 500 hPa heights
// are the first's 700 hPa heights (the message relabelled with grib_set,
// under a run time of its own): FIL1 less FIL2 at 500 hPa is the first
// run's 500 less its 700.
TEST_F(TwoRunsRunTest, TheDifferenceOfTwoRunsIsEcCodesDifference) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path gfs = nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb";
    const fs::path copy = nimbo::testing::program_on_path("grib_copy"),
                   set = nimbo::testing::program_on_path("grib_set");
    ASSERT_FALSE(copy.empty() || set.empty()) << "ecCodes' tools are not installed";
    const std::string h700 = (folder_.path() / "h700.grb").string(),
                      other = (folder_.path() / "other.grb").string();
    ASSERT_EQ(nimbo::testing::run_program(copy, folder_.path(),
                                          {"-w", "shortName=gh,level=700", gfs.string(), h700})
                  .exit_status,
              0);
    ASSERT_EQ(nimbo::testing::run_program(set, folder_.path(),
                                          {"-s", "dataDate=20111007,level=500", h700, other})
                  .exit_status,
              0);
    const auto converted =
        nimbo::testing::run_program(tool("NGRB2VLM32"), folder_.path(), {gfs.string(), other});
    ASSERT_NE(converted.err.find("2 data files written: RUN.GFSL2011100800 RUN.GFSL2011100700"),
              std::string::npos)
        << converted.err;
    const std::vector<std::string> files = {"RUN.GFSL2011100800", "RUN.GFSL2011100700"};

    // The natural way, a file word inside the group, says the way that works.
    std::vector<std::string> args = files;
    args.push_back("DUMP SDIF FI01 HGHT 500 FI02 HGHT 500");
    auto r = run(args);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find("FI02 STANDS INSIDE A GROUP - A FILE WORD LEADS ITS GROUP"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(folder_.path() / "GRIDS.OUT"));

    write("MACROS/DIFF.CMD",
          "EMAC\r\nFI02 WSTOS01 HGHT 500\r\nFI01 DUMP SDIF HGHT 500 RSTOS01\r\n");
    args.back() = "DIFF.";
    r = run(args);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::vector<double> dumped = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(dumped.size(), 144u * 73u); // from 90 S, each row from 0 E
    std::istringstream reference(nimbo::testing::read_text(
        fs::path(NIMBO_TEST_DIR) / "app" / "data" / "gfs_heights_500_less_700.csv"));
    int points = 0;
    for (std::string line; std::getline(reference, line);) {
        if (line.empty() || line[0] == '#') continue;
        double lat = 0, lon = 0, difference = 0;
        char comma = 0;
        std::istringstream(line) >> lat >> comma >> lon >> comma >> difference;
        const auto row = static_cast<std::size_t>((lat + 90) / 2.5 + 0.5);
        const auto column = static_cast<std::size_t>(lon / 2.5 + 0.5);
        EXPECT_NEAR(dumped[row * 144 + column], difference, 0.2) << line;
        ++points;
    }
    EXPECT_EQ(points, 6);
}

// The hour a file lacks, moved at its opening or at a file word, is said
// of that file: the first file opened at the hour the second lacks, the
// second taking the first's hour, a macro's line on the second after a
// line on the first named an hour the second lacks.
TEST_F(TwoRunsRunTest, EveryHourNoticeNamesItsFile) {
    namespace pw = nimbo::pgdwriter;
    write_hour24_file();
    write_sample_as("EARLY.PGD", [](pw::FileSpec& spec) {
        std::erase_if(spec.fields, [](const pw::Field& f) { return f.hour > 12; });
    });
    write("MACROS/LATER.CMD", "EMAC\r\nFI01 DUMP HGHT 500 F018\r\nFI02 DUMP HGHT 500\r\n");
    const struct {
        std::vector<std::string> args;
        std::string said;       // "" for no notice of an hour
        std::vector<int> hours; // of the grids dumped
    } cases[] = {
        {{"SAMPLE.PGD", "H24.PGD", "DUMP HGHT 500"},
         "THE DATA FILE H24.PGD HAS NO HOUR 12 - HOUR 24 USED",
         {24}},
        {{"H24.PGD", "SAMPLE.PGD", "FI01 DUMP HGHT 500"},
         "THE DATA FILE H24.PGD HAS NO HOUR 12 - HOUR 24 USED",
         {24}},
        {{"SAMPLE.PGD", "EARLY.PGD", "LATER."},
         "THE DATA FILE EARLY.PGD HAS NO HOUR 18 - HOUR 12 USED",
         {18, 12}},
        {{"H24.PGD", "SAMPLE.PGD", "FI01 DUMP HGHT 500 F024"}, "", {24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const nimbo::testing::ProgramOutcome r = run(c.args);
        ASSERT_EQ(r.exit_status, 0) << r.err;
        if (c.said.empty())
            EXPECT_EQ(r.err.find("HAS NO HOUR"), std::string::npos) << r.err;
        else
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("THE DATA FILE HAS NO"), std::string::npos) << r.err;
        const std::string dump = nimbo::testing::read_text(folder_.path() / "GRIDS.OUT");
        std::size_t at = 0;
        for (const int hour : c.hours) {
            at = dump.find(":FHR=", at);
            ASSERT_NE(at, std::string::npos) << dump;
            EXPECT_EQ(std::stoi(dump.substr(at + 5, 3)), hour);
            ++at;
        }
    }
}

} // namespace
