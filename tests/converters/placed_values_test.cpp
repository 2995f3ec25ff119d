// A field's decoded values placed in the stored order of its grid and
// scaled to its unit: every copy of the loops that place a row and count
// the values beyond gives each point, and each count, as the point rule
// does (no value: GMISS; beyond: neither that nor a number below 1E25 in
// size).
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "core/grid/missing.h"
#include "gribrows.h"
#include "gribvalues.h"
#include "support/lane_copies.h"

namespace {

using namespace nimbo::converters;

TEST(PlacedValues, EveryCopyPlacesEachPointAsThePointRule) {
    const std::size_t nx = 37, ny = 5, n = nx * ny;
    std::vector<double> raw(n);
    for (std::size_t k = 0; k < n; ++k)
        raw[k] = 250.0 + 0.37 * static_cast<double>(k);
    raw[3] = kNoValue;
    raw[40] = 2.0e25;
    raw[41] = -3.0e30;
    raw[77] = std::numeric_limits<double>::quiet_NaN();
    raw[n - 1] = kNoValue;
    PointOrder order;
    order.ni = nx;
    order.nj = ny;
    for (const bool from_north : {false, true}) {
        order.jpos = !from_north;
        const ValueRuns runs = value_runs(order, nx, ny);
        ASSERT_TRUE(runs.takes_all(n));
        const double scale = 0.01, offset = -273.15;
        std::vector<float> want(n);
        Placed rule;
        for (std::size_t j = 0; j < ny; ++j)
            for (std::size_t i = 0; i < nx; ++i) {
                const double v = raw[order.at(i, j)];
                const bool none = v == kNoValue, within = std::fabs(v) < 1.0e25;
                rule.undefined += none;
                rule.beyond += !(none || within);
                want[j * nx + i] = none ? nimbo::GMISS : static_cast<float>(v * scale + offset);
            }
        nimbo::testing::for_each_lane_copy([&](auto) {
            std::vector<float> out(n, -1.0f);
            const Placed placed = place_values(raw, order, runs, nx, scale, offset, out);
            EXPECT_TRUE(nimbo::testing::same_bits(out, want)) << from_north;
            EXPECT_EQ(placed.undefined, rule.undefined);
            EXPECT_EQ(placed.beyond, rule.beyond);
            EXPECT_EQ(values_beyond(raw), 3u);
        });
    }
}

} // namespace
