// TRAJ from the command line, unattended, on the sample file.
#include <gtest/gtest.h>

#include <string>

#include "setup/user_files.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace {

class TrajectoryRun : public nimbo::testing::NimboTest {};

TEST_F(TrajectoryRun, ReachesTheTrajectoryAndFollowsTheHours) {
    const auto program = nimbo::testing::built_program();
    if (program.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    ASSERT_TRUE(nimbo::setup::write_sample_folder(folder_.path()));
    const auto r = nimbo::testing::run_program(program, folder_.path(),
                                               {"SAMPLE.PGD", "TRAJ LAT35.50N LON97.50W"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err.find("PLOTTRAJECTORY"), std::string::npos) << r.err;
    const std::string log = nimbo::testing::read_text(folder_.path() / "NIMBOSCAN.LOG");
    EXPECT_EQ(log.find("NOT YET AVAILABLE: PLOTTRAJECTORY"), std::string::npos);
    EXPECT_NE(log.find("PLOTTRAJECTORY: FHR = "), std::string::npos) << log.substr(0, 3000);
    EXPECT_NE(log.find(" IXWST,IXEST,IYSTH,IYNTH,ISBSKP,RSCRN="), std::string::npos);
}

} // namespace
