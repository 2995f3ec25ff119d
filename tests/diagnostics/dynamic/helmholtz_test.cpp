// The wind partition: analytic winds on a uniform grid, the sample's
// Lambert grid through the map fields, the 36 products on the stack and the
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/helmholtz.h"
#include "diagnostics/dynamic/helmholtz_products.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "maps/mapfactors.h"
#include "pgdwriter/sample.h"
#include "support/datafiles.h"
#include "support/fixtures.h"
#include "support/grid_checks.h"

namespace {

using Grid = std::vector<float>;
using namespace nimbo;
using nimbo::testing::no_nan_or_inf;

constexpr unsigned kAll =
    kStreamfunction | kVelocityPotential | kHarmonicPotential | kHarmonicStreamfunction;
constexpr float kSentinel = -777.0f;

std::size_t idx(int nx, int i, int j) {
    return static_cast<std::size_t>((j - 1) * nx + i - 1);
}

// A wind made of a streamfunction wave A sin kx sin ly, a velocity-potential
// wave B sin kx sin ly and a uniform part, with x = (i-1) dx, y = (j-1) dy.
struct Wind {
    int nx, ny;
    float dx, dy;
    double a, b; // wave amplitudes (m^2/s)
    double k, l; // wave numbers (1/m)
    float u0, v0;

    double x(int i) const { return (i - 1) * static_cast<double>(dx); }
    double y(int j) const { return (j - 1) * static_cast<double>(dy); }
    // The streamfunction's wind: u = -dpsi/dy, v = dpsi/dx.
    double u_rot(int i, int j) const { return -a * l * std::sin(k * x(i)) * std::cos(l * y(j)); }
    double v_rot(int i, int j) const { return a * k * std::cos(k * x(i)) * std::sin(l * y(j)); }
    // The velocity potential's wind: u = dchi/dx, v = dchi/dy.
    double u_div(int i, int j) const { return b * k * std::cos(k * x(i)) * std::sin(l * y(j)); }
    double v_div(int i, int j) const { return b * l * std::sin(k * x(i)) * std::cos(l * y(j)); }
    double u(int i, int j) const { return u_rot(i, j) + u_div(i, j) + u0; }
    double v(int i, int j) const { return v_rot(i, j) + v_div(i, j) + v0; }

    Grid grid(bool v_comp) const {
        Grid g(static_cast<std::size_t>(nx * ny));
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i)
                g[idx(nx, i, j)] = static_cast<float>(v_comp ? v(i, j) : u(i, j));
        return g;
    }
};

// Largest |product - expected| over the interior.
template <class F> double worst(const Grid& p, int nx, int ny, F expected) {
    double w = 0;
    for (int j = 2; j <= ny - 1; ++j)
        for (int i = 2; i <= nx - 1; ++i)
            w = std::max(w, std::fabs(p[idx(nx, i, j)] - expected(i, j)));
    return w;
}

Grid product(const HelmholtzPartition& p, const Grid& u, const Grid& v, int16_t flag) {
    Grid first, second;
    EXPECT_EQ(helmholtz_product(p, u.data(), v.data(), flag, first, second), 1);
    EXPECT_TRUE(no_nan_or_inf(first));
    return first;
}

struct HelmholtzTest : nimbo::testing::NimboTest {};

