// The relaxation solvers and the two grid utilities of the wind partition.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "core/grid/missing.h"
#include "diagnostics/dynamic/relax.h"
#include "kit/runlog.h"
#include "support/fixtures.h"
#include "support/grid_checks.h"

namespace relax_test {

namespace {

using Grid = std::vector<float>;
using nimbo::RelaxReport;
using nimbo::testing::no_nan_or_inf;

// Stands for "not written". It lies far outside the data used here, so a point that still holds it
// after a call was not touched.
constexpr float kSentinel = -777.0f;

// An nx by ny grid from f(i, j), 1-based.
Grid make(int nx, int ny, const std::function<float(int, int)>& f) {
    // Storage is row by row with i running fastest, so (i, j) lies at (j - 1) * nx + i - 1. Every
    // index written out by hand in these tests relies on that layout.
    Grid g(static_cast<std::size_t>(nx * ny));
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            g[static_cast<std::size_t>((j - 1) * nx + i - 1)] = f(i, j);
    return g;
}
float& at(Grid& g, int nx, int i, int j) {
    return g[static_cast<std::size_t>((j - 1) * nx + i - 1)];
}
bool on_frame(int nx, int ny, int i, int j) {
    return i == 1 || j == 1 || i == nx || j == ny;
}
bool corner(int nx, int ny, int i, int j) {
    return (i == 1 || i == nx) && (j == 1 || j == ny);
}
// A field with no pattern a solver could keep by accident.
float rough(int i, int j) {
    // For indices from 1 up the remainder is 0 to 16, so values run from -8 to 8. Zero does occur:
    // rough(1, 2) is 59 % 17 - 8 = 0, which matters wherever RELAX marks zeros on the frame.
    return static_cast<float>(((i * 37 + j * 11) % 17) - 8);
}

// The two RELAX1 entries differ in the edge mode passed to the solver, 0 or 1. Failure traces
// print the number of the entry, so its position here is what a reader has to look up.
enum class Member { kRelax1, kRelax1Edges, kRelax2, kRelax };

// Runs one member on A with zero forcing and the interval grid 2.
RelaxReport run(Member m, Grid& a, int nx, int ny, float tol, int itmax, const Grid* b = nullptr) {
    // This is as large as the full grid, although RELAX1 takes its forcing on the smaller interior
    // array. With zeros throughout, one buffer serves either layout.
    const Grid zero(static_cast<std::size_t>(nx * ny), 0.0f);
    // The interval grid only divides the forcing term, so with zero forcing its value has no
    // effect on the result. It just must not be zero.
    const Grid g(zero.size(), 2.0f);
    switch (m) {
    case Member::kRelax1:
        return RELAX1(a.data(), zero.data(), 1000.0f, 1000.0f, nx, ny, tol, 0, nullptr, g.data(),
                      itmax);
    case Member::kRelax1Edges:
        // Without b the normal derivative is zero, and each edge point then simply copies the
        // interior point next to it.
        return RELAX1(a.data(), zero.data(), 1000.0f, 1000.0f, nx, ny, tol, 1,
                      b ? b->data() : zero.data(), g.data(), itmax);
    case Member::kRelax2:
        return RELAX2(a.data(), zero.data(), 1000.0f, 1000.0f, nx, ny, tol, 0, nullptr, g.data(),
                      itmax);
    case Member::kRelax:
        return RELAX(a.data(), zero.data(), 1000.0f, 0.0f, nx, ny, tol, g.data(), itmax);
    }
    // The switch covers every enumerator, so this return only gives the function a value on the
    // remaining path.
    return {};
}

struct RelaxTest : nimbo::testing::NimboTest {};

// Interior points run from 2 to nx - 1 and 2 to ny - 1, so a side of 1 or 2 leaves none. RELAX2
// works on an array one smaller each way, which is why a 3 x 6 grid is already too small for it: A
// is only 2 x 5.
TEST_F(RelaxTest, GridsWithoutInteriorAreLeftAsTheyAre) {
    struct Case {
        Member member;
        int nx, ny; // of A (RELAX2: of the full grid)
        int ax, ay; // of the array A
    };
    const Case cases[] = {
        {Member::kRelax1, 2, 5, 2, 5},      {Member::kRelax1, 5, 2, 5, 2},
        {Member::kRelax1Edges, 2, 5, 2, 5}, {Member::kRelax2, 3, 6, 2, 5},
        {Member::kRelax2, 6, 3, 5, 2},      {Member::kRelax, 1, 4, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(c.member) << " " << c.nx << "x" << c.ny);
        Grid a = make(c.ax, c.ay, rough);
        const Grid before = a;
        const RelaxReport r = run(c.member, a, c.nx, c.ny, 0.0f, 50);
        // In the 1 x 4 case every point is on the frame and rough(1, 2) is 0, so that point comes
        // back as GMISS. Turning it back to 0 lets the exact comparison below serve all members.
        if (c.member == Member::kRelax)
            for (float& v : a) // RELAX marks the zero frame points afterwards
                if (v == nimbo::GMISS) v = 0.0f;
        EXPECT_EQ(a, before);
        // One sweep is still counted. With no residual to find, the largest stays 0 and meets the
        // tolerance of 0, far below the cap of 50.
        EXPECT_EQ(r.sweeps, 1);
    }
}

// With no forcing, each solved point is the mean of its four neighbours, so no interior value can
// lie outside the range of the frame. A frame of 7 therefore forces 7 everywhere, whatever the
// start.
TEST_F(RelaxTest, ZeroForcingWithAConstantFrameGivesTheConstant) {
    for (const Member m : {Member::kRelax1, Member::kRelax2, Member::kRelax}) {
        SCOPED_TRACE(static_cast<int>(m));
        const int nx = 7, ny = 6;
        // RELAX2 gets the full grid size but an array one smaller in each direction, so the frame
        // has to be laid on the array's own size.
        const int ax = m == Member::kRelax2 ? nx - 1 : nx, ay = m == Member::kRelax2 ? ny - 1 : ny;
        Grid a =
            make(ax, ay, [&](int i, int j) { return on_frame(ax, ay, i, j) ? 7.0f : rough(i, j); });
        const RelaxReport r = run(m, a, nx, ny, 1e-5f, 1000);
        EXPECT_TRUE(r.converged);
        // The rough interior cannot settle at once. A low count would mean that the solver stopped
        // before doing its work.
        EXPECT_GT(r.sweeps, 5);
        EXPECT_LE(r.largest, 1e-5f);
        // The bound is wider than the solver's tolerance because a small residual limits the
        // imbalance at a point, not its distance from the solution. The latter can be several
        // times larger.
        for (const float v : a)
            EXPECT_NEAR(v, 7.0f, 1e-4f);
    }
}

TEST_F(RelaxTest, StopRuleAndSweepCap) {
    // One interior point at 0 inside a frame of 4: the first residual is
    // exactly 4.
    const auto grid = [] {
        // The residual is 0.25 * 16 - 0 = 4, and the update adds 1.815 * 4, giving 7.26. The next
        // residual is 4 - 7.26 = -3.26, whose size is below 3.9 but not 0.
        return make(3, 3, [](int i, int j) { return i == 2 && j == 2 ? 0.0f : 4.0f; });
    };
    struct Case {
        float tol;
        int itmax, sweeps;
        bool converged;
    };
    const Case cases[] = {
        {4.0f, 100, 1, true}, // a largest |R| equal to the tolerance ends the solve
        {3.9f, 100, 2, true}, // the second residual is 4 - 7.26
        {0.0f, 0, 1, false},  // ITMAX 0 and 1 make exactly one sweep
        {0.0f, 1, 1, false},  {0.0f, 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tol << " " << c.itmax);
        // A message left from an earlier run with the same sweep count would otherwise satisfy the
        // search below.
        nimbo::runlog::clear_captured();
        Grid a = grid();
        const RelaxReport r = run(Member::kRelax1, a, 3, 3, c.tol, c.itmax);
        EXPECT_EQ(r.sweeps, c.sweeps);
        EXPECT_EQ(r.converged, c.converged);
        // The residual is measured before the point is changed, and the change is applied even in
        // the sweep that ends the solve. That is why the point is at 7.26 while the reported
        // residual is still 4, including the case that converges.
        if (c.sweeps == 1) {
            EXPECT_FLOAT_EQ(at(a, 3, 2, 2), 1.815f * 4.0f);
            EXPECT_FLOAT_EQ(r.largest, 4.0f);
        }
        // Only a solve stopped by its cap says so.
        EXPECT_EQ(nimbo::runlog::captured_contains("RELAX1 STOPPED AFTER " +
                                                   std::to_string(c.sweeps) +
                                                   " SWEEPS, LARGEST RESIDUAL"),
                  !c.converged);
    }
}

// The first sweep over a 4 x 4 grid, worked point by point in the order
// (2,2), (3,2), (2,3), (3,3).
TEST_F(RelaxTest, FirstSweepIsGaussSeidelInRowOrder) {
    const int n = 4;
    const float dx = 3.0f;
    // No frame value comes out as 0 here. That must stay so, because RELAX turns zero frame points
    // into missing ones and the comparison below covers the frame too.
    const Grid a0 =
        make(n, n, [](int i, int j) { return static_cast<float>(i * i + 3 * j) + rough(i, j); });
    const Grid g =
        make(n, n, [](int i, int j) { return 0.5f + 0.25f * static_cast<float>(i + j); });
    // Forcing of RELAX1 at (i-1, j-1) of a 2 x 2 array, of RELAX at (i, j).
    const Grid f1 = {8.0f, -4.0f, 2.5f, 6.0f};
    // The 99 on the frame is bait: RELAX must not use forcing there, and if it did the results
    // would move well beyond the bounds.
    const Grid f = make(n, n, [&](int i, int j) {
        return i >= 2 && i <= 3 && j >= 2 && j <= 3
                   ? f1[static_cast<std::size_t>((j - 2) * 2 + i - 2)]
                   : 99.0f;
    });
    // Index 0 is unused, so e can be addressed with the same 1-based (i, j) as the grid. The
    // reference runs in double, hence the relative bounds further down.
    double e[5][5];
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            e[i][j] = a0[static_cast<std::size_t>((j - 1) * n + i - 1)];
    // The forcing is scaled by the square of the spacing over the interval value. At (2, 2) that
    // is 8 * 9 / (4 * 1.5 * 1.5) = 8.
    const auto term = [&](int i, int j) {
        const double gg = g[static_cast<std::size_t>((j - 1) * n + i - 1)];
        return f1[static_cast<std::size_t>((j - 2) * 2 + i - 2)] * dx * dx / (4.0 * gg * gg);
    };
    double largest = 0;
    // Each step writes into e at once, so later points read values already updated in this sweep.
    // The size of the residual is taken before the update, as the solver's report does.
    const auto step = [&](int i, int j) {
        const double r =
            0.25 * (e[i + 1][j] + e[i - 1][j] + e[i][j + 1] + e[i][j - 1]) - e[i][j] - term(i, j);
        e[i][j] += 1.815 * r;
        largest = std::max(largest, std::fabs(r));
    };
    step(2, 2);
    step(3, 2);
    step(2, 3);
    step(3, 3);

    // Both solvers must give the same sweep from the same start, although their forcing arrays are
    // laid out differently.
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "RELAX" : "RELAX1");
        Grid a = a0;
        const RelaxReport r =
            whole ? RELAX(a.data(), f.data(), dx, 0.0f, n, n, 0.0f, g.data(), 1)
                  : RELAX1(a.data(), f1.data(), dx, dx, n, n, 0.0f, 0, nullptr, g.data(), 1);
        EXPECT_EQ(r.sweeps, 1);
        EXPECT_NEAR(r.largest, largest, 1e-5 * largest);
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i)
                EXPECT_NEAR(at(a, n, i, j), e[i][j], 1e-5 * std::fabs(e[i][j]) + 1e-6)
                    << i << "," << j;
    }
}

