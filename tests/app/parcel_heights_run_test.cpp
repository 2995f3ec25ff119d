// The parcel's condensation and free-convection levels over a converted
// model run: their heights are the column's own at their pressures,
// interpolated in ln p between the levels about them (the ground the
// lowest), at points across the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

using ParcelHeightsRunTest = nimbo::testing::ProgramRunTest;

bool present(double v) {
    return std::isfinite(v) && std::fabs(v) < 1.0e25 && v > -9998;
}

// The height at `p` of the column of (pressure, height) levels from the
// ground up, linear in ln p; NaN outside it.
double column_height(const std::vector<std::pair<double, double>>& column, double p) {
    for (std::size_t k = 0; k + 1 < column.size(); ++k) {
        const auto [p0, z0] = column[k];
        const auto [p1, z1] = column[k + 1];
        if (p0 >= p && p >= p1) return z0 + (z1 - z0) * std::log(p0 / p) / std::log(p0 / p1);
    }
    return std::nan("");
}

TEST_F(ParcelHeightsRunTest, LclAndLfcHeightsAreTheColumnsOwn) {
    const std::string file =
        nimbo::testing::converted_shared_gfs(tool("NGRB2VLM32"), folder_.path());
    if (file.empty()) GTEST_SKIP() << "the shared GFS run is absent";

    const auto grid = [&](const std::string& line) {
        const nimbo::testing::ProgramOutcome r = run({file, "DUMP " + line});
        EXPECT_EQ(r.exit_status, 0) << line << "\n" << r.err;
        return nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    };
    // The surface parcel's levels and the ground.
    const std::vector<double> plcl = grid("PLCL SBSI"), hlcl = grid("HLCL SBSI"),
                              plfc = grid("PLFC SBSI"), hlfc = grid("HLFC SBSI"),
                              psfc = grid("PRES SFC"), zsfc = grid("HGHT SFC");
    std::map<int, std::vector<double>> heights;
    for (const int p : {1000, 975, 950, 925, 900, 850, 800, 750, 700, 650, 600,
                        550,  500, 450, 400, 350, 300, 250, 200, 150, 100})
        heights[p] = grid("HGHT " + std::to_string(p));
    ASSERT_FALSE(plcl.empty());

    // Ten points of the run with both levels, spread over it.
    std::vector<std::size_t> points;
    for (std::size_t k = 0; k < plcl.size(); ++k)
        if (present(plcl[k]) && present(plfc[k]) && present(hlcl[k]) && present(hlfc[k]))
            points.push_back(k);
    ASSERT_GE(points.size(), 10u);
    for (int n = 0; n < 10; ++n) {
        const std::size_t k = points[points.size() * static_cast<std::size_t>(n) / 10];
        SCOPED_TRACE("point " + std::to_string(k));
        std::vector<std::pair<double, double>> column{{psfc[k], zsfc[k]}};
        for (auto it = heights.rbegin(); it != heights.rend(); ++it)
            if (it->first < psfc[k]) column.emplace_back(it->first, it->second[k]);
        std::sort(column.begin(), column.end(), std::greater<>());
        // The condensation level above the ground the parcel starts from;
        // the free-convection level above the sea.
        EXPECT_NEAR(hlcl[k], column_height(column, plcl[k]) - zsfc[k], 0.5) << plcl[k];
        EXPECT_NEAR(hlfc[k], column_height(column, plfc[k]), 0.5) << plfc[k];
    }
}

} // namespace
