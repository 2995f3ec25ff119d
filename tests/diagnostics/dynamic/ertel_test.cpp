// Ertel potential vorticity of the column: analytic atmospheres through the
// stack word, the pruned and the full computation, the stability floor,
// missing values and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/ertel.h"
#include "diagnostics/dynamic/isobaric_pv.h"
#include "kit/runlog.h"
#include "support/grid_checks.h"

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr double kKappa = 0.2857143, kG = 9.81, kR = 287.05, kT = 250.0;
constexpr double kSpacing = 100000.0; // m
constexpr int kN = 21, kCentre = 11;

double theta_of(double p) {
    return kT * std::pow(1000.0 / p, kKappa);
}
double exner(double p) {
    return 1004.5 * std::pow(p / 1000.0, kKappa);
}
// Ertel PV of the resting isothermal atmosphere at p (hPa), in PVU.
double resting_pv(double p, double f) {
    return kG * f * kKappa * theta_of(p) / (p * 100.0) * 1.0E6;
}
// The pressure (hPa) at the Exner value.
double pressure_at(double pi) {
    return 1000.0 * std::pow(pi / 1004.5, 1.0 / kKappa);
}

std::string code(int p) {
    std::string s = std::to_string(p);
    return std::string(4 - s.size(), ' ') + s;
}

std::vector<int> column_pressures() {
    std::vector<int> p;
    for (int v = 1000; v >= 100; v -= 50)
        p.push_back(v);
    return p;
}

// An isothermal 250 K atmosphere on a 21 x 21 grid 100 km apart, with a
// solid rotation of the wind about the centre and a northward gradient of
// potential temperature whose thermal wind blows at 500 hPa's mean.
struct Atmosphere {
    double f = 1.0E-4;
    double omega = 0; // 1/s
    double gy = 0;    // K/m
    // Ertel PV at the centre at level p (PVU).
    double expected(double p) const {
        const double pi = exner(p), theta = theta_of(p);
        const double zeta_a = f + 2.0 * omega;
        const double theta_pi = -theta / pi, u_pi = gy / f;
        return -kG * kKappa * pi / (p * 100.0) * (zeta_a * theta_pi + u_pi * gy) * 1.0E6;
    }
};

class ErtelTest : public nimbo::testing::ColumnTest {
  protected:
    void column(const Atmosphere& a, int n = kN) {
        grid(n, n);
        const int c = (n + 1) / 2;
        store("DMAP", " SFC", static_cast<float>(kSpacing));
        store("FFFF", " SFC", static_cast<float>(a.f));
        std::vector<std::string> codes;
        for (int p : column_pressures()) {
            const std::string lv = code(p);
            codes.push_back(lv);
            const double shear = a.gy / a.f * (exner(p) - exner(500.0));
            store("UGRD", lv, [&](int, int j) {
                return static_cast<float>(-a.omega * (j - c) * kSpacing + shear);
            });
            store("VGRD", lv,
                  [&](int i, int) { return static_cast<float>(a.omega * (i - c) * kSpacing); });
            store("THTA", lv, [&](int, int j) {
                return static_cast<float>(theta_of(p) + a.gy * (j - c) * kSpacing);
            });
            store("HGHT", lv, static_cast<float>(kR * kT / kG * std::log(1000.0 / p)));
        }
        level_list(codes);
    }

    // CALCERPV at the level into slot 2 of a three-slot stack; slots 1 and
    // 3 must stay as they were.
    Grid run(const std::string& level, Status& status) {
        SPCBLK.LVL = C4(level);
        Grid stack(3 * points(), -7.0f);
        CALCERPV(stack.data(), nx_, ny_, 2, status);
        const auto p = static_cast<std::ptrdiff_t>(points());
        EXPECT_TRUE(std::all_of(stack.begin(), stack.begin() + p, [](float x) { return x == -7; }));
        EXPECT_TRUE(std::all_of(stack.end() - p, stack.end(), [](float x) { return x == -7; }));
        Grid out(stack.begin() + p, stack.begin() + 2 * p);
        EXPECT_TRUE(no_nan_or_inf(out));
        return out;
    }
    float centre(const Grid& g) const {
        return g[static_cast<std::size_t>((ny_ / 2) * nx_ + nx_ / 2)];
    }
};

