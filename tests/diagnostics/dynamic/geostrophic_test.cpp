// The geostrophic, isallobaric and inertial-advective winds on the sample's
// Lambert grid: analytic heights and winds, the stack, the hour pair and
// its failures, missing values.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/geostrophic.h"
#include "kit/runlog.h"
#include "lambert_fixture.h"
#include "support/grid_checks.h"

namespace geostrophic_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using nimbo::testing::worst_relative;
using Grid = std::vector<float>;

constexpr double kG = 9.80616;

class GeostrophicTest : public nimbo::testing::LambertTest {
  protected:
    // WGEOSX on Z in slot `n` of a stack whose slots below hold -7, with
    // DMAP and FFFF in the scratch slots 3 and 4 above it, as "GEOS" hands
    // them over.
    Status geos(int16_t n, const std::function<float(int, int)>& z) {
        stack_of(n, -7.0f);
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i)
                GRDSTK.slot(n)[at(i, j)] = z(i, j);
        std::copy(dmap_.begin(), dmap_.end(), GRDSTK.slot(n + 3));
        std::copy(f_.begin(), f_.end(), GRDSTK.slot(n + 4));
        Status ierr = Status::from_number(-1);
        WGEOSX(GRDSTK, GRDSTK.slot(n + 3), GRDSTK.slot(n + 4), 1, nx, 1, ny, ierr);
        return ierr;
    }
    // The request's words as a test sets them, to compare after a call.
    static std::string words() {
        const SpcBlk& s = SPCBLK;
        return s.LVL.str() + s.LVL1.str() + s.LVL2.str() + std::to_string(s.layer_word) + "/" +
               std::to_string(s.time_word) + "/" + std::to_string(s.IFHR) + "/" +
               std::to_string(s.HR1) + "/" + std::to_string(s.HR2);
    }
    static void layered_request(int16_t hour) {
        SPCBLK.IFHR = hour;
        SPCBLK.LVL1 = C4(" 850");
        SPCBLK.LVL2 = C4(" 300");
        SPCBLK.HR1 = 0;
        SPCBLK.HR2 = 24;
    }
};

