#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/nav_tables.h"
#include "kit/runlog.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace kgds = nimbo::kgds;

namespace gdswiz_test {

using nimbo::KGDBLK;
using nimbo::Kgds;
using nimbo::testing::lon_diff;
using nimbo::testing::make_kgds;
using nimbo::testing::read_nav_table;
using namespace nimbo::testing::grids;

namespace {

constexpr float kFill = 9.9e31f;

// One point through GDSWIZ.
struct Point {
    float x = 0, y = 0, lon = 0, lat = 0;
    int32_t nret = -1;
};

Point convert(Kgds kgds, int32_t iopt, Point p) {
    GDSWIZ(kgds, iopt, 1, kFill, {&p.x, 1}, {&p.y, 1}, {&p.lon, 1}, {&p.lat, 1}, p.nret);
    return p;
}

class Gdswiz : public nimbo::testing::NimboTest {};

// How a projection's grid coordinates and longitudes relate to a reference
// table: grid coordinates are the table's minus an offset (the pole, or the
// first point of a latitude/longitude grid), longitudes come back west-
// positive for Lambert and the WAFS-style latitude/longitude grids.
struct RefCase {
    const char* file;
    Kgds kgds;
    bool custom_grid;
    bool pole_offsets;
    float offset;
    bool west_out;
};

TEST_F(Gdswiz, MatchesIndependentReferenceTables) {
    const RefCase cases[] = {
        {"nav_lambert.txt", kLambert, false, false, 0, true},
        {"nav_lambert_south.txt", kLambertSouth, false, false, 0, true},
        {"nav_polar_sphere.txt", kPolar, true, false, 0, false},
        {"nav_polar_sphere.txt", kPolar, false, true, 0, false},
        {"nav_polar_south.txt", kPolarSouth, true, false, 0, false},
        {"nav_polar_ellipsoid.txt", kPolarEllipsoid, false, false, 0, false},
        {"nav_mercator.txt", kMercator, false, false, 0, false},
        {"nav_latlon.txt", kLatLon0, false, false, 1, false},
        {"nav_latlon.txt", kLatLon1, false, false, 1, true},
        {"nav_latlon.txt", kLatLon2, false, false, 1, true},
    };
    for (const RefCase& c : cases) {
        const auto table = read_nav_table(c.file);
        ASSERT_FALSE(table.rows.empty()) << c.file;
        KGDBLK.CGRFLG = c.custom_grid;
        const float oi = c.pole_offsets ? table.pole_i : c.offset;
        const float oj = c.pole_offsets ? table.pole_j : c.offset;
        for (const auto& r : table.rows) {
            SCOPED_TRACE(testing::Message()
                         << c.file << " word100=" << c.kgds[kgds::kSubKind]
                         << " CGRFLG=" << c.custom_grid << " at " << r.i << "," << r.j);
            const Point e = convert(c.kgds, 1, {r.i - oi, r.j - oj});
            EXPECT_EQ(e.nret, 1);
            EXPECT_NEAR(e.lat, r.lat, 2e-4);
            EXPECT_NEAR(lon_diff(e.lon, c.west_out ? -r.lon : r.lon), 0, 6e-4);
            const Point g = convert(c.kgds, -1, {0, 0, r.lon, r.lat});
            EXPECT_EQ(g.nret, 1);
            EXPECT_NEAR(g.x, r.i - oi, 1e-3);
            EXPECT_NEAR(g.y, r.j - oj, 1e-3);
        }
    }
}

// Grid to earth over a whole grid (direction 0), then back to the grid.
TEST_F(Gdswiz, RoundTripsEveryGridPoint) {
    struct Case {
        Kgds kgds;
        bool custom_grid;
        bool negate_lon; // the projection hands west-positive longitudes back
    } cases[] = {
        {kLambert, false, true},   {kLambertSouth, false, true}, {kPolar, false, false},
        {kPolar, true, false},     {kPolarSouth, true, false},   {kPolarEllipsoid, false, false},
        {kMercator, false, false}, {kLatLon0, false, false},     {kLatLon1, false, true},
        {kLatLon2, false, true},   {kGaussian, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "projection " << c.kgds[kgds::kProjection] << " word100="
                                        << c.kgds[kgds::kSubKind] << " CGRFLG=" << c.custom_grid);
        KGDBLK.CGRFLG = c.custom_grid;
        const int32_t im = c.kgds[kgds::kNx], jm = c.kgds[kgds::kNy], n = im * jm;
        std::vector<float> x(n), y(n), lon(n), lat(n);
        Kgds k = c.kgds;
        int32_t nret = 0;
        GDSWIZ(k, 0, n, kFill, x, y, lon, lat, nret);
        ASSERT_EQ(nret, n);
        for (float& v : lon)
            if (c.negate_lon) v = -v;
        k = c.kgds;
        GDSWIZ(k, -1, n, kFill, x, y, lon, lat, nret);
        ASSERT_EQ(nret, n);
        float worst = 0;
        for (int32_t p = 0; p < n; ++p) {
            worst = std::max(worst, std::fabs(x[p] - static_cast<float>(p % im + 1)));
            worst = std::max(worst, std::fabs(y[p] - static_cast<float>(p / im + 1)));
        }
        EXPECT_LT(worst, 1e-3);
    }
}

TEST_F(Gdswiz, ListingFillsEntriesBeyondTheGridAndConvertsTheWholeCount) {
    Kgds k = make_kgds({3, 3, 2, 12190, 226541, 8, 265000, 81271, 0, 0, 64, 25000, 25000});
    std::vector<float> x(9, -1), y(9, -1), lon(9), lat(9);
    int32_t nret = -1;
    GDSWIZ(k, 0, 9, kFill, x, y, lon, lat, nret);
    EXPECT_EQ(nret, 6);
    EXPECT_EQ(x[4], 2);
    EXPECT_EQ(y[4], 2);
    for (int p = 6; p < 9; ++p) {
        EXPECT_EQ(x[p], kFill);
        EXPECT_EQ(lat[p], kFill);
        EXPECT_EQ(lon[p], kFill);
    }
    // Scanning consecutive along j lists the columns first.
    k[kgds::kScanMode] = 64 + 32;
    GDSWIZ(k, 0, 6, kFill, x, y, lon, lat, nret);
    EXPECT_EQ(x[1], 1);
    EXPECT_EQ(y[1], 2);
    EXPECT_EQ(x[2], 2);
    // Arrays shorter than the grid bound the listing instead of overrunning.
    std::vector<float> sx(4), sy(4), slon(4), slat(4);
    GDSWIZ(k, 0, 4, kFill, sx, sy, slon, slat, nret);
    EXPECT_EQ(nret, 4);
}

TEST_F(Gdswiz, UnhandledProjectionsFillAndLeaveTheCountAlone) {
    Kgds k = make_kgds({2, 10, 10});
    Point p{1, 2, 3, 4};
    p.nret = 77;
    const Point e = convert(k, 1, p);
    EXPECT_EQ(e.nret, 77);
    EXPECT_EQ(e.lon, kFill);
    EXPECT_EQ(e.lat, kFill);
    EXPECT_EQ(e.x, 1);
    const Point g = convert(k, -1, p);
    EXPECT_EQ(g.x, kFill);
    EXPECT_EQ(g.lat, 4);
    const Point all = convert(k, 0, p);
    EXPECT_EQ(all.x, kFill);
    EXPECT_EQ(all.lat, kFill);
    // A direction other than 0, +1, -1 converts nothing.
    EXPECT_EQ(convert(kLambert, 2, {1, 1}).nret, 0);
    EXPECT_EQ(convert(kPolar, 7, {1, 1}).nret, 0);
}

TEST_F(Gdswiz, TraceLinesFollowTheSwitch) {
    convert(kLambert, 1, {1, 1});
    EXPECT_FALSE(nimbo::runlog::captured_contains("GDSWIZ start"));
    nimbo::TRCFLG = true;
    convert(kLambert, 1, {1, 1});
    convert(kMercator, 1, {1, 1});
    convert(kGaussian, 1, {1, 1});
    for (const char* l : {"GDSWIZ start", "GDSWIZ end", "GDSWIZ03 start", "GDSWIZ03 end",
                          "GDSWIZ01 start", "GDSWIZ04 end"})
        EXPECT_TRUE(nimbo::runlog::captured_contains(l)) << l;
}

TEST_F(Gdswiz, PolarSphereWorksFromThePoleWithoutACustomGrid) {
    const auto table = read_nav_table("nav_polar_sphere.txt");
    // Earth to grid of the pole is the origin.
    const Point g = convert(kPolar, -1, {0, 0, 0, 90});
    EXPECT_NEAR(g.x, 0, 1e-4);
    EXPECT_NEAR(g.y, 0, 1e-4);
    // Grid to earth of the origin is the pole, and the caller's arrays are
    // left holding the absolute pole position.
    const Point e = convert(kPolar, 1, {0, 0});
    EXPECT_EQ(e.lat, 90);
    EXPECT_EQ(e.lon, 0);
    EXPECT_NEAR(e.x, table.pole_i, 1e-3);
    EXPECT_NEAR(e.y, table.pole_j, 1e-3);
    // Listing the grid leaves (i + px, j + py) in the arrays.
    Kgds k = kPolar;
    std::vector<float> x(147 * 110), y(x.size()), lon(x.size()), lat(x.size());
    int32_t nret = 0;
    GDSWIZ(k, 0, static_cast<int32_t>(x.size()), kFill, x, y, lon, lat, nret);
    EXPECT_NEAR(x[0], 1 + table.pole_i, 1e-3);
    EXPECT_NEAR(y[147], 2 + table.pole_j, 1e-3);
    // A section converting its end points doubles the coordinates.
    KGDBLK.CGRFLG = true;
    nimbo::MSCBLK.CTCALC = true;
    const Point d = convert(kPolar, 1, {table.rows[1].i / 2, table.rows[1].j / 2});
    EXPECT_NEAR(d.lat, table.rows[1].lat, 2e-4);
    EXPECT_NEAR(d.x, table.rows[1].i, 1e-4);
}

TEST_F(Gdswiz, PolarEllipsoidEdges) {
    const auto table = read_nav_table("nav_polar_ellipsoid.txt");
    const float px = table.pole_i, py = table.pole_j;
    // On the pole's row the longitude is the orientation plus or minus 90.
    EXPECT_NEAR(convert(kPolarEllipsoid, 1, {px + 10, py}).lon, 255 + 90, 1e-3);
    EXPECT_NEAR(convert(kPolarEllipsoid, 1, {px - 10, py}).lon, 255 - 90, 1e-3);
    // Within one row of the grid is accepted, beyond it is not.
    EXPECT_EQ(convert(kPolarEllipsoid, 1, {50, 111}).nret, 1);
    const Point out = convert(kPolarEllipsoid, 1, {50, 111.5f});
    EXPECT_EQ(out.nret, 0);
    EXPECT_EQ(out.lat, kFill);
    EXPECT_EQ(out.lon, kFill);
    EXPECT_EQ(convert(kPolarEllipsoid, -1, {0, 0, 0, -90}).x, kFill);
}

TEST_F(Gdswiz, PoleAtOriginFlagIsClearedByTheDispatcherOnly) {
    KGDBLK.CGRFLG = true;
    KGDBLK.pole_at_origin = true;
    Kgds k = kPolar;
    float x = 0, y = 0, lon = 0, lat = 90;
    int32_t nret = 0;
    GDSWIZ05(k, -1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret, 0, {}, {});
    EXPECT_NEAR(x, 0, 1e-4); // the pole sits at the origin
    EXPECT_TRUE(KGDBLK.pole_at_origin);
    const Point g = convert(kPolar, -1, {0, 0, 0, 90});
    EXPECT_FALSE(KGDBLK.pole_at_origin);
    const auto table = read_nav_table("nav_polar_sphere.txt");
    EXPECT_NEAR(g.x, table.pole_i, 1e-3);
}

TEST_F(Gdswiz, LatLonGridsWorkInOffsetsFromTheFirstPoint) {
    // WAFSFLG 0: the first point is (0, 0) both ways.
    const Point g = convert(kLatLon0, -1, {0, 0, -130, 20});
    EXPECT_FLOAT_EQ(g.x, 0);
    EXPECT_FLOAT_EQ(g.y, 0);
    EXPECT_EQ(KGDBLK.WAFSFLG, 0);
    const Point e = convert(kLatLon0, 1, {0, 0});
    EXPECT_FLOAT_EQ(e.lat, 20);
    EXPECT_FLOAT_EQ(e.lon, -130);
    // Within the first column, and west of a small grid, the offset keeps its
    // place instead of moving a circle away.
    EXPECT_NEAR(convert(kLatLon0, -1, {0, 0, -129.5f, 20}).x, 0.5f, 1e-3);
    EXPECT_NEAR(convert(kLatLon0, -1, {0, 0, -135, 20}).x, -5, 1e-3);
    // A global grid of fewer than 100 columns has no west of it: every
    // longitude lies at its offset east of the first column (5 degrees from
    // 0 E, 4 degrees from 2 E).
    for (const Kgds& coarse :
         {make_kgds({0, 72, 37, 90000, 0, 128, -90000, 355000, 5000, 5000, 64}),
          make_kgds({0, 90, 45, 88000, 2000, 128, -88000, 358000, 4000, 4000, 64})}) {
        const float first = static_cast<float>(coarse[kgds::kLon1]) * 0.001f;
        const float step =
            static_cast<float>(kgds::view<kgds::latlon>(coarse)[kgds::latlon::kDlon]) * 0.001f;
        for (float east = 0; east < 360; east += 15) {
            const float offset = std::fmod(east - first + 360, 360.0f) / step;
            EXPECT_NEAR(convert(coarse, -1, {0, 0, east > 180 ? east - 360 : east, 0}).x, offset,
                        1e-3)
                << coarse[kgds::kNx] << " columns, " << east << " E";
        }
    }
    // Word 100 selects the west-positive kinds and is recorded in WAFSFLG.
    convert(kLatLon2, 1, {0, 0});
    EXPECT_EQ(KGDBLK.WAFSFLG, 2);
    // A 144x73 grid from longitude 0 and any grid of an "ECM" model stay 0.
    Kgds global = make_kgds({0, 144, 73, 90000, 0, 128, -90000, 357500, 2500, 2500, 0}, 1);
    convert(global, 1, {0, 0});
    EXPECT_EQ(KGDBLK.WAFSFLG, 0);
    nimbo::GRDHDR.IMODEL = "ECMW";
    convert(kLatLon1, 1, {0, 0});
    EXPECT_EQ(KGDBLK.WAFSFLG, 0);
    // The caller's word 11 is zeroed.
    Kgds k = kLatLon0;
    Point p;
    GDSWIZ(k, 1, 1, kFill, {&p.x, 1}, {&p.y, 1}, {&p.lon, 1}, {&p.lat, 1}, p.nret);
    EXPECT_EQ(k[kgds::kScanMode], 0);
}

TEST_F(Gdswiz, LatLonIncrementsCutToThousandthsKeepTheLastPointInPlace) {
    // 614 x 428 points from 12.19 N 133.459 W to 57.328 N 49.42 W: increments
    // of 0.10571 and 0.137095 degrees, stored cut to 105 and 137 thousandths.
    const Kgds fine = make_kgds({0, 614, 428, 57328, 226541, 128, 12190, 310580, 105, 137, 64});
    const Point last = convert(fine, 1, {613, 427});
    EXPECT_NEAR(last.lat, 57.328, 1e-3);
    EXPECT_NEAR(lon_diff(last.lon, -49.42f), 0, 1e-3);
    EXPECT_NEAR(convert(fine, -1, {0, 0, -49.42f, 57.328f}).y, 427, 1e-2);
    // Increments the corners do not confirm (a circle of 361 points with the
    // first longitude repeated) stay as stored.
    const Kgds circle = make_kgds({0, 361, 181, 90000, 0, 128, -90000, 359000, 1000, 1000, 64});
    EXPECT_NEAR(convert(circle, 1, {359, 0}).lon, -1, 1e-3);
}

TEST_F(Gdswiz, NavigationDebugSwitch) {
    KGDBLK.nav_debug = true;
    convert(kLatLon0, -1, {0, 0, -135, 20});
    for (const char* l : {"GDSWIZ00 KGDS = ", "GDSWIZ00: RLON1/2,DLON = ",
                          "GDSWIZ00: LAT/LON IN = ", "GDSWIZ00: FMAX TEST", "GDSWIZ00: Y/X OUT = "})
        EXPECT_TRUE(nimbo::runlog::captured_contains(l)) << l;
    // The Lambert navigation clears the switch and marks the first point.
    Kgds k = kLambert;
    std::vector<float> x = {1, 2}, y = {1, 1}, lon(2), lat(2);
    int32_t nret = 0;
    GDSWIZ(k, 1, 2, kFill, x, y, lon, lat, nret);
    EXPECT_FALSE(KGDBLK.nav_debug);
    EXPECT_FALSE(KGDBLK.first_point); // set for the first, cleared for the next
    GDSWIZ(k, 1, 1, kFill, x, y, lon, lat, nret);
    EXPECT_TRUE(KGDBLK.first_point);
}

TEST_F(Gdswiz, LatLonSectionEndPointsAreOneBasedAndThinned) {
    nimbo::MSCBLK.CTCALC = true;
    nimbo::SUBWIN.ISBSKP = 2;
    const Point g = convert(kLatLon0, -1, {0, 0, -120, 30});
    EXPECT_NEAR(g.x, 5.5f, 1e-3);
    EXPECT_NEAR(g.y, 5.5f, 1e-3);
}

TEST_F(Gdswiz, LambertSignConventions) {
    // Both the output-grid word and the Lambert-pair flag: the negations
    // cancel and the west-positive longitude comes through.
    const Point plain = convert(kLambert, 1, {1, 1});
    EXPECT_NEAR(plain.lon, 133.459f, 1e-3);
    nimbo::MSCBLK.grib_word = true;
    EXPECT_NEAR(convert(kLambert, 1, {1, 1}).lon, -133.459f, 1e-3);
    nimbo::LAMBPR = true;
    EXPECT_NEAR(convert(kLambert, 1, {1, 1}).lon, 133.459f, 1e-3);
    // A point off the grid keeps the fill value whatever the sign words say.
    nimbo::LAMBPR = false;
    const Point off = convert(kLambert, 1, {-5, 1});
    EXPECT_EQ(off.lon, kFill);
    EXPECT_EQ(off.lat, kFill);
    // Earth to grid writes the west longitude back.
    nimbo::MSCBLK.grib_word = false;
    const Point g = convert(kLambert, -1, {0, 0, -133.459f, 12.19f});
    EXPECT_NEAR(g.lon, 133.459f, 1e-3);
    EXPECT_NEAR(g.x, 1, 1e-3);
}

TEST_F(Gdswiz, RotationTermsFollowTheVectorFlag) {
    Kgds k = kLambert;
    float x = 40, y = 30, lon = 0, lat = 0, c = 0, s = 0;
    int32_t nret = 0;
    GDSWIZ(k, 1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret, 1, {&c, 1}, {&s, 1});
    // On the orientation meridian the grid axes point east and north.
    const Point onv = convert(kLambert, -1, {0, 0, -95, 40});
    x = onv.x;
    y = onv.y;
    GDSWIZ(k, 1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret, 1, {&c, 1}, {&s, 1});
    EXPECT_NEAR(c, 1, 1e-4);
    EXPECT_NEAR(s, 0, 1e-4);
    // West of it the grid is turned: sin of n * (lon - orientation).
    x = 1;
    y = 1;
    GDSWIZ(k, 1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret, 1, {&c, 1}, {&s, 1});
    EXPECT_NEAR(s, std::sin(std::sin(25 / 57.295776f) * (-133.459f + 95) / 57.295776f), 1e-4);
    // Earth-relative components: 1 and 0.
    k[kgds::kResolution] = 0;
    GDSWIZ(k, 1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret, 1, {&c, 1}, {&s, 1});
    EXPECT_EQ(c, 1);
    EXPECT_EQ(s, 0);
    // Polar stereographic: the angle from the orientation meridian.
    k = kPolar;
    KGDBLK.CGRFLG = true;
    const Point p = convert(kPolar, -1, {0, 0, -105 + 30, 60});
    x = p.x;
    y = p.y;
    GDSWIZ(k, 1, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret, 1, {&c, 1}, {&s, 1});
    EXPECT_NEAR(c, std::cos(30 / 57.295776f), 1e-4);
    EXPECT_NEAR(s, std::sin(30 / 57.295776f), 1e-4);
}

TEST_F(Gdswiz, MercatorAcceptsTheWrapColumnOfAGlobalGrid) {
    EXPECT_EQ(convert(kMercator, 1, {73.5f, 5}).nret, 1);
    const Kgds regional = make_kgds({1, 60, 23, -48090, 0, 0, 0, 295000, 22500, 0, 64, 0, 400000});
    EXPECT_EQ(convert(regional, 1, {61, 5}).nret, 1);
    EXPECT_EQ(convert(regional, 1, {61.5f, 5}).nret, 0);
    EXPECT_EQ(convert(kMercator, -1, {0, 0, 10, 90}).x, kFill);
}

TEST_F(Gdswiz, WrapIndexCrossesTheDateLineAndThePoles) {
    const Kgds global = make_kgds({0, 144, 73, 90000, 0, 128, -90000, 357500, 2500, 2500, 0});
    nimbo::WrapRecord w{};
    IJKGDS0(global, w);
    EXPECT_EQ(w[2], 144); // points in a circle
    EXPECT_EQ(w[3], 2);
    EXPECT_EQ(w[4], 146);
    struct {
        int32_t i, j, index;
    } cases[] = {
        {1, 1, 1},
        {144, 73, 144 * 73},
        {145, 1, 1},            // east of the last column: the first
        {0, 2, 144 + 144},      // west of the first column: the last
        {1, 0, 1 + 72 + 144},   // over the north pole: row 2, half a circle on
        {80, 0, 8 + 144},       // ... wrapping past the date line
        {1, 74, 73 + 71 * 144}, // over the south pole: row 72
        {-200, 5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IJKGDS1(c.i, c.j, w), c.index) << c.i << "," << c.j;
    }
    // A regional grid does not wrap.
    IJKGDS0(kLatLon0, w);
    EXPECT_EQ(w[2], 0);
    EXPECT_EQ(IJKGDS1(0, 1, w), 0);
    EXPECT_EQ(IJKGDS1(41, 31, w), 41 * 31);
    // Consecutive along j.
    Kgds k = kLatLon0;
    k[kgds::kScanMode] = 32;
    IJKGDS0(k, w);
    EXPECT_EQ(IJKGDS1(2, 1, w), 32);
    // A global Gaussian grid reflects across both poles.
    IJKGDS0(kGaussian, w);
    EXPECT_EQ(w[3], 1);
    EXPECT_EQ(w[4], 2 * 94 + 1);
    EXPECT_EQ(IJKGDS1(1, 0, w), 97);
}

TEST_F(Gdswiz, StaggeredIndexes) {
    Kgds k = make_kgds({203, 5, 9, 0, 0, 0, 0, 0, 0, 0, 0});
    nimbo::WrapRecord w{};
    IJKGDS0(k, w);
    EXPECT_EQ(w[5], 3);
    // s = 5: point (5, 1) is p = 1, q = 1 -> (1 + 1) / 2 = 1.
    EXPECT_EQ(IJKGDS1(5, 1, w), 1);
    EXPECT_EQ(IJKGDS1(1, 1, w), 0);
    k = make_kgds({201, 0, 0, 0, 0, 0, 5, 9, 0, 0, 0});
    IJKGDS0(k, w);
    EXPECT_EQ(w[0], 5);
    EXPECT_EQ(w[5], 2);
    EXPECT_EQ(IJKGDS1(5, 1, w), 1);
}

} // namespace

} // namespace gdswiz_test
