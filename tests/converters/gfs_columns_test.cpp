// The convective grids of a converted global run against the first
// reference library's values on its columns (grib2/pygrib/gfs_cape_metpy.csv:
// surface-based and most-unstable CAPE and CIN, and the most-unstable
// parcel's start, every 3rd longitude and 2nd latitude from 40S to 50N).
// The program shows the 2.5-degree grid whole: every reference column is
// compared.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "grib_test_support.h"
#include "setup/user_files.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters::testing;

namespace {

struct Column {
    double lat, lon; // east positive
    double sfc, sb_cape, sb_cin, mu_cape, mu_cin, mu_start;
};

std::vector<Column> reference_columns() {
    std::ifstream in(nimbo::testing::shared_data("grib2") / "pygrib/gfs_cape_metpy.csv");
    std::vector<Column> out;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream s(line);
        Column c{};
        double i, j, t, td, levels;
        s >> c.lat >> c.lon >> i >> j >> c.sfc >> t >> td >> levels >> c.sb_cape >> c.sb_cin >>
            c.mu_cape >> c.mu_cin >> c.mu_start;
        if (s) out.push_back(c);
    }
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : v[v.size() / 2];
}

class GfsColumns : public GribConverter {
  protected:
    void SetUp() override {
        if (nimbo::testing::built_program().empty()) GTEST_SKIP() << "no nimboscan";
        NIMBO_REQUIRE_SHARED_DATA("grib2");
        ASSERT_TRUE(setup::write_user_files(folder_.path()));
    }

    // Converts the run with the default table, or without the layers above
    // the ground (B015 ...) as the reference's columns are: the surface and
    // the isobaric levels only.
    void convert_run(bool layers_above_ground) {
        if (!layers_above_ground) {
            const fs::path table = folder_.path() / "DATA" / "GRIBPARM.DAT";
            std::ifstream in(table);
            std::string kept, line;
            while (std::getline(in, line))
                if (line.rfind("LAYER 2 108", 0) != 0) kept += line + "\n";
            in.close();
            std::ofstream(table) << kept;
        }
        const auto r = convert({nimbo::testing::shared_data("grib2") / "pygrib/gfs.grb"});
        // One message of the file is damaged: the rest is written.
        ASSERT_EQ(r.written.size(), 1u) << r.reason;
        file_ = r.written[0].filename().string();
    }

    // The grids of the groups of one line by their order in it (the
    // program runs overlay groups from the last).
    std::vector<nimbo::testing::DumpedGrid> dump(const std::vector<std::string>& groups) {
        std::string line;
        for (const std::string& g : groups)
            line += (line.empty() ? "DUMP " : " & DUMP ") + g;
        const auto r = nimbo::testing::run_program(nimbo::testing::built_program(), folder_.path(),
                                                   {file_, line});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        auto grids = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        std::reverse(grids.begin(), grids.end());
        EXPECT_EQ(grids.size(), groups.size());
        return grids;
    }

    std::string file_;
};

