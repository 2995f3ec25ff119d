#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/nav/earth.h"
#include "core/nav/kgds_words.h"
#include "core/nav/nav_tables.h"
#include "core/nav/navmath.h"
#include "support/fixtures.h"

namespace kgds = nimbo::kgds;

using nimbo::KGDBLK;
using nimbo::Kgds;
using nimbo::testing::lon_diff;
using nimbo::testing::read_nav_table;
using namespace nimbo::testing::grids;

namespace {

class Earth : public nimbo::testing::NimboTest {};

// The Lambert grid of the reference table, in the single-point arguments:
// spacing km, orientation, first point and true latitude, west-positive.
struct LambertArgs {
    float spacing, orient, lat1, lon1, truelat;
};
constexpr LambertArgs kNorth{81.271f, 95, 12.19f, 133.459f, 25};
constexpr LambertArgs kSouth{60, -135, -50, -110, -35};

TEST_F(Earth, LambertMatchesTheReferenceBothWaysInBothHemispheres) {
    const struct {
        const char* file;
        LambertArgs a;
    } cases[] = {{"nav_lambert.txt", kNorth}, {"nav_lambert_south.txt", kSouth}};
    for (const auto& c : cases) {
        for (const auto& r : read_nav_table(c.file).rows) {
            SCOPED_TRACE(testing::Message() << c.file << " at " << r.i << "," << r.j);
            float lat = 0, lon = 0;
            W3FB05(r.i, r.j, c.a.spacing, c.a.orient, c.a.lat1, c.a.lon1, c.a.truelat, "NLCC", lat,
                   lon);
            EXPECT_NEAR(lat, r.lat, 2e-4);
            EXPECT_NEAR(lon_diff(lon, -r.lon), 0, 6e-4);
            EXPECT_GT(lon, 0);
            EXPECT_LE(lon, 360);
            float gx = 0, gy = 0, west = -r.lon;
            W3FB04(r.lat, west, c.a.spacing, c.a.orient, c.a.lat1, c.a.lon1, c.a.truelat, "NLCC",
                   gx, gy);
            EXPECT_NEAR(gx, r.i, 1e-3);
            EXPECT_NEAR(gy, r.j, 1e-3);
        }
    }
}

TEST_F(Earth, LambertLongitudesStayInZeroTo360) {
    // A grid over Asia oriented on 105E (west-positive -105): a point on the
    // orientation meridian comes back as 255, not -105.
    float gx = 0, gy = 0, lon = -105;
    W3FB04(40, lon, 50, -105, 20, -80, 30, "NLCC", gx, gy);
    EXPECT_EQ(lon, 255); // a negative longitude is written back plus 360
    float lat = 0;
    W3FB05(gx, gy, 50, -105, 20, -80, 30, "NLCC", lat, lon);
    EXPECT_NEAR(lat, 40, 1e-3);
    EXPECT_NEAR(lon, 255, 1e-3);
    // The polar-stereographic branch folds the same meridian to -105.
    KGDBLK.KGDS = kPolar;
    kgds::view<kgds::polar>(KGDBLK.KGDS)[kgds::polar::kOrientation] = 105000;
    W3FB05(0, -10, 0, 0, 0, 0, 0, "NPST", lat, lon);
    EXPECT_NEAR(lon, -105, 1e-3);
}

TEST_F(Earth, LambertPoleGivesTheOrientation) {
    // With the first point on the orientation meridian the pole lies at
    // gx = 1, gy = 1 + rho1; search the rows near it for the one whose
    // distance from the pole is exactly zero.
    const LambertArgs a{81.271f, 95, 12.19f, 95, 25};
    const double r = 0.01745329, n = std::sin(a.truelat * r), c = std::cos(a.truelat * r);
    const double k = 6371.2 / a.spacing * std::pow(c, 1 - n) * std::pow(1 + n, n);
    const double rho1 = k * std::pow(std::cos(a.lat1 * r) / (1 + std::sin(a.lat1 * r)), n) / n;
    float y = static_cast<float>(1 + rho1);
    for (int step = 0; step < 3000; ++step)
        y = std::nextafter(y, 0.0f);
    bool hit = false;
    for (int step = 0; step < 6000 && !hit; ++step, y = std::nextafter(y, 1e9f)) {
        float lat = 0, lon = 0;
        W3FB05(1, y, a.spacing, a.orient, a.lat1, a.lon1, a.truelat, "NLCC", lat, lon);
        hit = lat == 90 && lon == 95;
    }
    EXPECT_TRUE(hit);
}

TEST_F(Earth, PolarBranchWorksFromThePoleAndKeepsItsFlag) {
    const auto table = read_nav_table("nav_polar_sphere.txt");
    KGDBLK.KGDS = kPolar;
    const auto& r = table.rows[10];
    float gx = 0, gy = 0, west = -r.lon;
    W3FB04(r.lat, west, 0, 0, 0, 0, 0, "NPST", gx, gy);
    EXPECT_NEAR(gx, r.i - table.pole_i, 1e-3);
    EXPECT_NEAR(gy, r.j - table.pole_j, 1e-3);
    EXPECT_FALSE(KGDBLK.pole_at_origin);
    float lat = 0, lon = 0;
    W3FB05(gx, gy, 0, 0, 0, 0, 0, "    ", lat, lon); // four blanks: the same branch
    EXPECT_NEAR(lat, r.lat, 2e-4);
    EXPECT_NEAR(lon, -r.lon, 6e-4);
    EXPECT_TRUE(KGDBLK.pole_at_origin);
    W3FBA5(gx, gy, 1, 2, 3, lat, lon);
    EXPECT_NEAR(lat, r.lat, 2e-4);
    W3FBA4(r.lat, -r.lon, 1, 2, 3, gx, gy);
    EXPECT_NEAR(gx, r.i - table.pole_i, 1e-3);
}

TEST_F(Earth, OtherWordsConvertNothing) {
    KGDBLK.KGDS = kPolar;
    for (const char* word : {"npst", "NPS", "LTL", "XXXX"}) {
        float gx = 7, gy = 8, lat = 9, lon = 10, west = 20;
        W3FB04(50, west, 0, 0, 0, 0, 0, word, gx, gy);
        W3FB05(1, 1, 0, 0, 0, 0, 0, word, lat, lon);
        EXPECT_EQ(gx, 7) << word;
        EXPECT_EQ(gy, 8) << word;
        EXPECT_EQ(lat, 9) << word;
        EXPECT_EQ(lon, 10) << word;
    }
}

TEST_F(Earth, CustomGridServesPolarAndLatLonButNotMercator) {
    KGDBLK.KGDS = kMercator;
    KGDBLK.custom_KGDS = kLatLon0;
    KGDBLK.CGRFLG = true;
    float lat = 0, lon = 0;
    W3FB05(0, 0, 0, 0, 0, 0, 0, "LTLN", lat, lon);
    EXPECT_FLOAT_EQ(lat, 20);
    EXPECT_FLOAT_EQ(lon, 130);                          // west-positive
    EXPECT_EQ(KGDBLK.custom_KGDS[kgds::kScanMode], 64); // the navigation works on a copy
    float gx = 0, gy = 0, west = 120;
    W3FB04(25, west, 0, 0, 0, 0, 0, "LTLN", gx, gy);
    EXPECT_NEAR(gx, 10, 1e-3);
    EXPECT_NEAR(gy, 5, 1e-3);
    W3FBB4(25, 120, 1, 2, 3, gx, gy);
    EXPECT_NEAR(gx, 10, 1e-3);
    // Mercator still navigates the current grid.
    W3FB05(1, 1, 0, 0, 0, 0, 0, "MERC", lat, lon);
    EXPECT_NEAR(lat, -48.09f, 1e-3);
    KGDBLK.custom_KGDS = kPolar;
    W3FB05(0, 0, 0, 0, 0, 0, 0, "NPST", lat, lon);
    EXPECT_EQ(lat, 90);
}

TEST_F(Earth, LatLonSignWordDecidesTheLongitudeSign) {
    KGDBLK.KGDS = kLatLon1;
    float lat = 0, lon = 0;
    W3FB05(3, 0, 0, 0, 0, 0, 0, "LTLN", lat, lon);
    EXPECT_EQ(KGDBLK.WAFSFLG, 1);
    EXPECT_FLOAT_EQ(lon, 127); // already west-positive: not negated
    float gx = 0, gy = 0;
    W3FB04(lat, lon, 0, 0, 0, 0, 0, "LTLN", gx, gy);
    EXPECT_NEAR(gx, 3, 1e-3);
    W3FBB5(3, 0, 1, 2, 3, lat, lon);
    EXPECT_FLOAT_EQ(lon, 127);
}

TEST_F(Earth, MercatorMatchesTheReferenceBothWays) {
    KGDBLK.KGDS = kMercator;
    for (const auto& r : read_nav_table("nav_mercator.txt").rows) {
        SCOPED_TRACE(testing::Message() << r.i << "," << r.j);
        float lat = 0, lon = 0;
        W3FB05(r.i, r.j, 0, 0, 0, 0, 0, "MERC", lat, lon);
        EXPECT_NEAR(lat, r.lat, 2e-4);
        EXPECT_NEAR(lon_diff(lon, -r.lon), 0, 6e-4);
        // To the grid: the same point, so a coast lies on the field.
        float gx = 0, gy = 0;
        W3FB04(lat, lon, 0, 0, 0, 0, 0, "MERC", gx, gy);
        EXPECT_NEAR(gx, r.i, 2e-3);
        EXPECT_NEAR(gy, r.j, 2e-3);
    }
    // Directions other than 0, 1, -1 and other projections do nothing.
    float gx = 5, gy = 6, lat = 7, lon = 8;
    GDSWIZ01VLM(kMercator, 2, gx, gy, lat, lon);
    GDSWIZ01VLM(kPolar, 1, gx, gy, lat, lon);
    EXPECT_EQ(lat, 7);
    EXPECT_EQ(lon, 8);
    GDSWIZ01VLM(kMercator, 0, gx, gy, lat, lon);
    EXPECT_NE(lat, 7);
}

// A box's grid range holds every point W3FB04 converts from the box, its
// longitudes given in any turn of the circle, on both cones; a box that
// reaches the cone's cut, or a pole at its far end, has none, and neither
// has a projection other than the cone.
TEST_F(Earth, LambertBoxRangesHoldEveryPointOfTheBox) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    for (const LambertArgs& a : {kNorth, kSouth}) {
        int32_t bounded = 0;
        for (int k = 0; k < 400; ++k) {
            const float lat0 = -89 + 170 * u(rng), lon0 = -400 + 760 * u(rng);
            const nimbo::nav::EarthBox box{lat0, std::min(90.0f, lat0 + 30 * u(rng)), lon0,
                                           lon0 + 60 * u(rng)};
            nimbo::nav::GridRange g;
            if (!nimbo::grid_range_of(box, a.spacing, a.orient, a.lat1, a.lon1, a.truelat, "NLCC",
                                      g))
                continue;
            ++bounded;
            for (int i = 0; i < 50; ++i) {
                const float lat = box.lat0 + (box.lat1 - box.lat0) * u(rng);
                float lon = box.lon0 + (box.lon1 - box.lon0) * u(rng), x = 0, y = 0;
                // The longitude as the map's centre brings it near.
                if (i % 2 == 1) lon += lon < 0 ? 360 : -360;
                W3FB04(lat, lon, a.spacing, a.orient, a.lat1, a.lon1, a.truelat, "NLCC", x, y);
                ASSERT_TRUE(x >= g.x0 && x <= g.x1 && y >= g.y0 && y <= g.y1)
                    << lat << " " << lon << ": " << x << " " << y << " outside " << g.x0 << ".."
                    << g.x1 << ", " << g.y0 << ".." << g.y1;
            }
        }
        EXPECT_GT(bounded, 150);
        // The cut lies half a circle from the orientation (west positive).
        const float cut = a.orient + 180;
        nimbo::nav::GridRange g;
        EXPECT_FALSE(nimbo::grid_range_of({10, 20, cut - 5, cut + 5}, a.spacing, a.orient, a.lat1,
                                          a.lon1, a.truelat, "NLCC", g));
        EXPECT_TRUE(nimbo::grid_range_of({10, 20, cut - 20, cut - 5}, a.spacing, a.orient, a.lat1,
                                         a.lon1, a.truelat, "NLCC", g));
        const float far_pole = a.truelat > 0 ? -90.0f : 90.0f;
        EXPECT_FALSE(nimbo::grid_range_of(
            {std::min(far_pole, 0.0f), std::max(far_pole, 0.0f), a.orient - 5, a.orient + 5},
            a.spacing, a.orient, a.lat1, a.lon1, a.truelat, "NLCC", g));
    }
    nimbo::nav::GridRange g;
    for (const char* word : {"NPST", "MERC"})
        EXPECT_FALSE(
            nimbo::grid_range_of({10, 20, 90, 100}, 81.271f, 95, 12.19f, 133.459f, 25, word, g));
}

