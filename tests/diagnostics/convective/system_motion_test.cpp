// System motion and system-relative wind from a field stored at two hours
// three hours apart: a still field, a front moving east, the relative wind
// and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "diagnostics/convective/system_motion.h"
#include "diagnostics/dynamic/column_fixture.h"
#include "support/grid_checks.h"

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr float kMeshKm = 40.0f;

// A smooth step from -100 to 100 along i, zero at x0 and about 76 ten columns east of it. Moving
// x0 shifts the whole pattern without changing its shape, so the true displacement is known
// exactly.
float front(int32_t i, float x0) {
    return 100.0f * std::tanh((float(i) - x0) / 10.0f);
}

// Names only, without descending into subfolders; comparing two sets shows files that were created
// or removed, not files whose contents changed.
std::set<std::string> listing(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Each test calls setup() with its own grid size, stores a field for the hours it needs, and then
// calls run(). The wind pair sits in slots 1 and 2 of the fixture's own stack; the motion goes on
// top of it or is subtracted from it, depending on the flag.
class SystemMotionTest : public nimbo::testing::ColumnTest {
  protected:
    void setup(int32_t nx, int32_t ny) {
        grid(nx, ny);
        // Four characters per hour. From hour 0 the next one is 3, which gives the three-hour
        // interval used below; hour 6 has no successor.
        folder_.write("CURRTIM.DSP", "   0   3   6");
        NAVBLK.GMESHL = kMeshKm;
        KGDBLK.KGDS[kgds::kProjection] =
            5; // a polar stereographic grid: BARNES takes the mesh length
        SPCBLK.LVL = C4(" 500");
        SPCBLK.IFHR = 0;
        stack.allocate(nx, ny);
        stack.count = 2;
        std::fill(stack.slot(1), stack.slot(2), 10.0f); // u of the wind pair
        std::fill(stack.slot(2), stack.slot(3), -5.0f); // v
    }
    Grid slot(int k) const { return Grid(stack.slot(k), stack.slot(k) + points()); }
    // Flag 1 appends the motion as two new grids, flag 2 replaces the wind pair by the relative
    // wind. The top two grids are passed as the pair, so the count must be at least 2 on entry; it
    // is written back afterwards, and a second run needs it reset to 2.
    DiagnosticStatus run(int16_t flag, const std::string& name = "HGHT") {
        DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
        int16_t n = stack.count;
        CALC_SYSTEM_MOTION(stack, nx_, ny_, n, flag, stack.slot(n - 1), stack.slot(n), name, ierr);
        stack.count = n;
        EXPECT_EQ(SPCBLK.IFHR, 0);
        return ierr;
    }
    GrdStk stack;
};

TEST_F(SystemMotionTest, StillFieldHasNoMotionWhereverMatched) {
    setup(60, 40);
    // The slope of 0.5 per row keeps the field varying in j where the step has flattened out:
    // thirty columns from its centre the step is already at 99.5 % of its limit.
    store("HGHT", " 500", [](int32_t i, int32_t j) { return front(i, 30) + 0.5f * float(j); });
    ASSERT_EQ(run(1), kNoFailure);
    EXPECT_EQ(stack.count, 4);
    const Grid u = slot(3), v = slot(4);
    EXPECT_TRUE(no_nan_or_inf(u));
    for (std::size_t p = 0; p < u.size(); ++p) {
        EXPECT_NEAR(u[p], 0.0f, 1e-3f) << p;
        EXPECT_NEAR(v[p], 0.0f, 1e-3f) << p;
    }
}

TEST_F(SystemMotionTest, FrontMovingEastMovesEastAtItsSpeed) {
    setup(200, 150);
    // The step moves two columns between the hours, which is 80 km in 10800 s or about 7.4 m/s
    // eastward.
    store(
        "HGHT", " 500", [](int32_t i, int32_t) { return front(i, 100); }, 0);
    store(
        "HGHT", " 500", [](int32_t i, int32_t) { return front(i, 102); }, 3);
    // Taken after the fields are stored, so that a difference later can only come from the call.
    const std::set<std::string> before = listing(folder_.path());
    const std::set<std::string> cwd = listing(std::filesystem::current_path());

    ASSERT_EQ(run(1), kNoFailure);
    EXPECT_EQ(stack.count, 4);
    const Grid u = slot(3), v = slot(4);
    EXPECT_TRUE(no_nan_or_inf(u));
    EXPECT_TRUE(no_nan_or_inf(v));
    const float expected = 2.0f * kMeshKm * 1000.0f / (3.0f * 3600.0f);
    // Twenty columns either side of 101, the midpoint of the two front positions, where the field
    // is steep enough to match. The bound on v also demands a positive u, since a negative one
    // could never satisfy it.
    for (int32_t j = 1; j <= ny_; ++j)
        for (int32_t i = 81; i <= 121; ++i) {
            const std::size_t p = static_cast<std::size_t>((j - 1) * nx_ + i - 1);
            ASSERT_NEAR(u[p], expected, 0.1f * expected) << i << "," << j;
            ASSERT_LT(std::fabs(v[p]), 0.1f * u[p]) << i << "," << j;
        }

    // Only the display's label record, which every fetch appends to.
    std::set<std::string> after = listing(folder_.path());
    after.erase("NIMBL1.TMP");
    EXPECT_EQ(after, before);
    EXPECT_EQ(listing(std::filesystem::current_path()), cwd);
}

TEST_F(SystemMotionTest, RelativeWindIsTheWindLessTheMotion) {
    setup(60, 40);
    store(
        "HGHT", " 500", [](int32_t i, int32_t j) { return front(i, 30) + 0.3f * float(j); }, 0);
    store(
        "HGHT", " 500", [](int32_t i, int32_t j) { return front(i, 32) + 0.3f * float(j); }, 3);
    ASSERT_EQ(run(1), kNoFailure);
    // Copies, because the second run works on the same stack.
    const Grid u = slot(3), v = slot(4);
    // Drops the motion grids, so that run() passes the wind in slots 1 and 2 and not the motion in
    // 3 and 4.
    stack.count = 2;
    ASSERT_EQ(run(2), kNoFailure);
    EXPECT_EQ(stack.count, 2);
    const Grid ru = slot(1), rv = slot(2);
    for (std::size_t p = 0; p < u.size(); ++p) {
        ASSERT_FLOAT_EQ(ru[p], 10.0f - u[p]) << p;
        ASSERT_FLOAT_EQ(rv[p], -5.0f - v[p]) << p;
    }
}

// Each case is called twice: with flag 1, where count and hour must be kept, and with flag 2,
// where the wind pair must end as missing values and not as the unreduced 10 and -5.
TEST_F(SystemMotionTest, FailuresKeepTheCountAndNeverLeaveTheRawWind) {
    struct Case {
        const char* what;
        int16_t hour;
        std::string name;
        bool constant, second_hour, hour_list;
        DiagnosticStatus status;
    } cases[] = {
        {"last hour", 6, "HGHT", false, true, true, kSysmoLastHour},
        {"hour not listed", 1, "HGHT", false, true, true, kSysmoBadHourList},
        {"constant field", 0, "HGHT", true, true, true, kSysmoNoResult},
        {"blank name", 0, "          ", false, true, true, kSysmoNoName},
        {"not at the first hour", 0, "TMPK", false, true, true, kSysmoNoFieldA},
        {"not at the next hour", 0, "HGHT", false, false, true, kSysmoNoFieldB},
        {"no hour list", 0, "HGHT", false, true, false, kSysmoNoResult},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the hour list again after a case that deleted it and refills the wind that the
        // previous case turned to missing.
        setup(30, 20);
        if (!c.hour_list) std::filesystem::remove(folder_.path() / "CURRTIM.DSP");
        // Clears the later field left by the previous case; otherwise the case without a second
        // hour would find it.
        remove("HGHT", " 500", 3);
        store(
            "HGHT", " 500", [&](int32_t i, int32_t) { return c.constant ? 5.0f : front(i, 15); },
            0);
        if (c.second_hour)
            store(
                "HGHT", " 500",
                [&](int32_t i, int32_t) { return c.constant ? 5.0f : front(i, 16); }, 3);
        const auto count_vector = [&] {
            stack.count = 2;
            DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
            int16_t n = 2;
            SPCBLK.IFHR = c.hour;
            // The motion alone needs no wind, so null pointers are passed for the pair.
            CALC_SYSTEM_MOTION(stack, nx_, ny_, n, 1, nullptr, nullptr, c.name, ierr);
            EXPECT_EQ(n, 2);
            EXPECT_EQ(SPCBLK.IFHR, c.hour);
            return ierr;
        };
        EXPECT_EQ(count_vector(), c.status);
        DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
        int16_t n = 2;
        // Runs at the forecast hour the lambda has set, so both calls meet the same failure.
        CALC_SYSTEM_MOTION(stack, nx_, ny_, n, 2, stack.slot(1), stack.slot(2), c.name, ierr);
        EXPECT_EQ(ierr, c.status);
        EXPECT_EQ(slot(1), Grid(points(), GMISS));
        EXPECT_EQ(slot(2), Grid(points(), GMISS));
    }
    // The relative wind needs the pair on the stack.
    setup(30, 20);
    DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
    // Only one grid is counted, so there is no pair to subtract from, whatever the pointers say.
    int16_t n = 1;
    CALC_SYSTEM_MOTION(stack, nx_, ny_, n, 2, stack.slot(1), stack.slot(1), "HGHT", ierr);
    EXPECT_EQ(ierr, kSysmoNoWind);
}

} // namespace
