// Slantwise CAPE: the trilinear interpolation, single trajectories through
// hand-made columns, and the four grids of a column fixture with a nearly
// saturated layer under vertical shear and rising motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "diagnostics/convective/slantwise_cape.h"
#include "diagnostics/convective/slantwise_trajectory.h"
#include "diagnostics/dynamic/column_fixture.h"
#include "kit/runlog.h"
#include "support/fixtures.h"
#include "support/grid_checks.h"

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

TEST(Tripint, CornersAndCentre) {
    const float v[8] = {1, 2, 4, 8, 16, 32, 64, 128};
    const auto at = [&](float fx, float fy, float fz) {
        return TRIPINT(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], fx, fy, fz);
    };
    struct Case {
        float fx, fy, fz, want;
    };
    for (const Case& c : {Case{0, 0, 0, 1}, Case{1, 0, 0, 2}, Case{0, 1, 0, 4}, Case{1, 1, 0, 8},
                          Case{0, 0, 1, 16}, Case{1, 0, 1, 32}, Case{0, 1, 1, 64},
                          Case{1, 1, 1, 128}, Case{0.5f, 0.5f, 0.5f, 255.0f / 8.0f},
                          Case{0.25f, 0, 0, 1.25f}, Case{0, 0.5f, 0.5f, (1 + 4 + 16 + 64) / 4.0f}})
        EXPECT_FLOAT_EQ(at(c.fx, c.fy, c.fz), c.want) << c.fx << "," << c.fy << "," << c.fz;
}

// Columns of 16 levels every 25 hPa from 900 hPa, a conditionally
// unstable saturated layer everywhere (1.8 K colder each level, dew point
// 1 K below), eastward wind, rising motion of 0.72 levels per half hour,
// at 45 N.
struct Columns {
    static constexpr int32_t nx = 20, ny = 24, nlev = 16;
    Columns() {
        const std::size_t n3 = std::size_t{nx} * ny * nlev;
        for (Grid* g : {&u, &v, &w, &ang, &t, &td})
            g->assign(n3, 0.0f);
        alat.assign(std::size_t{nx} * ny, 45.0f);
        alon.assign(std::size_t{nx} * ny, -100.0f);
        for (int32_t k = 1; k <= nlev; ++k)
            plev.push_back(900.0f - 25.0f * float(k - 1));
        each([&](int32_t, int32_t, int32_t k, std::size_t p) {
            u[p] = 20.0f;
            w[p] = -1.0f;
            t[p] = 18.0f - 1.8f * float(k - 1);
            td[p] = t[p] - 1.0f;
        });
    }
    void each(const std::function<void(int32_t, int32_t, int32_t, std::size_t)>& f) {
        for (int32_t k = 1; k <= nlev; ++k)
            for (int32_t j = 1; j <= ny; ++j)
                for (int32_t i = 1; i <= nx; ++i)
                    f(i, j, k, std::size_t((k - 1) * ny + j - 1) * nx + std::size_t(i - 1));
    }
    struct Path {
        float cape = 0, cin = 0, flag = 0;
        int32_t n = 0;
        Grid x, y;
    };
    Path launch(int32_t i, int32_t j, int32_t k) const {
        const std::size_t p = std::size_t((k - 1) * ny + j - 1) * nx + std::size_t(i - 1);
        const float a = ang[p] * 3.14159265f / 180.0f;
        const float speed = u[p] * std::cos(a) + v[p] * std::sin(a);
        TrajectoryPath path;
        NRTRAJ({i, j, k, speed, w[p], ang[p], 1800.0f, t[p], td[p], plev[std::size_t(k - 1)]},
               {nx, ny, nlev, u, v, w, ang, t, td, plev, alat, alon}, path);
        Path r{path.CAPE, path.CIN, path.FLAG, path.NPTS, path.XP, path.YP};
        EXPECT_EQ(r.x.size(), std::size_t(r.n));
        EXPECT_EQ(r.y.size(), std::size_t(r.n));
        if (r.n > 0) {
            EXPECT_EQ(r.x[0], float(i));
            EXPECT_EQ(r.y[0], float(j));
        }
        return r;
    }
    Grid u, v, w, ang, t, td, plev, alat, alon;
};

