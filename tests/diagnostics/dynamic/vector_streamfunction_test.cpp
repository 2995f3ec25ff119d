// The vector streamfunction of the vertical motion: a manufactured
// potential on a uniform grid through the ten words, the sources of the
// vertical motion, calm air, missing points and the refusals; the solver's
// spacings and a potential on the sample's Lambert grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/vector_streamfunction.h"
#include "fields/routes.h"
#include "kit/runlog.h"
#include "lambert_fixture.h"
#include "support/grid_checks.h"

namespace vector_streamfunction_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using nimbo::testing::worst_relative;
using Grid = std::vector<float>;

constexpr float kSentinel = -7.0f;

// The five-point Laplacian of `a` at (i, j) over the spacing `d` there.
double laplacian(const std::function<double(int, int)>& a, int i, int j, double d) {
    return (a(i + 1, j) + a(i - 1, j) + a(i, j + 1) + a(i, j - 1) - 4.0 * a(i, j)) / (d * d);
}

// The word on GRDSTK as the executor calls it: the count raised to 2, the
// product in slots 2 and 3; slots 1 and 4 must stay as they were.
struct WordRun {
    DiagnosticStatus status = DiagnosticStatus::from_number(-1);
    int16_t count = 0;
    Grid first, second;
};

WordRun run_word(int16_t flag, int32_t nx, int32_t ny) {
    GRDSTK.allocate(nx, ny);
    std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), kSentinel);
    GRDSTK.count = 2;
    WordRun r;
    CALCSTRMFUNCVECTOR(GRDSTK.slot(2), GRDSTK.slot(3), flag, GRDSTK.count, nx, ny, r.status);
    r.count = GRDSTK.count;
    const std::size_t np = GRDSTK.points();
    r.first.assign(GRDSTK.slot(2), GRDSTK.slot(2) + np);
    r.second.assign(GRDSTK.slot(3), GRDSTK.slot(3) + np);
    for (const int k : {1, 4})
        EXPECT_TRUE(std::all_of(GRDSTK.slot(k), GRDSTK.slot(k) + np,
                                [](float x) { return x == kSentinel; }))
            << "slot " << k;
    EXPECT_TRUE(no_nan_or_inf(r.first));
    EXPECT_TRUE(no_nan_or_inf(r.second));
    return r;
}

bool all_missing(const Grid& g) {
    return std::all_of(g.begin(), g.end(), [](float x) { return x == GMISS; });
}

// On a uniform 33 x 33 grid of 50 km: "DMAP" only (the spacings come from
// it), omega at 500 hPa through the estimate unless a test stores it.
class VectorStreamfunctionTest : public nimbo::testing::ColumnTest {
  protected:
    static constexpr int n = 33;
    static constexpr double d = 50000.0;

    void SetUp() override {
        grid(n, n);
        store("DMAP", " SFC", static_cast<float>(d));
        SPCBLK.LVL = C4(" 500");
        SPCBLK.IFHR = 0;
        estimate([](int, int) { return 0.0; });
    }
    // The estimate of the vertical motion (hPa/s) at every point.
    void estimate(std::function<double(int, int)> omega, OmegaStatus status = kNoFailure) {
        field_routes().getomegavvel = [this, omega, status](float* g, int32_t slot, int32_t gx,
                                                            int32_t gy, const C4&, int16_t,
                                                            int32_t kind, OmegaStatus& st) {
            ++estimates_;
            EXPECT_EQ(kind, 1);
            st = status;
            for (int j = 1; j <= gy; ++j)
                for (int i = 1; i <= gx; ++i)
                    g[(slot - 1) * gx * gy + (j - 1) * gx + i - 1] =
                        static_cast<float>(omega(i, j));
        };
    }
    // The manufactured potential 3.24E7 sin kx sin ly (one wave across the
    // grid each way) and the omega whose discrete Laplacian it is (1E-3
    // hPa/s at most).
    static double potential(int i, int j) {
        const double k = 2.0 * std::numbers::pi / ((n - 1) * d);
        return 3.24E7 * std::sin(k * (i - 1) * d) * std::sin(k * (j - 1) * d);
    }
    static double omega(int i, int j) { return -laplacian(potential, i, j, d); }
    int estimates_ = 0;
};

