// BUFK from the command line, unattended: the station's forecast profiles
// written as a BUFKIT file equal to the one written by hand for the
// fixture, under both forms of the station word; a failed export fails the
// run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pgdwriter/writer.h"
#include "setup/user_files.h"
#include "soundingviews/bufkit_fixture.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::testing::read_text;

namespace {

class BufkitRun : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        program_ = nimbo::testing::built_program();
        if (program_.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
        NIMBO_REQUIRE_SHARED_DATA("stations");
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        folder_.write("DATA/STNID.DAT", nimbo::testing::kbwi_station_row());
        const auto w = pgdwriter::write_pgd2(folder_.path() / "DATA" / "GFS1.PGD",
                                             nimbo::testing::BufkitAtmosphere{}.spec());
        ASSERT_TRUE(w.ok) << w.error;
    }
    nimbo::testing::ProgramOutcome run(const std::string& line) {
        return nimbo::testing::run_program(program_, folder_.path(), {"GFS1.PGD", line});
    }
    fs::path program_;
};

TEST_F(BufkitRun, WritesTheGoldenFileForBothStationForms) {
    fs::create_directories(folder_.path() / "BUFKIT");
    const std::string golden =
        read_text(fs::path(NIMBO_TEST_DIR) / "app" / "data" / "GFW_KBWI.buf");
    ASSERT_FALSE(golden.empty());
    for (const char* line : {"BUFK STIDKBWI", "BUFK STID KBWI"}) {
        fs::remove(folder_.path() / "BUFKIT" / "GFW_KBWI.buf");
        const auto r = run(line);
        ASSERT_EQ(r.exit_status, 0) << line << ": " << r.err;
        EXPECT_EQ(read_text(folder_.path() / "BUFKIT" / "GFW_KBWI.buf"), golden) << line;
        EXPECT_FALSE(fs::exists(folder_.path() / "BUFKIT" / "GFW_KBWI.buf.tmp"));
    }
}

TEST_F(BufkitRun, AFailedExportFailsTheRun) {
    // No BUFKIT directory: the run says so, and where it looked.
    fs::remove_all(folder_.path() / "BUFKIT");
    const auto r = run("BUFK STID KBWI");
    EXPECT_NE(r.exit_status, 0) << read_text(folder_.path() / "NIMBOSCAN.LOG").substr(0, 6000);
    const std::string log = read_text(folder_.path() / "NIMBOSCAN.LOG");
    EXPECT_NE(log.find("BUFKIT DIRECTORY DOES NOT EXISTS OR NIMBOSCAN DOES NOT SEE IT"),
              std::string::npos);
    EXPECT_NE(r.err.find("ERROR - BUFKIT DIRTECTORY NOT FOUND; the folder " +
                         (folder_.path() / "BUFKIT").string()),
              std::string::npos)
        << r.err;
}

} // namespace
