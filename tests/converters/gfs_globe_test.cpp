// The whole globe of the shared GFS run, where a forecaster's eye goes
// first: the equator row, the pole rows and the 0-degree seam.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "command/griddump.h"
#include "gfs_run_fixture.h"

#include "command/records.h"
#include "core/nav/records.h"
#include "sounding/records.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

constexpr int kColumns = 144, kRows = 73; // 2.5 degrees, rows from 90 S
constexpr int kEquator = 36;              // the row of the equator, from 0

class GfsGlobe : public StartedGfsRun {
  protected:
    void SetUp() override {
        StartedGfsRun::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(nimbo::testing::command_line("AREA 0 180 360"), 0);
    }

    // The rows (from the south) of a dumped grid of the whole globe.
    std::vector<std::vector<double>> rows(const std::string& words) {
        const std::string line = "DUMP " + words + " FULG";
        EXPECT_EQ(nimbo::testing::command_line(line.c_str()), 0) << line;
        close_grid_dump();
        const fs::path out = folder_.path() / "GRIDS.OUT";
        const auto grids = nimbo::testing::dumped_grids(out);
        fs::remove(out);
        std::vector<std::vector<double>> r;
        if (grids.size() != 1 || grids[0].nx != kColumns || grids[0].ny != kRows) {
            ADD_FAILURE() << words << ": " << grids.size() << " grids";
            return r;
        }
        for (int j = 0; j < kRows; ++j)
            r.emplace_back(grids[0].values.begin() + j * kColumns,
                           grids[0].values.begin() + (j + 1) * kColumns);
        return r;
    }
};

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const auto n = static_cast<double>(a.size());
    double ma = 0, mb = 0, ab = 0, aa = 0, bb = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        ma += a[k] / n;
        mb += b[k] / n;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        ab += (a[k] - ma) * (b[k] - mb);
        aa += (a[k] - ma) * (a[k] - ma);
        bb += (b[k] - mb) * (b[k] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

} // namespace

TEST_F(GfsGlobe, EquatorRowLiesOnTheEquator) {
    // Every row at the latitude the description gives it, the equator at 0
    // exactly.
    const auto lat = rows("ALAT");
    ASSERT_EQ(lat.size(), static_cast<std::size_t>(kRows));
    for (int j = 0; j < kRows; ++j)
        for (const double v : lat[static_cast<std::size_t>(j)])
            ASSERT_EQ(v, -90 + 2.5 * j) << "row " << j;
    // The Coriolis parameter: positive from the equator north, negative
    // south of it, as the stored positions gave it.
    const auto f = rows("FFFF");
    ASSERT_EQ(f.size(), static_cast<std::size_t>(kRows));
    for (int j = 0; j < kRows; ++j)
        for (const double v : f[static_cast<std::size_t>(j)])
            ASSERT_EQ(v > 0, j >= kEquator) << "row " << j << ": " << v;
    // The geostrophic wind of the equator row goes with the row north of
    // it, whose Coriolis parameter has its sign, and against the row south.
    for (const char* words : {"UCMP GEOS 500", "VCMP GEOS 500", "VCMP GEOS 850"}) {
        SCOPED_TRACE(words);
        const auto g = rows(words);
        ASSERT_EQ(g.size(), static_cast<std::size_t>(kRows));
        EXPECT_GT(correlation(g[kEquator], g[kEquator + 1]), 0.3);
        EXPECT_LT(correlation(g[kEquator], g[kEquator - 1]), -0.3);
    }
}

TEST_F(GfsGlobe, DerivativesStayBoundedAtThePoleRows) {
    // Each pole row's points are one: its step along the row is under a
    // metre. The words that divide by it give missing values there, or
    // values of the size of the rest of the globe.
    for (const char* words : {"TURBH UGRD VGRD 300", "TURBT UGRD VGRD 300",
                              "ADVT AVOR 500 WIND 500", "ADVT TEMP 850 WIND 850"}) {
        SCOPED_TRACE(words);
        const auto g = rows(words);
        ASSERT_EQ(g.size(), static_cast<std::size_t>(kRows));
        double interior = 0;
        for (int j = 2; j < kRows - 2; ++j)
            for (const double v : g[static_cast<std::size_t>(j)])
                if (std::fabs(v) < 1e30) interior = std::max(interior, std::fabs(v));
        ASSERT_GT(interior, 0);
        for (const int j : {0, kRows - 1})
            for (const double v : g[static_cast<std::size_t>(j)])
                if (std::fabs(v) < 1e30) {
                    ASSERT_LE(std::fabs(v), interior) << "row " << j;
                }
    }
}

TEST_F(GfsGlobe, PointViewsAndSectionsCrossTheSeam) {
    // A sounding between the last column (2.5 W) and the first (0 E):
    // its 500 hPa temperature lies between those west and east of it.
    const auto t500 = [&](const char* line) {
        EXPECT_EQ(nimbo::testing::command_line(line), 0) << line;
        for (int k = 0; k < SNDBLK.count; ++k)
            if (std::fabs(SNDBLK.levels[static_cast<std::size_t>(k)][0] - 500) < 0.5f)
                return static_cast<double>(SNDBLK.levels[static_cast<std::size_t>(k)][2]);
        ADD_FAILURE() << line << ": no 500 hPa level";
        return 0.0;
    };
    const double west = t500("SKEW LAT51.50N LON3.00W");
    const double east = t500("SKEW LAT51.50N LON1.00E");
    const double seam = t500("SKEW LAT51.50N LON1.00W");
    EXPECT_GT(seam, std::min(west, east) - 0.5);
    EXPECT_LT(seam, std::max(west, east) + 0.5);

    // Sections along the seam and across it, the short way: ten degrees of
    // longitude at 50 N are four grid lengths (under 3000 km), not a
    // hundred and forty.
    for (const char* ends : {"XSCT 51.5 1 40 1", "XSCT 50 -5 50 5"}) {
        SCOPED_TRACE(ends);
        ASSERT_EQ(nimbo::testing::command_line(ends), 0);
        ASSERT_TRUE(MODBLK.xsect_defined);
        ASSERT_EQ(nimbo::testing::command_line("TEMP"), 0);
        EXPECT_GT(MODBLK.xsect_length, 0);
        EXPECT_LT(MODBLK.xsect_length, 3000) << "km";
        const auto& e = MODBLK.xsect_grid;
        EXPECT_LT(std::fabs(e[2] - e[0]), 5) << e[0] << " to " << e[2];
    }
}
