// Fields on a sigma level near the ground of a regional run (the shared
// GFS run laid onto NCEP's Lambert grid 211, as a NAM's file holds it):
// where sigma 0.982 lies between the ground and 1000 hPa the field at the
// ground is the file's at 2 m or 10 m, so every point has a value; a run
// that keeps neither refuses the line, naming the field it lacks, and
// exits 1.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "grib_test_support.h"
#include "gribmake.h"
#include "setup/user_files.h"
#include "support/program_run.h"

// Its own namespace: compiled together with other test files.
namespace regional_sigma_test {

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

class RegionalSigma : public GribConverter {
  protected:
    void SetUp() override {
        if (nimbo::testing::built_program().empty()) GTEST_SKIP() << "no nimboscan";
        NIMBO_REQUIRE_SHARED_DATA("grib2");
        ASSERT_TRUE(setup::write_user_files(folder_.path()));
        run_ = folder_.path() / "nam.grib2";
        ASSERT_TRUE(write_lambert_run(
            (nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb").string(), run_.string(),
            LambertMessage{}));
    }

    // Converts the run; `heights_above_ground` false leaves out its fields
    // at heights above the ground (2 m, 10 m ...), as a table without
    // their lines does.
    std::string convert_run(bool heights_above_ground) {
        if (!heights_above_ground) {
            const fs::path table = folder_.path() / "DATA" / "GRIBPARM.DAT";
            std::ifstream in(table);
            std::string kept, line;
            while (std::getline(in, line))
                if (!line.starts_with("LEVEL 2 103")) kept += line + "\n";
            in.close();
            std::ofstream(table) << kept;
        }
        const ConvertResult r = convert({run_});
        EXPECT_EQ(r.written.size(), 1u) << r.reason;
        return r.written.empty() ? std::string() : r.written[0].filename().string();
    }

    fs::path run_;
};

TEST_F(RegionalSigma, NearTheGroundTheFieldsAt2Or10MetresFillEveryPoint) {
    const std::string file = convert_run(true);
    ASSERT_FALSE(file.empty());
    for (const char* name : {"TEMP", "DWPT", "UGRD", "THTA"}) {
        SCOPED_TRACE(name);
        const auto r =
            nimbo::testing::run_program(nimbo::testing::built_program(), folder_.path(),
                                        {file, "DUMP " + std::string(name) + " S982 FULG"});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        const auto grids = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(grids.size(), 1u);
        ASSERT_EQ(grids[0].values.size(), 93u * 65u);
        EXPECT_EQ(std::count_if(grids[0].values.begin(), grids[0].values.end(),
                                [](double v) { return v > 1e30; }),
                  0);
    }
}

TEST_F(RegionalSigma, WithoutAFieldAtTheGroundTheLineIsRefusedNamingIt) {
    const std::string file = convert_run(false);
    ASSERT_FALSE(file.empty());
    auto r = nimbo::testing::run_program(nimbo::testing::built_program(), folder_.path(),
                                         {file, "DUMP TEMP S982 FULG"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find("TEMP AT S982 HOUR 72 CANNOT BE FORMED NEAR THE GROUND, WHERE THE SIGMA "
                         "LEVEL LIES BELOW THE LOWEST PRESSURE LEVEL: THE DATA FILE HOLDS NO TEMP "
                         "AT SFC, 2M OR 10M"),
              std::string::npos)
        << r.err;
    // A level above the lowest pressure level everywhere needs no field at
    // the ground.
    r = nimbo::testing::run_program(nimbo::testing::built_program(), folder_.path(),
                                    {file, "DUMP TEMP S500 FULG"});
    EXPECT_EQ(r.exit_status, 0) << r.err;
}

} // namespace

} // namespace regional_sigma_test
