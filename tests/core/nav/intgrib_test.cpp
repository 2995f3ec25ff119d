#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/nav/gdswiz.h"
#include "core/nav/intgrib.h"
#include "core/nav/kgds_words.h"
#include "gridfile/records.h"
#include "support/fixtures.h"

namespace kgds = nimbo::kgds;

namespace intgrib_test {

using nimbo::Kgds;

namespace {

constexpr float kFill = 9.9E31f;

class Intgrib : public nimbo::testing::NimboTest {
  protected:
    Intgrib() { nimbo::intgrib_clear_cache(); }
    ~Intgrib() override { nimbo::intgrib_clear_cache(); }
};

// A latitude/longitude grid: point (i, j) lies at longitude lon0 + i*d and
// latitude lat0 + j*dlat (the navigation counts from one step before the
// corner words), longitudes east, degrees.
Kgds latlon(int32_t im, int32_t jm, float lon0, float lat0, float d, float dlat = 0) {
    if (dlat == 0) dlat = d;
    Kgds k{};
    const auto milli = [](float v) { return static_cast<int32_t>(std::lround(v * 1000)); };
    k[kgds::kProjection] = 0;
    k[kgds::kNx] = im;
    k[kgds::kNy] = jm;
    k[kgds::kLat1] = milli(lat0 + (jm - 1) * dlat);
    k[kgds::kLon1] = milli(lon0);
    kgds::view<kgds::latlon>(k)[kgds::latlon::kLat2] = milli(lat0);
    kgds::view<kgds::latlon>(k)[kgds::latlon::kLon2] = milli(lon0 + (im - 1) * d);
    kgds::view<kgds::latlon>(k)[kgds::latlon::kDlat] = milli(dlat);
    kgds::view<kgds::latlon>(k)[kgds::latlon::kDlon] = milli(d);
    return k;
}

// A Lambert conformal grid tangent at 40N, oriented at 100W, vector
// components relative to the grid.
Kgds lambert(int32_t nx, int32_t ny, int32_t lat1, int32_t lon1, int32_t dx) {
    Kgds k{};
    k[kgds::kProjection] = 3;
    k[kgds::kNx] = nx;
    k[kgds::kNy] = ny;
    k[kgds::kLat1] = lat1;
    k[kgds::kLon1] = lon1;
    k[kgds::kResolution] = 8;
    kgds::view<kgds::lambert>(k)[kgds::lambert::kOrientation] = -100000;
    kgds::view<kgds::lambert>(k)[kgds::lambert::kDx] = dx;
    kgds::view<kgds::lambert>(k)[kgds::lambert::kLatin1] = 40000;
    kgds::view<kgds::lambert>(k)[kgds::lambert::kLatin2] = 40000;
    return k;
}

int32_t points(const Kgds& k) {
    return k[kgds::kNx] * k[kgds::kNy];
}

// Latitudes and longitudes (east) of every point of a grid.
struct Positions {
    std::vector<float> lat, lon;
};
Positions positions(Kgds k, bool output_grid) {
    const auto n = static_cast<std::size_t>(points(k));
    std::vector<float> x(n), y(n);
    Positions p{std::vector<float>(n), std::vector<float>(n)};
    nimbo::MSCBLK.grib_word = output_grid && k[kgds::kProjection] == 3;
    int32_t nret = 0;
    GDSWIZ(k, 0, static_cast<int32_t>(n), kFill, x, y, p.lon, p.lat, nret);
    nimbo::MSCBLK.grib_word = false;
    return p;
}

// A scalar interpolation with a full bitmap.
struct Result {
    std::vector<float> u, v;
    std::vector<uint8_t> bitmap;
    int32_t ibo = -7, no = 0;
    nimbo::InterpolationStatus iret = nimbo::InterpolationStatus::from_number(-7);
};
Result run(int32_t iv, int32_t ip, int32_t coverage, const Kgds& in, const std::vector<float>& u,
           const std::vector<float>& v, const Kgds& out, std::vector<uint8_t> bitmap = {}) {
    const int32_t mi = points(in), mo = points(out);
    if (bitmap.empty()) bitmap.assign(static_cast<std::size_t>(mi), 1);
    int32_t opts[20] = {coverage};
    Result r;
    r.u.assign(static_cast<std::size_t>(mo), -1.0f);
    r.v.assign(static_cast<std::size_t>(mo), -1.0f);
    r.bitmap.assign(static_cast<std::size_t>(mo), 7);
    INTGRIB(iv, ip, opts, in, mi, 1, bitmap, u, v, out, mo, r.no, r.ibo, r.bitmap, r.u, r.v,
            r.iret);
    return r;
}

TEST_F(Intgrib, IdenticalGridsCopyForAnyMethodButFour) {
    const Kgds g = latlon(4, 3, 0, 0, 1);
    const std::vector<float> u = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<float> v(12, 5.0f);
    for (int32_t ip : {0, 2}) {
        const Result r = run(1, ip, 0, g, u, v, g);
        EXPECT_EQ(r.iret, nimbo::kSameGridCopied) << ip;
        EXPECT_EQ(r.u, u);
        EXPECT_EQ(r.v, v);
        EXPECT_EQ(r.ibo, 1);
    }
    // Method 4 never takes the copy, and no method but bilinear exists.
    const Result r = run(0, 4, 0, g, u, v, g);
    EXPECT_EQ(r.iret, nimbo::kNoInterpolationMethod);
    EXPECT_EQ(r.u, std::vector<float>(12, -1.0f));
}

TEST_F(Intgrib, GridWithoutPointsAndMismatchedLengths) {
    const Kgds in = latlon(10, 10, 0, 0, 1);
    const Kgds out = latlon(5, 5, 0.5f, 0.5f, 1);
    Kgds empty = out;
    empty[kgds::kNx] = 0;
    int32_t opts[20] = {};
    const std::vector<float> u(100, 1.0f);
    const std::vector<uint8_t> li(100, 1);
    struct Case {
        const Kgds& out;
        int32_t mi;
        nimbo::InterpolationStatus iret;
    };
    // No output points: 101. A length that is not the grid's point count
    // interpolates nothing and leaves the status as it was.
    for (const Case& c : {Case{empty, 100, nimbo::kGridWithoutPoints},
                          Case{out, 99, nimbo::InterpolationStatus::from_number(77)}}) {
        std::vector<uint8_t> lo(25, 0);
        std::vector<float> uo(25, -1.0f), vo(25, -1.0f);
        int32_t no = 0, ibo = 0;
        nimbo::InterpolationStatus iret = nimbo::InterpolationStatus::from_number(77);
        INTGRIB(0, 0, opts, in, c.mi, 1, li, u, u, c.out, 25, no, ibo, lo, uo, vo, iret);
        EXPECT_EQ(iret, c.iret);
        EXPECT_EQ(uo, std::vector<float>(25, -1.0f));
    }
}

// Output point (1, 1) lies in the middle of the input cell of points 1, 2,
// 11 and 12; `missing` of them are off the bitmap.
TEST_F(Intgrib, CoverageAndMissingInput) {
    const Kgds in = latlon(10, 10, 0, 0, 1);
    const Kgds out = latlon(5, 5, 0.5f, 0.5f, 1);
    std::vector<float> u(100);
    for (std::size_t k = 0; k < u.size(); ++k)
        u[k] = static_cast<float>(k + 1);
    const std::vector<float> calm(100, 0.0f);
    const std::size_t corner[4] = {0, 1, 10, 11};
    struct Case {
        int32_t coverage, missing;
        bool valid;
        nimbo::InterpolationStatus iret;
    };
    const Case cases[] = {
        {0, 2, true, nimbo::kNoFailure},
        {-1, 2, true, nimbo::kNoFailure},
        {50, 2, true, nimbo::kNoFailure},
        {0, 3, false, nimbo::kNoFailure},
        {100, 0, true, nimbo::kNoFailure},
        {100, 1, false, nimbo::kNoFailure},
        {101, 0, false, nimbo::kBadCoverageOption},
        {-2, 0, true, nimbo::kBadCoverageOption},
    };
    for (const Case& c : cases) {
        for (int32_t iv : {0, 1}) {
            SCOPED_TRACE(testing::Message()
                         << "coverage " << c.coverage << " missing " << c.missing << " iv " << iv);
            std::vector<uint8_t> bitmap(100, 1);
            for (int32_t m = 0; m < c.missing; ++m)
                bitmap[corner[m]] = 0;
            const Result r = run(iv, 0, c.coverage, in, u, iv == 1 ? calm : u, out, bitmap);
            EXPECT_EQ(r.iret, c.iret);
            EXPECT_EQ(r.bitmap[0] != 0, c.valid);
            if (!c.valid) {
                EXPECT_EQ(r.u[0], kFill);
                EXPECT_EQ(r.ibo, 1);
                continue;
            }
            // The valid corners only, equally weighted.
            float sum = 0;
            for (int32_t m = c.missing; m < 4; ++m)
                sum += u[corner[m]];
            EXPECT_NEAR(r.u[0], sum / static_cast<float>(4 - c.missing), 1e-4) << "u";
        }
    }
}

TEST_F(Intgrib, ScalarSkipsMinus9999Values) {
    const Kgds in = latlon(10, 10, 0, 0, 1);
    const Kgds out = latlon(5, 5, 0.5f, 0.5f, 1);
    std::vector<float> u(100, 4.0f);
    u[0] = -9999.0f;
    u[1] = -12000.0f;
    u[22] = 17.0f; // point (3, 3)
    const Result r = run(0, 0, 0, in, u, u, out);
    EXPECT_EQ(r.iret, nimbo::kNoFailure);
    EXPECT_FLOAT_EQ(r.u[0], 4.0f);
    // On an input grid point the point's own value comes back.
    const Result same_points = run(0, 0, 0, in, u, u, latlon(5, 5, 2, 2, 1));
    EXPECT_FLOAT_EQ(same_points.u[0], 17.0f);
}

// A field linear in latitude and longitude comes through exactly; the cache
// keeps each pair of grids apart.
TEST_F(Intgrib, LinearFieldToLambertIsExact) {
    const Kgds in = latlon(361, 241, -140, 10, 0.25f);
    const Positions pin = positions(in, false);
    std::vector<float> f(pin.lat.size());
    for (std::size_t k = 0; k < f.size(); ++k)
        f[k] = 2 * pin.lon[k] + 3 * pin.lat[k];
    const Kgds outs[] = {lambert(50, 40, 20000, -120000, 60000),
                         lambert(30, 30, 30000, -110000, 40000)};
    for (int pass = 0; pass < 2; ++pass)
        for (const Kgds& out : outs) {
            const Result r = run(0, 0, 0, in, f, f, out);
            ASSERT_EQ(r.iret, nimbo::kNoFailure);
            const Positions po = positions(out, true);
            for (std::size_t k = 0; k < r.u.size(); ++k)
                ASSERT_NEAR(r.u[k], 2 * po.lon[k] + 3 * po.lat[k], 2e-3) << k;
        }
}

// Grid-relative components of a westerly on the cone: east is turned by
// a = n (lon - lon0) from the grid's x axis (n = sin 40), so east of the
// orientation a westerly blows up the grid, west of it down.
TEST_F(Intgrib, WesterlyTurnsWithTheCone) {
    const Kgds ll = latlon(361, 241, -140, 10, 0.25f);
    const auto mi = static_cast<std::size_t>(points(ll));
    const Kgds lam = lambert(50, 40, 20000, -120000, 60000);
    const double n = std::sin(40.0 * M_PI / 180);
    const auto angle = [n](float lon) { return n * (lon + 100.0) * M_PI / 180; };

    const Result r =
        run(1, 0, 0, ll, std::vector<float>(mi, 10.0f), std::vector<float>(mi, 0.0f), lam);
    ASSERT_EQ(r.iret, nimbo::kNoFailure);
    const Positions po = positions(lam, true);
    for (std::size_t k = 0; k < r.u.size(); ++k) {
        ASSERT_NEAR(r.u[k], 10 * std::cos(angle(po.lon[k])), 1e-4) << k;
        ASSERT_NEAR(r.v[k], 10 * std::sin(angle(po.lon[k])), 1e-4) << k;
    }

    // And back: the grid-relative westerly on the Lambert grid is a westerly
    // on a latitude/longitude grid inside it.
    const Positions pl = positions(lam, false);
    std::vector<float> ug(pl.lon.size()), vg(pl.lon.size());
    for (std::size_t k = 0; k < ug.size(); ++k) {
        const double a = angle(pl.lon[k] > 0 ? -pl.lon[k] : pl.lon[k]);
        ug[k] = static_cast<float>(10 * std::cos(a));
        vg[k] = static_cast<float>(10 * std::sin(a));
    }
    const Result back = run(1, 0, 0, lam, ug, vg, latlon(20, 10, -115, 25, 1));
    ASSERT_EQ(back.iret, nimbo::kNoFailure);
    for (std::size_t k = 0; k < back.u.size(); ++k) {
        ASSERT_NEAR(back.u[k], 10, 1e-3) << k;
        ASSERT_NEAR(back.v[k], 0, 2e-3) << k;
    }
}

// Output rows at 90N (rows 2 and 3 of a grid starting at 87.5N) share one
// average; a single pole point keeps its own value.
TEST_F(Intgrib, PolePointsShareTheirAverage) {
    const Kgds in = latlon(360, 90, 0, 0, 1); // wraps; top row at 90N
    std::vector<float> f(static_cast<std::size_t>(points(in)));
    for (std::size_t k = 0; k < f.size(); ++k)
        f[k] = static_cast<float>(k % 360 + 1);      // the column number
    const Kgds four = latlon(4, 3, 0, 85, 90, 2.5f); // longitudes 90, 180, -90, 0
    const Result r = run(0, 0, 0, in, f, f, four);
    ASSERT_EQ(r.iret, nimbo::kNoFailure);
    for (std::size_t k = 4; k < 12; ++k)
        EXPECT_FLOAT_EQ(r.u[k], 225.0f) << k; // (90 + 180 + 270 + 360) / 4
    EXPECT_FLOAT_EQ(r.u[0], 90.0f);
    const Kgds one = latlon(1, 2, 0, 85, 90, 2.5f);
    const Result single = run(0, 0, 0, in, f, f, one);
    EXPECT_FLOAT_EQ(single.u[1], 90.0f);
}

TEST(Movect, CarriedVectorsTurnWithTheGreatCircle) {
    float c = 0, s = 0;
    MOVECT(40, -100, 40, -100, c, s);
    EXPECT_FLOAT_EQ(c, 1);
    EXPECT_FLOAT_EQ(s, 0);
    // Along the equator a vector keeps its direction.
    MOVECT(0, 10, 0, 60, c, s);
    EXPECT_NEAR(c, 1, 1e-6);
    EXPECT_NEAR(s, 0, 1e-6);
    // East at 45N, 10W carried to 45N, 0: the great circle bends south, so
    // the vector arrives turned clockwise by about 10 sin 45 degrees.
    MOVECT(45, -10, 45, 0, c, s);
    EXPECT_NEAR(s, -std::sin(10 * M_PI / 180 * std::sin(M_PI / 4)), 2e-3);
}

} // namespace

} // namespace intgrib_test
