// Frontal diagnostics: the frontogenesis terms and totals of analytic flows
// on the sample's Lambert grid, the column and vertical-motion ingredients
// and their failures; the frontal advection; the frontal zone of a tanh
// front.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/frontal.h"
#include "diagnostics/dynamic/frontogenesis.h"
#include "fields/routes.h"
#include "kit/runlog.h"
#include "lambert_fixture.h"
#include "support/grid_checks.h"

namespace frontal_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using nimbo::testing::worst_relative;
using Grid = std::vector<float>;

constexpr double kG = 9.80616;

// A flow, a potential temperature and a vertical motion, each linear in x
// and y (metres from the centre at the centre's spacing).
struct Flow {
    double ux = 0, uy = 0, vx = 0, vy = 0; // 1/s
    double tx = 0, ty = 0;                 // K/m
    double ox = 0;                         // hPa/s per m
};

class FrontogenesisTest : public nimbo::testing::LambertTest {
  protected:
    // A stored vertical motion without spread is estimated instead: here
    // the estimate is 0.
    void SetUp() override {
        LambertTest::SetUp();
        field_routes().getomegavvel = [](float* grid, int32_t slot, int32_t nx_, int32_t ny_,
                                         const C4&, int16_t, int32_t, OmegaStatus& st) {
            const std::size_t np = static_cast<std::size_t>(nx_) * ny_;
            std::fill_n(grid + (slot - 1) * np, np, 0.0f);
            st = kNoFailure;
        };
    }
    // The column 1000 ... 300 hPa; theta(p) at the points of the flow's
    // gradient on top of `base`(p); OMEG stored in Pa/s, so field
    // evaluation hands it out in hPa/s.
    void column(const Flow& fl, const std::function<double(int)>& base) {
        level_list({"1000", " 850", " 700", " 500", " 300"});
        for (const int p : {1000, 850, 700, 500, 300}) {
            const std::string lv = C4(std::to_string(p)).right_justified().str();
            store("THTA", lv, [&, p](int i, int j) {
                return static_cast<float>(base(p) + fl.tx * x(i) + fl.ty * y(j));
            });
            store("OMEG", lv, [&](int i, int) { return static_cast<float>(100.0 * fl.ox * x(i)); });
        }
        u_.resize(points());
        v_.resize(points());
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) {
                u_[at(i, j)] = static_cast<float>(fl.ux * x(i) + fl.uy * y(j));
                v_[at(i, j)] = static_cast<float>(fl.vx * x(i) + fl.vy * y(j));
            }
    }
    Grid run(Frontogenesis kind, int16_t flag, const std::string& level, DiagnosticStatus& ierr) {
        SPCBLK.LVL = C4(level);
        Grid out(points(), -7.0f);
        (kind == Frontogenesis::kRotational ? CALCROTFRNTG : CALCESCALARFRNTG)(
            u_.data(), v_.data(), out.data(), nx, ny, flag, ierr);
        EXPECT_TRUE(no_nan_or_inf(out));
        return out;
    }
    Grid u_, v_;
};

double linear_theta(int p) {
    return 300.0 + 0.1 * (700 - p); // theta_p = -0.1 K/hPa
}