// On a 20-km grid.
class TrajectoryTest : public nimbo::testing::NimboTest {
  protected:
    TrajectoryTest() {
        NAVBLK.GMESHL = 20.0f;
        NAVBLK.IPJTYP = C4("NPST");
        SUBWIN.ISBSKP = 1;
    }
    Columns c;
    using Path = Columns::Path;
};

// In a uniform flow every displacement balances the parcel, so the first
// one tried (1.75 cells to the left of the flow) is kept: seven half-hour
// steps of 1.8 cells east and 1.75 north, and 5 levels of rise.
TEST_F(TrajectoryTest, UniformFlowTakesTheFirstDisplacement) {
    const Path r = c.launch(3, 3, 2);
    ASSERT_EQ(r.n, 8);
    for (int32_t m = 0; m < r.n; ++m) {
        EXPECT_NEAR(r.x[std::size_t(m)], 3.0f + 1.8f * float(m), 1e-4f) << m;
        EXPECT_NEAR(r.y[std::size_t(m)], 3.0f + 1.75f * float(m), 1e-4f) << m;
    }
    EXPECT_GT(r.cape, 0.0f);
    EXPECT_LT(r.cape, 1000.0f);
    EXPECT_TRUE(r.cin == -9999.0f || r.cin < 0.0f) << r.cin;
    EXPECT_EQ(r.flag, -9999.0f); // too warm and too shallow for the charge-separation layer
}

// The along-flow wind grows 2 m/s a row north and 0.3 m/s a column east:
// the parcel keeps its launch momentum (26 m/s) by drifting south as it
// goes east, onto the line where the wind equals it.
TEST_F(TrajectoryTest, ParcelSeeksItsOwnMomentum) {
    c.each([&](int32_t i, int32_t j, int32_t, std::size_t p) {
        c.u[p] = 20.0f + 2.0f * float(j - 11) + 0.3f * float(i - 3);
    });
    const Path r = c.launch(3, 14, 2);
    ASSERT_EQ(r.n, 8);
    for (int32_t m = 1; m < r.n; ++m) {
        const float x = r.x[std::size_t(m)], y = r.y[std::size_t(m)];
        EXPECT_NEAR(x, 3.0f + 2.34f * float(m), 1e-3f) << m;
        EXPECT_NEAR(y, 14.0f - 0.15f * (x - 3.0f), 0.02f) << m;
    }
}

// Parcels that end early, rise too little or meet a missing value take no
// cell; a sharp turn of the geostrophic angle shortens a step.
TEST_F(TrajectoryTest, PathsThatContributeNothing) {
    struct Case {
        const char* what;
        std::function<void(Columns&)> change;
        int32_t i;
        int32_t points_at_most;
    };
    const std::vector<Case> cases = {
        {"leaves the grid east", [](Columns&) {}, 12, 5},
        {"leaves the levels", [](Columns& f) { std::fill(f.w.begin(), f.w.end(), -5.0f); }, 3, 4},
        {"rises 13 hPa in 3 hours", [](Columns& f) { std::fill(f.w.begin(), f.w.end(), -0.1f); }, 3,
         8},
        {"meets a missing temperature",
         [](Columns& f) {
             f.each([&](int32_t, int32_t, int32_t k, std::size_t p) {
                 if (k == 5) f.t[p] = 9.9E31f;
             });
         },
         3, 4},
        {"speed and direction missing at launch",
         [](Columns& f) { std::fill(f.ang.begin(), f.ang.end(), 9.9E31f); }, 3, 0},
    };
    for (const Case& k : cases) {
        Columns f;
        k.change(f);
        const Path r = f.launch(k.i, 3, 2);
        EXPECT_EQ(r.cape, -9999.0f) << k.what;
        EXPECT_EQ(r.cin, -9999.0f) << k.what;
        EXPECT_EQ(r.flag, -9999.0f) << k.what;
        EXPECT_LE(r.n, k.points_at_most) << k.what;
        EXPECT_TRUE(no_nan_or_inf(r.x)) << k.what;
    }
}

