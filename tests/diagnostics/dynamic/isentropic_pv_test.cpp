// Isentropic potential vorticity of a layer and its advection, with the
// isentropic interpolation as a double that knows the isothermal column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/isentropic_pv.h"
#include "kit/runlog.h"
#include "support/grid_checks.h"

namespace isentropic_pv_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr double kSpacing = 100000.0;

// The pressure (hPa) of the surface of potential temperature theta in the
// isothermal 250 K column.
double isothermal_pressure(double theta) {
    return 1000.0 * std::pow(250.0 / theta, 1.0 / 0.2857143);
}

struct MakthtCall {
    std::string name, theta;
    int16_t hour;
    std::ptrdiff_t base; // offset of the grid handed over, in slots
    int32_t slot;
};

class IpvTest : public nimbo::testing::ColumnTest {
  protected:
    IpvTest() {
        field_routes().maktht = [this](const C10& name, float* g, int32_t slot, const C3& theta,
                                       int16_t hour, int32_t nx, int32_t ny,
                                       IsentropicStatus& err) {
            calls_.push_back(
                {name.trimmed(), theta.str(), hour, (g - stack_.data()) / points_i(), slot});
            err = name.trimmed() == refuse_ ? kNoIsentropicData : IsentropicStatus{};
            if (err != kNoFailure) return;
            float* out = g + static_cast<std::ptrdiff_t>(slot - 1) * points_i();
            const int th = std::stoi(theta.str());
            for (int j = 1; j <= ny; ++j)
                for (int i = 1; i <= nx; ++i)
                    out[(j - 1) * nx + i - 1] = surface_(name.trimmed(), th, i, j);
            // The interpolation's work space above the slot.
            std::fill_n(out + points_i(), points_i(), -3.0f);
        };
    }
    std::ptrdiff_t points_i() const { return static_cast<std::ptrdiff_t>(points()); }

    // The grid, its map fields and what the surfaces hold.
    void layer(int n, double f, std::function<float(const std::string&, int, int, int)> surface) {
        grid(n, n);
        store("DMAP", " SFC", static_cast<float>(kSpacing));
        store("FFFF", " SFC", static_cast<float>(f));
        surface_ = std::move(surface);
    }

    // CALCIPV into slot 2 of a stack of 5; slot 1 must stay as it was.
    Grid run(const std::string& bottom, const std::string& top, const std::string& word,
             DiagnosticStatus& status) {
        stack_.assign(5 * points(), -7.0f);
        calls_.clear();
        CALCIPV(stack_.data(), nx_, ny_, 2, C4(bottom), C4(top), C8(word), status);
        EXPECT_TRUE(std::all_of(stack_.begin(), stack_.begin() + points_i(),
                                [](float x) { return x == -7.0f; }));
        Grid out(stack_.begin() + points_i(), stack_.begin() + 2 * points_i());
        EXPECT_TRUE(no_nan_or_inf(out));
        return out;
    }
    float at(const Grid& g, int i, int j) const {
        return g[static_cast<std::size_t>((j - 1) * nx_ + i - 1)];
    }

    Grid stack_;
    std::vector<MakthtCall> calls_;
    std::string refuse_;
    std::function<float(const std::string&, int, int, int)> surface_;
};

// At rest: pressures of the isothermal column, no wind.
float resting(const std::string& name, int theta, int, int) {
    return name == "PRES" ? static_cast<float>(isothermal_pressure(theta)) : 0.0f;
}

TEST_F(IpvTest, IsothermalLayer) {
    layer(9, 1.0E-4, resting);
    EXPECT_NEAR(isothermal_pressure(300) - isothermal_pressure(310), 57.28, 0.005);
    SPCBLK.IFHR = 12;
    DiagnosticStatus status = DiagnosticStatus::from_number(-1);
    const Grid pvu = run("I300", "I310", "IPVU", status);
    EXPECT_EQ(status, kNoFailure);
    for (const float x : pvu)
        EXPECT_NEAR(x, 1.712, 0.001);

    // Six fields in order, each into the slot above the result at the
    // request's hour; the hour is back afterwards.
    ASSERT_EQ(calls_.size(), 6u);
    const char* order[6][2] = {{"PRES", "310"}, {"PRES", "300"}, {"UGRD", "310"},
                               {"VGRD", "310"}, {"UGRD", "300"}, {"VGRD", "300"}};
    for (std::size_t c = 0; c < 6; ++c) {
        EXPECT_EQ(calls_[c].name, order[c][0]);
        EXPECT_EQ(calls_[c].theta, order[c][1]);
        EXPECT_EQ(calls_[c].hour, 12);
        EXPECT_EQ(calls_[c].base, 2);
        EXPECT_EQ(calls_[c].slot, 1);
    }
    EXPECT_EQ(SPCBLK.IFHR, 12);
}

