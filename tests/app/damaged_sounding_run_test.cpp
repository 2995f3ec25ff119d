// Sounding tables that are no sounding, given to the sounding report: a
// level whose pressure is no pressure is left out and said; a BUFKIT
// profile file, whole or cut short, and a table cut in a line are refused
// naming the line, with nothing printed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using nimbo::testing::read_text;

namespace {

using DamagedSoundingRunTest = nimbo::testing::ProgramRunTest;

// sounding_report on what is no sounding: a level whose pressure is no
// pressure is left out, and said; a BUFKIT profile file, whole or cut
// short, and a table cut in a line are refused naming the line.
TEST_F(DamagedSoundingRunTest, SoundingReportLeavesOutOrRefusesWhatIsNoSounding) {
    const fs::path tool = nimbo::testing::built_program().parent_path() / "sounding_report";
    if (nimbo::testing::built_program().empty() || !fs::exists(tool))
        GTEST_SKIP() << "sounding_report is not built";
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    NIMBO_REQUIRE_SHARED_DATA("bufkit");
    const std::string oax =
        read_text(nimbo::testing::shared_data("soundings") / "sharppy" / "14061619.OAX");
    const std::string buf = read_text(nimbo::testing::shared_data("bufkit") / "rap_oun.buf");
    // The OAX table with its level of 850 hPa (line 17) at 1E30 hPa.
    std::string far = oax;
    far.replace(far.find(" 850.00,"), 8, " 1E30,  ");
    // The table cut in the middle of its 850 hPa level, after 3 numbers.
    const std::string cut_table = oax.substr(0, oax.find("    14.00,  ", oax.find(" 850.00,")));
    const struct {
        const char* what;
        std::string text;
        int exit_status;
        std::string said;
    } cases[] = {
        {"a level at 1E30 hPa", far, 0,
         "line 17: the pressure 1e+30 is no pressure of a level (above 0, at most 1100 hPa) - the "
         "level is left out"},
        {"a whole BUFKIT file", buf, 1,
         "line 2 names the parameters of a BUFKIT profile file (SNPARM): it is no sounding table"},
        {"a BUFKIT file cut after 3 numbers of its first level",
         buf.substr(0, buf.find("971.60 7.14 5.99") + 16), 1, "line 2 names the parameters"},
        {"a BUFKIT file cut in its third time", buf.substr(0, buf.size() / 7), 1,
         "line 2 names the parameters"},
        {"the OAX table cut after 3 numbers of a level", cut_table, 1,
         "line 17 holds an empty field: a level is six numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(folder_.path() / "SOUNDING.TXT", std::ios::binary | std::ios::trunc)
            << c.text;
        const auto r = nimbo::testing::run_program(tool, folder_.path(),
                                                   {(folder_.path() / "SOUNDING.TXT").string()});
        EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.said << "\n" << r.err;
        // What is printed are numbers, of the levels read.
        EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
        if (c.exit_status != 0) {
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
}

} // namespace
