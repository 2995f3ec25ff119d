// Corfidi vectors from the winds of four pressure levels of a small file.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <tuple>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "diagnostics/dynamic/corfidi.h"
#include "support/atmosphere.h"
#include "support/fixtures.h"

using namespace nimbo;
namespace atm = nimbo::testing::atmosphere;
using Grid = std::vector<float>;

namespace {

class CorfidiTest : public nimbo::testing::NimboTest {
  protected:
    // The grid stack is global and outlives the test object, so it is released here before the
    // next test.
    ~CorfidiTest() override { GRDSTK.release(); }
    // Writes and opens a small data file holding the contents and the extra fields, then sizes the
    // stack to its grid and sets the request to hour 0 at 500 hPa. It returns void because the
    // ASSERT macros leave the function with a plain return.
    void open(const atm::Contents& contents, const std::vector<pgdwriter::Field>& extra = {}) {
        const auto f = atm::open_file(folder_.path(), contents, extra);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        ASSERT_EQ(f.status, 0);
        GRDSTK.allocate(atm::kNx, atm::kNy);
        SPCBLK.IFHR = 0;
        SPCBLK.LVL = C4(" 500");
    }
    // The command of the flag on a stack of one grid; the slots 1 and 2.
    std::pair<Grid, Grid> run(int16_t flag, DiagnosticStatus& ierr) {
        GRDSTK.count = 1;
        // Both slots are filled in one go, which relies on slot 2 following slot 1 directly in
        // memory. The -1 makes a point that was not written visible.
        std::fill_n(GRDSTK.slot(1), 2 * atm::kPoints, -1.0f);
        CALCCORFIDI(GRDSTK, flag, ierr);
        // The winds come from four levels, yet the request's own level must be the same after the
        // call.
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
        // Copies, so that a later run can be compared with this one after the stack has been
        // overwritten.
        return {Grid(GRDSTK.slot(1), GRDSTK.slot(1) + atm::kPoints),
                Grid(GRDSTK.slot(2), GRDSTK.slot(2) + atm::kPoints)};
    }
};

TEST_F(CorfidiTest, MeanCloudLayerWindLessTheLowLevelJet) {
    open(atm::standard_contents());
    DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
    const auto [u, v] = run(1, ierr);
    ASSERT_EQ(ierr, kNoFailure);
    // u = 5 + 0.02 (1000 - p): 8, 11, 15 and 19 m/s; v = 2 throughout.
    const float mean_u = (8.0f + 11.0f + 15.0f + 19.0f) / 4.0f;
    for (int k = 0; k < atm::kPoints; ++k) {
        // The mean is 53 / 4 = 13.25 m/s; less the 8 m/s at 850 hPa this leaves 5.25.
        EXPECT_NEAR(u[k], mean_u - 8.0f, 1E-4);
        EXPECT_NEAR(v[k], 0.0f, 1E-5);
    }
    // The single components are exactly the vector's.
    DiagnosticStatus eu = DiagnosticStatus::from_number(-1), ev = DiagnosticStatus::from_number(-1);
    // Flags 2 and 3 each put their single component in slot 1, hence the first of the pair in both
    // checks.
    EXPECT_EQ(run(2, eu).first, u);
    EXPECT_EQ(run(3, ev).first, v);
    EXPECT_EQ(eu, kNoFailure);
    EXPECT_EQ(ev, kNoFailure);
}

TEST_F(CorfidiTest, EqualWindsGiveZeroAndAMissingWindIsReported) {
    atm::Contents c;
    std::vector<pgdwriter::Field> winds;
    for (const char* level : {" 850", " 700", " 500", " 300"}) {
        Grid u(atm::kPoints, 12.0f), v(atm::kPoints, -4.0f);
        winds.push_back(atm::field("UGRD", level, u));
        // VGRD at 300 hPa is held back, so one of the eight fields the vector needs cannot be
        // read.
        if (std::string(level) != " 300") winds.push_back(atm::field("VGRD", level, v));
    }
    open(c, winds);
    DiagnosticStatus ierr;
    auto [u, v] = run(1, ierr);
    EXPECT_NE(ierr, kNoFailure); // no VGRD at 300 hPa
    // One absent field makes both components missing at every point, although all four u winds are
    // there.
    EXPECT_EQ(u, Grid(atm::kPoints, GMISS));
    EXPECT_EQ(v, Grid(atm::kPoints, GMISS));

    winds.push_back(atm::field("VGRD", " 300", Grid(atm::kPoints, -4.0f)));
    open(c, winds);
    std::tie(u, v) = run(1, ierr);
    ASSERT_EQ(ierr, kNoFailure);
    // Exact equality holds because these small whole numbers add and divide without rounding: 48 /
    // 4 - 12 = 0.
    EXPECT_EQ(u, Grid(atm::kPoints, 0.0f));
    EXPECT_EQ(v, Grid(atm::kPoints, 0.0f));
}

TEST(CorfidiVector, MissingWindAtAnyLevelIsMissing) {
    // Three points; the second has no 500 hPa v, the third's 300 hPa u is
    // no number (a damaged field), which is as missing.
    const Grid u850{10, 10, 10}, v850{0, 0, 0}, u700{12, 12, 12}, v700{2, 2, 2}, u500{14, 14, 14},
        v500{4, GMISS, 4}, u300{20, 20, std::nanf("")}, v300{6, 6, 6};
    // The order is u then v for each level, from 850 up to 300 hPa; the first pair is the wind
    // subtracted from the mean.
    const float* const winds[8] = {u850.data(), v850.data(), u700.data(), v700.data(),
                                   u500.data(), v500.data(), u300.data(), v300.data()};
    Grid u(3), v(3);
    corfidi_vector(winds, 3, u.data(), v.data());
    // u is (10 + 12 + 14 + 20) / 4 - 10 = 4 and v is (0 + 2 + 4 + 6) / 4 - 0 = 3.
    EXPECT_FLOAT_EQ(u[0], 4.0f);
    EXPECT_FLOAT_EQ(v[0], 3.0f);
    // Only v is missing at this point, but u is given up with it.
    EXPECT_EQ(u[1], GMISS);
    EXPECT_EQ(v[1], GMISS);
    // A NaN compares unequal to everything, GMISS included, so it needs a test of its own to come
    // out as GMISS.
    EXPECT_EQ(u[2], GMISS);
    EXPECT_EQ(v[2], GMISS);
}

TEST_F(CorfidiTest, NoRoomOnTheStack) {
    open(atm::standard_contents());
    // The memory is allocated and the file is open; only the count of 0 leaves the command without
    // a slot for its result.
    GRDSTK.count = 0;
    DiagnosticStatus ierr;
    CALCCORFIDI(GRDSTK, 2, ierr);
    EXPECT_EQ(ierr, kNoSuchSlot);
}

} // namespace
