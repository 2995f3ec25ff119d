/*
 * Checks small map navigation routines against the general grid navigation, against tables and
 * against distances worked out on a sphere. The first tests place the pole in grid coordinates,
 * from a polar description or from a grid number; the rest step along great circles and measure
 * them. The routines differ in convention, so their results can't be swapped freely: west is a
 * heading of 270 from GCDISTHEAD but -90 from W3CALCGRTCIRCL, and GCIRCLE's longitudes grow
 * eastward while CLY2LL's grow westward.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "kit/runlog.h"
#include "maps/navaids.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace kgds = nimbo::kgds;

namespace {

class Navaids : public nimbo::testing::NimboTest {};

// Builds a 147 x 110 polar stereographic description. Angles are in thousandths of a degree and
// the spacing is in metres, the same both ways. A south value of 128 puts the projection on the
// south pole, 0 on the north; a scan of 64 runs the rows upward, 0 downward.
nimbo::Kgds polar(int32_t lat1, int32_t lon1, int32_t orient, int32_t dx, int32_t south,
                  int32_t scan) {
    nimbo::Kgds k{};
    k[kgds::kProjection] = 5;
    k[kgds::kNx] = 147;
    k[kgds::kNy] = 110;
    k[kgds::kLat1] = lat1;
    k[kgds::kLon1] = lon1;
    k[kgds::kResolution] = 8;
    kgds::view<kgds::polar>(k)[kgds::polar::kOrientation] = orient;
    kgds::view<kgds::polar>(k)[kgds::polar::kDx] = dx;
    kgds::view<kgds::polar>(k)[kgds::polar::kDy] = dx;
    kgds::view<kgds::polar>(k)[kgds::polar::kPole] = south;
    k[kgds::kScanMode] = scan;
    return k;
}

// The first two cases must agree, since -105000 and 255000 name the same meridian (255 - 360 =
// -105). The third reverses the row order and the fourth uses the south pole.
TEST_F(Navaids, PolePositionOfADescriptionAgreesWithTheNavigation) {
    const auto cases = {
        polar(-268, 220525, 255000, 90755, 0, 64),
        polar(-268, 220525, -105000, 90755, 0, 64),
        polar(-268, 220525, 255000, 90755, 0, 0),
        polar(-30000, 325000, 100000, 100000, 128, 64),
    };
    for (nimbo::Kgds k : cases) {
        float x[2] = {5, 5}, y[2] = {5, 5}, lon[2] = {60, 60}, lat[2] = {90, 90};
        int32_t status = -1;
        GDSWIZ05VLM(k, -1, 2, 9.9e31f, x, y, lon, lat, status);
        EXPECT_EQ(status, 0);
        // The navigation's pole: grid to earth of the origin offsets.
        float px = 0, py = 0, plon = 0, plat = 0;
        int32_t nret = 0;
        // The point goes in as 0, 0; the values read back from px and py after the call are what
        // the pole is compared with.
        GDSWIZ(k, 1, 1, 9.9e31f, {&px, 1}, {&py, 1}, {&plon, 1}, {&plat, 1}, nret);
        EXPECT_NEAR(x[0], px, 1e-3)
            << kgds::view<kgds::polar>(k)[kgds::polar::kOrientation] << " " << k[kgds::kScanMode];
        EXPECT_NEAR(y[0], py, 1e-3)
            << kgds::view<kgds::polar>(k)[kgds::polar::kOrientation] << " " << k[kgds::kScanMode];
        EXPECT_EQ(x[1], 5); // only the first point is written
    }
}

TEST_F(Navaids, FirstPointOnTheOrientationMeridian) {
    // The first point's longitude equals the orientation, so the pole lies straight up its column:
    // x stays 1 and y is above 1, as rows run north from 40 N.
    nimbo::Kgds k = polar(40000, 255000, 255000, 60000, 0, 64);
    float x = 0, y = 0, lon = 0, lat = 0;
    int32_t status = 0;
    GDSWIZ05VLM(k, -1, 1, 0, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, status);
    EXPECT_NEAR(x, 1, 1e-5);
    EXPECT_GT(y, 1);
}

// For a projection other than polar, option -1 zeroes the first x and y, puts 9999 in the later
// ones, and leaves the longitudes and status alone. Option 0 fills the longitudes as well.
TEST_F(Navaids, OtherDescriptionsAreFilled) {
    nimbo::Kgds k{};
    k[kgds::kProjection] = 3;
    std::vector<float> x(3, 1), y(3, 1), lon(3, 1), lat(3, 1);
    int32_t status = 7;
    GDSWIZ05VLM(k, -1, 3, 0, x, y, lon, lat, status);
    EXPECT_EQ(x[0], 0);
    EXPECT_EQ(y[0], 0);
    EXPECT_EQ(x[2], 9999);
    EXPECT_EQ(lon[2], 1);
    EXPECT_EQ(status, 7);
    GDSWIZ05VLM(k, 0, 3, 0, x, y, lon, lat, status);
    EXPECT_EQ(lon[2], 9999);
    EXPECT_EQ(y[2], 9999);
    EXPECT_EQ(x[0], 0);
}

TEST_F(Navaids, StandardGridPoles) {
    const struct {
        int32_t grid;
        float i, j;
    } cases[] = {{5, 27, 49},           {28, 33, 33},
                 {87, 31.91f, 112.53f}, {105, 40.5f, 88.5f},
                 {202, 33, 45},         {217, 188.818f, 241.397f},
                 {240, 401, 1601},      {242, 375.636f, 481.792f}};
    for (const auto& c : cases) {
        float i = 0, j = 0;
        GETPOLE(c.grid, i, j);
        EXPECT_EQ(i, c.i) << c.grid;
        EXPECT_EQ(j, c.j) << c.grid;
    }
    // A grid number without a listed pole leaves both outputs untouched, so callers must preset
    // them.
    float i = -1, j = -2;
    GETPOLE(211, i, j);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(j, -2);
    nimbo::TRCFLG = true;
    GETPOLE(5, i, j);
    EXPECT_TRUE(nimbo::runlog::captured_contains("start getpole"));
    EXPECT_TRUE(nimbo::runlog::captured_contains("end getpole"));
}

// One degree of a great circle of the 6371 km sphere, in metres.
constexpr double kDegreeArc = 6371000.0 * 3.14159265358979 / 180;

TEST_F(Navaids, GreatCircleStepsAndHeadings) {
    struct Step {
        float lat, lon, bearing, distance, lat2, lon2;
    };
    // About 8.993 degrees, as one degree is roughly 111,195 m.
    const double d = 1.0e6 / kDegreeArc; // 1000 km in degrees
    const Step steps[] = {
        {40, 100, 90, 0, 40, 100},                    // no distance
        {0, 0, 90, 1.0e6f, 0, static_cast<float>(d)}, // east: longitude grows
        {0, 0, 270, 1.0e6f, 0, static_cast<float>(-d)},
        {0, 0, 0, 1.0e6f, static_cast<float>(d), 0},
        {0, 0, 90, static_cast<float>(180 * kDegreeArc), 0, 180}, // half way round
    };
    for (const Step& s : steps) {
        float lat = -1, lon = -1;
        GCIRCLE(s.lat, s.lon, s.bearing, s.distance, lat, lon);
        EXPECT_NEAR(lat, s.lat2, 1e-4) << s.bearing << " " << s.distance;
        EXPECT_NEAR(lon, s.lon2, 1e-4) << s.bearing << " " << s.distance;
    }

    struct Leg {
        float lat1, lon1, lat2, lon2, heading, arc; // arc in degrees
    };
    const Leg legs[] = {
        {90, 0, 40, 100, 180, 50}, // from the north pole: south
        {0, 0, 0, 10, 90, 10},     {0, 0, 0, -10, 270, 10},
        {0, 0, 10, 0, 0, 10},      {-90, 0, 0, 0, 0, 90},
    };
    for (const Leg& l : legs) {
        float heading = -1, distance = -1;
        GCDISTHEAD(l.lat1, l.lon1, l.lat2, l.lon2, heading, distance);
        // Bearings are clockwise from north. At the 90-degree leg the distance is about 15,011,000
        // m, where neighbouring floats are 1 m apart, so the tolerance can't be tighter.
        EXPECT_NEAR(heading, l.heading, 1e-3) << l.lat1 << " " << l.lon2;
        // The distance is one and a half times the arc.
        EXPECT_NEAR(distance, 1.5 * l.arc * kDegreeArc, 1) << l.lat1 << " " << l.lon2;
    }
    // Out and back along one circle.
    float lat = 0, lon = 0, heading = 0, distance = 0;
    GCIRCLE(40, -100, 60, 2.0e6f, lat, lon);
    GCDISTHEAD(40, -100, lat, lon, heading, distance);
    EXPECT_NEAR(heading, 60, 1e-3);
    // The 2,000 km step reads back as 3,000 km because of the factor of 1.5.
    EXPECT_NEAR(distance, 3.0e6, 2);
}

// Coincident and antipodal points have no single direction and give 0. From 170 to -170 the short
// way is 20 degrees east, not 340 west.
TEST_F(Navaids, DirectionAndDistanceOnTheOlderSphere) {
    constexpr double kArc = 6371200.0 * 3.14159265358979 / 180;
    const struct {
        float lat1, lon1, lat2, lon2, direction;
        double distance;
    } cases[] = {
        {0, 0, 0, 10, 90, 10 * kArc},
        {0, 10, 0, 0, -90, 10 * kArc},
        {0, 0, 10, 0, 0, 10 * kArc},
        {0, 170, 0, -170, 90, 20 * kArc},               // across the date line
        {40, 100, 40, 100, 0, 0},                       // coincident
        {0, 0, 0, 180, 0, 180 * kArc},                  // antipodal
        {90, 0, 40, 0, 180, 50 * kArc},                 // from the pole
        {0, 0, 1e-6f, 1e-6f, 45, 1.41421356e-6 * kArc}, // flat earth
    };
    for (const auto& c : cases) {
        float direction = -1, distance = -1;
        W3CALCGRTCIRCL(c.lat1, c.lon1, c.lat2, c.lon2, direction, distance);
        EXPECT_NEAR(direction, c.direction, 1e-2) << c.lat1 << " " << c.lon1;
        // The relative part suits long arcs; the extra millimetre keeps the bound above zero for
        // coincident points.
        EXPECT_NEAR(distance, c.distance, 1e-3 * c.distance + 1e-3) << c.lat1 << " " << c.lon1;
    }
}

// The angle turns clockwise from east: 0 is east, 90 south, 180 west, 270 north. Going east lowers
// the longitude, hence -d at 0.
TEST_F(Navaids, PointAtADirectionFromEast) {
    const float d = static_cast<float>(1.0e6 / kDegreeArc);
    const struct {
        float alpha, lat2, lon2; // longitudes positive west
    } cases[] = {{0, 0, -d}, {180, 0, d}, {270, d, 0}, {90, -d, 0}};
    for (const auto& c : cases) {
        float lat = -1, lon = -1;
        CLY2LL(c.alpha, 1.0e6f, 0, 0, lat, lon);
        EXPECT_NEAR(lat, c.lat2, 1e-4) << c.alpha;
        EXPECT_NEAR(lon, c.lon2, 1e-4) << c.alpha;
    }
}

} // namespace
