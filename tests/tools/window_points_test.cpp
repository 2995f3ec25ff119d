// Where the test-data writer places its points on polar stereographic grids:
// the same place as the hand formulas of the projection and as the reader's
// own navigation (pole-relative coordinates, pole from the description).
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "core/nav/earth.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "maps/navaids.h"
#include "pgdwriter/writer.h"
#include "support/fixtures.h"

using namespace nimbo;
using namespace nimbo::pgdwriter;

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

double fold(double lon) {
    return std::remainder(lon, 360.0);
}

// Spherical polar stereographic, true at 60 degrees: (i, j) of a grid whose
// columns run east and rows north from its first point.
struct Polar {
    Kgds kgds;
    double h() const {
        return kgds::view<kgds::polar>(kgds)[kgds::polar::kPole] == 128 ? -1.0 : 1.0;
    }
    double scale() const { return 6371200.0 * (1 + std::sin(60 * kRad)); }
    void plane(double lat, double lon, double& x, double& y) const {
        const double r = scale() * std::tan((90 - h() * lat) / 2 * kRad);
        const double d =
            (lon - kgds::view<kgds::polar>(kgds)[kgds::polar::kOrientation] * 0.001) * kRad;
        x = r * std::sin(d);
        y = -h() * r * std::cos(d);
    }
    void earth(int32_t i, int32_t j, double& lat, double& lon) const {
        double x1 = 0, y1 = 0;
        plane(kgds[kgds::kLat1] * 0.001, kgds[kgds::kLon1] * 0.001, x1, y1);
        const double x = x1 + (i - 1) * kgds::view<kgds::polar>(kgds)[kgds::polar::kDx],
                     y = y1 + (j - 1) * kgds::view<kgds::polar>(kgds)[kgds::polar::kDy];
        lat = h() * (90 - 2 * std::atan(std::hypot(x, y) / scale()) / kRad);
        lon = fold(kgds::view<kgds::polar>(kgds)[kgds::polar::kOrientation] * 0.001 +
                   std::atan2(x, -h() * y) / kRad);
    }
};

struct Case {
    const char* name;
    Polar grid;
    int16_t ixs, ixe, jys, jye; // stored window
};

const Case kCases[] = {
    // The sample's Lambert grid turned polar: 12.19 N 133.46 W first, along 95 W.
    {"north", {{5, 90, 60, 12190, 226541, 8, 265000, 81271, 81271, 0, 64}}, 1, 90, 1, 60},
    {"north window", {{5, 90, 60, 12190, 226541, 8, 265000, 81271, 81271, 0, 64}}, 20, 30, 2, 5},
    // Southern Africa and the South Atlantic, along 28 E.
    {"south", {{5, 210, 140, -33185, 337289, 8, 28000, 47625, 47625, 128, 64}}, 1, 210, 1, 140},
};

TEST(WindowPoints, PolarGridsSitWhereTheReaderPutsThem) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        nimbo::testing::reset_records();
        FileSpec spec;
        spec.kgds = c.grid.kgds;
        spec.ixs = c.ixs;
        spec.ixe = c.ixe;
        spec.jys = c.jys;
        spec.jye = c.jye;
        const std::vector<Point> pts = window_points(spec);
        const int32_t nx = c.ixe - c.ixs + 1;
        ASSERT_EQ(pts.size(), static_cast<std::size_t>(nx * (c.jye - c.jys + 1)));

        // The reader: pole position from the description, then the grid
        // point's offsets from it.
        KGDBLK.KGDS = c.grid.kgds;
        float px[1] = {0}, py[1] = {0}, plon[1] = {60}, plat[1] = {90 * float(c.grid.h())};
        int32_t nret = 0;
        GDSWIZ05VLM(c.grid.kgds, -1, 1, -9999.0f, px, py, plon, plat, nret);

        const std::size_t sampled[] = {0, static_cast<std::size_t>(nx - 1), pts.size() / 2,
                                       pts.size() - 1};
        for (const std::size_t k : sampled) {
            const Point& p = pts[k];
            SCOPED_TRACE(::testing::Message() << "column " << p.i << " row " << p.j);
            EXPECT_EQ(p.i, c.ixs + static_cast<int32_t>(k) % nx);
            EXPECT_EQ(p.j, c.jys + static_cast<int32_t>(k) / nx);
            double lat = 0, lon = 0;
            c.grid.earth(p.i, p.j, lat, lon);
            EXPECT_NEAR(p.lat, lat, 0.01);
            EXPECT_NEAR(fold(p.lon - lon), 0, 0.01);

            float rlat = 0, west = 0;
            W3FB05(static_cast<float>(p.i) - px[0], static_cast<float>(p.j) - py[0], 0, 0, 0, 0, 0,
                   C4("NPST"), rlat, west);
            EXPECT_NEAR(rlat, lat, 0.01);
            EXPECT_NEAR(fold(-west - lon), 0, 0.01);
        }
    }
    nimbo::testing::reset_records();
}

// The point the fault showed at: 19.41 N 124.14 W, stored west-positive.
TEST(WindowPoints, StoredLongitudeIsPositiveWest) {
    FileSpec spec;
    spec.kgds = kCases[0].grid.kgds;
    const std::vector<Point> pts = window_points(spec);
    const Point& p = pts.at(2 * 90 + 23);
    ASSERT_EQ(p.i, 24);
    ASSERT_EQ(p.j, 3);
    EXPECT_NEAR(p.lat, 19.411, 0.01);
    const std::vector<Field> f = fields_with_latlon(spec);
    ASSERT_GE(f.size(), 2u);
    EXPECT_EQ(f[1].param, "ALON");
    EXPECT_NEAR(f[1].formula(p), 124.141, 0.01);
}

} // namespace
