// Vector forcing: the divergence of linear pairs scaled by the level's
// pressure, missing points, and the column's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/vector_forcing.h"
#include "kit/runlog.h"
#include "support/grid_checks.h"

namespace vector_forcing_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

// Marks a result that was not written, and differs from the 0 that a successful call gives in the
// refusal test.
constexpr float kSentinel = -7.0f;
constexpr double kD = 40000.0;

// A 7 x 6 grid of 40 km with the column 1000 ... 300 hPa.
class VectorForcingTest : public nimbo::testing::ColumnTest {
  protected:
    static constexpr int nx = 7, ny = 6;

    // This is also called by hand before each refusal case, so it has to restore everything a case
    // may change: the map spacing, the level list and the level word.
    void SetUp() override {
        grid(nx, ny);
        store("DMAP", " SFC", static_cast<float>(kD));
        level_list({"1000", " 850", " 700", " 500", " 300"});
        SPCBLK.LVL = C4(" 500");
    }
    Grid plane(const std::function<double(double, double)>& f) const {
        return ColumnTest::plane(f, kD);
    }
    // The word with the result in place of A, as the executor hands it.
    Grid run(Grid a, const Grid& b, Status& ierr) {
        // The level is read here, not assumed to be 500, because tests set other levels before
        // calling. The check then also covers calls that are refused.
        const C4 level = SPCBLK.LVL;
        // Input A and the result share one buffer. The differences must therefore not read values
        // of A that the same call has already replaced.
        CALCVFORCE(a.data(), b.data(), a.data(), nx, ny, ierr);
        EXPECT_EQ(SPCBLK.LVL, level);
        EXPECT_TRUE(no_nan_or_inf(a));
        return a;
    }
};

TEST_F(VectorForcingTest, DivergenceTimesTheLevelFactor) {
    // The factor is inversely proportional to pressure: doubling 500 to 1000 halves its size. It
    // is negative, so divergence gives a negative result.
    EXPECT_NEAR(vector_forcing_factor(500.0f), -11481.6, 0.01);
    EXPECT_NEAR(vector_forcing_factor(1000.0f), -5740.8, 0.01);
    struct Case {
        const char* level;
        double a, b; // the pair (a x, b y) on top of (3, -2)
        double expected;
    };
    // The divergence of the pair is a + b. At 500 with 1.0E-5 and 2.0E-5 the result is about
    // -0.344, and in the last case the divergence is -3.0E-5, so the sign turns positive.
    const Case cases[] = {
        {" 500", 0, 0, 0},
        {" 500", 1.0E-5, 2.0E-5, -11481.6 * 3.0E-5},
        {"1000", 1.0E-5, 2.0E-5, -5740.8 * 3.0E-5},
        {"1000", -4.0E-5, 1.0E-5, 5740.8 * 3.0E-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.a));
        SPCBLK.LVL = C4(c.level);
        Status ierr = Status::from_number(-1);
        // The constants 3 and -2 must drop out of the differences. Linear fields have the same
        // slope everywhere, so one expected value holds for the frame points as well.
        const Grid out = run(plane([&](double x, double) { return 3.0 + c.a * x; }),
                             plane([&](double, double y) { return -2.0 + c.b * y; }), ierr);
        EXPECT_EQ(ierr, kNoFailure);
        for (const float x : out)
            ASSERT_NEAR(x, c.expected, 1e-5);
    }
}

// A missing component is missing at the points around it, not K x 1E30.
TEST_F(VectorForcingTest, MissingPoints) {
    Grid a = plane([](double x, double) { return 1.0E-5 * x; });
    a[static_cast<std::size_t>(2 * nx + 3)] = GMISS; // (4, 3)
    Status ierr = Status::from_number(-1);
    const Grid out = run(a, plane([](double, double) { return 0.0; }), ierr);
    ASSERT_EQ(ierr, kNoFailure);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            // This selects the missing point and its four direct neighbours. Those above and below
            // count too, although only the x derivative of A enters the divergence.
            const bool near = std::abs(i - 4) + std::abs(j - 3) <= 1;
            const float x = out[static_cast<std::size_t>((j - 1) * nx + i - 1)];
            if (near) {
                EXPECT_EQ(x, GMISS) << i << "," << j;
            } else {
                // B is constant, so the slope of A alone gives the value, about -0.115.
                EXPECT_NEAR(x, -11481.6 * 1.0E-5, 1e-5) << i << "," << j;
            }
        }
}

// Five column levels compute, four do not; every refusal leaves the result
// and the level word as they were.
TEST_F(VectorForcingTest, Refusals) {
    struct Case {
        const char* label;
        std::function<void()> arrange;
        Status status;
        const char* log;
    };
    // The first case is the accepted one and expects its level count in the log as well, so that
    // line does not by itself mean a refusal.
    const Case cases[] = {
        {"five levels", [] {}, kNoFailure, "CALCVFORCE: LEVEL COUNT = 5"},
        {"four levels",
         [this] {
             level_list({"1000", " 850", " 700", " 500"});
         },
         kTooFewLevels, "CALCVFORCE: LEVEL COUNT = 4"},
        {"no level list", [this] { std::filesystem::remove(folder_.path() / "CURRLEV.DSP"); },
         kLevelListUnreadable, " ****ERROR OPENING CURRLEV.DSP"},
        {"level not in the column", [] { SPCBLK.LVL = C4(" 400"); }, kForcingLevelNotInColumn,
         "CALCVFORCE: LEVEL NOT IN COLUMN"},
        {"no map spacing", [this] { remove("DMAP", " SFC"); }, handed_on<Status>(kFieldNotFound),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Earlier cases delete files and fields or change the level, so each one starts from a
        // fresh column. The log is cleared after that and before the case makes its own change.
        SetUp();
        runlog::clear_captured();
        c.arrange();
        Status ierr = Status::from_number(-1);
        const Grid out = run(Grid(static_cast<std::size_t>(nx * ny), kSentinel),
                             Grid(static_cast<std::size_t>(nx * ny), 1.0f), ierr);
        EXPECT_EQ(ierr, c.status);
        // The accepted case has two constant components, hence no divergence and a result of 0.
        // The negative factor may make it -0, which still compares equal.
        const float kept = c.status == kNoFailure ? 0.0f : kSentinel;
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](float x) { return x == kept; }));
        // A null log means that the case makes no claim about messages.
        if (c.log) {
            EXPECT_TRUE(runlog::captured_contains(c.log));
        }
    }
}

} // namespace

} // namespace vector_forcing_test
