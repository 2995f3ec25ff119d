// The grid's wind axes at a point agree with the navigation's own turn of
// every grid point (the terms the writer stores earth winds with), so a
// wind stored that way comes back as the earth's.
#include <gtest/gtest.h>

#include <cmath>

#include "core/nav/earth_wind.h"
#include "core/nav/kgds_words.h"
#include "pgdwriter/writer.h"
#include "support/fixtures.h"
#include "support/grids.h"

namespace kgds = nimbo::kgds;

namespace {

struct EarthWindTest : nimbo::testing::NimboTest {};

TEST_F(EarthWindTest, AxesAreTheNavigationsOnEveryTurnedGrid) {
    struct Case {
        const char* label;
        nimbo::Kgds kgds;
        float least_turn; // degrees the grid turns somewhere
    };
    nimbo::Kgds secant = nimbo::testing::lambert_test_grid();
    kgds::view<kgds::lambert>(secant)[kgds::lambert::kLatin1] = 33000,
    kgds::view<kgds::lambert>(secant)[kgds::lambert::kLatin2] = 45000;
    nimbo::Kgds north = nimbo::testing::lambert_test_grid();
    north[kgds::kProjection] = 5,
    kgds::view<kgds::conformal>(north)[kgds::conformal::kOrientation] = 255000;
    nimbo::Kgds south = north;
    south[kgds::kLat1] = -20000, kgds::view<kgds::conformal>(south)[kgds::conformal::kPole] = 128;
    nimbo::Kgds earth_relative = nimbo::testing::lambert_test_grid();
    earth_relative[kgds::kResolution] = 0;
    const Case cases[] = {
        {"tangent Lambert", nimbo::testing::lambert_test_grid(), 5},
        {"secant Lambert", secant, 5},
        {"north polar", north, 10},
        {"south polar", south, 10},
        {"earth-relative winds", earth_relative, 0},
        {"latitude/longitude", nimbo::testing::latlon_test_grid(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        nimbo::pgdwriter::FileSpec spec;
        spec.kgds = c.kgds;
        float largest = 0;
        for (const auto& p : nimbo::pgdwriter::window_points(spec)) {
            float crot = 0, srot = 0;
            nimbo::grid_wind_axes(c.kgds, -p.lon, crot, srot);
            ASSERT_NEAR(crot, p.crot, 2e-5f) << p.i << "," << p.j;
            ASSERT_NEAR(srot, p.srot, 2e-5f) << p.i << "," << p.j;
            // A wind stored along the grid comes back as the earth's.
            float u = 10 * p.crot - 5 * p.srot, v = 10 * p.srot + 5 * p.crot;
            nimbo::turn_wind_to_earth(c.kgds, -p.lon, u, v);
            ASSERT_NEAR(u, 10, 1e-4f);
            ASSERT_NEAR(v, 5, 1e-4f);
            largest = std::max(largest, std::fabs(std::asin(p.srot)) * 57.2958f);
        }
        if (c.least_turn > 0) {
            EXPECT_GT(largest, c.least_turn);
        } else {
            EXPECT_EQ(largest, 0.0f);
        }
    }
}

} // namespace