// Z = Z0 - a y gives (g a / f, 0): 9.806 m/s for a = 1E-4 where f = 1E-4
// and the map spacing is the centre's.
TEST_F(GeostrophicTest, GeostrophicWindOfASlopingHeight) {
    const double a = 1.0E-4;
    ASSERT_EQ(geos(2, [&](int, int j) { return static_cast<float>(5500.0 - a * y(j)); }),
              kNoFailure);
    EXPECT_EQ(GRDSTK.count, 3);
    EXPECT_EQ(WRKNAM.name(2), "UGEO");
    EXPECT_EQ(WRKNAM.name(3), "VGEO");
    const Grid ug = slot(2), vg = slot(3);
    EXPECT_LT(worst_relative(ug, nx, 1, nx, 1, ny,
                             [&](int i, int j) { return kG * a * scale(i, j) / coriolis(i, j); }),
              1e-4);
    EXPECT_TRUE(std::all_of(vg.begin(), vg.end(), [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(std::all_of(GRDSTK.slot(1), GRDSTK.slot(2), [](float v) { return v == -7.0f; }));
    // Where the spacing is the centre's and f = 1E-4 this is the textbook 9.806 m/s.
    EXPECT_NEAR(kG * a / 1.0E-4, 9.806, 1e-3);
}

TEST_F(GeostrophicTest, GeostrophicWindRefusalsAndMissingValues) {
    // An empty stack: kNoRoomOnStack, nothing changes.
    stack_of(0, -7.0f);
    Status ierr = Status::from_number(-1);
    WGEOSX(GRDSTK, dmap_.data(), f_.data(), 1, nx, 1, ny, ierr);
    EXPECT_EQ(ierr, kNoRoomOnStack);
    EXPECT_EQ(GRDSTK.count, 0);
    EXPECT_TRUE(
        std::all_of(GRDSTK.grids.begin(), GRDSTK.grids.end(), [](float v) { return v == -7.0f; }));

    // The equator and a missing height.
    for (int i = 1; i <= nx; ++i)
        f_[at(i, 5)] = 4.0E-6f;
    ASSERT_EQ(geos(1,
                   [&](int i, int j) {
                       return i == 20 && j == 20 ? GMISS : static_cast<float>(5500.0 - 1e-4 * y(j));
                   }),
              kNoFailure);
    const Grid ug = slot(1), vg = slot(2);
    EXPECT_TRUE(no_nan_or_inf(ug));
    EXPECT_TRUE(no_nan_or_inf(vg));
    for (int i = 1; i <= nx; ++i)
        EXPECT_EQ(ug[at(i, 5)], GMISS) << i;
    for (const auto& [i, j] : {std::pair{20, 20}, {19, 20}, {21, 20}, {20, 19}, {20, 21}}) {
        EXPECT_EQ(ug[at(i, j)], GMISS) << i << "," << j;
        EXPECT_EQ(vg[at(i, j)], GMISS) << i << "," << j;
    }
    EXPECT_NE(ug[at(22, 20)], GMISS);
    EXPECT_NE(ug[at(20, 22)], GMISS);
}

// Z rising 10 m per 100 km eastward in 6 h: (-g c / f^2, 0), -4.54 m/s
// where f = 1E-4. HGHT is missing at the second hour, PSYM stands in.
TEST_F(GeostrophicTest, IsallobaricWindOfARisingHeight) {
    const double c = 1.0E-4 / (6 * 3600.0); // m per m per s
    for (const int h : {6, 12})
        store((h == 6 ? "HGHT" : "PSYM"), " 500",
              [&, h](int i, int) { return static_cast<float>(5500.0 + c * x(i) * h * 3600.0); }, h);
    layered_request(6);
    const std::string before = words();
    stack_of(3, -7.0f);
    Status ierr = Status::from_number(-1);
    CALCISAL(GRDSTK, ierr);
    ASSERT_EQ(ierr, kNoFailure);
    EXPECT_EQ(words(), before);
    EXPECT_EQ(GRDSTK.count, 4);
    EXPECT_EQ(WRKNAM.name(3), "UGEO");
    EXPECT_EQ(WRKNAM.name(4), "VGEO");
    const Grid u = slot(3), v = slot(4);
    EXPECT_LT(worst_relative(u, nx, 1, nx, 1, ny,
                             [&](int i, int j) {
                                 const double f = coriolis(i, j);
                                 return -kG * c * scale(i, j) / (f * f);
                             }),
              1e-4);
    EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; }));
    EXPECT_NEAR(-kG * c / 1.0E-8, -4.54, 0.005);
    EXPECT_TRUE(std::all_of(GRDSTK.slot(1), GRDSTK.slot(3), [](float x) { return x == -7.0f; }));
}

// Solid rotation at the rate nu gives -(nu / f) V of the first hour's wind
// (here the rotation plus a drift the second hour does not have).
TEST_F(GeostrophicTest, InertialAdvectiveWindOfASolidRotation) {
    const double nu = 1.0E-5;
    const auto u1 = [&](int, int j) { return -nu * y(j) + 5.0; };
    const auto v1 = [&](int i, int) { return nu * x(i) - 3.0; };
    store(
        "UGRD", " 500", [&](int i, int j) { return static_cast<float>(u1(i, j)); }, 0);
    store(
        "VGRD", " 500", [&](int i, int j) { return static_cast<float>(v1(i, j)); }, 0);
    store(
        "UGRD", " 500", [&](int, int j) { return static_cast<float>(-nu * y(j)); }, 6);
    store(
        "VGRD", " 500", [&](int i, int) { return static_cast<float>(nu * x(i)); }, 6);
    layered_request(0);
    const std::string before = words();
    stack_of(1, -7.0f);
    Status ierr = Status::from_number(-1);
    CALCINAD(GRDSTK, ierr);
    ASSERT_EQ(ierr, kNoFailure);
    EXPECT_EQ(words(), before);
    EXPECT_EQ(GRDSTK.count, 2);
    const auto expected = [&](int i, int j, bool second) {
        return -nu * scale(i, j) / coriolis(i, j) * (second ? v1(i, j) : u1(i, j));
    };
    EXPECT_LT(worst_relative(slot(1), nx, 1, nx, 1, ny,
                             [&](int i, int j) { return expected(i, j, false); }),
              1e-4);
    EXPECT_LT(worst_relative(slot(2), nx, 1, nx, 1, ny,
                             [&](int i, int j) { return expected(i, j, true); }),
              1e-4);
}

