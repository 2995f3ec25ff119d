// The navigation of real GEMPAK files against the latitudes and longitudes
// GEMPAK itself gives for their grid points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/nav/earth.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "frontend_support.h"
#include "gempak/records.h"
#include "gempakwriter/gempakwriter.h"

namespace {

using namespace nimbo;
using nimbo::testing::gempak_data;
using nimbo::testing::read_csv;

// The helpers below take no file argument: they read the global NAVBLK that the latest open
// filled, so a test has to open its file before it calls earth or grid.
class GempakSharedNavigationTest : public nimbo::testing::NimboTest {};

constexpr double kRad = 3.14159265358979 / 180;

// The shorter way round the circle, so it does not matter whether a longitude is written as 0 to
// 360 or as -180 to 180: 350 and -5 differ by 355, which folds to 5.
double lon_gap(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// Grid point (i, j) of the open file's navigation: latitude and east
// longitude. Polar-stereographic coordinates count from the pole.
std::pair<float, float> earth(float i, float j) {
    const GridNav& f = NAVBLK.file;
    const bool polar = NAVBLK.IPJTYP == "NPST";
    float alat = 0, alon = 0;
    // W3FB05 measures polar-stereographic points from the pole, so the pole's own grid position is
    // taken off first; the other projections get i and j as they are.
    W3FB05(polar ? i - f.GPOLEI : i, polar ? j - f.GPOLEJ : j, f.GMESHL, f.GLONVT, NAVBLK.ALAT11,
           NAVBLK.ALON11, f.TRULAT, NAVBLK.IPJTYP, alat, alon);
    // The projection routines count longitude positive to the west, hence the change of sign here
    // and in grid.
    return {alat, -alon};
}

// The inverse of earth: the longitude is turned to west-positive before the call, and for NPST the
// pole's position is added back afterwards, so both helpers speak of points counted from (1, 1).
std::pair<float, float> grid(float lat, float east_lon) {
    const GridNav& f = NAVBLK.file;
    float lon = -east_lon, gx = 0, gy = 0;
    W3FB04(lat, lon, f.GMESHL, f.GLONVT, NAVBLK.ALAT11, NAVBLK.ALON11, f.TRULAT, NAVBLK.IPJTYP, gx,
           gy);
    if (NAVBLK.IPJTYP == "NPST") return {gx + f.GPOLEI, gy + f.GPOLEJ};
    return {gx, gy};
}

TEST_F(GempakSharedNavigationTest, StereographicAndLambertPointsMatchGempaksOwn) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    for (const std::string stem : {"metpy/gem_azimuthal", "metpy/gem_conical"}) {
        SCOPED_TRACE(stem);
        ASSERT_LE(nimbo::testing::open_shared(stem + ".grd").status, 0);
        const auto lat = read_csv(gempak_data(stem + ".lat.csv"));
        const auto lon = read_csv(gempak_data(stem + ".lon.csv"));
        const int ny = static_cast<int>(lat.size()), nx = static_cast<int>(lat[0].size());
        // The sizes must agree before the loop, because lat and lon are indexed with i and j.
        ASSERT_EQ(KGDBLK.KGDS[kgds::kNx], nx);
        ASSERT_EQ(KGDBLK.KGDS[kgds::kNy], ny);
        double worst = 0;
        // The first and last rows are compared at every column, the rows between at columns 1, 6,
        // 11 and so on.
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; i += (j == 1 || j == ny) ? 1 : 5) {
                const auto [alat, alon] = earth(static_cast<float>(i), static_cast<float>(j));
                // Longitudes as distances along their latitude circle: near
                // the pole a hundredth of a degree is a few metres.
                const double e =
                    std::max(std::fabs(alat - lat[j - 1][i - 1]),
                             lon_gap(alon, lon[j - 1][i - 1]) * std::cos(lat[j - 1][i - 1] * kRad));
                // At latitude 60 the cosine is 0.5, so a longitude that is off by 0.02 degrees
                // counts as 0.01.
                worst = std::max(worst, e);
            }
        EXPECT_LT(worst, 0.011) << NAVBLK.IPJTYP.str();

        // The corners of the navigation block (the arrays round them).
        const auto& nav = GDTBLK.file(1).navigation;
        // Words 6 and 7 hold latitude and longitude of point (1, 1), words 8 and 9 those of (nx,
        // ny). This also exercises the way from earth to grid, which the loop above does not.
        const auto [x1, y1] = grid(nav[6], nav[7]);
        EXPECT_NEAR(x1, 1, 0.01);
        EXPECT_NEAR(y1, 1, 0.01);
        const auto [x2, y2] = grid(nav[8], nav[9]);
        EXPECT_NEAR(x2, nx, 0.01);
        EXPECT_NEAR(y2, ny, 0.01);
    }
}