TEST_F(VectorStreamfunctionTest, ManufacturedPotentialThroughTheTenWords) {
    estimate(omega);
    const double k = 2.0 * std::numbers::pi / ((n - 1) * d), c = 1.0E-6 * 3.24E7;
    const auto x = [&](int i) { return k * (i - 1) * d; };
    const auto ss = [&](int i, int j) { return std::sin(x(i)) * std::sin(x(j)); };
    const auto cs = [&](int i, int j) { return std::cos(x(i)) * std::sin(x(j)); };
    const auto sc = [&](int i, int j) { return std::sin(x(i)) * std::cos(x(j)); };
    const auto cc = [&](int i, int j) { return std::cos(x(i)) * std::cos(x(j)); };
    // P = -grad(1E-6 A) and its derivatives.
    using Expected = std::function<double(int, int)>;
    const Expected vchi = [&](int i, int j) { return c * ss(i, j); };
    const Expected px = [&](int i, int j) { return -c * k * cs(i, j); };
    const Expected py = [&](int i, int j) { return -c * k * sc(i, j); };
    const Expected pxx = [&](int i, int j) { return c * k * k * ss(i, j); };
    const Expected pxy = [&](int i, int j) { return -c * k * k * cc(i, j); };
    const Expected pyy = pxx;
    struct Case {
        int16_t flag;
        Expected first, second; // second only for a pair
        double within;
    };
    // The solve stops within 0.63 % of the potential (tolerance 50000).
    // The vector adds its centred difference, sin(kd)/kd (0.64 %), and the
    // derivatives their two (1.28 %): 2.1 % in all, above the 2 % that the
    // vector keeps.
    const Case cases[] = {
        {1, vchi, nullptr, 0.01},  {2, px, py, 0.02},        {3, px, nullptr, 0.02},
        {4, py, nullptr, 0.02},    {5, pxx, pxy, 0.022},     {6, pxy, pyy, 0.022},
        {7, pxx, nullptr, 0.022},  {8, pxy, nullptr, 0.022}, {9, pxy, nullptr, 0.022},
        {10, pyy, nullptr, 0.022},
    };
    for (const Case& cs_ : cases) {
        SCOPED_TRACE(kVectorStreamfunctionWords[static_cast<std::size_t>(cs_.flag - 1)]);
        const WordRun r = run_word(cs_.flag, n, n);
        EXPECT_EQ(r.status, kNoFailure);
        EXPECT_EQ(r.count, cs_.second ? 3 : 2);
        const int m = cs_.flag == 1 ? 1 : 2; // rows and columns outside the product
        EXPECT_LE(worst_relative(r.first, n, m + 1, n - m, m + 1, n - m, cs_.first), cs_.within);
        if (cs_.second) {
            EXPECT_LE(worst_relative(r.second, n, m + 1, n - m, m + 1, n - m, cs_.second),
                      cs_.within);
        } else {
            EXPECT_TRUE(all_missing(r.second));
        }
        for (const Grid* g : {&r.first, cs_.second ? &r.second : &r.first})
            for (int j = 1; j <= n; ++j)
                for (int i = 1; i <= n; ++i)
                    if (std::min({i, j, n + 1 - i, n + 1 - j}) <= m) {
                        ASSERT_EQ((*g)[static_cast<std::size_t>((j - 1) * n + i - 1)], GMISS)
                            << i << "," << j;
                    }
    }
}

