// Deformation words on a latitude/longitude grid around 60 N, through the
// processor and the executor as a user types them. The columns of such a
// grid close up with the cosine of the latitude (half a degree of the
// equator's at 60 N) while its rows keep their distance, so a stencil that
// took the columns' spacing for the rows' would halve the north-south
// derivatives there.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/nav/kgds_words.h"
#include "pgdwriter/writer.h"
#include "pgdwriter/writer_v3.h"
#include "sample_line_test.h"

namespace kinematics_latlon_test {

using namespace nimbo;
namespace pw = nimbo::pgdwriter;

namespace {

constexpr int kNx = 21, kNy = 15;          // one-degree points, 53 N to 67 N
constexpr double kLat0 = 60, kLon0 = -120; // the middle of the grid
constexpr double kR = 6371200.0;           // the earth's radius of the navigation
constexpr double kC = 2.0e-5;              // s-1
constexpr double kRad = 0.017453292519943295;

// A pure stretching deformation in the earth's own metres: u = c x along
// the circle of latitude, v = -c y along the meridian. Taken on the plane,
// its total deformation is 2c, with the shear of u across the rows away
// from the middle column: du/dy = -c sin(lat) (lon - lon0).
double u_of(const pw::Point& p) {
    return kC * kR * std::cos(p.lat * kRad) * (p.lon - kLon0) * kRad;
}
double v_of(const pw::Point& p) {
    return -kC * kR * (p.lat - kLat0) * kRad;
}
double plane_deformation(const pw::Point& p) {
    const double shear = kC * std::sin(p.lat * kRad) * (p.lon - kLon0) * kRad;
    return std::hypot(2 * kC, shear);
}
// On the sphere the parallels' convergence takes that shear away (+ u
// tan(lat)/a) and adds -v tan(lat)/a to the stretching: the deformation
// is 2c + c (lat - lat0) tan(lat), which "DFRM" gives with the grid's
// metric terms.
double sphere_deformation(const pw::Point& p) {
    return std::fabs(kC * (2 + (p.lat - kLat0) * kRad * std::tan(p.lat * kRad)));
}

class KinematicsLatLonTest : public nimbo::testing::SampleLineTest {
  protected:
    void SetUp() override {
        SampleLineTest::SetUp();
        pw::FileSpec s;
        Kgds& k = s.kgds;
        k[kgds::kNx] = kNx, k[kgds::kNy] = kNy;
        k[kgds::kLat1] = 66000, k[kgds::kLon1] = -131000, k[kgds::kResolution] = 128;
        const auto latlon = kgds::view<kgds::latlon>(k);
        latlon[kgds::latlon::kLat2] = 52000, latlon[kgds::latlon::kLon2] = -111000;
        latlon[kgds::latlon::kDlat] = 1000, latlon[kgds::latlon::kDlon] = 1000,
        k[kgds::kScanMode] = 64;
        const auto put = [&](const char* param, const char* level,
                             std::function<double(const pw::Point&)> f) {
            s.fields.push_back(pw::formula_field(
                param, level, 0, [f](const pw::Point& p) { return static_cast<float>(f(p)); }));
        };
        // The map field as the converters write it: one step along the row.
        put("DMAP", " SFC", [](const pw::Point& p) { return kR * kRad * std::cos(p.lat * kRad); });
        put("PRES", " SFC", [](const pw::Point&) { return 101000.0; });
        for (const char* level : {"1000", " 850", " 700", " 500", " 300"}) {
            const double p = std::stod(level);
            put("TEMP", level, [p](const pw::Point&) { return 300 - 0.08 * (1000 - p); });
            put("HGHT", level, [p](const pw::Point&) { return 9000 * (1 - p / 1000); });
            put("UGRD", level, u_of);
            put("VGRD", level, v_of);
        }
        s.kgds[kgds::kSubKind] = 3;
        const auto w = pw::write_pgd3(folder_.path() / "DATA", "LTLN.RUN", s);
        ASSERT_TRUE(w.ok) << w.error;
        SPCBLK.IFHR = 0;
        ASSERT_EQ(run("OPEN LTLN.RUN"), kNoFailure);
        points_ = pw::window_points(s);
        ASSERT_NEAR(points_[static_cast<std::size_t>(7 * kNx + 10)].lat, kLat0, 1e-4);
    }

    // The line's grid at 700 hPa: every interior point within 1 % of
    // scale x the deformation `exact`; the border missing where `border`.
    void expect(const char* line, double scale, bool border, double (*exact)(const pw::Point&)) {
        SCOPED_TRACE(line);
        SPCBLK.LVL = C4(" 700");
        ASSERT_EQ(run(line), kNoFailure);
        ASSERT_EQ(GRDSTK.nx, kNx);
        ASSERT_EQ(GRDSTK.ny, kNy);
        const float* g = GRDSTK.slot(1);
        for (int j = 2; j < kNy; ++j)
            for (int i = 2; i < kNx; ++i) {
                const std::size_t q = static_cast<std::size_t>((j - 1) * kNx + i - 1);
                const double want = scale * exact(points_[q]);
                ASSERT_NEAR(g[q], want, 0.01 * want) << i << "," << j;
            }
        if (!border) return;
        for (int j = 1; j <= kNy; ++j)
            for (int i = 1; i <= kNx; ++i)
                if (i == 1 || i == kNx || j == 1 || j == kNy) {
                    EXPECT_EQ(g[static_cast<std::size_t>((j - 1) * kNx + i - 1)], GMISS)
                        << i << "," << j;
                }
    }

    std::vector<pw::Point> points_;
};

TEST_F(KinematicsLatLonTest, DeformationTakesTheRowsOwnSpacing) {
    expect("DFRM WIND", 1.0, true, sphere_deformation);
    // The horizontal turbulence index: the deformation plus the size of the
    // divergence (none on the plane), in 1E-5 /s, of its own differences
    // along the grid, which keep no metric terms.
    expect("TURBH WIND", 1.0E5, false, plane_deformation);
}

TEST_F(KinematicsLatLonTest, DerivativeOfTheDeformationReadsNoBorderAsData) {
    SPCBLK.LVL = C4(" 700");
    ASSERT_EQ(run("DSDX DFRM WIND"), kNoFailure);
    const float* g = GRDSTK.slot(1);
    for (int j = 1; j <= kNy; ++j)
        for (int i = 1; i <= kNx; ++i) {
            const float v = g[static_cast<std::size_t>((j - 1) * kNx + i - 1)];
            EXPECT_TRUE(is_missing(v) || std::fabs(v) < 1.0E-9f) << i << "," << j << ": " << v;
        }
}

} // namespace

} // namespace kinematics_latlon_test
