#include <cmath>
#include <string>
#include <vector>

#include "core/grid/derivs.h"
#include "gridfile/records.h"
#include "support/fixtures.h"
#include "support/lane_copies.h"

namespace {

using Grid = std::vector<float>;
constexpr float kSentinel = -777.0f;

struct DerivsTest : nimbo::testing::NimboTest {};

// An nx by ny grid from f(i, j), 1-based.
template <class F> Grid make(int nx, int ny, F f) {
    Grid g(static_cast<std::size_t>(nx * ny));
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            g[static_cast<std::size_t>((j - 1) * nx + i - 1)] = f(i, j);
    return g;
}

TEST_F(DerivsTest, DdxIsExactAtInteriorAndWindowEdgeColumns) {
    const Grid a = make(6, 3, [](int i, int) { return 3.0f * i; });
    const Grid d(18, 1000.0f);
    Grid b(18, kSentinel);
    DDX(a.data(), b.data(), d.data(), 6, 3, 2, 5, 1, 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(b[j * 6 + 0], kSentinel);
        EXPECT_EQ(b[j * 6 + 5], kSentinel);
        for (int i = 1; i <= 4; ++i)
            EXPECT_FLOAT_EQ(b[j * 6 + i], 0.003f) << i << "," << j;
    }
}

TEST_F(DerivsTest, DdxTiesAndRefusals) {
    struct Case {
        const char* label;
        Grid a; // one row
        float interval;
        int i1, i2;
        Grid expected; // B after the call, starting from 9 everywhere
    };
    const float big = 2.0E29f;
    const Case cases[] = {
        // Equal neighbours are no slope: a plateau is flat, edge column
        // included, whatever lies to its left.
        {"plateau", {0, 1, 2, 2, 2, 2}, 1, 1, 6, {1, 1, 0.5f, 0, 0, 0}},
        // A one-column window has no difference to form.
        {"one column", {0, 1, 2, 3, 4, 5}, 1, 3, 3, {9, 9, 0, 9, 9, 9}},
        // A missing neighbour gives 0 (not carried); a missing centre does not matter.
        {"missing neighbour", {0, big, 2, 3, 4, 5}, 1, 1, 6, {0, 1, 0, 1, 1, 1}},
        {"interval below 1 m", {0, 1, 2, 3, 4, 5}, 0.5f, 1, 6, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Grid d(6, c.interval);
        Grid b(6, 9.0f);
        DDX(c.a.data(), b.data(), d.data(), 6, 1, c.i1, c.i2, 1, 1);
        EXPECT_EQ(b, c.expected);
    }
}

// A gentle slope stored in whole units ties between neighbours at most
// points; the derivative keeps the slope on average (the ties are no
// slope, not a repeat of the last step).
TEST_F(DerivsTest, RoundedGentleSlopeKeepsItsMeanGradient) {
    const int nx = 400;
    const Grid a = make(nx, 1, [](int i, int) { return std::round(0.2f * i + 0.3f); });
    const Grid d(nx, 1.0f);
    Grid b(nx);
    DDX(a.data(), b.data(), d.data(), nx, 1, 1, nx, 1, 1);
    double sum = 0;
    int ties = 0;
    for (int i = 1; i < nx - 1; ++i) {
        sum += b[i];
        ties += b[i] == 0.0f ? 1 : 0;
    }
    EXPECT_GT(ties, nx / 2);
    EXPECT_NEAR(sum / (nx - 2), 0.2, 0.005);
}

TEST_F(DerivsTest, DdyUsesTheFixedIntervalWhenThereIsOne) {
    // A(i, j) = 80 j; 1 by 4 grid.
    const Grid a = make(1, 4, [](int, int j) { return 80.0f * j; });
    const Grid dy(4, 2.0f);
    Grid b(4);
    DDY(a.data(), b.data(), dy.data(), 1, 4, 1, 1, 1, 4);
    EXPECT_EQ(b, (Grid{40, 40, 40, 40})); // 160 / (2 * 2) inside, 80 / 2 at the edges

    nimbo::NAVBLK.fixed_interval = 20000;
    const Grid zero(4, 0.0f); // not read
    DDY(a.data(), b.data(), zero.data(), 1, 4, 1, 1, 1, 4);
    EXPECT_FLOAT_EQ(b[1], 160.0f / 40000.0f);
    EXPECT_FLOAT_EQ(b[0], 80.0f / 20000.0f);

    // Flat in y: 0 over the window, the column to its left untouched.
    const Grid c = make(3, 2, [](int i, int) { return float(i); });
    Grid out{7, 8, 9, 7, 8, 9};
    DDY(c.data(), out.data(), zero.data(), 3, 2, 2, 3, 1, 2);
    EXPECT_EQ(out, (Grid{7, 0, 0, 7, 0, 0}));
}

// A field wider than the vector lanes with holes in some rows (absent
// values, NaN, an interval below 1 m): every point is as the point rule
// says, in the rows with holes and in the rows without them alike, and
// every copy of the loops gives the same bits.
TEST_F(DerivsTest, DerivativesOfAFieldWithHoles) {
    const int nx = 37, ny = 9;
    Grid a = make(nx, ny, [](int i, int j) { return 5400.0f + 3.0f * i * i - 7.0f * j * i; });
    Grid d(a.size(), 20000.0f);
    a[0 * nx + 1] = 3.0E29f;        // row 1 (the first): absent at the second point
    a[3 * nx + 5] = 2.0E29f;        // row 4: an absent value
    a[4 * nx + 20] = std::nanf(""); // row 5: not a number
    a[6 * nx + 36] = 1.0E31f;       // row 7: absent at the window's edge
    a[7 * nx + 0] = -std::nanf(""); // row 8: not a number at the first point
    d[8 * nx + 11] = 0.5f;          // row 9: an interval below 1 m
    const auto present = [](float v) { return v <= 1.0E29f; };
    const auto rule = [&](float hi, float lo, float interval, float factor) {
        const bool ok = present(hi) && present(lo) && interval >= 1.0f;
        return ok ? (hi - lo) / (factor * interval) : 0.0f;
    };
    const auto at = [&](int i, int j) { return static_cast<std::size_t>((j - 1) * nx + i - 1); };
    Grid bx(a.size()), by(a.size()), first_x, first_y;
    nimbo::testing::for_each_lane_copy([&](auto) {
        DDX(a.data(), bx.data(), d.data(), nx, ny, 1, nx, 1, ny);
        DDY(a.data(), by.data(), d.data(), nx, ny, 1, nx, 1, ny);
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) {
                SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
                const int im = i == 1 ? i : i - 1, ip = i == nx ? i : i + 1;
                const int jm = j == 1 ? j : j - 1, jp = j == ny ? j : j + 1;
                const float fx = (i == 1 || i == nx) ? 1.0f : 2.0f;
                const float fy = (j == 1 || j == ny) ? 1.0f : 2.0f;
                EXPECT_FLOAT_EQ(bx[at(i, j)], rule(a[at(ip, j)], a[at(im, j)], d[at(i, j)], fx));
                EXPECT_FLOAT_EQ(by[at(i, j)], rule(a[at(i, jp)], a[at(i, jm)], d[at(i, j)], fy));
            }
        if (first_x.empty()) first_x = bx, first_y = by;
        EXPECT_TRUE(nimbo::testing::same_bits(bx, first_x));
        EXPECT_TRUE(nimbo::testing::same_bits(by, first_y));
    });
    // The holes reach their neighbours only.
    EXPECT_EQ(bx[at(5, 4)], 0.0f);
    EXPECT_EQ(bx[at(7, 4)], 0.0f);
    EXPECT_NE(bx[at(8, 4)], 0.0f);
    EXPECT_EQ(by[at(6, 3)], 0.0f);
    EXPECT_EQ(by[at(6, 5)], 0.0f);
    EXPECT_NE(by[at(6, 4)], 0.0f);
    EXPECT_EQ(by[at(2, 2)], 0.0f);
    EXPECT_EQ(by[at(12, 9)], 0.0f);
}

TEST_F(DerivsTest, GridIntervalsFromTheSameArray) {
    Grid g{1, 2, 3}, t(3);
    CALGRIDINT(g.data(), g.data(), t.data(), 3, 1);
    EXPECT_EQ(g, (Grid{2, 4, 6}));
    EXPECT_EQ(t, (Grid{2, 4, 6}));
}

TEST_F(DerivsTest, AdvectionProduct) {
    // S = 10 i + 100 j, U = 2, V = 3, intervals 5: 2*10/5 + 3*100/5 = 64 everywhere
    // (one-sided over one interval at the grid edges).
    const int nx = 4, ny = 4;
    const Grid s = make(nx, ny, [](int i, int j) { return 10.0f * i + 100.0f * j; });
    const Grid u(16, 2.0f), v(16, 3.0f), dxg(16, 5.0f);
    Grid out(16, kSentinel);
    VDDELS(s.data(), u.data(), v.data(), out.data(), dxg.data(), nx, ny, 1, 4, 3, 4);
    for (int k = 8; k < 16; ++k)
        EXPECT_FLOAT_EQ(out[k], 64.0f) << k;
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(out[k], kSentinel) << k;

    // Row 1 becomes a copy of row 2 though the window leaves it out.
    out.assign(16, kSentinel);
    VDDELS(s.data(), u.data(), v.data(), out.data(), dxg.data(), nx, ny, 2, 3, 2, 3);
    EXPECT_FLOAT_EQ(out[1], 64.0f);
    EXPECT_FLOAT_EQ(out[2], 64.0f);
    EXPECT_EQ(out[0], kSentinel);

    // With a fixed interval the y difference uses the grid spacing (km).
    nimbo::NAVBLK.fixed_interval = 1000;
    nimbo::NAVBLK.file.GMESHL = 0.01f; // 10 m
    VDDELS(s.data(), u.data(), v.data(), out.data(), dxg.data(), nx, ny, 2, 2, 2, 2);
    EXPECT_FLOAT_EQ(out[5], 2 * 10 / 5.0f + 3 * 100 / 10.0f);
}

TEST_F(DerivsTest, AdvectionMissingAndZeroIntervals) {
    const int nx = 3, ny = 3;
    Grid s = make(nx, ny, [](int i, int j) { return float(i + j); });
    s[3] = 1.0E30f; // (1,2): a neighbour of (2,2), marked the other way
    const Grid u(9, 1.0f), v(9, 1.0f);
    Grid dxg(9, 1.0f);
    dxg[7] = 0.0f; // (2,3)
    Grid out(9, kSentinel);
    VDDELS(s.data(), u.data(), v.data(), out.data(), dxg.data(), nx, ny, 2, 2, 2, 3);
    EXPECT_EQ(out[4], 9.9E31f);
    EXPECT_EQ(out[7], 9.9E31f);
    EXPECT_EQ(out[1], 9.9E31f); // row 1 copy
}

TEST_F(DerivsTest, VorticityAndDivergenceOfAnalyticWinds) {
    // Mass grid n1 by n2; U has n1-2 columns, V n1-1, M n1.
    const int n1 = 7, n2 = 6;
    const float dx = 1000, dy = 2000, c = 1.0E-4f;
    const auto grid = [](int cols, int rows, float value) {
        return Grid(static_cast<std::size_t>(cols * rows), value);
    };
    const Grid m = grid(n1, n2, 1), mu = grid(n1 - 2, n2, 1), mv = grid(n1 - 1, n2, 1);

    // Solid rotation u = -c y, v = c x: vorticity 2c everywhere.
    const Grid u = make(n1 - 2, n2, [&](int, int j) { return -c * dy * j; });
    const Grid v = make(n1 - 1, n2, [&](int i, int) { return c * dx * i; });
    Grid z = grid(n1 - 2, n2 - 2, kSentinel);
    float avg = 0;
    VORTI(u.data(), v.data(), z.data(), avg, m.data(), mu.data(), mv.data(), dx, dy, n1, n2);
    for (float zz : z)
        EXPECT_NEAR(zz, 2 * c, 1e-8);
    EXPECT_NEAR(avg, 2 * c, 1e-8);

    // Uniform divergence u = a x, v = a y: divergence 2a.
    const Grid ud = make(n1 - 2, n2, [&](int i, int) { return c * dx * i; });
    const Grid vd = make(n1 - 1, n2, [&](int, int j) { return c * dy * j; });
    Grid d = grid(n1 - 3, n2 - 3, kSentinel);
    DIVERG(ud.data(), vd.data(), d.data(), avg, mu.data(), mv.data(), dx, dy, n1, n2);
    for (float dd : d)
        EXPECT_NEAR(dd, 2 * c, 1e-8);
    EXPECT_NEAR(avg, 2 * c, 1e-8);

    // The mass-point factor enters squared: a uniform 2 gives four times the
    // field, and the mean follows.
    const Grid m2 = grid(n1, n2, 2);
    VORTI(u.data(), v.data(), z.data(), avg, m2.data(), mu.data(), mv.data(), dx, dy, n1, n2);
    EXPECT_NEAR(z[0], 8 * c, 1e-8);
    EXPECT_NEAR(avg, 8 * c, 1e-8);

    // Too small for an interior point: NaN mean, nothing written.
    Grid none{kSentinel};
    VORTI(u.data(), v.data(), none.data(), avg, m.data(), mu.data(), mv.data(), dx, dy, n1, 2);
    EXPECT_TRUE(std::isnan(avg));
    DIVERG(ud.data(), vd.data(), none.data(), avg, mu.data(), mv.data(), dx, dy, n1, 3);
    EXPECT_TRUE(std::isnan(avg));
    EXPECT_EQ(none[0], kSentinel);
}

TEST_F(DerivsTest, VorticityFollowsItsFormulaWhateverTheMapFactors) {
    // 19 interior columns: whole lanes of eight and a remainder. Winds in
    // whole m/s; each case lays out M, MU and MV as f(grid, i, j) (grid 0 M,
    // 1 MU, 2 MV); VORTI must equal the formula evaluated in double, in
    // every copy of its loops.
    const int n1 = 21, n2 = 6;
    const float dx = 20000, dy = 25000;
    const Grid u =
        make(n1 - 2, n2, [](int i, int j) { return float((i * 37 + j * 11) % 61 - 30); });
    const Grid v =
        make(n1 - 1, n2, [](int i, int j) { return float((i * 23 + j * 29) % 53 - 26); });
    struct Case {
        const char* label;
        float (*factor)(int grid, int i, int j);
    };
    const Case cases[] = {
        {"unit", [](int, int, int) { return 1.0f; }},
        {"one value a row", [](int, int, int j) { return 1.0f + 0.05f * j; }},
        {"every point its own",
         [](int g, int i, int j) { return 1.0f + 0.01f * ((i * 7 + j * 3 + g) % 11); }},
        {"last V factor of a row",
         [](int g, int i, int j) { return g == 2 && i == 20 && j % 2 ? 1.2f : 1.0f; }},
        {"first mass factor of a row",
         [](int g, int i, int j) { return g == 0 && i == 2 && j == 3 ? 0.8f : 1.0f; }},
    };
    for (const Case& k : cases) {
        Grid first;
        nimbo::testing::for_each_lane_copy([&](auto) {
            SCOPED_TRACE(k.label);
            const Grid m = make(n1, n2, [&](int i, int j) { return k.factor(0, i, j); });
            const Grid mu = make(n1 - 2, n2, [&](int i, int j) { return k.factor(1, i, j); });
            const Grid mv = make(n1 - 1, n2, [&](int i, int j) { return k.factor(2, i, j); });
            Grid z((n1 - 2) * (n2 - 2), kSentinel);
            float avg = 0;
            VORTI(u.data(), v.data(), z.data(), avg, m.data(), mu.data(), mv.data(), dx, dy, n1,
                  n2);
            // The factors formed once for the grid give the same field and mean
            // (the unit ones also from their own constructor).
            nimbo::VorticityFactors formed;
            formed.form(m.data(), mu.data(), mv.data(), n1, n2);
            std::vector<const nimbo::VorticityFactors*> prepared{&formed};
            const auto unit = nimbo::VorticityFactors::unit(n1, n2);
            if (k.label == std::string("unit")) prepared.push_back(&unit);
            for (const auto* f : prepared) {
                Grid zf(z.size(), kSentinel);
                float avgf = 0;
                VORTI(u.data(), v.data(), zf.data(), avgf, *f, dx, dy);
                EXPECT_EQ(zf, z);
                EXPECT_EQ(avgf, avg);
            }
            const auto at = [](const Grid& g, int ld, int i, int j) -> double {
                return g[static_cast<std::size_t>((j - 1) * ld + i - 1)];
            };
            double sum = 0, weight = 0;
            for (int j = 1; j <= n2 - 2; ++j)
                for (int i = 1; i <= n1 - 2; ++i) {
                    const double mm = at(m, n1, i + 1, j + 1);
                    const double dvdx = (at(v, n1 - 1, i + 1, j) / at(mv, n1 - 1, i + 1, j) -
                                         at(v, n1 - 1, i, j) / at(mv, n1 - 1, i, j)) /
                                        dx;
                    const double dudy = (at(u, n1 - 2, i, j + 1) / at(mu, n1 - 2, i, j + 1) -
                                         at(u, n1 - 2, i, j) / at(mu, n1 - 2, i, j)) /
                                        dy;
                    const double zz = mm * mm * (dvdx - dudy);
                    EXPECT_NEAR(at(z, n1 - 2, i, j), zz, 1e-8) << i << "," << j;
                    sum += zz / (mm * mm);
                    weight += 1 / (mm * mm);
                }
            EXPECT_NEAR(avg, sum / weight, 1e-9);
            // Every copy of the loops gives the first's bits.
            if (first.empty()) first = z;
            EXPECT_TRUE(nimbo::testing::same_bits(z, first));
        });
    }
}

} // namespace