// Omega as field evaluation delivers "OMEG": stored omega in Pa/s, else
// the negated stored vertical velocity, else the estimate; without any the
// word fails and leaves both slots missing.
TEST_F(VectorStreamfunctionTest, SourcesOfTheVerticalMotion) {
    estimate(omega);
    const Grid reference = run_word(1, n, n).first;
    ASSERT_EQ(estimates_, 1);

    store("VVEL", " 500", [](int i, int j) { return static_cast<float>(-omega(i, j)); });
    const Grid from_vvel = run_word(1, n, n).first;
    store("OMEG", " 500", [](int i, int j) { return static_cast<float>(100.0 * omega(i, j)); });
    const Grid from_omeg = run_word(1, n, n).first;
    EXPECT_EQ(estimates_, 1);
    for (const Grid* g : {&from_vvel, &from_omeg})
        EXPECT_LE(
            worst_relative(*g, n, 2, n - 1, 2, n - 1,
                           [&](int i, int j) {
                               return reference[static_cast<std::size_t>((j - 1) * n + i - 1)];
                           }),
            1e-4);

    remove("OMEG", " 500");
    remove("VVEL", " 500");
    estimate(omega, kOmegaNotEstimated);
    for (const int16_t flag : {1, 2}) {
        const WordRun r = run_word(flag, n, n);
        EXPECT_EQ(r.status, kNoVerticalMotion);
        EXPECT_EQ(r.count, 2);
        EXPECT_TRUE(all_missing(r.first));
        EXPECT_TRUE(all_missing(r.second));
    }
    EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
}

// Calm air: the potential is 0 inside and missing on its frame; every
// other product is 0 inside its two outer rows and columns.
TEST_F(VectorStreamfunctionTest, CalmAir) {
    for (int16_t flag = 1; flag <= 10; ++flag) {
        SCOPED_TRACE(flag);
        const WordRun r = run_word(flag, n, n);
        EXPECT_EQ(r.status, kNoFailure);
        const int m = flag == 1 ? 1 : 2;
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i) {
                const bool outer = std::min({i, j, n + 1 - i, n + 1 - j}) <= m;
                ASSERT_EQ(r.first[static_cast<std::size_t>((j - 1) * n + i - 1)],
                          outer ? GMISS : 0.0f)
                    << i << "," << j;
            }
    }
}

// A missing omega is missing in the potential and in what reads it: the
// vector one point around it, the derivatives two.
TEST_F(VectorStreamfunctionTest, MissingPointsAndRefusals) {
    estimate([](int i, int j) { return i == 10 && j == 12 ? GMISS : omega(i, j); });
    const auto at = [](const Grid& g, int i, int j) {
        return g[static_cast<std::size_t>((j - 1) * n + i - 1)];
    };
    for (const auto& [flag, reach] : {std::pair<int16_t, int>{1, 0}, {3, 1}, {7, 2}}) {
        SCOPED_TRACE(flag);
        const Grid g = run_word(flag, n, n).first;
        EXPECT_EQ(at(g, 10 + reach, 12), GMISS);
        EXPECT_EQ(at(g, 10, 12 - reach), GMISS);
        EXPECT_NE(at(g, 11 + reach, 12), GMISS);
        EXPECT_NE(at(g, 10, 11 - reach), GMISS);
    }

    // No spacing at all.
    remove("DMAP", " SFC");
    const WordRun r = run_word(2, n, n);
    EXPECT_EQ(r.status, kNoStreamfunctionSpacing);
    EXPECT_EQ(r.count, 2);
    EXPECT_TRUE(all_missing(r.first) && all_missing(r.second));
    EXPECT_TRUE(runlog::captured_contains("CALCSTRMFUNCVECTOR: NO GRID SPACING"));

    // Grids without interior points are all frame.
    Grid omega_plane(4, 1.0E-3f), dmap(4, 50000.0f), first(4, kSentinel), second(4, kSentinel);
    vector_streamfunction(omega_plane.data(), dmap.data(), {50000.0f, 50000.0f}, 2, 2, 2,
                          first.data(), second.data());
    EXPECT_TRUE(all_missing(first) && all_missing(second));
}

