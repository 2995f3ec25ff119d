#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "command/records.h"
#include "core/nav/gdswiz.h"
#include "core/nav/intgrib.h"
#include "core/nav/kgds_words.h"
#include "fields/getit.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "pgdwriter/writer.h"
#include "support/datafiles.h"
#include "support/fixtures.h"

using namespace nimbo;
using nimbo::pgdwriter::FileSpec;
using nimbo::pgdwriter::Point;

namespace {

constexpr float kFill = 9.9E31f;

// A latitude/longitude grid of 40 x 40 one-degree points: columns at
// 129W..90W, rows at 31N..70N.
Kgds file_grid() {
    Kgds k{};
    k[kgds::kProjection] = 0;
    k[kgds::kNx] = 40;
    k[kgds::kNy] = 40;
    k[kgds::kLat1] = 69000;
    k[kgds::kLon1] = -130000;
    k[kgds::kResolution] = 128;
    const auto latlon = kgds::view<kgds::latlon>(k);
    latlon[kgds::latlon::kLat2] = 30000;
    latlon[kgds::latlon::kLon2] = -91000;
    latlon[kgds::latlon::kDlat] = 1000;
    latlon[kgds::latlon::kDlon] = 1000;
    return k;
}

float temp_of(float lat, float lon) {
    return 250.0f + 0.5f * lat + 0.1f * lon;
}

// Latitude and east longitude of every point of a custom grid.
struct Positions {
    std::vector<float> lat, lon;
};
Positions positions(Kgds k) {
    const auto n = static_cast<std::size_t>(k[kgds::kNx] * k[kgds::kNy]);
    std::vector<float> x(n), y(n);
    Positions p{std::vector<float>(n), std::vector<float>(n)};
    MSCBLK.grib_word = k[kgds::kProjection] == 3;
    int32_t nret = 0;
    GDSWIZ(k, 0, static_cast<int32_t>(n), kFill, x, y, p.lon, p.lat, nret);
    MSCBLK.grib_word = false;
    return p;
}

// TEMP at 500 hPa, a westerly of 10 m/s at 500 hPa and UGRD alone at
// 700 hPa, hour 0.
class GetitTest : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        intgrib_clear_cache();
        FileSpec s;
        s.kgds = file_grid();
        s.fields.push_back(pgdwriter::formula_field(
            "TEMP", " 500", 0, [](const Point& p) { return temp_of(p.lat, p.lon); }));
        s.fields.push_back(
            pgdwriter::formula_field("UGRD", " 500", 0, [](const Point&) { return 10.0f; }));
        s.fields.push_back(
            pgdwriter::formula_field("VGRD", " 500", 0, [](const Point&) { return 0.0f; }));
        s.fields.push_back(
            pgdwriter::formula_field("UGRD", " 700", 0, [](const Point&) { return 5.0f; }));
        const auto f = nimbo::testing::write_and_open(folder_.path(), "FIXT.PGD", s);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        tolerance_ = f.written.max_error + 1e-3f;
        ASSERT_EQ(f.status, 0) << OPNSTA.message.trimmed();
        points_ = pgdwriter::window_points(s);
    }
    void TearDown() override { intgrib_clear_cache(); }

    void use_custom_grid(const Kgds& k) {
        KGDBLK.CGRFLG = true;
        KGDBLK.custom_KGDS = k;
    }

    float tolerance_ = 0;
    std::vector<Point> points_;
};

Kgds lambert_custom() {
    Kgds k{};
    k[kgds::kProjection] = 3;
    k[kgds::kNx] = 10;
    k[kgds::kNy] = 8;
    k[kgds::kLat1] = 45000;
    k[kgds::kLon1] = -115000;
    k[kgds::kResolution] = 8;
    const auto lambert = kgds::view<kgds::lambert>(k);
    lambert[kgds::lambert::kOrientation] = -100000;
    lambert[kgds::lambert::kDx] = 60000;
    lambert[kgds::lambert::kLatin1] = 40000;
    lambert[kgds::lambert::kLatin2] = 40000;
    return k;
}

} // namespace

TEST_F(GetitTest, WindowAtTheStride) {
    SUBWIN = {1, 10, 1, 7, 3}; // columns 1, 4, 7, 10; rows 1, 4, 7
    std::vector<float> grid(12, -1.0f);
    FieldStatus status = FieldStatus::from_number(-5);
    GETIT(C8("TEMP"), grid, " 500", 0, status);
    ASSERT_EQ(status, kNoFailure);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 4; ++c) {
            const Point& p = points_[static_cast<std::size_t>(3 * r * 40 + 3 * c)];
            EXPECT_NEAR(grid[static_cast<std::size_t>(4 * r + c)], temp_of(p.lat, p.lon),
                        tolerance_);
        }
}