// The issue's analytic table with alpha = b = c = nu = 1E-5, gamma =
// 1E-8 hPa/s per m and theta_p = -0.1 K/hPa: s = d0 / DMAP scales each
// derivative at the point.
TEST_F(FrontogenesisTest, TermsOfAnalyticFlows) {
    const double a = 1.0E-5, b = 1.0E-5, gamma = 1.0E-8, tp = -0.1;
    struct Case {
        const char* label;
        Flow flow;
        Frontogenesis kind;
        int16_t flag;
        std::function<double(double s)> expected;
    };
    const Flow stretching{a, 0, 0, -a, 0, b, 0}, convergence{-a, 0, 0, -a, 0, b, 0},
        rotation{0, -a, a, 0, 0, b, 0}, tilting{0, 0, 0, 0, 0, b, gamma};
    const auto R = Frontogenesis::kRotational;
    const auto S = Frontogenesis::kScalar;
    const Case cases[] = {
        {"stretching EFGD", stretching, S, 2, [&](double s) { return a * b * s * s; }},
        {"stretching EFGN", stretching, S, 1, [&](double s) { return 1e9 * a * b * s * s; }},
        {"stretching RFGD", stretching, R, 2, [](double) { return 0.0; }},
        {"convergence EFGG", convergence, S, 4, [&](double s) { return a * b * s * s; }},
        {"rotation RFGV", rotation, R, 4, [&](double s) { return a * b * s * s; }},
        {"rotation RFGN", rotation, R, 1, [&](double s) { return 1e9 * a * b * s * s; }},
        {"rotation EFGN", rotation, S, 1, [](double) { return 0.0; }},
        {"rotation EFGD", rotation, S, 2, [](double) { return 0.0; }},
        {"rotation EFGG", rotation, S, 4, [](double) { return 0.0; }},
        {"tilting RFGT", tilting, R, 3, [&](double s) { return tp * gamma * s; }},
        {"tilting EFGT", tilting, S, 3, [](double) { return 0.0; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        column(k.flow, linear_theta);
        DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
        const Grid g = run(k.kind, k.flag, " 700", ierr);
        ASSERT_EQ(ierr, kNoFailure);
        const auto expected = [&](int i, int j) { return k.expected(scale(i, j)); };
        const double zero_scale = k.flag == 1 ? 1e9 * a * b : a * b;
        if (expected(ic, jc) == 0.0) {
            double worst = 0;
            for (const float v : g)
                worst = std::max(worst, std::fabs(static_cast<double>(v)));
            EXPECT_LT(worst, 1e-4 * zero_scale);
        } else {
            EXPECT_LT(worst_relative(g, nx, 2, nx - 1, 2, ny - 1, expected), 1e-3);
            // The frame continues the interior linearly.
            EXPECT_LT(worst_relative(g, nx, 1, nx, 1, ny, expected), 0.02);
        }
    }
}

// The totals are 1E9 times the sum of the terms at every point, for a flow
// with every term at work and a tilted potential temperature.
TEST_F(FrontogenesisTest, TotalsAreTheScaledSums) {
    const Flow all{3e-6, -8e-6, 1.2e-5, -5e-6, 4e-6, -9e-6, 2e-8};
    column(all, linear_theta);
    for (const auto kind : {Frontogenesis::kRotational, Frontogenesis::kScalar}) {
        DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
        Grid terms[5];
        for (int16_t flag = 1; flag <= 4; ++flag) {
            terms[flag] = run(kind, flag, " 700", ierr);
            ASSERT_EQ(ierr, kNoFailure);
        }
        for (std::size_t q = 0; q < points(); ++q) {
            const double sum = 1e9 * (static_cast<double>(terms[2][q]) + terms[3][q] + terms[4][q]);
            ASSERT_NEAR(terms[1][q], sum, 1e-5 * std::max(1.0, std::fabs(sum))) << q;
        }
    }
}

// d(theta)/dp: one-sided at the bottom and the top of the column, weighted
// by the two layers inside it (RFGT = theta_p gamma s with theta_y only).
TEST_F(FrontogenesisTest, VerticalDerivativeAtTheEndsOfTheColumn) {
    const double gamma = 1.0E-8;
    // theta(p) curving in p: the three rules give different slopes.
    const auto base = [](int p) { return 300.0 + 1.0E-4 * (1000 - p) * (1000 - p); };
    column({0, 0, 0, 0, 0, 1e-5, gamma}, base);
    const auto slope = [&](int p1, int p2) { return (base(p1) - base(p2)) / double(p1 - p2); };
    const double a = 150, b = 200; // 700 hPa: 850-700 and 700-500
    const struct {
        const char* level;
        double theta_p;
    } cases[] = {{"1000", slope(1000, 850)},
                 {" 300", slope(500, 300)},
                 {" 700", (a * slope(700, 500) + b * slope(850, 700)) / (a + b)}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.level);
        DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
        const Grid g = run(Frontogenesis::kRotational, 3, k.level, ierr);
        ASSERT_EQ(ierr, kNoFailure);
        EXPECT_LT(worst_relative(g, nx, 2, nx - 1, 2, ny - 1,
                                 [&](int i, int j) { return k.theta_p * gamma * scale(i, j); }),
                  1e-3);
    }
}

// Without a stored vertical motion the estimate of field evaluation stands
// in: it is asked for omega (kind 1) at the request's level and hour.
TEST_F(FrontogenesisTest, VerticalMotionEstimateWhereNoneIsStored) {
    column({0, 0, 0, 0, 0, 1e-5, 0}, linear_theta);
    remove("OMEG", " 700");
    std::vector<std::string> asked;
    field_routes().getomegavvel = [&](float* grid, int32_t slot, int32_t nx_, int32_t ny_,
                                      const C4& level, int16_t hour, int32_t kind,
                                      OmegaStatus& st) {
        asked.push_back(level.str() + "@" + std::to_string(hour) + " kind " + std::to_string(kind));
        float* out = grid + static_cast<std::size_t>(slot - 1) * nx_ * ny_;
        for (int j = 1; j <= ny_; ++j)
            for (int i = 1; i <= nx_; ++i)
                out[at(i, j)] = static_cast<float>(2e-8 * x(i));
        st = kNoFailure;
    };
    DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
    const Grid g = run(Frontogenesis::kRotational, 3, " 700", ierr);
    ASSERT_EQ(ierr, kNoFailure);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), " 700@0 kind 1");
    EXPECT_LT(worst_relative(g, nx, 2, nx - 1, 2, ny - 1,
                             [&](int i, int j) { return -0.1 * 2e-8 * scale(i, j); }),
              1e-3);
}

