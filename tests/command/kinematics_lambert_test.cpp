// The kinematic words on analytic fields over a Lambert conformal grid,
// through the processor and the executor as a user types them: solid
// rotation, divergence and pure deformation, a linear temperature gradient
// in a uniform wind, and a deformation across a temperature gradient, with
// the winds rounded to whole m/s as model output stores them (so that
// neighbours tie). Each field is linear in the grid's own metres, so a
// derivative over the map spacing "DMAP" is the field's slope times the map
// scale m of the point, and every value has a closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "command/executor.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/nav/kgds_words.h"
#include "pgdwriter/writer.h"
#include "pgdwriter/writer_v3.h"
#include "sample_line_test.h"
#include "support/grids.h"

namespace kinematics_lambert_test {

using namespace nimbo;
namespace pw = nimbo::pgdwriter;

namespace {

constexpr int kNx = 24, kNy = 16;
constexpr double kD = 40000.0;   // grid length (m)
constexpr double kC = 2.0137e-3; // s-1: 161 m/s over two grid lengths, not whole
constexpr double kF0 = 1.0e-4;   // s-1
constexpr double kG = 9.80616;   // as the geostrophic wind takes it
constexpr double kA = 2.0e-5;    // K/m: temperature gradient along x
constexpr double kB = -1.2e-5;   // K/m: along y
constexpr double kRad = 0.017453292519943295;

// Grid metres from the grid's middle.
double x_of(const pw::Point& p) {
    return (p.i - 0.5 * (kNx + 1)) * kD;
}
double y_of(const pw::Point& p) {
    return (p.j - 0.5 * (kNy + 1)) * kD;
}
// The map scale of the grid (tangent cone at 25 N) at a latitude.
double scale(double lat) {
    const double n = std::sin(25 * kRad), t0 = std::tan(M_PI / 4 + 12.5 * kRad);
    return std::cos(25 * kRad) / std::cos(lat * kRad) *
           std::pow(t0 / std::tan(M_PI / 4 + lat * kRad / 2), n);
}
// The potential temperature's slope per grid metre of the temperature's.
double theta_factor(double p) {
    return std::pow(1000.0 / p, 0.2857);
}

class KinematicsLambertTest : public nimbo::testing::SampleLineTest {
  protected:
    void SetUp() override {
        SampleLineTest::SetUp();
        pw::FileSpec s;
        s.kgds = nimbo::testing::lambert_test_grid();
        s.kgds[kgds::kNx] = kNx, s.kgds[kgds::kNy] = kNy;
        const auto put = [&](const char* param, const char* level,
                             std::function<double(const pw::Point&)> f) {
            s.fields.push_back(pw::formula_field(
                param, level, 0, [f](const pw::Point& p) { return static_cast<float>(f(p)); }));
        };
        // A wind of grid-metre formulas, rounded to whole m/s.
        const auto wind = [&](const char* level, std::function<double(const pw::Point&)> u,
                              std::function<double(const pw::Point&)> v) {
            put("UGRD", level, [u](const pw::Point& p) { return std::round(u(p)); });
            put("VGRD", level, [v](const pw::Point& p) { return std::round(v(p)); });
        };
        const auto cx = [](const pw::Point& p) { return kC * x_of(p); };
        const auto cy = [](const pw::Point& p) { return kC * y_of(p); };
        const auto minus = [](auto f) { return [f](const pw::Point& p) { return -f(p); }; };
        const auto temperature = [](double base) {
            return [base](const pw::Point& p) { return base + kA * x_of(p) + kB * y_of(p); };
        };
        put("DMAP", " SFC", [](const pw::Point& p) { return kD / scale(p.lat); });
        // f m, so that the geostrophic wind of the heights below is linear
        // in grid metres.
        put("FFFF", " SFC", [](const pw::Point& p) { return kF0 * scale(p.lat); });
        put("PRES", " SFC", [](const pw::Point&) { return 101000.0; });
        for (const char* level : {"1000", " 850", " 700", " 500", " 300"}) {
            const double p = std::stod(level);
            put("TEMP", level, temperature(300 - 0.08 * (1000 - p)));
            put("RELH", level, [](const pw::Point&) { return 50.0; });
            // Geostrophic deformation (u, v) = c (x, -y) at 700 hPa.
            put("HGHT", level, [p](const pw::Point& q) {
                return 9000 * (1 - p / 1000) +
                       (p == 700 ? 3000 - kF0 / kG * kC * x_of(q) * y_of(q) : 0);
            });
        }
        wind("1000", cx, cy);
        wind(
            " 850", [](const pw::Point&) { return 20.0; }, [](const pw::Point&) { return -10.0; });
        wind(" 700", cx, minus(cy));
        wind(" 500", minus(cy), cx);
        wind(" 300", cx, cy);
        // A file of 4-byte reals: the fields as they are, packed by nothing.
        s.kgds[kgds::kSubKind] = 3;
        const auto w = pw::write_pgd3(folder_.path() / "DATA", "LAMB.RUN", s);
        ASSERT_TRUE(w.ok) << w.error;
        SPCBLK.IFHR = 0; // the file's one hour
        ASSERT_EQ(run("OPEN LAMB.RUN"), kNoFailure);
        points_ = pw::window_points(s);
    }

