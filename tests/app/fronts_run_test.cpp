// FRNT from the command line, unattended, on an observation file whose run
// time has a bulletin in the front folder of the settings.
#include <gtest/gtest.h>

#include <string>

#include "core/nav/kgds_words.h"
#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace kgds = nimbo::kgds;

namespace {

class FrontsRun : public nimbo::testing::ProgramRunTest {};

TEST_F(FrontsRun, DrawsTheBulletinOfTheRunTime) {
    nimbo::pgdwriter::FileSpec spec = nimbo::pgdwriter::sample_spec();
    spec.kgds[kgds::kVersion] = 1; // observations
    spec.kgds[kgds::kSubKind] = 0;
    ASSERT_TRUE(nimbo::pgdwriter::write_pgd2(folder_.path() / "DATA" / "OBSF.PGD", spec).ok);
    // Line 4 of the settings is OBS\; the bulletin of the run's day and hour.
    char valid[32];
    std::snprintf(valid, sizeof valid, "VALID %02d%02d%02d\n", spec.month, spec.day, spec.hour);
    folder_.write("OBS/Surface/Front/fronts.txt",
                  std::string(valid) + "HIGHS 1030 39103\nLOWS 998 35100\n"
                                       "COLD WK 40100 38098 36096\nTROF 30100 32098\n");

    const auto r = run({"OBSF.PGD", "FRNT"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string log = run_log();
    EXPECT_NE(log.find("grddrx2 : FOUND A FRONT MATCH!!!"), std::string::npos) << log;
    for (const char* line : {"TOTAL FRONTAL FINDINGS", "COLD =  1", "TROF =  1", "HIGH =  1",
                             "LOWS =  1", "WARM =  0"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

} // namespace