TEST_F(ErtelTest, AnalyticAtmospheresAt500) {
    struct Case {
        const char* label;
        Atmosphere a;
    };
    const Case cases[] = {
        {"at rest", {}},
        {"solid rotation", {1.0E-4, 5.0E-5, 0}},
        {"theta falling northward with its thermal wind", {1.0E-4, 0, -1.0E-5}},
        {"southern hemisphere", {-1.0E-4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        column(c.a);
        Status status = Status::from_number(-1);
        const Grid g = run(" 500", status);
        ASSERT_EQ(status, kNoFailure);
        const double ratio = centre(g) / c.a.expected(500.0);
        EXPECT_NEAR(ratio, 1.003, 0.002);
        EXPECT_EQ(centre(g) < 0, c.a.f < 0);
        // The column's words are back, and each level was read once.
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
    }
    EXPECT_NEAR(resting_pv(500.0, 1.0E-4), 1.708, 0.001);
}

// The layer potential vorticity of 550 to 450 hPa and the Ertel potential
// vorticity at 500 hPa of the baroclinic column agree within 0.5 %.
TEST_F(ErtelTest, AgreesWithTheLayerPotentialVorticity) {
    column({1.0E-4, 0, -1.0E-5});
    Status status = Status::from_number(-1);
    const double ertel = centre(run(" 500", status));
    ASSERT_EQ(status, kNoFailure);
    SPCBLK.LVL1 = C4(" 550");
    SPCBLK.LVL2 = C4(" 450");
    GRDSTK.allocate(nx_, ny_);
    GRDSTK.count = 1;
    CALCPV(GRDSTK, 1, "PVTA", status);
    ASSERT_EQ(status, kNoFailure);
    const double layer = centre(Grid(GRDSTK.slot(1), GRDSTK.slot(2)));
    GRDSTK.release();
    EXPECT_NEAR(layer, 1.670, 0.001);
    EXPECT_NEAR(ertel, 1.667, 0.001);
    EXPECT_NEAR(layer / ertel, 1.0, 0.005);
}

// The lowest level takes Q of the first half level, the highest that of the
// last (the edge rule: 23 % below the value at 100 hPa itself); both need
// the relaxed layer streamfunction.
TEST_F(ErtelTest, LowestAndHighestLevels) {
    column({});
    const double half_low = pressure_at(0.5 * (exner(1000) + exner(950)));
    const double half_high = pressure_at(0.5 * (exner(150) + exner(100)));
    Status status = Status::from_number(-1);
    const Grid low = run("1000", status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_NEAR(centre(low) / resting_pv(half_low, 1.0E-4), 1.0, 0.01);
    const Grid high = run(" 100", status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_NEAR(centre(high) / resting_pv(half_high, 1.0E-4), 1.0, 0.01);
    EXPECT_NEAR(centre(high) / resting_pv(100.0, 1.0E-4), 0.77, 0.01);
    // The edges continue the interior (the atmosphere is uniform).
    for (const Grid* g : {&low, &high})
        for (const float x : *g)
            EXPECT_NEAR(x, centre(*g), 1e-3 * centre(*g));
}

// A column with wind, shear and gradients everywhere: pruning the half
// levels and relaxations the result does not read changes no bit.
TEST_F(ErtelTest, PrunedAndFullComputationsAgree) {
    const int nx = 17, ny = 13;
    const int n = 9;
    ErtelColumn c;
    c.allocate(nx, ny, n);
    for (int k = 0; k < n; ++k)
        c.pressure[static_cast<std::size_t>(k)] = static_cast<float>(1000 - 100 * k);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const std::size_t q = static_cast<std::size_t>((k * ny + j) * nx + i);
                const double x = i * 0.4, y = j * 0.5;
                c.u[q] = static_cast<float>(10 + 3 * k + 8 * std::sin(y + 0.3 * k) * std::cos(x));
                c.v[q] = static_cast<float>(-4 + 6 * std::cos(x - 0.2 * k) * std::sin(0.7 * y));
                c.theta[q] = static_cast<float>(285 + 6 * k - 0.6 * j + std::sin(x + y + k));
            }
    for (std::size_t q = 0; q < c.points(); ++q) {
        c.height[q] = 100.0f + static_cast<float>(q % 7);
        c.dmap[q] = 40000.0f + static_cast<float>(q % 5) * 100.0f;
        c.coriolis[q] = 9.0E-5f + static_cast<float>(q % 11) * 1.0E-6f;
    }
    for (int k = 1; k <= n; ++k) {
        SCOPED_TRACE(k);
        ErtelColumn a = c, b = c;
        Grid pruned(c.points()), full(c.points());
        const ErtelResult rp = ertel_potential_vorticity(a, k, pruned, true);
        const ErtelResult rf = ertel_potential_vorticity(b, k, full, false);
        EXPECT_EQ(rp.status, kNoFailure);
        EXPECT_EQ(rf.status, kNoFailure);
        EXPECT_EQ(std::memcmp(pruned.data(), full.data(), pruned.size() * sizeof(float)), 0);
        EXPECT_TRUE(no_nan_or_inf(pruned));
        EXPECT_EQ(rf.relaxations, n - 1);
        EXPECT_EQ(rp.relaxations, (k <= 2) + (k >= n - 1));
    }
}

// Potential temperature falling upward is raised to 0.01 K above the level
// below before anything reads it; the floors keep the result at 0.01 PVU
// (or -0.01 where f < 0).
TEST_F(ErtelTest, StabilityFloorAndVorticityFloors) {
    column({});
    // 600 hPa colder than 650 in theta, 550 no warmer than 650.
    field("THTA", " 600") = Grid(points(), static_cast<float>(theta_of(650.0) - 3.0));
    field("THTA", " 550") = Grid(points(), static_cast<float>(theta_of(650.0)));
    Status status = Status::from_number(-1);
    const Grid inverted = run(" 600", status);
    EXPECT_EQ(status, kNoFailure);
    field("THTA", " 600") = Grid(points(), static_cast<float>(theta_of(650.0)) + 0.01f);
    field("THTA", " 550") = Grid(points(), static_cast<float>(theta_of(650.0)) + 0.02f);
    EXPECT_EQ(run(" 600", status), inverted);

    // A strong anticyclone: absolute vorticity below zero everywhere.
    for (const double f : {1.0E-4, -1.0E-4}) {
        column({f, -f, 0});
        const Grid g = run(" 500", status);
        EXPECT_EQ(status, kNoFailure);
        for (int j = 2; j < ny_; ++j)
            for (int i = 2; i < nx_; ++i)
                EXPECT_FLOAT_EQ(g[static_cast<std::size_t>((j - 1) * nx_ + i - 1)],
                                f > 0 ? 0.01f : -0.01f);
    }
}

TEST_F(ErtelTest, MissingValues) {
    column({1.0E-4, 2.0E-5, -1.0E-5});
    // One wind point at 700 hPa: the half levels around it read it in
    // their differences at its four neighbours.
    const std::size_t at = static_cast<std::size_t>((8 - 1) * nx_ + 6 - 1);
    field("VGRD", " 700")[at] = GMISS;
    Status status = Status::from_number(-1);
    Grid g = run(" 700", status);
    EXPECT_EQ(status, kNoFailure);
    for (int j = 2; j < ny_; ++j)
        for (int i = 2; i < nx_; ++i) {
            const bool reads = j == 8 && i >= 5 && i <= 7;
            EXPECT_EQ(g[static_cast<std::size_t>((j - 1) * nx_ + i - 1)] == GMISS, reads)
                << i << "," << j;
        }
    // The extrapolated edge next to a missing interior point is missing too.
    field("VGRD", " 700")[at] = 0.0f;
    field("THTA", " 700")[static_cast<std::size_t>((2 - 1) * nx_ + 6 - 1)] = GMISS;
    g = run(" 700", status);
    EXPECT_EQ(g[static_cast<std::size_t>(6 - 1)], GMISS);
    EXPECT_NE(g[static_cast<std::size_t>(9 - 1)], GMISS);

    // A missing wind in the lowest layer: the relaxation it needs is refused.
    field("UGRD", " 950")[at] = GMISS;
    g = run("1000", status);
    EXPECT_EQ(status, kErtelRelaxationMissing);
    EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float x) { return x == GMISS; }));
    // Levels that need no relaxation do not care.
    run(" 500", status);
    EXPECT_EQ(status, kNoFailure);
}

