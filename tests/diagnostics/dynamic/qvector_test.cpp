// Q- and F-vectors on a uniform grid of 100 km (f = 1E-4): the textbook
// Q-vector of a height parabola over a meridional temperature gradient,
// the 19 flags against an independent projection, the along/across split
// of single points, the surface-wind fall-backs and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/qvector.h"
#include "kit/runlog.h"
#include "support/grid_checks.h"

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr double kG = 9.80616, kF = 1.0E-4, kD = 1.0E5;

// Linear derivatives of a wind and of theta.
struct Gradients {
    double ux, uy, vx, vy, tx, ty;
};

struct Vec {
    double x, y;
};

// Q of the gradients, and its parts along and across the isentropes by
// projection on the unit vectors of the isentropes and of grad(theta).
Vec q_of(const Gradients& g) {
    return {-(g.ux * g.tx + g.vx * g.ty), -(g.uy * g.tx + g.vy * g.ty)};
}
Vec along(const Gradients& g) {
    const Vec q = q_of(g);
    const double n = std::hypot(g.tx, g.ty), sx = -g.ty / n, sy = g.tx / n;
    const double a = q.x * sx + q.y * sy;
    return {a * sx, a * sy};
}
Vec across(const Gradients& g) {
    const Vec q = q_of(g), s = along(g);
    return {q.x - s.x, q.y - s.y};
}

class QVectorTest : public nimbo::testing::ColumnTest {
  protected:
    static constexpr int nx = 9, ny = 7, ic = 5, jc = 4;
    void SetUp() override {
        grid(nx, ny);
        store("DMAP", " SFC", static_cast<float>(kD));
        store("FFFF", " SFC", static_cast<float>(kF));
        SPCBLK.LVL = C4(" 500");
        SPCBLK.layer_word = LEVL;
    }
    ~QVectorTest() override { GRDSTK.release(); }
    // Metres from the first point.
    static double x(int i) { return (i - 1) * kD; }
    static double y(int j) { return (j - 1) * kD; }
    static std::size_t at(int i, int j) { return static_cast<std::size_t>((j - 1) * nx + i - 1); }

    // The word's flag on a stack of `count` grids holding -7 (the count
    // raised by the executor): its status, the count after and slots
    // count and count+1.
    struct Run {
        DiagnosticStatus ierr;
        int count;
        Grid first, second;
    };
    Run run(int16_t flag, int16_t count = 1) {
        GRDSTK.allocate(nx, ny);
        std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), -7.0f);
        GRDSTK.count = count;
        const C4 level = SPCBLK.LVL;
        Run r{DiagnosticStatus::from_number(-5), 0, {}, {}};
        QFVECTOR(GRDSTK, flag, r.ierr);
        EXPECT_EQ(SPCBLK.LVL, level);
        EXPECT_EQ(SPCBLK.layer_word, LEVL);
        r.count = GRDSTK.count;
        r.first.assign(GRDSTK.slot(count), GRDSTK.slot(count) + GRDSTK.points());
        r.second.assign(GRDSTK.slot(count + 1), GRDSTK.slot(count + 1) + GRDSTK.points());
        EXPECT_TRUE(no_nan_or_inf(r.first));
        return r;
    }
    void theta(double tx, double ty) {
        store("THTA", " 500",
              [=](int i, int j) { return static_cast<float>(300.0 + tx * x(i) + ty * y(j)); });
    }
    // A height whose geostrophic wind has the derivatives (ux, uy, vx, vy)
    // (ux = -vy): Z = f/g (vx x^2/2 - uy y^2/2 + vy x y).
    void height(const std::string& level, double base, double ux, double uy, double vx) {
        store("HGHT", level, [=](int i, int j) {
            const double X = x(i), Y = y(j);
            return static_cast<float>(base +
                                      kF / kG * (0.5 * vx * X * X - 0.5 * uy * Y * Y - ux * X * Y));
        });
    }
    void wind(const std::string& level, const Gradients& g) {
        store("UGRD", level,
              [=](int i, int j) { return static_cast<float>(3.0 + g.ux * x(i) + g.uy * y(j)); });
        store("VGRD", level,
              [=](int i, int j) { return static_cast<float>(-2.0 + g.vx * x(i) + g.vy * y(j)); });
    }
};

// Z = a x^2 / 2 and theta = theta0 + b y: vg = g a x / f, so Q = (-g a b /
// f, 0) wherever the centred differences reach no frame point.
TEST_F(QVectorTest, TextbookQVector) {
    const double a = 1.0E-9, b = 1.0E-5;
    store("HGHT", " 500",
          [=](int i, int) { return static_cast<float>(5500.0 + 0.5 * a * x(i) * x(i)); });
    theta(0.0, b);
    const Run r = run(2);
    ASSERT_EQ(r.ierr, kNoFailure);
    EXPECT_EQ(r.count, 2);
    for (int j = 1; j <= ny; ++j)
        for (int i = 3; i <= nx - 2; ++i) {
            EXPECT_NEAR(r.first[at(i, j)], -kG * a * b / kF, 1e-3 * kG * a * b / kF)
                << i << "," << j;
            EXPECT_NEAR(r.second[at(i, j)], 0.0, 1e-6 * kG * a * b / kF) << i << "," << j;
        }
}

