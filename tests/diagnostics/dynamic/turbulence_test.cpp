// Turbulence indices: analytic winds and shears, the last row and column,
// missing points, and the refusals with the request's level word kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/turbulence.h"
#include "kit/runlog.h"
#include "support/grid_checks.h"

namespace turbulence_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr float kSentinel = -7.0f;
constexpr double kD = 20000.0; // m between points

using Field = std::function<double(double x, double y)>;

// A 9 x 7 grid with the column 1000 ... 300 hPa; the request is at 850 hPa,
// 1000 m below 700 hPa.
class TurbulenceTest : public nimbo::testing::ColumnTest {
  protected:
    static constexpr int nx = 9, ny = 7;

    void SetUp() override {
        grid(nx, ny);
        store("DMAP", " SFC", static_cast<float>(kD));
        level_list({"1000", " 850", " 700", " 500", " 300"});
        store("HGHT", " 850", 1500.0f);
        store("HGHT", " 700", 2500.0f);
        SPCBLK.LVL = C4(" 850");
    }
    Grid plane(const Field& f) const { return ColumnTest::plane(f, kD); }
    // The wind of the level above.
    void above(const Field& u, const Field& v) {
        const Grid gu = plane(u), gv = plane(v);
        store("UGRD", " 700", [&](int i, int j) { return gu[at(i, j)]; });
        store("VGRD", " 700", [&](int i, int j) { return gv[at(i, j)]; });
    }
    static std::size_t at(int i, int j) { return static_cast<std::size_t>((j - 1) * nx + i - 1); }

    // The word with the result in place of u, as the executor hands it.
    Grid run(Grid u, const Grid& v, int32_t flag, Status& ierr) {
        CALCTURB(u.data(), v.data(), u.data(), nx, ny, flag, ierr);
        EXPECT_EQ(SPCBLK.LVL, C4(" 850"));
        EXPECT_TRUE(no_nan_or_inf(u));
        return u;
    }
};

TEST_F(TurbulenceTest, AnalyticWinds) {
    const double a = 1.0E-5;
    struct Case {
        const char* label;
        Field u, v;
        int32_t flag;
        double expected;
    };
    const Field stretch_u = [&](double x, double) { return a * x; };
    const Field stretch_v = [&](double, double y) { return -a * y; };
    const Case cases[] = {
        // The total deformation 2a and the divergence 2a, in 1E-5 s-1.
        {"deformation", stretch_u, stretch_v, 1, 2.0},
        {"solid rotation", [&](double, double y) { return -a * y; },
         [&](double x, double) { return a * x; }, 1, 0.0},
        {"divergence", [&](double x, double) { return a * x; },
         [&](double, double y) { return a * y; }, 1, 2.0},
        {"10 m/s more 1000 m up", stretch_u, stretch_v, 2, 1.0},
        {"both", stretch_u, stretch_v, 3, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        above([&](double x, double y) { return c.u(x, y) + 10.0; }, c.v);
        Status ierr = Status::from_number(-1);
        const Grid out = run(plane(c.u), plane(c.v), c.flag, ierr);
        EXPECT_EQ(ierr, kNoFailure);
        for (const float x : out) // the last row and column included
            ASSERT_NEAR(x, c.expected, 1e-5);
    }
}

// The last row and column repeat row NY-1 and column NX-1; a missing wind
// is missing where a forward difference reads it, as are equal heights.
TEST_F(TurbulenceTest, LastRowsAndMissingPoints) {
    const Field u = [](double x, double y) { return 1.0E-9 * x * x + 3.0E-5 * y; };
    const Field v = [](double x, double y) { return 2.0E-5 * x - 1.0E-9 * y * y; };
    above(u, u);
    Status ierr = Status::from_number(-1);
    const Grid t = run(plane(u), plane(v), 3, ierr);
    ASSERT_EQ(ierr, kNoFailure);
    for (int j = 1; j <= ny; ++j)
        EXPECT_EQ(t[at(nx, j)], t[at(nx - 1, std::min(j, ny - 1))]);
    for (int i = 1; i <= nx; ++i)
        EXPECT_EQ(t[at(i, ny)], t[at(i, ny - 1)]);

    Grid gu = plane(u);
    gu[at(5, 4)] = GMISS;
    CALCTURB(gu.data(), plane(v).data(), gu.data(), nx, ny, 1, ierr);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            const bool reads = (i == 5 && j == 4) || (i == 4 && j == 4) || (i == 5 && j == 3);
            EXPECT_EQ(gu[at(i, j)] == GMISS, reads) << i << "," << j;
        }

    store("HGHT", " 700", 1500.0f);
    const Grid flat = run(plane(u), plane(v), 2, ierr);
    EXPECT_EQ(ierr, kNoFailure);
    EXPECT_TRUE(std::all_of(flat.begin(), flat.end(), [](float x) { return x == GMISS; }));
}