// Several sweeps over a grid of many rows against the sweep written point
// by point, edge settings and held centre included: the same values to the
// bit, in both modes.
TEST_F(RelaxTest, SweepsMatchThePointByPointOrder) {
    // The two spacings differ on purpose, so that using one in place of the other shows up in the
    // edge values.
    const int nx = 13, ny = 11, sweeps = 3;
    const float dx = 800.0f, dy = 900.0f;
    const Grid a0 = make(nx, ny, [](int i, int j) { return rough(i, j) * 3.0f + 0.5f * j; });
    const Grid f = make(nx - 2, ny - 2, [](int i, int j) { return 1e-4f * rough(j, i); });
    const Grid g = make(nx, ny, [](int i, int j) { return 1.0f + 0.05f * static_cast<float>(i); });
    const Grid b = make(nx, ny, [](int i, int j) { return 0.002f * rough(i + 1, j); });
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Grid e = a0;
        const auto A = [&](int i, int j) -> float& { return at(e, nx, i, j); };
        const auto B = [&](int i, int j) {
            return b[static_cast<std::size_t>((j - 1) * nx + i - 1)];
        };
        // An edge point is set from the interior point next to it plus spacing times derivative,
        // with the same sign on all four sides. A point near a corner sets two edges: (2, 2)
        // writes (1, 2) and (2, 1), but never (1, 1).
        const auto edges = [&](int i, int j) {
            if (i == 2) A(1, j) = A(2, j) + dx * B(1, j);
            if (i == nx - 1) A(nx, j) = A(nx - 1, j) + dx * B(nx, j);
            if (j == 2) A(i, 1) = A(i, 2) + dy * B(i, 1);
            if (j == ny - 1) A(i, ny) = A(i, ny - 1) + dy * B(i, ny);
        };
        for (int s = 0; s < sweeps; ++s)
            for (int j = 2; j <= ny - 1; ++j)
                for (int i = 2; i <= nx - 1; ++i) {
                    // Edges are refreshed just before the stencil reads them, so they follow the
                    // interior values of this very moment. Refreshing them once per sweep would
                    // give other numbers.
                    if (mode == 1) {
                        A(nx / 2, ny / 2) = 105.0f;
                        edges(i, j);
                    }
                    const float gg = g[static_cast<std::size_t>((j - 1) * nx + i - 1)];
                    const float fij = f[static_cast<std::size_t>((j - 2) * (nx - 2) + i - 2)];
                    const float t = fij * (dx * dx) / (4.0f * gg * gg);
                    // The grouping of the sums is part of the test. Float addition is not
                    // associative, so another order could change the last bit and break the exact
                    // comparison below.
                    const float r =
                        0.25f * ((A(i + 1, j) + A(i, j + 1)) + (A(i, j - 1) + A(i - 1, j))) -
                        A(i, j) - t;
                    A(i, j) = A(i, j) + 1.815f * r;
                    // The update may just have changed the centre itself, at (6, 5) here. It is
                    // put back before the next point reads it.
                    if (mode == 1) A(nx / 2, ny / 2) = 105.0f;
                }
        if (mode == 1) {
            // The interior has moved since most edges were last set, so a final pass ties them to
            // the finished values.
            for (int j = 2; j <= ny - 1; ++j)
                for (int i = 2; i <= nx - 1; ++i)
                    edges(i, j);
            A(nx / 2, ny / 2) = 105.0f;
        }
        Grid a = a0;
        // A tolerance of 0 leaves the cap to end the solve, which keeps the sweep count equal to
        // the reference loop.
        const RelaxReport r =
            RELAX1(a.data(), f.data(), dx, dy, nx, ny, 0.0f, mode, b.data(), g.data(), sweeps);
        EXPECT_EQ(r.sweeps, sweeps);
        EXPECT_EQ(a, e);
    }
}