// The refusals: each with its status, 9.9E31 in the result and the
// request's words as they were; the level-count line only from the scalar
// routine.
TEST_F(FrontogenesisTest, ColumnAndFetchFailures) {
    struct Case {
        const char* label;
        std::function<void()> setup;
        const char* level;
        DiagnosticStatus status;
    };
    const Case cases[] = {
        {"four levels",
         [this] {
             level_list({"1000", " 850", " 700", " 500"});
         },
         " 700", kTooFewLevels},
        {"no level list", [this] { std::filesystem::remove(folder_.path() / "CURRLEV.DSP"); },
         " 700", kLevelListUnreadable},
        {"level not in the column", [] {}, " 600", kFrontogenesisLevelNotInColumn},
        {"no theta above", [this] { remove("THTA", " 500"); }, " 700",
         handed_on<DiagnosticStatus>(kFieldNotFound)},
        // No vertical motion, and no surface pressure for its estimate.
        {"no vertical motion",
         [this] {
             remove("OMEG", " 700");
             field_routes().getomegavvel = FieldRoutes::standard().getomegavvel;
         },
         " 700", handed_on<DiagnosticStatus>(handed_on<FieldStatus>(kOmegaNotEstimated))},
    };
    for (const Case& k : cases) {
        for (const auto kind : {Frontogenesis::kRotational, Frontogenesis::kScalar}) {
            SCOPED_TRACE(std::string(k.label) +
                         (kind == Frontogenesis::kRotational ? " RFG" : " EFG"));
            column({1e-5, 0, 0, -1e-5, 0, 1e-5, 0}, linear_theta);
            k.setup();
            SPCBLK.IFHR = 6;
            SPCBLK.layer_word = 4;
            SPCBLK.LVL1 = C4(" 850");
            runlog::clear_captured();
            DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
            const Grid g = run(kind, 1, k.level, ierr);
            EXPECT_EQ(ierr, k.status);
            EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float v) { return v == GMISS; }));
            EXPECT_EQ(SPCBLK.LVL, C4(k.level));
            EXPECT_EQ(SPCBLK.IFHR, 6);
            EXPECT_EQ(SPCBLK.layer_word, 4);
            EXPECT_EQ(SPCBLK.LVL1, C4(" 850"));
            if (k.status == kTooFewLevels) {
                EXPECT_EQ(runlog::captured_contains("GETPARCEL: LEVEL COUNT = 4"),
                          kind == Frontogenesis::kScalar);
            }
        }
    }
}

// The geostrophic advection of a moist potential temperature:
// Z = Z0 - a y and theta = theta0 + b x give -(g a / f) b; FNADVTA reads
// the saturated equivalent, FNADVTW the wet-bulb potential temperature.
TEST_F(FrontogenesisTest, FrontalAdvectionOfALinearField) {
    const double a = 1.0E-4;
    store("HGHT", " 500", [&](int, int j) { return static_cast<float>(5500.0 - a * y(j)); });
    store("THTS", " 500", [&](int i, int) { return static_cast<float>(320.0 + 2e-5 * x(i)); });
    store("THTW", " 500", [&](int i, int) { return static_cast<float>(285.0 + 1e-5 * x(i)); });
    for (const int16_t flag : {1, 2}) {
        SCOPED_TRACE(flag);
        const double b = flag == 1 ? 2e-5 : 1e-5;
        stack_of(2, -7.0f);
        DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
        FRNTADVCT(GRDSTK, flag, ierr);
        ASSERT_EQ(ierr, kNoFailure);
        EXPECT_EQ(GRDSTK.count, 2);
        EXPECT_EQ(WRKNAM.result_word, 1);
        EXPECT_TRUE(std::all_of(GRDSTK.slot(1), GRDSTK.slot(2), [](float v) { return v == -7; }));
        EXPECT_TRUE(std::all_of(GRDSTK.slot(3), GRDSTK.slot(4), [](float v) { return v == -7; }));
        EXPECT_LT(worst_relative(slot(2), nx, 1, nx, 1, ny,
                                 [&](int i, int j) {
                                     const double s = scale(i, j);
                                     return -(kG * a * s / coriolis(i, j)) * b * s;
                                 }),
                  1e-4);
    }
    // A flat height advects nothing; a missing height is 9.9E31 where it
    // is read; without THTS the fetch's status.
    store("HGHT", " 500", [](int i, int j) { return i == 30 && j == 30 ? GMISS : 5500.0f; });
    stack_of(1, -7.0f);
    DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
    FRNTADVCT(GRDSTK, 1, ierr);
    ASSERT_EQ(ierr, kNoFailure);
    const Grid g = slot(1);
    EXPECT_TRUE(no_nan_or_inf(g));
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            const bool reads = std::abs(i - 30) + std::abs(j - 30) <= 1;
            EXPECT_EQ(g[at(i, j)], reads ? GMISS : 0.0f) << i << "," << j;
        }
    remove("THTS", " 500");
    FRNTADVCT(GRDSTK, 1, ierr);
    EXPECT_EQ(ierr, handed_on<DiagnosticStatus>(kFieldNotFound));
    EXPECT_EQ(slot(1), Grid(points(), GMISS));
}