TEST_F(GempakSharedNavigationTest, CylindricalPointsMatchGempaksOwn) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    const std::string stem = "metpy/gem_cylindrical";
    ASSERT_LE(nimbo::testing::open_shared(stem + ".grd").status, 0);
    const auto lat = read_csv(gempak_data(stem + ".lat.csv"));
    const auto lon = read_csv(gempak_data(stem + ".lon.csv"));
    const std::size_t ny = lat.size(), nx = lat[0].size();
    const Kgds& K = KGDBLK.KGDS;
    EXPECT_EQ(NAVBLK.IPJTYP, "LTLN");
    // KGDS keeps degrees in thousandths, and its first latitude belongs to the last CSV row, its
    // second to the first row. The loop further down goes through NAVBLK instead and pairs j = 1
    // with CSV row 0.
    EXPECT_NEAR(K[kgds::kLat1] * 0.001, lat[ny - 1][0], 0.011);
    EXPECT_NEAR(kgds::view<kgds::latlon>(K)[kgds::latlon::kLat2] * 0.001, lat[0][0], 0.011);
    EXPECT_LT(lon_gap(K[kgds::kLon1] * 0.001, lon[0][0]), 0.011);
    EXPECT_LT(lon_gap(kgds::view<kgds::latlon>(K)[kgds::latlon::kLon2] * 0.001, lon[0][nx - 1]),
              0.011);
    // ny rows have ny - 1 steps between them; the absolute value makes the direction of the rows
    // irrelevant.
    EXPECT_NEAR(kgds::view<kgds::latlon>(K)[kgds::latlon::kDlat] * 0.001,
                std::fabs(lat[ny - 1][0] - lat[0][0]) / (ny - 1), 0.001);
    EXPECT_NEAR(kgds::view<kgds::latlon>(K)[kgds::latlon::kDlon] * 0.001,
                (lon[0][nx - 1] - lon[0][0]) / (nx - 1), 0.001);

    // Every point where GEMPAK puts it, within the drift of steps kept in
    // thousandths of a degree.
    const double drift = 0.001 * static_cast<double>(std::max(nx, ny) - 1) + 0.011;
    double worst = 0;
    for (std::size_t j = 1; j <= ny; j += 7)
        for (std::size_t i = 1; i <= nx; i += 7) {
            const auto [alat, alon] = earth(static_cast<float>(i), static_cast<float>(j));
            worst = std::max(
                {worst, std::fabs(alat - lat[j - 1][i - 1]), lon_gap(alon, lon[j - 1][i - 1])});
        }
    // With a longer side of 361 points, for example, the bound is 0.36 + 0.011 = 0.371 degrees.
    EXPECT_LT(worst, drift);
}

TEST_F(GempakSharedNavigationTest, MercatorGridFromCornerToCorner) {
    gempakwriter::Grid g;
    g.kx = 61;
    g.ky = 41;
    g.param = "TMPK";
    std::vector<float> v(61 * 41, 280.0f);
    g.data = gempakwriter::pack_none(v);
    gempakwriter::DmSpec spec = gempakwriter::grid_file({g}, 2, "MER");
    // The first file header is the navigation block; words 6 to 9 are the corners, in the places
    // the stereographic test reads them from.
    auto& nav = spec.file_headers[0].values;
    nav[6] = gempakwriter::rw(-10.0f);
    nav[7] = gempakwriter::rw(-40.0f);
    nav[8] = gempakwriter::rw(35.0f);
    nav[9] = gempakwriter::rw(20.0f);
    gempakwriter::write(program_folder() / "mer.grd", spec);
    ASSERT_LE(nimbo::testing::open_by_name("mer.grd").status, 0);
    EXPECT_EQ(NAVBLK.IPJTYP, "MERC");
    const auto [lat1, lon1] = earth(1, 1);
    // The last point is (kx, ky), so these indices have to follow the sizes set above.
    const auto [lat2, lon2] = earth(61, 41);
    EXPECT_NEAR(lat1, -10.0, 0.011);
    EXPECT_LT(lon_gap(lon1, -40.0), 0.011);
    EXPECT_NEAR(lat2, 35.0, 0.011);
    EXPECT_LT(lon_gap(lon2, 20.0), 0.011);
}

} // namespace