TEST_F(TrajectoryTest, SharpTurnShortensTheStep) {
    c.each([&](int32_t i, int32_t, int32_t, std::size_t p) { c.ang[p] = i <= 7 ? 0.0f : 30.0f; });
    const Path r = c.launch(3, 3, 2);
    ASSERT_GT(r.n, 8); // a shortened step leaves room for one more in 3 hours
    float shortest = 1e9f;
    for (int32_t m = 1; m < r.n; ++m)
        shortest = std::min(shortest, r.x[std::size_t(m)] - r.x[std::size_t(m - 1)]);
    EXPECT_LT(shortest, 1.8f * 0.66f);
}

// The command on a column fixture of 26 by 20 points, 29 levels from 1000
// to 300 hPa: saturated from 900 to 700 hPa, westerlies growing upward,
// rising motion, a geostrophic flow from the west; columns 1-6 have a
// surface CAPE of 500 J/kg and rows 10-11 are dry.
class SlantwiseTest : public nimbo::testing::ColumnTest {
  protected:
    static constexpr int32_t n_x = 26, n_y = 20;
    // Rising motion with a little spread (a field without spread is
    // estimated by field evaluation instead).
    static float omega(int32_t i, int32_t) { return -0.01f - 0.001f * float(i % 2); }
    void SetUp() override {
        grid(n_x, n_y);
        NAVBLK.GMESHL = 20.0f;
        NAVBLK.IPJTYP = C4("NPST");
        store("DMAP", " SFC", 20000.0f);
        store("FFFF", " SFC", 1.0E-4f);
        store("ALAT", " SFC", 45.0f);
        store("ALON", " SFC", -100.0f);
        store("PRES", " SFC", 1010.0f);
        store("CAPE", " SFC", [](int32_t i, int32_t) { return i <= 6 ? 500.0f : 20.0f; });
        std::vector<std::string> codes;
        for (int32_t p = 1000; p >= 300; p -= 25) {
            const std::string lv = C4(std::to_string(p)).right_justified().str();
            codes.push_back(lv);
            const float pf = float(p);
            const float tc = 25.0f - 0.072f * (1000.0f - pf);
            const bool wet = p <= 900 && p >= 700;
            store("PRES", lv, pf);
            store("UGRD", lv, 10.0f + 0.04f * (1000.0f - pf));
            store("VGRD", lv, 0.0f);
            store("OMEG", lv, omega);
            store("TEMP", lv, tc + 273.16f);
            store("DWPT", lv, [=](int32_t, int32_t j) {
                return tc + 273.16f - (wet && (j < 10 || j > 11) ? 1.0f : 15.0f);
            });
            store("HGHT", lv, [=](int32_t, int32_t j) {
                return 8000.0f * std::log(1000.0f / pf) - 2.0f * float(j);
            });
        }
        level_list(codes);
        SPCBLK.LVL = C4(" 500");
        SPCBLK.IFHR = 6;
    }
    ~SlantwiseTest() override { GRDSTK.release(); }

    // The word's grid through slot 2 of a stack of two.
    Grid run(const std::string& word, DiagnosticStatus& ierr) {
        GRDSTK.allocate(n_x, n_y);
        std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), -7.0f);
        GRDSTK.count = 2;
        int16_t hour = -1;
        ierr = kNoFailure;
        CALCSLANTWISECAPE(GRDSTK, 2, n_x, n_y, word, 0, hour, ierr);
        EXPECT_EQ(hour, 6);
        EXPECT_EQ(GRDSTK.count, 2);
        EXPECT_EQ(WRKNAM.result_word, 1);
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
        EXPECT_EQ(SPCBLK.IFHR, 6);
        EXPECT_TRUE(std::all_of(GRDSTK.slot(1), GRDSTK.slot(2), [](float v) { return v == -7; }));
        Grid g(GRDSTK.slot(2), GRDSTK.slot(3));
        EXPECT_TRUE(no_nan_or_inf(g));
        return g;
    }
    Grid run(const std::string& word) {
        DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
        Grid g = run(word, ierr);
        EXPECT_EQ(ierr, kNoFailure) << word;
        return g;
    }
    static float at(const Grid& g, int32_t i, int32_t j) {
        return g[std::size_t(j - 1) * n_x + std::size_t(i - 1)];
    }
};