TEST_F(GetitTest, CustomGridScalarKeepsTheStride) {
    const Kgds custom = lambert_custom();
    use_custom_grid(custom);
    SUBWIN.ISBSKP = 3;
    std::vector<float> grid(80, -1.0f);
    FieldStatus status = FieldStatus::from_number(-5);
    GETIT(C8("TEMP"), grid, " 500", 0, status);
    ASSERT_EQ(status, kNoFailure);
    EXPECT_EQ(SUBWIN.ISBSKP, 3);
    const Positions p = positions(custom);
    for (std::size_t k = 0; k < grid.size(); ++k)
        EXPECT_NEAR(grid[k], temp_of(p.lat[k], p.lon[k]), tolerance_) << k;
    EXPECT_TRUE(runlog::captured_contains("ATTEMPTING INTERPOLATION..."));

    // Not in the file: the reader's status, and the stride comes back too.
    std::fill(grid.begin(), grid.end(), -1.0f);
    GETIT(C8("TEMP"), grid, " 700", 0, status);
    EXPECT_EQ(status, kFieldNotFound);
    EXPECT_EQ(SUBWIN.ISBSKP, 3);
    EXPECT_EQ(grid[0], -1.0f);
}

// A wind pair is read and turned together: the v component of a westerly on
// the cone is not zero. One missing component fails the pair.
TEST_F(GetitTest, CustomGridWindPair) {
    const Kgds custom = lambert_custom();
    use_custom_grid(custom);
    std::vector<float> grid(80, -1.0f);
    FieldStatus status = FieldStatus::from_number(-5);
    GETIT(C8("VGRD"), grid, " 500", 0, status);
    ASSERT_EQ(status, kNoFailure);
    const Positions p = positions(custom);
    const double n = std::sin(40.0 * M_PI / 180);
    for (std::size_t k = 0; k < grid.size(); ++k)
        EXPECT_NEAR(grid[k], 10 * std::sin(n * (p.lon[k] + 100) * M_PI / 180), 1e-3) << k;
    EXPECT_TRUE(runlog::captured_contains("INTERPOLATE VECTOR DATA VGRD"));

    std::fill(grid.begin(), grid.end(), -1.0f);
    GETIT(C8("UGRD"), grid, " 700", 0, status); // VGRD is not there
    EXPECT_EQ(status, kFieldNotFound);
    EXPECT_EQ(grid[0], -1.0f);
}

// Map scale of a polar stereographic custom grid whose first point lies at
// 60N: 90 km x 0.11111111 x (1 + sin 60) / 1.8660254 x 5.
TEST_F(GetitTest, MapScaleOnACustomGrid) {
    Kgds polar{};
    polar[kgds::kProjection] = 5;
    polar[kgds::kNx] = 5;
    polar[kgds::kNy] = 5;
    polar[kgds::kLat1] = 60000;
    polar[kgds::kLon1] = -110000;
    polar[kgds::kResolution] = 8;
    kgds::view<kgds::polar>(polar)[kgds::polar::kOrientation] = -105000;
    kgds::view<kgds::polar>(polar)[kgds::polar::kDx] = 90000;
    kgds::view<kgds::polar>(polar)[kgds::polar::kDy] = 90000;
    polar[kgds::kScanMode] = 64;
    use_custom_grid(polar);
    std::vector<float> grid(25, -1.0f);
    FieldStatus status = FieldStatus::from_number(-5);
    GETIT(C8("DMAP"), grid, " SFC", 0, status);
    ASSERT_EQ(status, kNoFailure);
    EXPECT_NEAR(grid[0], 50000.0f, 0.5f);
    EXPECT_GT(grid[24], grid[0]); // nearer the pole a grid length covers more ground
}

TEST_F(GetitTest, AdaptersAtTheCurrentHour) {
    SPCBLK.IFHR = 0;
    std::vector<float> grid(40 * 40);
    int16_t count = 4;
    getit_counting(C8("TEMP"), grid, " 500", count);
    EXPECT_EQ(count, 5);
    getit_counting(C8("TEMP"), grid, " 850", count);
    EXPECT_EQ(count, 5);
    FieldStatus status = FieldStatus::from_number(-5);
    getit_at_current_hour(C10("UGRD"), grid, " 700", status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_NEAR(grid[0], 5.0f, tolerance_);
}

// A custom grid wholly off the file's grid: the interpolation places no
// point, and every field on it, a scalar, a wind component and the map
// scale from the interpolated positions, is missing everywhere (not zeros,
// nor the previous position field).
TEST_F(GetitTest, CustomGridOffTheFileIsMissingEverywhere) {
    Kgds south{};
    south[kgds::kProjection] = 0;
    south[kgds::kNx] = 6;
    south[kgds::kNy] = 5;
    south[kgds::kLat1] = -40000;
    south[kgds::kLon1] = 20000;
    south[kgds::kResolution] = 128;
    kgds::view<kgds::latlon>(south)[kgds::latlon::kLat2] = -36000;
    kgds::view<kgds::latlon>(south)[kgds::latlon::kLon2] = 25000;
    kgds::view<kgds::latlon>(south)[kgds::latlon::kDlat] = 1000;
    kgds::view<kgds::latlon>(south)[kgds::latlon::kDlon] = 1000;
    south[kgds::kScanMode] = 64;
    use_custom_grid(south);
    for (const char* name : {"TEMP", "VGRD", "DMAP"}) {
        std::vector<float> grid(30, -1.0f);
        FieldStatus status = FieldStatus::from_number(-5);
        GETIT(C8(name), grid, name[0] == 'D' ? C4(" SFC") : C4(" 500"), 0, status);
        EXPECT_EQ(status, kNoFailure) << name;
        for (std::size_t k = 0; k < grid.size(); ++k)
            EXPECT_EQ(grid[k], kFill) << name << " " << k;
    }
}