// The frontal zone on a uniform 50 km grid (f = 1E-4).
class FrontalZoneTest : public nimbo::testing::ColumnTest {
  protected:
    static constexpr int n = 41;
    void SetUp() override {
        grid(n, n);
        store("DMAP", " SFC", 50000.0f);
        store("FFFF", " SFC", 1.0E-4f);
        SPCBLK.LVL = C4(" 850");
    }
    Grid zone(const std::function<float(int, int)>& theta_w) {
        store("THTW", " 850", theta_w);
        GRDSTK.allocate(n, n);
        std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), -7.0f);
        GRDSTK.count = 3; // two grids stacked before the word, the count raised
        DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
        FRNTZONE(GRDSTK, ierr);
        EXPECT_EQ(ierr, kNoFailure);
        EXPECT_EQ(GRDSTK.count, 3);
        EXPECT_TRUE(std::all_of(GRDSTK.slot(1), GRDSTK.slot(3), [](float v) { return v == -7; }));
        EXPECT_TRUE(std::all_of(GRDSTK.slot(4), GRDSTK.slot(5), [](float v) { return v == -7; }));
        Grid g(GRDSTK.slot(3), GRDSTK.slot(4));
        EXPECT_TRUE(no_nan_or_inf(g));
        return g;
    }
};

// A tanh front along row 21: the zone is largest and positive on the row
// of the strongest gradient. A linear theta_w has no zone: 0, not NaN.
TEST_F(FrontalZoneTest, TanhFrontAndLinearField) {
    const Grid front = zone([](int, int j) { return 285.0f + 6.0f * std::tanh((j - 21) / 3.0f); });
    int best_row = 0;
    float best = -1;
    for (int j = 1; j <= n; ++j)
        if (front[static_cast<std::size_t>((j - 1) * n + 20)] > best) {
            best = front[static_cast<std::size_t>((j - 1) * n + 20)];
            best_row = j;
        }
    EXPECT_EQ(best_row, 21);
    EXPECT_GT(best, 0.0f);
    for (int i = 1; i <= n; ++i) // along the front the zone does not change
        EXPECT_FLOAT_EQ(front[static_cast<std::size_t>(20 * n + i - 1)], best) << i;

    const Grid flat = zone([](int i, int j) { return 280.0f + 0.25f * i - 0.125f * j; });
    EXPECT_TRUE(std::all_of(flat.begin(), flat.end(), [](float v) { return v == 0.0f; }));
}

// A missing theta_w reaches the points whose differences read it (three
// steps: gradient, its gradient, the change across the point); a failed
// fetch leaves 9.9E31 with its status.
TEST_F(FrontalZoneTest, MissingValueAndFailedFetch) {
    const Grid g = zone([](int i, int j) {
        return i == 21 && j == 21 ? GMISS : 285.0f + 6.0f * std::tanh((j - 21) / 3.0f);
    });
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            const bool reads = std::abs(i - 21) + std::abs(j - 21) <= 3;
            EXPECT_EQ(g[static_cast<std::size_t>((j - 1) * n + i - 1)] == GMISS, reads)
                << i << "," << j;
        }
    remove("THTW", " 850");
    GRDSTK.count = 1;
    DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
    FRNTZONE(GRDSTK, ierr);
    EXPECT_EQ(ierr, handed_on<DiagnosticStatus>(kFieldNotFound));
    EXPECT_TRUE(std::all_of(GRDSTK.slot(1), GRDSTK.slot(2), [](float v) { return v == GMISS; }));
}

} // namespace

} // namespace frontal_test