TEST_F(SlantwiseTest, CellsTakeTheStrongestParcelThatCrossedThem) {
    const Grid cape = run("SCAPE"), cin = run("SCIN"), p = run("SCAPEP"), flag = run("SCPTP");
    int32_t reached = 0;
    for (int32_t j = 1; j <= n_y; ++j)
        for (int32_t i = 1; i <= n_x; ++i) {
            const bool corner = (i == 1 && j == 1) || (i == n_x && j == n_y);
            // No launch under high surface CAPE, in the dry rows, or in the
            // top row (it leaves the grid at once); nothing reaches the
            // east column.
            const bool none = i <= 6 || j == 10 || j == 11 || j == n_y || i == n_x;
            if (none) {
                EXPECT_EQ(at(p, i, j), GMISS) << i << "," << j;
                if (corner) continue;
                for (const Grid* g : {&cape, &cin, &flag})
                    EXPECT_EQ(at(*g, i, j), GMISS) << i << "," << j;
                continue;
            }
            ++reached;
            EXPECT_GT(at(cape, i, j), 0.0f) << i << "," << j;
            EXPECT_LT(at(cape, i, j), 5000.0f) << i << "," << j;
            EXPECT_GE(at(p, i, j), 725.0f) << i << "," << j;
            EXPECT_LE(at(p, i, j), 900.0f) << i << "," << j;
            EXPECT_TRUE(at(cin, i, j) == -9999.0f || at(cin, i, j) <= 0.0f);
            EXPECT_TRUE(at(flag, i, j) == -9999.0f || at(flag, i, j) == 1.0f);
        }
    EXPECT_GT(reached, 0);
    for (const Grid* g : {&cape, &cin, &flag}) {
        EXPECT_EQ(at(*g, 1, 1), at(*g, 2, 2));
        EXPECT_EQ(at(*g, n_x, n_y), at(*g, n_x - 1, n_y - 1));
    }
    EXPECT_GT(at(cape, n_x, n_y), 0.0f);
    EXPECT_EQ(at(cape, 1, 1), GMISS);
}

TEST_F(SlantwiseTest, RunsInParallelAsInSeries) {
    const Grid first = run("SCAPE"), second = run("SCAPE");
    EXPECT_EQ(first, second);
    SlantwiseInput in;
    ASSERT_EQ(read_slantwise_input(n_x, n_y, 6, in), kNoFailure);
    SlantwiseCounts counts;
    const SlantwiseGrids serial = slantwise_cape(in, 1, &counts);
    const SlantwiseGrids parallel = slantwise_cape(in, 4);
    EXPECT_EQ(serial.cape, first);
    for (const auto member : {&SlantwiseGrids::cape, &SlantwiseGrids::cin,
                              &SlantwiseGrids::pressure, &SlantwiseGrids::flag})
        EXPECT_EQ(serial.*member, parallel.*member);
    // Columns 7-26 of 18 rows, 8 saturated levels each.
    EXPECT_EQ(counts.parcels, 20 * 18 * 8);
    EXPECT_GT(counts.steps, counts.parcels);
}

// OMEG missing: -VVEL serves; CAPE missing: CPOS serves.
TEST_F(SlantwiseTest, FallbacksGiveTheSameGrid) {
    const Grid want = run("SCAPE");
    for (int32_t p = 1000; p >= 300; p -= 25) {
        const std::string lv = C4(std::to_string(p)).right_justified().str();
        remove("OMEG", lv);
        store("VVEL", lv, [](int32_t i, int32_t j) { return -omega(i, j); });
    }
    remove("CAPE", " SFC");
    store("CPOS", " SFC", [](int32_t i, int32_t) { return i <= 6 ? 500.0f : 20.0f; });
    EXPECT_EQ(run("SCAPE"), want);
}

TEST_F(SlantwiseTest, RefusalsLeaveMissing) {
    DiagnosticStatus ierr;
    Grid g = run("SCAPEX", ierr);
    EXPECT_EQ(ierr, kSlantwiseUnknownWord);
    EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float v) { return v == GMISS; }));

    std::filesystem::remove(folder_.path() / "CURRLEV.DSP");
    g = run("SCAPE", ierr);
    EXPECT_EQ(ierr, kLevelListUnreadable);
    EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float v) { return v == GMISS; }));
    EXPECT_TRUE(runlog::captured_contains("CURRLEV.DSP"));
}

} // namespace
