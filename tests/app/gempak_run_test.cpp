// GEMPAK grid files given to an unattended run: fields dumped to GRIDS.OUT
// against GEMPAK's own listing, and files the program refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "gempak/frontend/frontend_support.h"
#include "gempak/gd_support.h"
#include "setup/user_files.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::testing::dumped_grid;
using nimbo::testing::gempak_data;

namespace {

// Runs the built program unattended on GEMPAK grid files and checks its exit status, its stderr
// text and the values it leaves in GRIDS.OUT. The fixture prepares a program folder; a test then
// writes the initial request, puts a grid file in DATA, and passes that file's bare name with a
// command line to the program. Shared files cover packings, byte order and refused projections,
// while the level choice is tested on a file built in the test.
class GempakRunTest : public nimbo::testing::NimboTest {
  protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can rely on
    // the program path and the user files being there.
    void SetUp() override {
        program_ = nimbo::testing::built_program();
        if (program_.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
        NIMBO_REQUIRE_SHARED_DATA("gempak");
        ASSERT_TRUE(setup::write_user_files(folder_.path()));
        fs::create_directories(folder_.path() / "DATA");
    }
    // The initial request at a level and hour, and the shared files in DATA.
    void request(const char* level, int hour) {
        // The level is written twice with no separator, so it must be four characters with its
        // leading blank: " 850" and hour 24 begin the line " 850 850 300  24   0  24". The padding
        // keeps a one- or two-digit hour four columns wide. The stream is a temporary, closed at
        // the end of the statement, so the file is complete before the program starts.
        std::ofstream(folder_.path() / "USER" / "INITGRID.SPC", std::ios::trunc | std::ios::binary)
            << level << level << " 300" << (hour < 10 ? "   " : "  ") << hour << "   0"
            << (hour < 10 ? "   " : "  ") << hour << "   0   0\r\n"
            << " 61000 850 700 500 300 250\r\n"
            << " 5   0   6  12  18  24" << std::string(57, ' ') << "6\r\n";
    }
    std::string place(const std::string& file) {
        const fs::path from = gempak_data(file);
        fs::copy_file(from, folder_.path() / "DATA" / from.filename(),
                      fs::copy_options::overwrite_existing);
        return from.filename().string();
    }
    nimbo::testing::ProgramOutcome run(const std::vector<std::string>& args) {
        return nimbo::testing::run_program(program_, folder_.path(), args);
    }
    fs::path program_;
};

TEST_F(GempakRunTest, TemperaturesOfEveryPacking) {
    request(" 850", 24);
    for (const std::string packing : {"none", "diff", "dec", "grib"}) {
        SCOPED_TRACE(packing);
        const std::string stem = "metpy/gem_packing_" + packing;
        const auto r = run({place(stem + ".grd"), packing == "grib" ? "DUMP TMPK" : "DUMP TEMP"});
        // Every packing dumps to the same GRIDS.OUT, so a failed run must stop the test here,
        // before an earlier packing's dump could be read as its result.
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const auto want = nimbo::testing::read_csv(gempak_data(stem + ".values.csv"));
        const std::vector<double> got = dumped_grid(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(got.size(), 53u * 45u);
        // The listing is in kelvin. TMPK is compared as it stands, the TEMP dumps after 273.16 is
        // taken off the listing.
        const double offset = packing == "grib" ? 0.0 : 273.16;
        // The dump keeps five digits: 0.001 K below 100, 0.01 K above.
        const double tolerance = packing == "grib" ? 0.0051 + 0.005 : 0.0051 + 0.0005;
        // The dump is one flat list, 53 values to a row: k = 54 is row 1, column 1 of the listing.
        double worst = 0;
        for (std::size_t k = 0; k < got.size(); ++k)
            worst = std::max(worst, std::fabs(got[k] - (want[k / 53][k % 53] - offset)));
        EXPECT_LT(worst, tolerance);
    }
}

TEST_F(GempakRunTest, SurfaceAnalysisWrittenBigEndian) {
    request(" SFC", 0);
    const auto r = run({place("metpy/gem_big_endian.grd"), "DUMP DUMM"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::vector<double> got = dumped_grid(folder_.path() / "GRIDS.OUT");
    // An empty dump would pass the loop below without a single comparison.
    ASSERT_FALSE(got.empty());
    for (const double v : got)
        ASSERT_EQ(v, 1.0);
}

// A file without the requested level opens on the level most of its fields
// have, not on the first of its list; a derived word names the ingredients
// it did not find there.
TEST_F(GempakRunTest, OpensOnTheLevelMostFieldsHave) {
    request(" 500", 6);
    std::vector<gempakwriter::Grid> grids;
    const auto add = [&](int32_t height, const char* param, float value) {
        gempakwriter::Grid g;
        g.time1 = nimbo::testing::folded("240304/0000F006");
        g.level1 = height;
        g.vcord = gempakwriter::iw(3); // HGHT: metres above ground
        g.param = param;
        grids.push_back(nimbo::testing::grid3(g, value));
    };
    // The two 10 m winds go in first and the three 2 m fields after them, so taking the first
    // level of the list would give 10M, while the majority, three to two, gives 2M.
    add(10, "UREL", 5.0f);
    add(10, "VREL", -5.0f);
    for (const char* p : {"TMPF", "DWPF", "RELH"})
        add(2, p, 50.0f);
    nimbo::testing::write_gempak(grids, "DATA/SFC.GRD");

    auto r = run({"SFC.GRD", "DUMP TMPF"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.err.find("THE DATA FILE SFC.GRD HAS NO LEVEL 500 - LEVEL 2M USED"),
              std::string::npos)
        << r.err;
    const std::vector<double> got = dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], 50.0);

    // The file has DWPF at 2 m, yet the message is expected to name DWPT, the ingredient THTE asks
    // for.
    r = run({"SFC.GRD", "THTE"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find("THTE COULD NOT BE FORMED AT LEVEL 2M HOUR 6: NOT FOUND DWPT AT 2M"),
              std::string::npos)
        << r.err;
}

TEST_F(GempakRunTest, ProjectionsWithoutNavigationAreRefused) {
    request(" 850", 0);
    for (const std::string file : {"aed", "gnomonic", "lea", "orthographic"}) {
        const auto r = run({place("gempakio/" + file + ".grd"), "DUMP TMPK"});
        EXPECT_NE(r.exit_status, 0) << file;
        EXPECT_NE(r.err.find("IS NOT SUPPORTED"), std::string::npos) << r.err;
        // The four files share one folder, so a dump left by any of them would also fail the
        // checks after it.
        EXPECT_FALSE(fs::exists(folder_.path() / "GRIDS.OUT")) << file;
    }
}

} // namespace
