// A field's decoded values placed in the stored order of its grid and
// scaled to its unit, in every scanning mode, from the whole message's
// values or row by row as the decoding hands them over: every copy of the
// loops that place a row and count the values beyond gives each point, and
// each count, as the point rule does (no value: GMISS; beyond: neither
// that nor a number below 1E25 in size).
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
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
    // The scanning modes: rows from the south or the north, from the west or
    // the east, in alternate directions, or the points of a column one
    // after another (no row a run: placed point by point).
    struct Mode {
        bool jpos, ineg, alternate, jcons;
    };
    for (const Mode m : {Mode{true, false, false, false}, Mode{false, false, false, false},
                         Mode{true, true, false, false}, Mode{true, false, true, false},
                         Mode{false, true, true, false}, Mode{true, false, false, true},
                         Mode{false, false, true, true}}) {
        PointOrder order;
        order.ni = nx;
        order.nj = ny;
        order.jpos = m.jpos;
        order.ineg = m.ineg;
        order.alternate = m.alternate;
        order.jcons = m.jcons;
        const std::string mode = std::to_string(m.jpos) + std::to_string(m.ineg) +
                                 std::to_string(m.alternate) + std::to_string(m.jcons);
        const ValueRuns runs = value_runs(order, nx, ny);
        ASSERT_EQ(runs.takes_all(n), !m.jcons) << mode;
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
        // Each row's values as the decoding hands them over, one row at a time.
        std::vector<double> row;
        const RunSource run = [&](std::size_t from, std::size_t count) {
            row.assign(raw.begin() + static_cast<std::ptrdiff_t>(from),
                       raw.begin() + static_cast<std::ptrdiff_t>(from + count));
            return static_cast<const double*>(row.data());
        };
        nimbo::testing::for_each_lane_copy([&](auto) {
            std::vector<float> out(n, -1.0f);
            const Placed placed = place_values(raw, order, runs, nx, scale, offset, out);
            EXPECT_TRUE(nimbo::testing::same_bits(out, want)) << mode;
            EXPECT_EQ(placed.undefined, rule.undefined) << mode;
            EXPECT_EQ(placed.beyond, rule.beyond) << mode;
            EXPECT_EQ(values_beyond(raw), 3u);
            if (!runs.takes_all(n)) return;
            std::vector<float> by_rows(n, -1.0f);
            const Placed from_runs = place_runs(run, runs, order, nx, scale, offset, by_rows);
            EXPECT_TRUE(nimbo::testing::same_bits(by_rows, want)) << mode;
            EXPECT_EQ(from_runs.undefined, rule.undefined) << mode;
            EXPECT_EQ(from_runs.beyond, rule.beyond) << mode;
        });
    }
}

} // namespace