    // The line's grid at the level (slot k), each interior point against
    // `want`(point, m) within 1 % of `size`(m).
    void expect(const char* line, const char* level, std::function<double(double m)> want,
                std::function<double(double m)> size, int k = 1) {
        SCOPED_TRACE(std::string(line) + " at" + level);
        SPCBLK.LVL = C4(level);
        ASSERT_EQ(run(line), kNoFailure);
        ASSERT_EQ(GRDSTK.nx, kNx);
        ASSERT_EQ(GRDSTK.ny, kNy);
        const float* g = GRDSTK.slot(k);
        for (int j = 2; j < kNy; ++j)
            for (int i = 2; i < kNx; ++i) {
                const std::size_t q = static_cast<std::size_t>((j - 1) * kNx + i - 1);
                const double m = scale(points_[q].lat);
                ASSERT_NEAR(g[q], want(m), 0.01 * std::fabs(size(m))) << i << "," << j;
            }
    }

    std::vector<pw::Point> points_;
};

TEST_F(KinematicsLambertTest, WindDerivativesAreTheFieldsOwn) {
    const auto twice = [](double m) { return 2 * kC * m; };
    const auto zero = [](double) { return 0.0; };
    // Solid rotation: vorticity 2c, no divergence, no deformation.
    expect("RVRT WIND", " 500", twice, twice);
    expect("DVRG WIND", " 500", zero, twice);
    expect("DFRM WIND", " 500", zero, twice);
    // Divergence.
    expect("DVRG WIND", " 300", twice, twice);
    expect("RVRT WIND", " 300", zero, twice);
    // Pure deformation: the total deformation is 2c with the map spacing
    // as the grid interval.
    expect("DFRM WIND", " 700", twice, twice);
    expect("RVRT WIND", " 700", zero, twice);
}

TEST_F(KinematicsLambertTest, AdvectionFrontogenesisAndQVectors) {
    // A uniform wind (20, -10) across the gradient (a, b) m.
    const auto advection = [](double m) { return -m * (20 * kA - 10 * kB); };
    expect("ADVT TEMP WIND", " 850", advection, advection);

    // Pure deformation k = c m along x across the potential temperature's
    // gradient (a', b') m: Petterssen's |grad(theta)| change following the
    // flow is k (ty^2 - tx^2) / |grad(theta)|, and the word gives twice it
    // in units of 1.08E10 K/m/s.
    const double a = kA * theta_factor(700), b = kB * theta_factor(700);
    const auto frontogenesis = [a, b](double m) {
        return 2 * 1.08e10 * kC * m * m * (b * b - a * a) / std::hypot(a, b);
    };
    expect("FRTG WIND", " 700", frontogenesis, frontogenesis);

    // The geostrophic wind of the heights is the same deformation: Q =
    // -(k tx, -k ty).
    const auto q1 = [a](double m) { return -kC * a * m * m; };
    const auto q2 = [b](double m) { return kC * b * m * m; };
    const auto size = [a, b](double m) { return kC * std::hypot(a, b) * m * m; };
    expect("QVCTU", " 700", q1, size);
    expect("QVCTV", " 700", q2, size);
    expect("QVCT", " 700", q2, size, 2);
}

} // namespace

} // namespace kinematics_lambert_test