// The same on latitude/longitude grids: a regional grid, one across the
// date line at a quarter degree, a global one, and the custom grid in
// place of the current one; the box's longitudes in any turn of the
// circle, its corners among the points. Where the conversion takes a turn
// (a box across the first column), or treats points apart (a small
// regional grid's far east, a WAFS grid's sign word, a Gaussian grid) there
// is no range.
TEST_F(Earth, LatLonBoxRangesHoldEveryPointOfTheBox) {
    const Kgds regional = nimbo::testing::make_kgds(
        {0, 481, 361, 56000, -122000, 128, 20000, -74000, 100, 100, 64}, 0);
    const Kgds dateline = nimbo::testing::make_kgds(
        {0, 401, 201, 60000, 150000, 128, 10000, 250000, 250, 250, 64}, 0);
    const Kgds global =
        nimbo::testing::make_kgds({0, 360, 181, 90000, 0, 128, -90000, 359000, 1000, 1000, 64}, 0);
    const struct {
        Kgds grid;
        bool custom;
    } cases[] = {{regional, false}, {dateline, false}, {global, false}, {regional, true}};
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "first longitude " << c.grid[kgds::kLon1] << " custom " << c.custom);
        KGDBLK.KGDS = c.custom ? kMercator : c.grid;
        KGDBLK.custom_KGDS = c.grid;
        KGDBLK.CGRFLG = c.custom;
        int32_t bounded = 0;
        for (int k = 0; k < 400; ++k) {
            const float lat0 = -89 + 170 * u(rng), lon0 = -400 + 760 * u(rng);
            const nimbo::nav::EarthBox box{lat0, std::min(90.0f, lat0 + 30 * u(rng)), lon0,
                                           lon0 + (k % 4 == 0 ? 0.01f : 60) * u(rng)};
            nimbo::nav::GridRange g;
            if (!nimbo::grid_range_of(box, 0, 0, 0, 0, 0, "LTLN", g)) continue;
            ++bounded;
            for (int i = 0; i < 54; ++i) {
                float lat = box.lat0 + (box.lat1 - box.lat0) * u(rng);
                float lon = box.lon0 + (box.lon1 - box.lon0) * u(rng), x = 0, y = 0;
                if (i < 4) {
                    lat = i % 2 == 0 ? box.lat0 : box.lat1;
                    lon = i < 2 ? box.lon0 : box.lon1;
                }
                // The longitude as the map's centre brings it near.
                if (i % 3 == 1) lon += lon < 0 ? 360 : -360;
                W3FB04(lat, lon, 0, 0, 0, 0, 0, "LTLN", x, y);
                ASSERT_TRUE(x >= g.x0 && x <= g.x1 && y >= g.y0 && y <= g.y1)
                    << lat << " " << lon << ": " << x << " " << y << " outside " << g.x0 << ".."
                    << g.x1 << ", " << g.y0 << ".." << g.y1;
            }
        }
        EXPECT_GT(bounded, 200);
        // Across the first column (west-positive 122 on the regional grid).
        nimbo::nav::GridRange g;
        if (c.grid == regional) {
            EXPECT_FALSE(nimbo::grid_range_of({30, 40, 121, 123}, 0, 0, 0, 0, 0, "LTLN", g));
            EXPECT_TRUE(nimbo::grid_range_of({30, 40, 100, 110}, 0, 0, 0, 0, 0, "LTLN", g));
        }
    }
    KGDBLK.CGRFLG = false;
    nimbo::nav::GridRange g;
    for (const Kgds& grid : {kLatLon0, kLatLon1, kLatLon2, kGaussian}) {
        KGDBLK.KGDS = grid;
        EXPECT_FALSE(nimbo::grid_range_of({30, 40, 100, 110}, 0, 0, 0, 0, 0, "LTLN", g))
            << grid[kgds::kProjection] << " " << grid[kgds::kSubKind];
    }
}