TEST_F(HelmholtzTest, AnalyticWindsOnAUniformGrid) {
    const float d = 50000.0f;
    const double k = 2.0 * std::numbers::pi / (32.0 * d);
    // What a scalar product is compared with: the whole wind, its
    // streamfunction part, or zero.
    enum Against { kWhole, kRotational, kNothing };
    struct Check {
        int16_t flag; // odd: a u product, even: a v product
        Against against;
        double within;
    };
    struct Case {
        const char* label;
        double a, b;
        float u0, v0;
        std::vector<Check> checks;
    };
    const Case cases[] = {
        {"streamfunction wave (39.3 m/s)",
         1e7,
         0,
         0,
         0,
         {{5, kRotational, 0.5}, {6, kRotational, 0.5}, {15, kWhole, 0.5}, {16, kWhole, 0.5}}},
        {"velocity-potential wave (19.6 m/s)",
         0,
         5e6,
         0,
         0,
         {{15, kWhole, 0.25}, {16, kWhole, 0.25}, {13, kWhole, 0.25}, {14, kWhole, 0.25}}},
        {"uniform (5, -3)",
         0,
         0,
         5,
         -3,
         {{15, kWhole, 0.02}, {16, kWhole, 0.02}, {13, kWhole, 0.02}, {14, kWhole, 0.02}}},
        {"all three (44 m/s)",
         1e7,
         5e6,
         5,
         -3,
         {{15, kWhole, 0.5},
          {16, kWhole, 0.5},
          {13, kWhole, 0.5},
          {14, kWhole, 0.5},
          {21, kNothing, 0.5},
          {22, kNothing, 0.5},
          {19, kNothing, 0.5},
          {20, kNothing, 0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Wind w{33, 33, d, d, c.a, c.b, k, k, c.u0, c.v0};
        const Grid u = w.grid(false), v = w.grid(true);
        const HelmholtzPartition p = helmholtz_partition(u.data(), v.data(), 33, 33, {d, d}, kAll);
        for (const RelaxReport* r : {&p.psi_solve, &p.chi_solve, &p.chih_solve, &p.psih_solve})
            EXPECT_TRUE(r->converged);
        for (const Check& ch : c.checks) {
            SCOPED_TRACE(kHelmholtzWords[static_cast<std::size_t>(ch.flag - 1)]);
            const bool vc = ch.flag % 2 == 0;
            const Grid g = product(p, u, v, ch.flag);
            EXPECT_LE(worst(g, 33, 33,
                            [&](int i, int j) {
                                switch (ch.against) {
                                case kWhole:
                                    return vc ? w.v(i, j) : w.u(i, j);
                                case kRotational:
                                    return vc ? w.v_rot(i, j) : w.u_rot(i, j);
                                default:
                                    return 0.0;
                                }
                            }),
                      ch.within);
        }
        if (c.a == 0 && c.b == 0) {
            // No vorticity, no divergence: the first guesses stay 0 after
            // one sweep each, and the wind is all harmonic.
            EXPECT_EQ(p.psi_solve.sweeps, 1);
            EXPECT_EQ(p.chi_solve.sweeps, 1);
            EXPECT_TRUE(std::all_of(p.psi.begin(), p.psi.end(), [](float x) { return x == 0; }));
            EXPECT_TRUE(std::all_of(p.chi.begin(), p.chi.end(), [](float x) { return x == 0; }));
            // Its harmonic streamfunction is a plane, also in the
            // grid-point means next to the corners, which read the corners
            // of the solution.
            const Grid g = product(p, u, v, 4);
            const auto at = [&](int i, int j) { return static_cast<double>(g[idx(33, i, j)]); };
            for (const auto& [i, j, di, dj] :
                 {std::array{2, 2, 1, 1}, std::array{32, 2, -1, 1}, std::array{2, 32, 1, -1},
                  std::array{32, 32, -1, -1}})
                EXPECT_NEAR(at(i, j), at(i + di, j) + at(i, j + dj) - at(i + di, j + dj), 2e4)
                    << i << "," << j;
        }
    }
}

// The sample data file's Lambert grid (90 x 60 points of 81.271 km) with
// only its map fields, and the wind of a streamfunction wave (2E7 m^2/s,
// one wave across each direction) on a uniform (10, -4) m/s: at most
// 36 m/s.
class SampleGrid : public HelmholtzTest {
  protected:
    static constexpr int nx = 90, ny = 60;

    void SetUp() override {
        spec_ = pgdwriter::sample_spec();
        std::erase_if(spec_.fields,
                      [](const pgdwriter::Field& f) { return f.param != "DMAP" || f.hour != 0; });
        const auto f = nimbo::testing::write_and_open(folder_.path(), "SAMPLE.PGD", spec_);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        ASSERT_EQ(f.status, 0);
        SPCBLK.IFHR = 0;
        SUBWIN = {1, 90, 1, 60, 1};
        GRDHDR.nx = nx;
        GRDHDR.ny = ny;
    }
    static Wind wind(CentreSpacing s) {
        const double pi2 = 2.0 * std::numbers::pi;
        return {nx,
                ny,
                s.dx,
                s.dy,
                2e7,
                0,
                pi2 / ((nx - 1) * double(s.dx)),
                pi2 / ((ny - 1) * double(s.dy)),
                10,
                -4};
    }
    pgdwriter::FileSpec spec_;
};

// At the grid's true positions: the spacings, the sums of the parts and the
// circulation bookkeeping. The sums carry the grid's own discretisation
// (0.07 m/s here) and the single spacing of the solver, which DX and DY
// differ from by 0.14 % on this grid.
TEST_F(SampleGrid, PartitionAtTheTruePositions) {
    Grid lat, lon;
    for (const auto& q : pgdwriter::window_points(spec_)) {
        lat.push_back(q.lat);
        lon.push_back(q.lon);
    }
    nimbo::MapFieldStatus status = nimbo::MapFieldStatus::from_number(-1);
    Grid dmap(lat.size());
    MPFLTN(dmap, C8("DMAP"), status);
    ASSERT_EQ(status, nimbo::kNoFailure);
    const float centre = dmap[idx(nx, nx / 2, ny / 2)];
    CentreSpacing s;
    ASSERT_TRUE(centre_spacing(lat.data(), lon.data(), nx, ny, s));
    EXPECT_NEAR(s.dx, centre, 0.005 * centre);
    EXPECT_NEAR(s.dy, centre, 0.005 * centre);

    const Wind w = wind(s);
    const Grid u = w.grid(false), v = w.grid(true);
    const HelmholtzPartition p = helmholtz_partition(u.data(), v.data(), nx, ny, s, kAll);
    for (const int16_t flag : {13, 14, 15, 16})
        EXPECT_LE(worst(product(p, u, v, flag), nx, ny,
                        [&](int i, int j) { return flag % 2 ? w.u(i, j) : w.v(i, j); }),
                  0.2)
            << kHelmholtzWords[static_cast<std::size_t>(flag - 1)];

    // The residual edge flow integrates to zero around the frame, the
    // corrected circulation is the area integral of the vorticity (which is
    // the observed circulation), the harmonic streamfunction is held at the
    // centre.
    float largest = 0;
    for (const float x : p.chih)
        largest = std::max(largest, std::fabs(x));
    EXPECT_LE(std::fabs(p.chih[idx(nx - 1, 1, ny - 1)]), 1e-6 * largest);
    const double scale = p.perimeter * 36.0; // the circulation of the strongest wind
    EXPECT_NEAR(p.circulation, p.vorticity_integral, 1e-5 * scale);
    EXPECT_NEAR(p.vorticity_integral, p.observed_circulation, 1e-5 * scale);
    EXPECT_EQ(p.psih[idx(nx, nx / 2, ny / 2)], 105.0f);
    for (const RelaxReport* r : {&p.psi_solve, &p.chi_solve, &p.chih_solve, &p.psih_solve})
        EXPECT_TRUE(r->converged) << r->sweeps << " " << r->largest;
}

// Through the stack word, as the executor calls it: the spacings come from
// the file's "ALAT" and "ALON", whose packing moves each position by up to
// 0.005 degree (DX 0.7 % off here, and 0.5 % from DY).
TEST_F(SampleGrid, TheStackWordReadsTheMapFields) {
    CentreSpacing s;
    Grid dmap;
    ASSERT_TRUE(map_centre_spacing(nx, ny, s, &dmap));
    const float centre = dmap[idx(nx, nx / 2, ny / 2)];
    EXPECT_NEAR(s.dx, centre, 0.01 * centre);
    EXPECT_NEAR(s.dy, centre, 0.01 * centre);

    const Wind w = wind(s);
    GrdStk& stack = GRDSTK;
    stack.allocate(nx, ny);
    std::fill_n(stack.slot(1), stack.points(), kSentinel);
    const Grid u = w.grid(false), v = w.grid(true);
    std::copy(u.begin(), u.end(), stack.slot(2));
    std::copy(v.begin(), v.end(), stack.slot(3));
    stack.count = 3;
    DiagnosticStatus status = DiagnosticStatus::from_number(-1);
    CALCSTRMFUNC_VELPOT(stack, helmholtz_flag("WINDINS"), status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_EQ(stack.count, 3);
    EXPECT_TRUE(std::all_of(stack.slot(1), stack.slot(2), [](float x) { return x == kSentinel; }));
    for (const int k : {2, 3}) {
        const Grid g(stack.slot(k), stack.slot(k) + stack.points());
        EXPECT_TRUE(no_nan_or_inf(g));
        EXPECT_LE(worst(g, nx, ny, [&](int i, int j) { return k == 2 ? w.u(i, j) : w.v(i, j); }),
                  0.25);
    }
}

TEST_F(HelmholtzTest, StackEffectsOfTheProducts) {
    const int nx = 9, ny = 8;
    const CentreSpacing s{40000.0f, 42000.0f};
    const double pi2 = 2.0 * std::numbers::pi;
    const Wind w{nx, ny, s.dx, s.dy, 6e6, 3e6, pi2 / (10 * 40000.0), pi2 / (9 * 42000.0), 7, 2};
    Grid u = w.grid(false), v = w.grid(true);
    for (std::size_t k = 0; k < u.size(); ++k) { // something no potential explains exactly
        u[k] += static_cast<float>((k * 7) % 5) * 0.3f;
        v[k] -= static_cast<float>((k * 3) % 4) * 0.2f;
    }
    const auto slot = [](int k) { return Grid(GRDSTK.slot(k), GRDSTK.slot(k) + GRDSTK.points()); };
    const auto frame_missing = [&](const Grid& g) {
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i)
                if ((i == 1 || j == 1 || i == nx || j == ny) && g[idx(nx, i, j)] != GMISS)
                    return false;
        return true;
    };
    const Grid missing(u.size(), GMISS);

    std::map<int, std::pair<Grid, Grid>> out;
    for (int16_t flag = 0; flag <= 37; ++flag) {
        SCOPED_TRACE(flag);
        GRDSTK.allocate(nx, ny);
        std::fill_n(GRDSTK.slot(1), 2 * GRDSTK.points(), kSentinel);
        std::copy(u.begin(), u.end(), GRDSTK.slot(3));
        std::copy(v.begin(), v.end(), GRDSTK.slot(4));
        GRDSTK.count = 4;
        helmholtz_on_stack(GRDSTK, flag, s);
        const bool known = flag >= 1 && flag <= 36;
        const bool pair = helmholtz_is_pair(flag);
        EXPECT_EQ(GRDSTK.count, pair ? 4 : 3);
        EXPECT_TRUE(
            std::all_of(GRDSTK.slot(1), GRDSTK.slot(3), [](float x) { return x == kSentinel; }));
        const Grid first = slot(3), second = slot(4);
        EXPECT_TRUE(no_nan_or_inf(first));
        EXPECT_TRUE(no_nan_or_inf(second));
        if (!known) {
            EXPECT_EQ(first, missing);
            EXPECT_EQ(second, missing);
            continue;
        }
        EXPECT_TRUE(frame_missing(first));
        EXPECT_NE(first, missing);
        if (pair) {
            EXPECT_TRUE(frame_missing(second));
        } else {
            EXPECT_EQ(second, missing);
        }
        out[flag] = {first, second};
        EXPECT_EQ(helmholtz_flag(kHelmholtzWords[static_cast<std::size_t>(flag - 1)]), flag);
    }
    EXPECT_EQ(helmholtz_flag("VELPOTH"), 0);

    // Each pair is its two component products.
    const int pairs[][3] = {{27, 5, 6},   {28, 7, 8},   {29, 9, 10},  {30, 13, 14}, {31, 15, 16},
                            {32, 17, 18}, {33, 19, 20}, {34, 21, 22}, {35, 23, 24}, {36, 25, 26}};
    for (const auto& [pf, fu, fv] : pairs) {
        EXPECT_EQ(out[pf].first, out[fu].first) << pf;
        EXPECT_EQ(out[pf].second, out[fv].first) << pf;
    }
    // The sums and differences, component by component (13 = 5 + 7 + 11 ...).
    const Grid* in[2] = {&u, &v};
    for (int c = 0; c < 2; ++c) {
        const auto p = [&](int flag, int i, int j) {
            return static_cast<double>(out[flag + c].first[idx(nx, i, j)]);
        };
        for (int j = 2; j <= ny - 1; ++j)
            for (int i = 2; i <= nx - 1; ++i) {
                SCOPED_TRACE(::testing::Message() << c << ": " << i << "," << j);
                const double wind = (*in[c])[idx(nx, i, j)];
                const double nd = p(5, i, j), ir = p(7, i, j), ha = p(9, i, j), hv = p(11, i, j);
                EXPECT_NEAR(p(13, i, j), nd + ir + hv, 1e-4);
                EXPECT_NEAR(p(15, i, j), nd + ir + ha, 1e-4);
                EXPECT_NEAR(p(17, i, j), wind - nd - ir, 1e-4);
                EXPECT_NEAR(p(19, i, j), nd + ir + hv - wind, 1e-4);
                EXPECT_NEAR(p(21, i, j), nd + ir + ha - wind, 1e-4);
                EXPECT_NEAR(p(23, i, j), ir - wind, 1e-4);
                EXPECT_NEAR(p(25, i, j), hv + nd, 1e-4);
            }
    }
}

TEST_F(HelmholtzTest, RefusalsLeaveMissingSlotsAndTheProductsCount) {
    struct Case {
        const char* label;
        int nx, ny;
        int slot;  // 3 or 4: the slot given the bad value; 0: none
        float bad; // the bad value
        int16_t flag;
        DiagnosticStatus status;
        const char* line;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"3 columns", 3, 8, 0, 0, 2, kGridTooSmall, "STRMFNC/VELPOT: GRID TOO SMALL"},
        {"3 rows, a pair", 8, 3, 0, 0, 27, kGridTooSmall, "STRMFNC/VELPOT: GRID TOO SMALL"},
        {"missing u", 8, 8, 3, GMISS, 15, kWindHasMissingPoints,
         "STRMFNC/VELPOT: WIND HAS MISSING POINTS"},
        {"1E25 in v only, a pair", 8, 8, 4, 1.0E25f, 31, kWindHasMissingPoints,
         "STRMFNC/VELPOT: WIND HAS MISSING POINTS"},
        {"not a number in v", 8, 8, 4, nan, 2, kWindHasMissingPoints,
         "STRMFNC/VELPOT: WIND HAS MISSING POINTS"},
        {"no map fields", 8, 8, 0, 0, 36, kNoGridSpacing, "STRMFNC/VELPOT: NO GRID SPACING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        runlog::clear_captured();
        GRDSTK.allocate(c.nx, c.ny);
        const std::size_t np = GRDSTK.points();
        std::fill_n(GRDSTK.slot(1), 2 * np, kSentinel);
        std::fill_n(GRDSTK.slot(3), 2 * np, 4.0f);
        if (c.slot) GRDSTK.slot(c.slot)[np / 2] = c.bad;
        GRDSTK.count = 4;
        DiagnosticStatus status = DiagnosticStatus::from_number(-1);
        CALCSTRMFUNC_VELPOT(GRDSTK, c.flag, status);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(runlog::captured_contains(c.line));
        EXPECT_EQ(GRDSTK.count, helmholtz_is_pair(c.flag) ? 4 : 3);
        EXPECT_TRUE(
            std::all_of(GRDSTK.slot(1), GRDSTK.slot(3), [](float x) { return x == kSentinel; }));
        EXPECT_TRUE(std::all_of(GRDSTK.slot(3), GRDSTK.slot(3) + 2 * np,
                                [](float x) { return x == GMISS; }));
    }

    // With one grid stacked there is no wind: nothing changes.
    GRDSTK.allocate(8, 8);
    GRDSTK.count = 1;
    std::fill_n(GRDSTK.slot(1), 2 * GRDSTK.points(), 4.0f);
    DiagnosticStatus status = DiagnosticStatus::from_number(-1);
    CALCSTRMFUNC_VELPOT(GRDSTK, 2, status);
    EXPECT_EQ(status, kNoSuchSlot);
    EXPECT_EQ(GRDSTK.count, 1);
    EXPECT_TRUE(std::all_of(GRDSTK.slot(1), GRDSTK.slot(3), [](float x) { return x == 4.0f; }));
}

} // namespace