// Small grids relax too (below 8 points a side the relaxation factor stays
// at Gauss-Seidel's, where the written one under-relaxes, and below 5
// diverges): a wind and gradients linear in x and y give the centre value
// of a large grid.
TEST_F(ErtelTest, SmallGrids) {
    const Atmosphere a{1.0E-4, 3.0E-5, -1.0E-5};
    const std::vector<std::string> levels = {"1000", " 950", " 150", " 100"};
    std::vector<float> large;
    column(a);
    for (const auto& level : levels) {
        Status status = Status::from_number(-1);
        large.push_back(centre(run(level, status)));
        EXPECT_EQ(status, kNoFailure);
    }
    for (const int n : {3, 4, 5, 7}) {
        SCOPED_TRACE(n);
        column(a, n);
        for (std::size_t l = 0; l < levels.size(); ++l) {
            Status status = Status::from_number(-1);
            const Grid g = run(levels[l], status);
            EXPECT_EQ(status, kNoFailure);
            EXPECT_TRUE(std::none_of(g.begin(), g.end(), [](float x) { return x == GMISS; }));
            EXPECT_NEAR(centre(g), large[l], 0.01 * large[l]) << levels[l];
        }
    }
}

TEST_F(ErtelTest, LevelListAndRefusals) {
    column({});
    const auto slot_missing = [](const Grid& g) {
        return std::all_of(g.begin(), g.end(), [](float x) { return x == GMISS; });
    };
    Status status = Status::from_number(-1);
    // The column's lines in the log.
    run(" 500", status);
    EXPECT_TRUE(runlog::captured_contains("CALCERPV: LEVEL COUNT = 19"));
    EXPECT_TRUE(runlog::captured_contains("CALCERPV: LEVEL = 1000"));
    EXPECT_TRUE(runlog::captured_contains("CALCERPV: LEVEL =  100"));

    // Request words put back after a failing fetch (which clears them).
    SPCBLK.LVL1 = C4(" 850");
    SPCBLK.LVL2 = C4(" 500");
    SPCBLK.layer_word = LDIF;
    SPCBLK.IFHR = 0;
    remove("VGRD", " 650");
    Grid g = run(" 500", status);
    EXPECT_EQ(status, handed_on<Status>(kFieldNotFound));
    EXPECT_TRUE(slot_missing(g));
    EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
    EXPECT_EQ(SPCBLK.LVL1, C4(" 850"));
    EXPECT_EQ(SPCBLK.LVL2, C4(" 500"));
    EXPECT_EQ(SPCBLK.layer_word, LDIF);

    column({});
    runlog::clear_captured();
    g = run(" 525", status);
    EXPECT_EQ(status, kErtelLevelNotInColumn);
    EXPECT_TRUE(slot_missing(g));
    EXPECT_TRUE(runlog::captured_contains("CALCERPV: LEVEL NOT IN COLUMN"));

    level_list({"1000", " SFC", " 850", "I300", " 700", " 500"});
    runlog::clear_captured();
    g = run(" 500", status);
    EXPECT_EQ(status, kTooFewLevels);
    EXPECT_TRUE(slot_missing(g));
    EXPECT_TRUE(runlog::captured_contains("CALCERPV: LEVEL COUNT = 4"));
    EXPECT_FALSE(runlog::captured_contains("CALCERPV: LEVEL ="));

    folder_.write("CURRLEV.DSP", "1000 85");
    g = run(" 500", status);
    EXPECT_EQ(status, kLevelListUnreadable);
    EXPECT_TRUE(runlog::captured_contains(" ****ERROR READING PARMETERS FROM CURRLEV.DSP"));
    std::filesystem::remove(folder_.path() / "CURRLEV.DSP");
    g = run(" 500", status);
    EXPECT_EQ(status, kLevelListUnreadable);
    EXPECT_TRUE(slot_missing(g));
    EXPECT_TRUE(runlog::captured_contains(" ****ERROR OPENING CURRLEV.DSP"));

    column({}, 2);
    g = run(" 500", status);
    EXPECT_EQ(status, kErtelGridTooSmall);
    EXPECT_TRUE(slot_missing(g));
}

} // namespace
