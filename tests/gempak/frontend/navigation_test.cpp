// Navigation blocks of GEMPAK grid files as grid descriptions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/nav/kgds_words.h"
#include "gempak/frontend/navigation.h"
#include "support/fixtures.h"

namespace kgds = nimbo::kgds;

namespace {

using nimbo::Kgds;

// A navigation block: projection, KX, KY, corners (lower-left, upper-right)
// and the three projection angles.
std::vector<float> block(const char* proj, float kx, float ky, float lat1, float lon1, float lat2,
                         float lon2, float a1 = 0, float a2 = 0, float a3 = 0) {
    std::vector<float> b(256, 0.0f);
    b[0] = 2.0f;
    std::memcpy(&b[1], proj, 4);
    b[4] = kx;
    b[5] = ky;
    b[6] = lat1;
    b[7] = lon1;
    b[8] = lat2;
    b[9] = lon2;
    b[10] = a1;
    b[11] = a2;
    b[12] = a3;
    return b;
}

struct Converted {
    Kgds k{};
    nimbo::GempakStatus status = nimbo::GempakStatus::from_number(99);
    int32_t word(int n) const { return k[static_cast<std::size_t>(n - 1)]; }
};

Converted convert(const std::vector<float>& b) {
    Converted c;
    c.k.fill(-7); // words 23 to 100 are left as they were
    std::string proj;
    int32_t kx = 0, ky = 0;
    GR_RNAV(b, proj, 4, kx, ky, c.status);
    nimbo::gempak::converter_for(proj)(b, c.k, c.status);
    return c;
}

class GempakNavigationTest : public nimbo::testing::NimboTest {};

TEST_F(GempakNavigationTest, LatitudeLongitudeGrids) {
    // Global 1-degree grid of 361 columns: the repeated column is dropped.
    Converted g = convert(block("CED ", 361, 181, -90, 0, 90, 360));
    EXPECT_EQ(g.status, nimbo::kNoFailure);
    EXPECT_EQ(g.word(1), 0);
    EXPECT_EQ(g.word(4), 90000);
    EXPECT_EQ(g.word(5), 0);
    EXPECT_EQ(g.word(7), -90000);
    EXPECT_EQ(g.word(8), 359000);
    EXPECT_EQ(g.word(9), 1000);
    EXPECT_EQ(g.word(10), 1000);
    EXPECT_EQ(g.word(6), 128);
    EXPECT_EQ(g.word(11), 64);
    EXPECT_EQ(g.word(20), 255);
    EXPECT_EQ(g.word(23), -7);

    // The southern corner listed first still gives the northern latitude
    // as the first point; -95 degrees east of 0 is 265.
    Converted s = convert(block("CED ", 11, 11, 20, -95, 30, -85));
    EXPECT_EQ(s.word(4), 30000);
    EXPECT_EQ(s.word(7), 20000);
    EXPECT_EQ(s.word(5), 265000);
    EXPECT_EQ(s.word(8), 275000);

    // One size of 0 takes the other's value; a last longitude of 0 is
    // 360, which closes the circle.
    std::vector<float> b = block("CED ", 0, 73, -90, 0, 90, 0);
    Kgds k{};
    nimbo::GempakStatus st;
    GDS_LTLN(b, k, st);
    EXPECT_EQ(k[kgds::kNx], 73);
    EXPECT_EQ(k[kgds::kNy], 73);
    EXPECT_EQ(kgds::view<kgds::latlon>(k)[kgds::latlon::kDlat], 2500); // latitude step
    EXPECT_EQ(kgds::view<kgds::latlon>(k)[kgds::latlon::kDlon], 5000); // longitude step
    EXPECT_EQ(kgds::view<kgds::latlon>(k)[kgds::latlon::kLon2], 355000);
}

TEST_F(GempakNavigationTest, LambertConformalGrids) {
    // Standard latitudes 30 and 60: the larger first; 265 degrees becomes
    // -95 in both longitudes.
    Converted c = convert(block("LCC ", 93, 65, 12.19f, 226.541f, 57.29f, 310.6f, 30, 265, 60));
    EXPECT_EQ(c.status, nimbo::kNoFailure);
    EXPECT_EQ(c.word(1), 3);
    EXPECT_EQ(c.word(12), 60000);
    EXPECT_EQ(c.word(13), 30000);
    EXPECT_EQ(c.word(7), -95000);
    EXPECT_EQ(c.word(5), -133459);
    EXPECT_EQ(c.word(4), 12189); // 12.19 as a real is 12.18999..., cut
    EXPECT_EQ(c.word(6), 8);
    EXPECT_EQ(c.word(10), 0);
    EXPECT_EQ(c.word(14), -90000);

    // A tangent cone (both latitudes 25) has the cone constant sin 25: its
    // spacing meets that of a secant cone whose latitudes all but touch.
    const Converted tangent =
        convert(block("LCC ", 151, 113, 16.281f, -126.138f, 55.4814f, -57.3806f, 25, -95, 25));
    const Converted secant = convert(
        block("LCC ", 151, 113, 16.281f, -126.138f, 55.4814f, -57.3806f, 25, -95, 25.0001f));
    EXPECT_NEAR(tangent.word(8), secant.word(8), 2);
    EXPECT_NEAR(tangent.word(8), 40635, 10); // the 40.635 km grid of these files
    EXPECT_NEAR(tangent.word(8), tangent.word(9), 2);

    // A southern cone.
    const Converted south = convert(block("LCC ", 50, 50, -50, 100, -20, 160, -30, 130, -60));
    EXPECT_EQ(south.word(10), 128);
    EXPECT_EQ(south.word(12), -60000);
    EXPECT_GT(south.word(8), 0);
    EXPECT_GT(south.word(9), 0);
}

TEST_F(GempakNavigationTest, PolarStereographicAndMercatorGrids) {
    // The grid of the shared STR files: 190.5 km true at 60 degrees north.
    const Converted p =
        convert(block("STR ", 53, 45, 7.647f, -133.443f, 44.288f, -23.746f, 90, -105, 0));
    EXPECT_EQ(p.status, nimbo::kNoFailure);
    EXPECT_EQ(p.word(1), 5);
    EXPECT_EQ(p.word(6), 136);
    EXPECT_EQ(p.word(7), 255000);
    EXPECT_NEAR(p.word(8), 190500, 2);
    EXPECT_NEAR(p.word(9), 190500, 2);
    EXPECT_EQ(p.word(10), 0);
    EXPECT_EQ(convert(block("STR ", 53, 45, -44, 0, -7, 90, -90, 45, 0)).word(10), 128);

    // Mercator: DI from the longitudes, DJ from the stretched latitudes.
    const Converted m = convert(block("MER ", 101, 51, -10, -20, 30, 30));
    EXPECT_EQ(m.word(1), 1);
    EXPECT_EQ(m.word(5), 340000);
    EXPECT_EQ(m.word(8), 30000);
    EXPECT_EQ(m.word(9), 0);
    constexpr double kRad = 3.14159265358979 / 180, kR = 6371200;
    EXPECT_NEAR(m.word(12), 50 * kRad * kR / 100, 1.0);
    const double stretch =
        std::log(std::tan(M_PI / 4 + 15 * kRad)) - std::log(std::tan(M_PI / 4 - 5 * kRad));
    EXPECT_NEAR(m.word(13), stretch * kR / 50, 1.0);
}

TEST_F(GempakNavigationTest, UnusableBlocks) {
    std::string proj;
    int32_t kx = 0, ky = 0;
    nimbo::GempakStatus st;
    GR_RNAV(block("LCC ", 151, 2, 0, 0, 1, 1), proj, 4, kx, ky, st);
    EXPECT_EQ(st, nimbo::kBadNavigation);
    EXPECT_EQ(proj, "LCC ");
    GR_RNAV(block("LCC ", NAN, 20, 0, 0, 1, 1), proj, 3, kx, ky, st);
    EXPECT_EQ(st, nimbo::kBadNavigation);
    EXPECT_EQ(proj, "LCC");
    GR_RNAV(block("CED ", 3, 3, 0, 0, 1, 1), proj, 4, kx, ky, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    // A spacing that is no number, or a corner too far out for the words.
    EXPECT_EQ(convert(block("STR ", 3, 3, 0, 0, 1, INFINITY, 90, 0, 0)).status,
              nimbo::kBadNavigation);
    EXPECT_EQ(convert(block("CED ", 3, 3, 0, 0, 1, 3.0e7f)).status, nimbo::kBadNavigation);
    EXPECT_EQ(nimbo::gempak::converter_for("AED "), nullptr);
}

TEST_F(GempakNavigationTest, AnalysisBlocks) {
    std::vector<float> a(128, 0.0f);
    a = {1, 2.5f, 1.0f, 0.5f, 0, 20, -120, 50, -60, 18, -124, 52, -55, 10, -130, 60, -50};
    AnalysisBlock out;
    nimbo::GempakStatus st;
    GR_RBAN(a, out, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(out.extension, (std::array<int32_t, 4>{4, 4, 5, 4}));
    a = {2, 3, 1.5f, -2.5f, 7, 0, 20, -120, 50, -60};
    GR_RBAN(a, out, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(out.deltax, -9999.0f);
    EXPECT_EQ(out.extension, (std::array<int32_t, 4>{2, -3, 7, 0}));
    a[0] = 3;
    GR_RBAN(a, out, st);
    EXPECT_EQ(st, nimbo::kUnknownAnalysis);
}

} // namespace