class LambertStreamfunctionTest : public nimbo::testing::LambertTest {};

// The solver's spacings on the sample's Lambert grid are twice the map
// spacing at the centre: within 0.5 % at the grid's true positions, within
// 1 % from the file's packed "ALAT" and "ALON".
TEST_F(LambertStreamfunctionTest, SpacingsAreTwiceTheCentreSpacing) {
    Grid lat, lon;
    for (const auto& q : pgdwriter::window_points(pgdwriter::sample_spec())) {
        lat.push_back(q.lat);
        lon.push_back(q.lon);
    }
    Grid g(points());
    for (std::size_t q = 0; q < g.size(); ++q)
        g[q] = static_cast<float>(2.0 * d0_ / dmap_[q]);
    CentreSpacing s;
    ASSERT_TRUE(centre_spacing(lat.data(), lon.data(), nx, ny, s));
    s = interval_weighted(s, g.data(), nx, ny);
    EXPECT_NEAR(s.dx, 2.0 * d0_, 0.005 * 2.0 * d0_);
    EXPECT_NEAR(s.dy, 2.0 * d0_, 0.005 * 2.0 * d0_);

    ASSERT_TRUE(map_centre_spacing(nx, ny, s));
    s = interval_weighted(s, g.data(), nx, ny);
    EXPECT_NEAR(s.dx, 2.0 * d0_, 0.01 * 2.0 * d0_);
    EXPECT_NEAR(s.dy, 2.0 * d0_, 0.01 * 2.0 * d0_);
}

// A potential on the Lambert grid whose omega is its Laplacian over the
// local map spacing comes back through the word: the interval grid makes
// the solve the physical one wherever the map factor varies.
TEST_F(LambertStreamfunctionTest, PotentialOverTheMapSpacing) {
    const auto a = [](int i, int j) {
        const double k = 2.0 * std::numbers::pi / (nx - 1), l = 2.0 * std::numbers::pi / (ny - 1);
        return 3.0E9 * std::sin(k * (i - 1)) * std::sin(l * (j - 1));
    };
    store("OMEG", " 500", [&](int i, int j) {
        // Pa/s, as stored.
        return static_cast<float>(-100.0 * laplacian(a, i, j, dmap_[at(i, j)]));
    });
    const WordRun r = run_word(1, nx, ny);
    ASSERT_EQ(r.status, kNoFailure);
    EXPECT_LE(worst_relative(r.first, nx, 2, nx - 1, 2, ny - 1,
                             [&](int i, int j) { return 1.0E-6 * a(i, j); }),
              0.02);
}

} // namespace

namespace {

TEST(Bcgrid, CentredInsideOneSidedAtTheEnds) {
    struct Case {
        int32_t k, lo, hi, kp, km;
        float fac;
    };
    const Case cases[] = {
        {5, 1, 10, 6, 4, 0.5f},   // centred
        {1, 1, 10, 2, 1, 1.0f},   // forward at the low end
        {10, 1, 10, 10, 9, 1.0f}, // backward at the high end
        {1, 1, 1, 1, 0, 1.0f},    // one point: backward wins
        {3, 1, 30, 4, 2, 0.5f},   // the first column the products use
    };
    for (const Case& c : cases) {
        int32_t kp = -1, km = -1;
        float fac = -1;
        BCGRID(c.k, c.lo, c.hi, kp, km, fac);
        EXPECT_EQ(kp, c.kp) << c.k << " in " << c.lo << ".." << c.hi;
        EXPECT_EQ(km, c.km) << c.k << " in " << c.lo << ".." << c.hi;
        EXPECT_EQ(fac, c.fac) << c.k << " in " << c.lo << ".." << c.hi;
    }
}

} // namespace

} // namespace vector_streamfunction_test