TEST_F(RelaxTest, NormalDerivativeFrameHoldsTheCentre) {
    const int nx = 7, ny = 6;
    // B = 0: everything but the corners goes to the held 105.
    Grid a =
        make(nx, ny, [&](int i, int j) { return corner(nx, ny, i, j) ? kSentinel : rough(i, j); });
    // With zero derivatives the edges impose no level of their own. The held centre alone fixes
    // the solution, which is why the result is known.
    RelaxReport r = run(Member::kRelax1Edges, a, nx, ny, 1e-4f, 5000);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(at(a, nx, nx / 2, ny / 2), nimbo::kRelaxHeld);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            if (corner(nx, ny, i, j)) {
                EXPECT_EQ(at(a, nx, i, j), kSentinel);
            } else {
                EXPECT_NEAR(at(a, nx, i, j), 105.0f, 0.01f) << i << "," << j;
            }

    // A frame flow: each edge point ends one spacing's derivative from the
    // interior next to it; the corners stay unwritten.
    const Grid b =
        make(nx, ny, [](int i, int j) { return 0.001f * static_cast<float>(i - 2 * j); });
    a = make(nx, ny, [&](int i, int j) { return corner(nx, ny, i, j) ? kSentinel : 0.0f; });
    // One sweep is enough, because the edge relation holds after any number of sweeps and not just
    // at convergence. For example b(1, 2) is -0.003, so the left edge at j = 2 ends 3 below its
    // neighbour.
    r = run(Member::kRelax1Edges, a, nx, ny, 1e-3f, 1, &b);
    EXPECT_EQ(r.sweeps, 1);
    EXPECT_EQ(at(a, nx, nx / 2, ny / 2), nimbo::kRelaxHeld);
    const float d = 1000.0f;
    for (int j = 2; j <= ny - 1; ++j) {
        EXPECT_FLOAT_EQ(at(a, nx, 1, j),
                        at(a, nx, 2, j) + d * b[static_cast<std::size_t>((j - 1) * nx)]);
        EXPECT_FLOAT_EQ(at(a, nx, nx, j),
                        at(a, nx, nx - 1, j) + d * b[static_cast<std::size_t>(j * nx - 1)]);
    }
    for (int i = 2; i <= nx - 1; ++i) {
        EXPECT_FLOAT_EQ(at(a, nx, i, 1), at(a, nx, i, 2) + d * b[static_cast<std::size_t>(i - 1)]);
        EXPECT_FLOAT_EQ(at(a, nx, i, ny),
                        at(a, nx, i, ny - 1) +
                            d * b[static_cast<std::size_t>((ny - 1) * nx + i - 1)]);
    }
    for (const auto& [i, j] : {std::pair{1, 1}, {nx, 1}, {1, ny}, {nx, ny}})
        EXPECT_EQ(at(a, nx, i, j), kSentinel);
}