TEST_F(GfsColumns, GridCinAndMostUnstableParcelMeetTheReference) {
    convert_run(false);
    const std::vector<std::string> words = {"CNEG SBSI", "CPOS SBSI", "CNEG MUSI", "CPOS MUSI",
                                            "PLPL MUSI", "ALAT SFC",  "ALON SFC"};
    const auto grids = dump(words);
    ASSERT_EQ(grids.size(), words.size());
    const auto& lat = grids[5].values;
    const auto& lon = grids[6].values; // positive west
    // The grid's values at each reference column it holds.
    struct Pair {
        Column ref;
        double cneg_sb, cpos_sb, cneg_mu, cpos_mu, start_mu;
    };
    std::vector<Pair> pairs;
    for (const Column& c : reference_columns())
        for (std::size_t k = 0; k < lat.size(); ++k)
            if (std::fabs(lat[k] - c.lat) < 0.01 && lon_gap(-lon[k], c.lon) < 0.01)
                pairs.push_back({c, grids[0].values[k], grids[1].values[k], grids[2].values[k],
                                 grids[3].values[k], grids[4].values[k]});
    ASSERT_GT(pairs.size(), 400u);

    // CIN: the negative area below the lowest level of free convection, as
    // the reference forms it; never the negative layers above (which made
    // CINs below -1000 J/kg of columns the reference gives none).
    int compared = 0, off = 0;
    for (const Pair& p : pairs)
        for (const auto& [ref_cape, ref_cin, cape, cin] :
             {std::array{p.ref.sb_cape, p.ref.sb_cin, p.cpos_sb, p.cneg_sb},
              std::array{p.ref.mu_cape, p.ref.mu_cin, p.cpos_mu, p.cneg_mu}}) {
            if (!(ref_cape > 0 && cape > 0)) continue;
            ++compared;
            EXPECT_GT(cin, -600) << p.ref.lat << " " << p.ref.lon;
            EXPECT_LE(cin, 0) << p.ref.lat << " " << p.ref.lon;
            off += std::fabs(cin - ref_cin) > 25 + 0.15 * std::fabs(ref_cin) ? 1 : 0;
        }
    // The few columns off (about 2 %) are marginal ones: the parcel is
    // buoyant by a tenth of a degree just above its condensation level in
    // virtual temperature, which our lift compares, and not in temperature,
    // which the reference compares (or the reverse), so the two LFCs fall on
    // either side of a capping layer.
    EXPECT_GT(compared, 1000);
    EXPECT_LE(off, compared / 40) << off << " of " << compared << " CINs off the reference";

    // The most unstable parcel: the highest equivalent potential
    // temperature of the lowest 300 hPa, where the reference starts it.
    // Starts may differ where two levels' values tie within the data's
    // precision (at 5S 67.5W the surface and 975 hPa differ by 0.01 K).
    std::vector<double> mu_ratio, sb_ratio;
    int starts = 0, other_starts = 0;
    for (const Pair& p : pairs) {
        if (p.ref.mu_cape < 100) continue;
        ++starts;
        if (std::fabs(p.start_mu - p.ref.mu_start) > 1.0) {
            ++other_starts;
            std::cout << "most unstable start " << p.start_mu << " hPa where the reference has "
                      << p.ref.mu_start << " (" << p.ref.lat << " " << p.ref.lon << ")\n";
        }
        // Where it is not the surface parcel and both have CAPE, its CAPE
        // stands to the reference's as the surface parcel's does: the
        // start adds nothing of its own to the lift's.
        if (std::fabs(p.ref.mu_start - p.ref.sfc) > 1 && p.ref.sb_cape > 100) {
            mu_ratio.push_back(p.cpos_mu / p.ref.mu_cape);
            sb_ratio.push_back(p.cpos_sb / p.ref.sb_cape);
        }
    }
    EXPECT_LE(other_starts, starts / 100) << other_starts << " of " << starts << " starts differ";
    ASSERT_GE(mu_ratio.size(), 10u);
    EXPECT_NEAR(median(mu_ratio) / median(sb_ratio), 1.0, 0.05)
        << median(mu_ratio) << " against " << median(sb_ratio);
}

// With the default table the file also holds layers above the ground: the
// 30 hPa layer's temperature (B015) and layers of convective fields alone
// (CAPE over the lowest 180 hPa, B090). A column takes only the levels that
// hold its fields: no most unstable parcel starts at the middle of the CAPE
// layer, where a level made up between its neighbours would stand.
TEST_F(GfsColumns, ColumnsTakeOnlyLevelsThatHoldTheirFields) {
    convert_run(true);
    const auto grids = dump({"PLPL MUSI", "PRES SFC", "CPOS MUSI"});
    ASSERT_EQ(grids.size(), 3u);
    int checked = 0;
    for (std::size_t k = 0; k < grids[0].values.size(); ++k) {
        const double start = grids[0].values[k], sfc = grids[1].values[k];
        if (!(grids[2].values[k] > 0 && start > 0 && start < 1100 && sfc > 0 && sfc < 1100))
            continue;
        ++checked;
        EXPECT_GT(std::fabs(start - (sfc - 90)), 0.05)
            << "start " << start << " hPa under a surface of " << sfc << " hPa";
    }
    EXPECT_GT(checked, 500);
}

} // namespace
