// The grid step "DMAP" of positions that no projection describes: the
// great-circle distance between a point's neighbours in its row.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/nav/earth_radius.h"
#include "core/nav/map_fields.h"

namespace {

constexpr double kDegree = nimbo::kEarthRadius * std::numbers::pi / 180;

TEST(MapFieldStep, DistancesOnTheSphere) {
    const struct {
        double lat1, lon1, lat2, lon2, metres;
    } arcs[] = {
        {10, 20, 11, 20, kDegree},      // along a meridian
        {0, 179.5, 0, -179.5, kDegree}, // across the date line
        {60, 0, 60, 1, 2 * nimbo::kEarthRadius * std::asin(std::sin(std::numbers::pi / 360) / 2)},
        {45, 7, 45, 7, 0},
    };
    for (const auto& a : arcs)
        EXPECT_NEAR(nimbo::great_circle_metres(a.lat1, a.lon1, a.lat2, a.lon2), a.metres,
                    1e-6 * kDegree)
            << a.lat1 << " " << a.lon1;
}

// Rows of one latitude, of a latitude that changes along the row, and a
// grid of one column: each point's step is the distance between its
// neighbours over their gap (the ends of a row take the one neighbour).
TEST(MapFieldStep, StepIsTheDistanceBetweenTheNeighboursOfTheRow) {
    const int32_t nx = 5, ny = 3;
    const std::vector<float> lat = {40,    40,    40,     40,     40, // a parallel
                                    -10,   -9.5f, -9,     -8.25f, -8, // rising along the row
                                    89.9f, 89.9f, 89.95f, 89.9f,  89.9f};
    const std::vector<float> lon = {0,      0.5f, 1,    1.5f, 2,   100, 100.5f, 101,
                                    101.5f, 102,  -179, 179,  177, 175, 173};
    std::vector<float> step;
    nimbo::map_field_values(nimbo::MapField::Step, lat, lon, nx, ny, step);
    ASSERT_EQ(step.size(), lat.size());
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            const int32_t w = i > 0 ? i - 1 : i, e = i + 1 < nx ? i + 1 : i;
            const auto at = [&](int32_t c) { return static_cast<std::size_t>(j * nx + c); };
            const double expected =
                nimbo::great_circle_metres(lat[at(w)], lon[at(w)], lat[at(e)], lon[at(e)]) /
                (e - w);
            EXPECT_EQ(step[at(i)], static_cast<float>(expected)) << i << "," << j;
        }
    EXPECT_NEAR(step[0], kDegree / 2 * std::cos(40 * std::numbers::pi / 180), 1.0);

    nimbo::map_field_values(nimbo::MapField::Step, std::vector<float>{30, 31},
                            std::vector<float>{5, 5}, 1, 2, step);
    EXPECT_EQ(step, (std::vector<float>{0, 0}));
}

} // namespace