TEST_F(RelaxTest, RelaxMarksZeroFramePointsOnly) {
    // A calm field: the interior stays 0.0 and is kept, the frame's zeros
    // become missing, a value on the frame stays.
    const int nx = 3, ny = 4;
    Grid a(static_cast<std::size_t>(nx * ny), 0.0f);
    // The stencil uses only the neighbours along i and j, so the 5 cannot disturb the calm
    // interior. It shows that marking depends on the value as well as the position.
    at(a, nx, 1, 1) = 5.0f; // a corner: no stencil reads it
    run(Member::kRelax, a, nx, ny, 300.0f, 400);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            const float want = i == 1 && j == 1         ? 5.0f
                               : on_frame(nx, ny, i, j) ? nimbo::GMISS
                                                        : 0.0f;
            EXPECT_EQ(at(a, nx, i, j), want) << i << "," << j;
        }
}

TEST_F(RelaxTest, StaggeredMeansAndFrames) {
    const int nx = 5, ny = 4;
    // The inputs sit on staggered grids of different shapes: 3 x 3 for the first pair and 4 x 2
    // for the second. The divisors are never 0.
    const Grid x1 =
        make(nx - 2, ny - 1, [](int i, int j) { return static_cast<float>(10 * i + j); });
    const Grid d1 = make(nx - 2, ny - 1, [](int i, int j) { return static_cast<float>(i + j); });
    const Grid x2 =
        make(nx - 1, ny - 2, [](int i, int j) { return static_cast<float>(-5 * i + 3 * j); });
    const Grid d2 = make(nx - 1, ny - 2, [](int i, int) { return static_cast<float>(2 * i); });
    // Both outputs start at the sentinel, which reveals that only the first one gets its frame
    // written.
    Grid o1(static_cast<std::size_t>(nx * ny), kSentinel), o2 = o1;
    WWINT(x1.data(), x2.data(), o1.data(), o2.data(), nx, ny, d1.data(), d2.data());
    const auto q = [](const Grid& x, const Grid& d, int lead, int i, int j) {
        const auto k = static_cast<std::size_t>((j - 1) * lead + i - 1);
        return x[k] / d[k];
    };
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            SCOPED_TRACE(::testing::Message() << i << "," << j);
            if (on_frame(nx, ny, i, j)) {
                EXPECT_EQ(at(o1, nx, i, j), 9.8E29f);
                EXPECT_EQ(at(o2, nx, i, j), kSentinel);
            } else {
                // The first output averages quotients along j, the second along i. At (2, 2) they
                // are 0.5 * (11/2 + 12/3) = 4.75 and 0.5 * (-2/2 - 7/4) = -1.375.
                EXPECT_FLOAT_EQ(at(o1, nx, i, j), 0.5f * (q(x1, d1, nx - 2, i - 1, j - 1) +
                                                          q(x1, d1, nx - 2, i - 1, j)));
                EXPECT_FLOAT_EQ(at(o2, nx, i, j), 0.5f * (q(x2, d2, nx - 1, i - 1, j - 1) +
                                                          q(x2, d2, nx - 1, i, j - 1)));
            }
        }

    Grid s = make(nx, ny, rough);
    Grid before = s;
    // Unlike RELAX, this overwrites every frame point whatever its value, and the interior must
    // come through unchanged.
    SPCVAL(s.data(), nx, ny);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            EXPECT_EQ(at(s, nx, i, j),
                      on_frame(nx, ny, i, j) ? nimbo::GMISS : at(before, nx, i, j));
}

