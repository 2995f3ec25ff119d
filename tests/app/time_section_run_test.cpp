// A time section from the command line, unattended: the point, the axes
// and the background of the built-in lines.
#include <gtest/gtest.h>

#include <string>

#include "setup/user_files.h"
#include "support/fixtures.h"
#include "support/hourly_file.h"
#include "support/program_run.h"

namespace {

class TimeSectionRun : public nimbo::testing::NimboTest {};

TEST_F(TimeSectionRun, DefinesTheSectionAndDrawsItsBackground) {
    using namespace nimbo::testing;
    const auto program = built_program();
    if (program.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    ASSERT_TRUE(nimbo::setup::write_sample_folder(folder_.path()));
    folder_.write("USER/INITGRID.SPC", hourly_preset(every(0, 48, 6), 1));
    ASSERT_TRUE(write_hourly_file(folder_.path() / "DATA" / "HOURLY.PGD").ok);
    const auto r = run_program(program, folder_.path(), {"HOURLY.PGD", "TSCT 35 97"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err.find("TIMSCTNSETUP"), std::string::npos) << r.err;
    const std::string log = read_text(folder_.path() / "NIMBOSCAN.LOG");
    EXPECT_EQ(log.find("NOT YET AVAILABLE: TIMSCTNSETUP"), std::string::npos);
    EXPECT_NE(log.find("TSS: X/YTSPNT = "), std::string::npos) << log.substr(0, 3000);
    // Every hour of the last level of the last built-in line.
    EXPECT_NE(log.find("  PROCESSING LEVEL  250 -- FOR TIME  48"), std::string::npos);
    EXPECT_EQ(log.find("TIME SECTION SET-UP: LAST LINE STATUS"), std::string::npos);
}

} // namespace