// A rotating, sheared layer whose pressures vary: IPVU is IPVO x 1E6 at
// every point; a layer given upside down has the same Q.
TEST_F(IpvTest, VariantsAndSwappedCodes) {
    layer(7, 1.2E-4, [](const std::string& name, int theta, int i, int j) {
        if (name == "PRES") return static_cast<float>(isothermal_pressure(theta) + 3 * i - 2 * j);
        const float top = theta == 315 ? 1.5f : 1.0f;
        return name == "UGRD" ? -2.0E-5f * top * (j - 4) * 1.0E5f + 0.3f * i * i
                              : 3.0E-5f * top * (i - 4) * 1.0E5f;
    });
    DiagnosticStatus status = DiagnosticStatus::from_number(-1);
    const Grid pvo = run("I295", "I315", "IPVO", status);
    EXPECT_EQ(status, kNoFailure);
    const Grid pvu = run("I295", "I315", "IPVU", status);
    const Grid swapped = run("I315", "I295", "IPVO", status);
    for (std::size_t p = 0; p < pvo.size(); ++p) {
        EXPECT_FLOAT_EQ(pvu[p], pvo[p] * 1.0E6f);
        EXPECT_EQ(swapped[p], pvo[p]);
        EXPECT_GT(pvo[p], 0.0f);
    }
}

TEST_F(IpvTest, Advection) {
    // Q varies through the pressures; the wind is uniform.
    const auto varying = [](const std::string& name, int theta, int i, int j) {
        if (name == "PRES")
            return static_cast<float>(isothermal_pressure(theta) * (1.0 + 0.01 * i * j));
        return name == "UGRD" ? 10.0f : -4.0f;
    };
    layer(3, 1.0E-4, varying);
    DiagnosticStatus status = DiagnosticStatus::from_number(-1);
    const Grid q = run("I300", "I310", "IPVO", status);
    const Grid a = run("I300", "I310", "IPVA", status);
    EXPECT_EQ(status, kNoFailure);
    // The centre only; the eight frame points keep Q.
    const double expected = 0.5 * (10.0 * (at(q, 1, 2) - at(q, 3, 2)) / kSpacing +
                                   -4.0 * (at(q, 2, 1) - at(q, 2, 3)) / kSpacing);
    EXPECT_NEAR(at(a, 2, 2), expected, 1e-6 * std::fabs(expected));
    EXPECT_NE(at(a, 2, 2), at(q, 2, 2));
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i)
            if (i != 2 || j != 2) {
                EXPECT_EQ(at(a, i, j), at(q, i, j));
            }

    // Uniform Q: nothing to advect.
    layer(6, 1.0E-4, [](const std::string& name, int theta, int, int) {
        return name == "PRES" ? static_cast<float>(isothermal_pressure(theta))
                              : (name == "UGRD" ? 12.0f : 5.0f);
    });
    const Grid none = run("I300", "I310", "IPVA", status);
    for (int j = 2; j < 6; ++j)
        for (int i = 2; i < 6; ++i)
            EXPECT_EQ(at(none, i, j), 0.0f);
}

TEST_F(IpvTest, MissingPoints) {
    layer(6, 1.0E-4, [](const std::string& name, int theta, int i, int j) {
        if (name == "PRES")
            return i == 5 && j == 2 && theta == 300
                       ? GMISS
                       : static_cast<float>(isothermal_pressure(theta));
        return name == "VGRD" && i == 2 && j == 4 ? GMISS : 0.0f;
    });
    field("FFFF", " SFC")[static_cast<std::size_t>(4 * 6 + 4)] = GMISS; // (5, 5)
    DiagnosticStatus status = DiagnosticStatus::from_number(-1);
    const Grid q = run("I300", "I310", "IPVO", status);
    EXPECT_EQ(status, kNoFailure);
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 6; ++i) {
            // The missing pressure and Coriolis value, and the points whose
            // vorticity reads the missing wind (not the wind's own point).
            const bool missing = (i == 5 && j == 2) || (i == 5 && j == 5) ||
                                 (j == 4 && (i == 1 || i == 3)) || (i == 2 && (j == 3 || j == 5));
            EXPECT_EQ(at(q, i, j) == GMISS, missing) << i << "," << j;
        }
    const Grid a = run("I300", "I310", "IPVA", status);
    EXPECT_EQ(at(a, 4, 3), 0.0f);
    EXPECT_EQ(at(a, 4, 2), GMISS); // reads (5, 2)
    EXPECT_EQ(at(a, 2, 4), GMISS); // its own wind
}

TEST_F(IpvTest, Refusals) {
    layer(4, 1.0E-4, resting);
    struct Case {
        const char *bottom, *top, *refuse;
    };
    for (const Case& c : {Case{"I30A", "I310", ""}, Case{"I300", "I 10", ""},
                          Case{"I300", "I300", ""}, Case{"I300", "I310", "VGRD"}}) {
        SCOPED_TRACE(std::string(c.bottom) + " " + c.top + " " + c.refuse);
        refuse_ = c.refuse;
        runlog::clear_captured();
        DiagnosticStatus status = DiagnosticStatus::from_number(-1);
        const Grid g = run(c.bottom, c.top, "IPVU", status);
        EXPECT_EQ(status, kIsentropicLayerRefused);
        EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float x) { return x == GMISS; }));
        EXPECT_TRUE(runlog::captured_contains("CALCIPV: "));
    }
    refuse_.clear();
    remove("DMAP", " SFC");
    DiagnosticStatus status = DiagnosticStatus::from_number(-1);
    run("I300", "I310", "IPVO", status);
    EXPECT_EQ(status, kIsentropicLayerRefused);
}

} // namespace

} // namespace isentropic_pv_test
