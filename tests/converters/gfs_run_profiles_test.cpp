// BUFK on a run of several hours made from the shared GFS file, as a user
// makes one: the file's fields set to hours 0, 6 and 12, the temperatures
// a little warmer each hour, one hour without its sea-level and surface
// pressures (a field lost on the way), the period fields ending six hours
// later as the file's do. The BUFKIT file holds the profile of every hour
// that holds one, as the sounding views draw it at that point, and leaves
// out the hour that holds only the period fields.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gfs_hours.h"
#include "grib_test_support.h"
#include "setup/user_files.h"
#include "soundingviews/bufkit_reader.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;
namespace br = nimbo::testing::bufkit_reader;

namespace {

constexpr long kHours[] = {0, 6, 12};
// The shared file's grid point at 40 N 100 W: row 20 from 90 N, column
// 104 from 0 E.
constexpr std::size_t kPoint = 20 * 144 + 104;

double warming(long hour) {
    return 0.25 * static_cast<double>(hour) / 6;
}

// Every field of `from` at each hour, one message a field; the 500 hPa
// temperature at the point, as ecCodes reads it back, by hour.
bool write_run(const fs::path& from, const fs::path& to, std::vector<double>& t500) {
    t500.assign(std::size(kHours), NAN);
    return write_hours(from, to, {std::begin(kHours), std::end(kHours)},
                       [&t500](codes_handle* c, const HourMessage& m) {
                           if (m.hour == 6 && (m.name == "prmsl" || m.name == "sp")) return false;
                           if (m.name != "t") return true;
                           if (!add_to_values(c, warming(m.hour))) return false;
                           if (m.level == 500) {
                               std::size_t count = 0;
                               codes_get_size(c, "values", &count);
                               std::vector<double> v(count);
                               if (codes_get_double_array(c, "values", v.data(), &count) != 0)
                                   return false;
                               const auto k = static_cast<std::size_t>(
                                   std::find(std::begin(kHours), std::end(kHours), m.hour) -
                                   std::begin(kHours));
                               t500[k] = v[kPoint];
                           }
                           return true;
                       });
}

class GfsRunProfiles : public GribConverter {};

TEST_F(GfsRunProfiles, EveryHourWithAProfileIsWritten) {
    if (nimbo::testing::built_program().empty()) GTEST_SKIP() << "no nimboscan";
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    ASSERT_TRUE(setup::write_user_files(folder_.path()));
    const fs::path grib = folder_.path() / "gfs_hours.grb2";
    std::vector<double> t500;
    ASSERT_TRUE(write_run(nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb", grib, t500));
    const ConvertResult c = convert({grib});
    ASSERT_EQ(c.written.size(), 1u) << c.reason;
    const auto r =
        nimbo::testing::run_program(nimbo::testing::built_program(), folder_.path(),
                                    {c.written[0].filename().string(), "BUFK LAT 40 LON 100"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    std::vector<fs::path> written;
    for (const auto& e : fs::directory_iterator(folder_.path() / "BUFKIT"))
        written.push_back(e.path());
    ASSERT_EQ(written.size(), 1u);
    const br::File f = br::read(written[0].string());

    // Hours 0, 6 and 12 (not 18, which holds the period fields alone),
    // each a whole profile with the point's own 500 hPa temperature.
    ASSERT_EQ(f.profiles.size(), std::size(kHours));
    for (std::size_t k = 0; k < std::size(kHours); ++k) {
        SCOPED_TRACE(kHours[k]);
        const br::Profile& p = f.profiles[k];
        EXPECT_EQ(p.values.at("STIM"), static_cast<float>(kHours[k]));
        EXPECT_GE(p.levels, 20);
        const std::vector<float>& pres = p.columns.at("PRES");
        const auto at = std::find(pres.begin(), pres.end(), 500.0f);
        ASSERT_NE(at, pres.end());
        EXPECT_NEAR(p.columns.at("TMPC")[static_cast<std::size_t>(at - pres.begin())],
                    t500[k] - 273.15, 0.02);
    }
    ASSERT_EQ(f.surface.size(), std::size(kHours));
    EXPECT_NE(f.surface[0].values.at("PMSL"), -9999.0f);
    EXPECT_EQ(f.surface[1].values.at("PMSL"), -9999.0f);
    EXPECT_EQ(f.surface[1].values.at("PRES"), -9999.0f);
    EXPECT_NE(f.surface[1].values.at("T2MS"), -9999.0f);
}

} // namespace
