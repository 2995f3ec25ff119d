// The grid step "DMAP" of positions that no projection describes: the
// great-circle distance between a point's neighbours in its row. The
// positions of a window of a grid, laid out from one row and one column
// where the projection allows it, and whether the navigation places them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/nav/earth_radius.h"
#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h"
#include "core/nav/nav_tables.h"
#include "support/fixtures.h"

namespace kgds = nimbo::kgds;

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

class GridPositions : public nimbo::testing::NimboTest {};

struct Grid {
    const char* name;
    nimbo::Kgds kgds;
};

// The wave model's Mercator grid of 2517 x 1793 points of 7 km, its first
// point and last longitude in millionths of a degree, on its sphere.
nimbo::Kgds fine_mercator() {
    nimbo::Kgds k = nimbo::testing::make_kgds(
        {1, 2517, 1793, -15000, 130000, 128, 71790, -61453, 20000, 0, 64, 7000, 7000});
    const auto mercator = kgds::view<kgds::mercator>(k);
    mercator[kgds::mercator::kFineLat1] = -15000000;
    mercator[kgds::mercator::kFineLon1] = 130000000;
    mercator[kgds::mercator::kFineLon2] = -61452515;
    mercator[kgds::mercator::kRadius] = 6371229;
    return k;
}

// The reference tables' grids: latitude/longitude (as both WAFS readers
// take it too), Mercator round the globe, and Lambert, laid out point by
// point; and the GFS run's global grid, whose rows cross the date line.
const std::vector<Grid>& grids() {
    using namespace nimbo::testing::grids;
    static const std::vector<Grid> g = {
        {"latitude/longitude", kLatLon0},
        {"global latitude/longitude",
         nimbo::testing::make_kgds({0, 144, 73, 90000, 0, 128, -90000, -2500, 2500, 2500, 64})},
        {"latitude/longitude, WAFS reader 1", kLatLon1},
        {"latitude/longitude, WAFS reader 2", kLatLon2},
        {"Mercator", kMercator},
        {"fine Mercator", fine_mercator()},
        {"Lambert", kLambert}};
    return g;
}

// Every point of a window stands where the navigation of that point alone
// puts it: each row's longitudes are those of the row navigated alone, and
// each column's latitudes those of the column navigated alone (one that
// crosses the date line keeps the row's continued longitudes).
TEST_F(GridPositions, AWindowHoldsEachPointsOwnPosition) {
    for (const Grid& g : grids()) {
        const int32_t nx = g.kgds[kgds::kNx], ny = g.kgds[kgds::kNy];
        for (const auto& [i1, i2, j1, j2] :
             {std::array<int32_t, 4>{1, nx, 1, ny}, {nx / 3, nx - 2, ny / 4, ny / 2}}) {
            SCOPED_TRACE(std::string(g.name) + " columns " + std::to_string(i1) + "-" +
                         std::to_string(i2) + ", rows " + std::to_string(j1) + "-" +
                         std::to_string(j2));
            std::vector<float> lat, lon, alone_lat, alone_lon;
            ASSERT_TRUE(nimbo::grid_positions(g.kgds, i1, i2, j1, j2, lat, lon));
            const auto row = static_cast<std::size_t>(i2 - i1 + 1);
            ASSERT_EQ(lat.size(), row * static_cast<std::size_t>(j2 - j1 + 1));
            ASSERT_EQ(lon.size(), lat.size());
            for (int32_t j = j1; j <= j2; j += std::max(1, (j2 - j1) / 7)) {
                ASSERT_TRUE(nimbo::grid_positions(g.kgds, i1, i2, j, j, alone_lat, alone_lon));
                for (std::size_t i = 0; i < row; ++i)
                    ASSERT_EQ(lon[static_cast<std::size_t>(j - j1) * row + i], alone_lon[i])
                        << "column " << i1 + static_cast<int32_t>(i) << ", row " << j;
            }
            for (int32_t i = i1; i <= i2; i += std::max(1, (i2 - i1) / 7)) {
                ASSERT_TRUE(nimbo::grid_positions(g.kgds, i, i, j1, j2, alone_lat, alone_lon));
                for (std::size_t j = 0; j < alone_lat.size(); ++j)
                    ASSERT_EQ(lat[j * row + static_cast<std::size_t>(i - i1)], alone_lat[j])
                        << "column " << i << ", row " << j1 + static_cast<int32_t>(j);
            }
        }
    }
}

// Whether the navigation places a window's points, found without keeping
// them, is what placing them all finds.
TEST_F(GridPositions, PlacedWhereEveryPointIs) {
    using namespace nimbo::testing::grids;
    nimbo::Kgds unknown = kLatLon0;
    unknown[kgds::kProjection] = 2;
    const struct {
        const char* name;
        nimbo::Kgds kgds;
        int32_t i1, i2, j1, j2;
        bool placed;
    } cases[] = {
        {"latitude/longitude", kLatLon0, 1, 41, 1, 31, true},
        {"Mercator", kMercator, 1, 72, 1, 23, true},
        {"Mercator, columns beyond the second after its last", kMercator, 1, 80, 1, 23, false},
        {"Mercator, rows beyond the one after its last", kMercator, 10, 20, 20, 30, false},
        {"Lambert", kLambert, 1, 93, 1, 65, true},
        {"Lambert, columns beyond the one after its last", kLambert, 1, 99, 1, 65, false},
        {"no projection of the navigation", unknown, 1, 41, 1, 31, false},
        {"no columns", kMercator, 5, 4, 1, 23, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> lat, lon;
        EXPECT_EQ(nimbo::grid_positions(c.kgds, c.i1, c.i2, c.j1, c.j2, lat, lon), c.placed);
        EXPECT_EQ(nimbo::grid_placed(c.kgds, c.i1, c.i2, c.j1, c.j2), c.placed);
    }
}

} // namespace