// The hour pair: the last hour, an hour the file does not have, and a
// one-hour file fail with their texts, the stack and the request as they
// were.
TEST_F(GeostrophicTest, HourPairFailures) {
    struct Case {
        const char* file; // nullptr: the three-hour sample
        int16_t hour;
        bool inertial;
        const char* row;
        const char* log; // the log's own text where it differs from the row
    };
    const Case cases[] = {
        {nullptr, 12, false, " UNABLE TO CALCULATE ISALLOBARIC WIND - MISSING FHRS #2", nullptr},
        {nullptr, 3, false, " UNABLE TO CALCULATE ISALLOBARIC WIND - MISSING FHRS #2", nullptr},
        {nullptr, 12, true, " UNABLE TO CALCULATE INERTIAL ADVECTIVE - MISSING FHRS #2", nullptr},
        {"ONE.PGD", 0, false,
         " UNABLE TO CALCULATE ISALLOBARIC WIND - MISSING SECOND FORECAST HOUR", nullptr},
        {"ONE.PGD", 0, true,
         " UNABLE TO CALCULATE INERTIAL ADVECTIVE WIND - MISSING SECOND FORECAST HOUR",
         " UNABLE TO CALCULATE INERTIAL ADVECTIVE - MISSING SECOND FORECAST HOUR"},
    };
    bool one_hour = false;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.row) + " hour " + std::to_string(k.hour));
        if (k.file != nullptr && !one_hour) {
            open_sample(k.file, {0});
            one_hour = true;
        }
        store("HGHT", " 500", 5500.0f);
        layered_request(k.hour);
        const std::string before = words();
        stack_of(2, -7.0f);
        runlog::clear_captured();
        Status ierr = Status::from_number(-1);
        (k.inertial ? CALCINAD : CALCISAL)(GRDSTK, ierr);
        EXPECT_EQ(ierr, kNoSecondHour);
        EXPECT_EQ(words(), before);
        EXPECT_EQ(GRDSTK.count, 2);
        EXPECT_TRUE(std::all_of(GRDSTK.grids.begin(), GRDSTK.grids.end(),
                                [](float x) { return x == -7.0f; }));
        EXPECT_TRUE(runlog::captured_contains(k.row))
            << ::testing::PrintToString(runlog::captured());
        if (k.log != nullptr) {
            EXPECT_TRUE(runlog::captured_contains(k.log));
        }
    }
}

// A wind or height missing at the second hour fails with the fetch's
// status; the slots hold 9.9E31, the count and the request are kept.
TEST_F(GeostrophicTest, MissingIngredientAtTheSecondHour) {
    store("HGHT", " 500", 5500.0f, 0);
    store("UGRD", " 500", 5.0f, 0);
    store("VGRD", " 500", 5.0f, 0);
    for (const bool inertial : {false, true}) {
        SCOPED_TRACE(inertial ? "INAD" : "ISAL");
        layered_request(0);
        const std::string before = words();
        stack_of(1, -7.0f);
        Status ierr = Status::from_number(-1);
        (inertial ? CALCINAD : CALCISAL)(GRDSTK, ierr);
        EXPECT_EQ(ierr, handed_on<Status>(kFieldNotFound));
        EXPECT_EQ(words(), before);
        EXPECT_EQ(GRDSTK.count, 1);
        for (const int k : {1, 2}) {
            const Grid g = slot(k);
            EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float x) { return x == GMISS; }));
        }
    }
}

} // namespace

} // namespace geostrophic_test