// "TURBH" needs no level list. Every refusal leaves the result as it was
// and the level word as it came.
TEST_F(TurbulenceTest, Refusals) {
    above([](double, double) { return 5.0; }, [](double, double) { return 0.0; });
    struct Case {
        const char* label;
        std::function<void()> arrange;
        int32_t flag;
        Status status;
        const char* log;
    };
    const Case cases[] = {
        {"no level list, TURBV", [&] { std::filesystem::remove(folder_.path() / "CURRLEV.DSP"); },
         2, kLevelListUnreadable, " ****ERROR OPENING CURRLEV.DSP"},
        {"no level list, TURBT", [&] { std::filesystem::remove(folder_.path() / "CURRLEV.DSP"); },
         3, kLevelListUnreadable, nullptr},
        {"four levels",
         [&] {
             level_list({"1000", " 850", " 700", " 500"});
         },
         2, kTooFewLevels, "CALCTURB: LEVEL COUNT = 4"},
        {"top level", [&] { SPCBLK.LVL = C4(" 300"); }, 3, kNoLevelAbove,
         "CALCTURB: NO LEVEL ABOVE"},
        {"level not in the column", [&] { SPCBLK.LVL = C4(" 400"); }, 2, kNoLevelAbove,
         "CALCTURB: NO LEVEL ABOVE"},
        {"no height above", [&] { remove("HGHT", " 700"); }, 2, handed_on<Status>(kFieldNotFound),
         nullptr},
        {"no wind above", [&] { remove("VGRD", " 700"); }, 3, handed_on<Status>(kFieldNotFound),
         nullptr},
        {"no map spacing", [&] { remove("DMAP", " SFC"); }, 1, handed_on<Status>(kFieldNotFound),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        above([](double, double) { return 5.0; }, [](double, double) { return 0.0; });
        runlog::clear_captured();
        c.arrange();
        const C4 level = SPCBLK.LVL;
        Grid u(static_cast<std::size_t>(nx * ny), kSentinel), v = u;
        Status ierr = Status::from_number(-1);
        CALCTURB(u.data(), v.data(), u.data(), nx, ny, c.flag, ierr);
        EXPECT_EQ(ierr, c.status);
        EXPECT_EQ(SPCBLK.LVL, level);
        EXPECT_TRUE(std::all_of(u.begin(), u.end(), [](float x) { return x == kSentinel; }));
        if (c.log) {
            EXPECT_TRUE(runlog::captured_contains(c.log));
        }
    }

    // The horizontal index without a level list.
    SetUp();
    std::filesystem::remove(folder_.path() / "CURRLEV.DSP");
    Status ierr = Status::from_number(-1);
    const Grid h = run(plane([](double x, double) { return 1.0E-5 * x; }),
                       plane([](double, double y) { return -1.0E-5 * y; }), 1, ierr);
    EXPECT_EQ(ierr, kNoFailure);
    EXPECT_NEAR(h[at(3, 3)], 2.0, 1e-5);
}

} // namespace

namespace {

TEST_F(TurbulenceTest, SurfaceWindAboveIsTakenAtTenMetres) {
    store("UGRD", " 10M", 4.0f);
    FieldFetcher fetch(nx, ny);
    Grid g(nx * ny, kSentinel);
    for (const char* code : {"0000", " SFC"}) {
        SCOPED_TRACE(code);
        std::fill(g.begin(), g.end(), kSentinel);
        EXPECT_EQ(turbulence_wind_above(fetch, C4(code), "UGRD", g.data()), kNoFailure);
        EXPECT_EQ(g[at(5, 4)], 4.0f);
        EXPECT_EQ(SPCBLK.LVL, C4(" SFC"));
    }
    // No retry at a pressure level, and a component found nowhere fails.
    EXPECT_NE(turbulence_wind_above(fetch, C4(" 500"), "UGRD", g.data()), kNoFailure);
    EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
    EXPECT_NE(turbulence_wind_above(fetch, C4(" SFC"), "VGRD", g.data()), kNoFailure);
}

} // namespace

} // namespace turbulence_test