// The many-points form gives what one point at a time gives, to the bit, in
// every branch, with points off the grid (filled by the ellipsoid routine),
// the Gaussian grid's polar caps beyond its first and last rows, and more
// points than one chunk holds. The descriptions are left as they were.
TEST_F(Earth, ManyPointsGiveWhatOnePointAtATimeGives) {
    const struct {
        const char* word;
        Kgds grid;
        bool custom; // the grid as the custom one over a Mercator current grid
        LambertArgs a;
    } cases[] = {{"LTLN", kLatLon0, false, {}},     {"LTLN", kLatLon1, false, {}},
                 {"LTLN", kLatLon2, false, {}},     {"LTLN", kGaussian, false, {}},
                 {"LTLN", kGaussian, true, {}},     {"NPST", kPolar, false, {}},
                 {"    ", kPolarSouth, false, {}},  {"NPST", kPolarEllipsoid, true, {}},
                 {"NLCC", kLambert, false, kNorth}, {"NLCC", kLambertSouth, false, kSouth},
                 {"MERC", kMercator, false, {}}};
    std::vector<float> lats, lons;
    for (float lat = -90; lat <= 90; lat += 7.5f)
        for (float lon = -200; lon <= 200; lon += 23)
            lats.push_back(lat), lons.push_back(lon);
    for (float lat : {88.542f, 88.6f, 89.5f, 90.0f, -88.7f, -90.0f})
        lats.push_back(lat), lons.push_back(10);
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.word << " grid type " << c.grid[kgds::kProjection]
                                        << " custom " << c.custom);
        KGDBLK.KGDS = c.custom ? kMercator : c.grid;
        KGDBLK.custom_KGDS = c.grid;
        KGDBLK.CGRFLG = c.custom;
        const LambertArgs& a = c.a;
        std::vector<float> lon_many = lons, gx(lats.size(), -7), gy(lats.size(), -7);
        W3FB04N(lats, lon_many, a.spacing, a.orient, a.lat1, a.lon1, a.truelat, c.word, gx, gy);
        EXPECT_FALSE(KGDBLK.pole_at_origin);
        int32_t off = 0;
        for (std::size_t i = 0; i < lats.size(); ++i) {
            float lon = lons[i], x = -7, y = -7;
            W3FB04(lats[i], lon, a.spacing, a.orient, a.lat1, a.lon1, a.truelat, c.word, x, y);
            ASSERT_EQ(bits(gx[i]), bits(x)) << lats[i] << " " << lons[i];
            ASSERT_EQ(bits(gy[i]), bits(y)) << lats[i] << " " << lons[i];
            ASSERT_EQ(bits(lon_many[i]), bits(lon));
            off += x == nimbo::nav::kFill ? 1 : 0;
        }
        if (c.grid == kPolarEllipsoid) {
            EXPECT_GT(off, 0);
        } // some points fell off the grid
        EXPECT_EQ(KGDBLK.custom_KGDS, c.grid);
        EXPECT_EQ(KGDBLK.KGDS, c.custom ? kMercator : c.grid);
    }
}

} // namespace