// Every flag on one flow: which wind, which part, which component and
// how the count moves. The actual wind, the height's geostrophic wind and
// the thickness's geostrophic wind all differ; theta slopes north-east.
TEST_F(QVectorTest, NineteenFlags) {
    const double tx = 2.0E-6, ty = 1.0E-5;
    const Gradients actual{1.0E-5, -3.0E-6, 4.0E-6, 2.0E-6, tx, ty};
    const Gradients geo{2.0E-5, 6.0E-6, -5.0E-6, -2.0E-5, tx, ty};
    const Gradients thick{-1.0E-5, 4.0E-6, 3.0E-6, 1.0E-5, tx, ty};
    theta(tx, ty);
    wind(" 500", actual);
    height(" 500", 5500.0, geo.ux, geo.uy, geo.vx);
    // The thickness 1000 to 500 hPa: HGHT(500) - HGHT(1000).
    SPCBLK.LVL1 = C4("1000");
    SPCBLK.LVL2 = C4(" 500");
    store("HGHT", "1000", [&](int i, int j) {
        const double X = x(i), Y = y(j);
        const float z500 = field("HGHT", " 500")[at(i, j)];
        const double t =
            5400.0 + kF / kG * (0.5 * thick.vx * X * X - 0.5 * thick.uy * Y * Y - thick.ux * X * Y);
        return static_cast<float>(z500 - t);
    });

    enum Which { kQ, kS, kN };
    struct Case {
        int16_t flag;
        const Gradients* g;
        Which part;
        int component; // 0 the vector, 1 u, 2 v
    };
    const Case cases[] = {
        {1, &actual, kQ, 0}, {2, &geo, kQ, 0},  {3, &actual, kS, 0},  {4, &geo, kS, 0},
        {5, &actual, kN, 0}, {6, &geo, kN, 0},  {7, &actual, kQ, 1},  {8, &actual, kQ, 2},
        {9, &geo, kQ, 1},    {10, &geo, kQ, 2}, {11, &actual, kS, 1}, {12, &actual, kS, 2},
        {13, &geo, kS, 1},   {14, &geo, kS, 2}, {15, &actual, kN, 1}, {16, &actual, kN, 2},
        {17, &geo, kN, 1},   {18, &geo, kN, 2}, {19, &thick, kQ, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const Run r = run(c.flag, 3);
        ASSERT_EQ(r.ierr, kNoFailure);
        const Vec want = c.part == kQ ? q_of(*c.g) : c.part == kS ? along(*c.g) : across(*c.g);
        const double scale = std::hypot(q_of(*c.g).x, q_of(*c.g).y);
        const float got1 = r.first[at(ic, jc)], got2 = r.second[at(ic, jc)];
        if (c.component == 0) {
            EXPECT_EQ(r.count, 4);
            EXPECT_NEAR(got1, want.x, 1e-4 * scale);
            EXPECT_NEAR(got2, want.y, 1e-4 * scale);
        } else {
            EXPECT_EQ(r.count, 3);
            EXPECT_NEAR(got1, c.component == 1 ? want.x : want.y, 1e-4 * scale);
            EXPECT_EQ(got2, -7.0f); // the slot above is untouched
        }
    }
}

// One point split by hand: a vector along the isentropes is all S, one
// along +-grad(theta) all N; an oblique one is split exactly; a zero vector
// becomes 1E-13 in place.
TEST(QPartTest, AlongAndAcrossTheIsentropes) {
    struct Case {
        float gx, gy, qx, qy, sx, sy, nx, ny;
    };
    const Case cases[] = {
        {0, 2, 5, 0, 5, 0, 0, 0},   {0, 2, -5, 0, -5, 0, 0, 0}, {0, 2, 0, 3, 0, 0, 0, 3},
        {0, 2, 0, -3, 0, 0, 0, -3}, {-1, 0, 0, 4, 0, 4, 0, 0},  {-1, 0, -4, 0, 0, 0, -4, 0},
        {3, 4, -4, 3, -4, 3, 0, 0}, {0, 1, 3, 4, 3, 0, 0, 4},   {-1, 0, -3, -1, 0, -1, -3, 0},
    };
    for (const Case& c : cases) {
        float qx = c.qx, qy = c.qy, sx = -9, sy = -9, nxq = -9, nyq = -9;
        QPART(c.gx, c.gy, qx, qy, sx, sy, nxq, nyq, 1.0E5f);
        SCOPED_TRACE(::testing::Message() << c.gx << "," << c.gy << " " << c.qx << "," << c.qy);
        EXPECT_NEAR(sx, c.sx, 1e-5);
        EXPECT_NEAR(sy, c.sy, 1e-5);
        EXPECT_NEAR(nxq, c.nx, 1e-5);
        EXPECT_NEAR(nyq, c.ny, 1e-5);
        EXPECT_EQ(qx, c.qx);
    }
    float qx = 0, qy = -0.0f, s[4];
    QPART(0, 0, qx, qy, s[0], s[1], s[2], s[3], 1.0E5f);
    EXPECT_EQ(qx, 1.0E-13f);
    EXPECT_EQ(qy, 1.0E-13f);
    EXPECT_FLOAT_EQ(s[0] + s[2], 1.0E-13f);
}

// A uniform wind has no F-vector: FVCT gives exactly 0, FVCTU exactly
// 1E-13 (the split marks the zero vector first).
TEST_F(QVectorTest, ZeroVectorMarked) {
    theta(1.0E-6, 1.0E-5);
    wind(" 500", Gradients{0, 0, 0, 0, 0, 0});
    const Run whole = run(1);
    ASSERT_EQ(whole.ierr, kNoFailure);
    EXPECT_EQ(whole.first, Grid(nx * ny, 0.0f));
    const Run u = run(7);
    ASSERT_EQ(u.ierr, kNoFailure);
    EXPECT_EQ(u.first, Grid(nx * ny, 1.0E-13f));
}

// At the surface a missing wind is looked for at 2 m, 10 m and B015, with
// a log line for each miss (field evaluation itself tries 2 m and 10 m for
// a surface field, so only B015 is new); at a pressure level there is no
// fall-back. The request's level is back as it was on every path.
TEST_F(QVectorTest, SurfaceWindFallBacks) {
    const Gradients g{1.0E-5, 0, 0, -1.0E-5, 0, 1.0E-5};
    theta(0, 1.0E-5);
    const Grid t500 = field("THTA", " 500");
    store("THTA", " SFC", [&](int i, int j) { return t500[at(i, j)]; });
    wind("B015", g);
    SPCBLK.LVL = C4(" SFC");
    runlog::clear_captured();
    Run r = run(1);
    ASSERT_EQ(r.ierr, kNoFailure);
    EXPECT_NEAR(r.second[at(ic, jc)], q_of(g).y, 1e-4 * std::fabs(q_of(g).y));
    for (const char* line :
         {"QFVECTOR: SFC WIND ERROR!!!!!!!!!!!!!!!!!", "QFVECTOR: 2M WIND ERROR!!!!!!!!!!!!!!!!!!!",
          "QFVECTOR: 10M WIND ERROR!!!!!!!!!!!!!!!!!!"})
        EXPECT_TRUE(runlog::captured_contains(line)) << line;
    EXPECT_FALSE(runlog::captured_contains("NO SURFACE WINDS"));

    remove("VGRD", "B015");
    runlog::clear_captured();
    r = run(1);
    EXPECT_EQ(r.ierr, kNoActualWind);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.first, Grid(nx * ny, GMISS));
    EXPECT_TRUE(runlog::captured_contains("NO SURFACE WINDS FOUND...UNABLE TO CALCULATE "));

    // 500 hPa without winds: no look at the surface levels.
    SPCBLK.LVL = C4(" 500");
    fetches_.clear();
    runlog::clear_captured();
    EXPECT_EQ(run(1).ierr, kNoActualWind);
    EXPECT_TRUE(runlog::captured_contains("QFVECTOR: SFC WIND ERROR!!!!!!!!!!!!!!!!!"));
    for (const std::string& f : fetches_)
        EXPECT_EQ(f.find("B015"), std::string::npos) << f;
}