// A manufactured problem: the discrete Laplacian of a known A as forcing,
// A's frame as the fixed frame, a flat start.
TEST_F(RelaxTest, ManufacturedPoissonProblemReachesItsSolution) {
    const int n = 33;
    const float dx = 50000.0f, amp = 1000.0f;
    const double k = std::numbers::pi / 16.0; // one and a half waves across
    // At i = 33 the first sine is -1, so the right-hand column is not flat. A solver that ignored
    // the frame could not reach this solution.
    const Grid want = make(n, n, [&](int i, int j) {
        return static_cast<float>(amp * std::sin(k * (i - 1) * 0.75) * std::sin(k * (j - 1)));
    });
    Grid f(static_cast<std::size_t>((n - 2) * (n - 2)));
    for (int j = 2; j <= n - 1; ++j)
        for (int i = 2; i <= n - 1; ++i) {
            // The Laplacian is a small difference of large values, so it is summed in double
            // before being rounded to float.
            const auto w = [&](int a, int b) {
                return static_cast<double>(want[static_cast<std::size_t>((b - 1) * n + a - 1)]);
            };
            // With the interval at 1, this forcing makes the solver's residual zero at the known
            // field, apart from rounding. Because the discrete operator is used, no truncation
            // error enters the comparison.
            f[static_cast<std::size_t>((j - 2) * (n - 2) + i - 2)] = static_cast<float>(
                (w(i + 1, j) + w(i - 1, j) + w(i, j + 1) + w(i, j - 1) - 4 * w(i, j)) /
                (double(dx) * dx));
        }
    Grid a = make(n, n, [&](int i, int j) {
        return on_frame(n, n, i, j) ? want[static_cast<std::size_t>((j - 1) * n + i - 1)] : 0.0f;
    });
    const Grid g(a.size(), 1.0f);
    // The cap is 2178 sweeps, and the convergence check below confirms that the tolerance ended
    // the solve.
    const RelaxReport r =
        RELAX1(a.data(), f.data(), dx, dx, n, n, 1e-3f, 0, nullptr, g.data(), 2 * n * n);
    EXPECT_TRUE(r.converged);
    EXPECT_TRUE(no_nan_or_inf(a));
    for (std::size_t p = 0; p < a.size(); ++p)
        ASSERT_NEAR(a[p], want[p], 1e-4f * amp) << p;
}

} // namespace

} // namespace relax_test