// A missing theta reaches its point and the four neighbours; |f| below
// 1E-5 leaves no Q-vector (but an F-vector); a failed fetch is reported
// with 9.9E31 in the slots and the count unchanged; an unknown flag is
// refused.
TEST_F(QVectorTest, MissingValuesAndFailures) {
    theta(1.0E-6, 1.0E-5);
    field("THTA", " 500")[at(5, 4)] = GMISS;
    wind(" 500", Gradients{1.0E-5, 2.0E-6, 0, -1.0E-5, 0, 0});
    height(" 500", 5500, 0, 1.0E-5, 1.0E-5);
    const Run r = run(1);
    ASSERT_EQ(r.ierr, kNoFailure);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            const bool reads = std::abs(i - 5) + std::abs(j - 4) <= 1;
            EXPECT_EQ(r.first[at(i, j)] == GMISS, reads) << i << "," << j;
            EXPECT_EQ(r.second[at(i, j)] == GMISS, reads) << i << "," << j;
        }
    EXPECT_EQ(run(4).first[at(5, 4)], GMISS);

    theta(1.0E-6, 1.0E-5);
    store("FFFF", " SFC", 0.0f);
    EXPECT_EQ(run(2).first, Grid(nx * ny, GMISS));
    EXPECT_NE(run(1).first[at(ic, jc)], GMISS);

    remove("HGHT", " 500");
    Run failed = run(2);
    EXPECT_NE(failed.ierr, kNoFailure);
    EXPECT_EQ(failed.count, 1);
    EXPECT_EQ(failed.first, Grid(nx * ny, GMISS));
    remove("THTA", " 500");
    EXPECT_NE(run(1).ierr, kNoFailure);
    EXPECT_EQ(run(20).ierr, kNoSuchSlot);
}

} // namespace
