// Fields on isentropic surfaces and the height of an isentropic surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/isentropic.h"
#include "diagnostics/dynamic/isentropic_height.h"
#include "diagnostics/dynamic/records.h"
#include "fields/records.h"
#include "kit/runlog.h"
#include "lambert_fixture.h"
#include "support/grid_checks.h"

namespace isentropic_test {

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr double kKappa = 0.2857143;

double pi_of(double p) {
    return std::pow(p, kKappa);
}

// A column whose potential temperature is linear in Pi: theta0 at p0, and
// `slope` kelvin per unit of Pi (warmer upward). Wind linear in Pi, a
// stored mixing ratio, hypsometric heights when asked for.
struct PiColumn {
    double p0 = 1000, theta0 = 250, slope = 100.0 / (pi_of(1000) - pi_of(100));
    double theta(double p) const { return theta0 + slope * (pi_of(p0) - pi_of(p)); }
    double temp(double p) const { return theta(p) * std::pow(p / 1000.0, kKappa); }
    static double u(double pi) { return 10.0 + 5.0 * pi; }
    static double v(double pi) { return -3.0 - 2.0 * pi; }
};

// The levels from `bottom` to `top` hPa every 50.
std::vector<std::string> levels(int bottom, int top) {
    std::vector<std::string> codes;
    for (int p = bottom; p >= top; p -= 50)
        codes.push_back(C4(std::to_string(p)).right_justified().str());
    return codes;
}

// The interpolation on any display grid: the column is held in memory,
// THTA through the fixture's double.
template <class Base> struct IsentropicFixture : Base {
    void column(const PiColumn& c, const std::vector<std::string>& codes, bool heights = true) {
        this->level_list(codes);
        for (const std::string& code : codes) {
            const double p = std::stod(code);
            this->store("THTA", code, static_cast<float>(c.theta(p)));
            this->store("TEMP", code, static_cast<float>(c.temp(p)));
            this->store("UGRD", code, static_cast<float>(PiColumn::u(pi_of(p))));
            this->store("VGRD", code, static_cast<float>(PiColumn::v(pi_of(p))));
            this->store("MIXR", code, 0.004f);
            if (heights)
                this->store("HGHT", code, static_cast<float>(29.27 * 250 * std::log(1013.25 / p)));
        }
    }
    // MAKTHT of the name at theta into a fresh slot; its status.
    IsentropicStatus maktht(const char* name, const char* theta, Grid& out) {
        out.assign(this->points() * 3, -7.0f);
        IsentropicStatus err = IsentropicStatus::from_number(-1);
        MAKTHT(C10(name), out.data(), 1, C3(theta), SPCBLK.IFHR, this->nx_, this->ny_, err);
        out.resize(this->points());
        return err;
    }
    bool logged(const std::string& text) const {
        const auto& log = runlog::captured();
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    // The surface of 300 K in the column of 250 K at 1000 hPa to 350 K at
    // 100 hPa: 380.885 hPa, 227.692 K, the wind of its Pi.
    void check_300k_surface() {
        column(PiColumn{}, levels(1000, 100));
        Grid pres, temp, u, v, mixr;
        ASSERT_EQ(maktht("PRES", "300", pres), kNoFailure);
        ASSERT_EQ(maktht("TEMP", "300", temp), kNoFailure);
        ASSERT_EQ(maktht("UGRD", "300", u), kNoFailure);
        ASSERT_EQ(maktht("VGRD", "300", v), kNoFailure);
        ASSERT_EQ(maktht("MIXR", "300", mixr), kNoFailure);
        const double pi = pi_of(380.885);
        for (std::size_t q = 0; q < this->points(); ++q) {
            EXPECT_NEAR(pres[q], 380.885, 1E-3);
            EXPECT_NEAR(temp[q], 227.692, 1E-3);
            EXPECT_NEAR(u[q], PiColumn::u(pi), 1E-4);
            EXPECT_NEAR(v[q], PiColumn::v(pi), 1E-4);
            EXPECT_FLOAT_EQ(mixr[q], 0.004f);
        }
        // The pressure and wind of one walk are the three calls'.
        Grid walked(3 * this->points(), -7.0f);
        float* w = walked.data();
        const std::size_t np = this->points();
        ASSERT_EQ(
            isentropic_winds(C3("300"), SPCBLK.IFHR, this->nx_, this->ny_, w, w + np, w + 2 * np),
            kNoFailure);
        EXPECT_EQ(Grid(w, w + np), pres);
        EXPECT_EQ(Grid(w + np, w + 2 * np), u);
        EXPECT_EQ(Grid(w + 2 * np, w + 3 * np), v);
        EXPECT_EQ(FCHFLG, 0);
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
    }
};

struct IsentropicTest : IsentropicFixture<nimbo::testing::ColumnTest> {
    void SetUp() override {
        grid(3, 2);
        SPCBLK.LVL = C4(" 500");
        SPCBLK.IFHR = 12;
    }
};
// The sample's Lambert grid; the file lists the column's levels (its
// stored TEMP), the values come from memory.
struct IsentropicLambertTest : IsentropicFixture<nimbo::testing::LambertTest> {
    void SetUp() override {
        std::vector<pgdwriter::Field> temps;
        for (const std::string& code : levels(1000, 100))
            temps.push_back(pgdwriter::formula_field(
                "TEMP", code, 0, [](const pgdwriter::Point&) { return 250.0f; }));
        open_sample("SAMPLE.PGD", {0}, temps);
    }
};

TEST_F(IsentropicTest, SurfaceOfAColumnLinearInPi) {
    check_300k_surface();
}

TEST_F(IsentropicLambertTest, SurfaceOfAColumnLinearInPi) {
    check_300k_surface();
}

TEST_F(IsentropicTest, TargetsBeyondTheColumn) {
    column(PiColumn{}, levels(1000, 100));
    Grid g;
    // Warmer than every level: Pi held at 3.0.
    EXPECT_EQ(maktht("PRES", "500", g), kNoFailure);
    EXPECT_NEAR(g[0], std::pow(3.0, 3.5), 1E-3);
    EXPECT_NEAR(g[0], 46.77, 0.01);
    // Colder than the bottom: capped at the 1000 hPa bottom, which is no
    // surface.
    EXPECT_EQ(maktht("PRES", "220", g), kNoFailure);
    EXPECT_TRUE(no_nan_or_inf(g));
    EXPECT_EQ(g[0], GMISS);
    EXPECT_EQ(maktht("UGRD", "220", g), kNoFailure);
    EXPECT_EQ(g[0], GMISS);

    // Bottom at 900 hPa, the walk starting at 850 hPa (262 K): 2 K colder
    // stops 10 hPa per kelvin below it, 7 K colder at the bottom.
    PiColumn c;
    c.p0 = 850;
    c.theta0 = 262;
    column(c, levels(900, 100));
    EXPECT_EQ(maktht("PRES", "260", g), kNoFailure);
    EXPECT_NEAR(g[0], 870.0, 1E-3);
    EXPECT_EQ(maktht("PRES", "255", g), kNoFailure);
    EXPECT_NEAR(g[0], 900.0, 1E-3);
    EXPECT_EQ(maktht("TEMP", "255", g), kNoFailure);
    EXPECT_NEAR(g[0], 255 * std::pow(0.9, kKappa), 1E-3);
}

// A wind missing at the walk's first level leaves the points of its layer
// missing; one missing higher up is taken from the level below.
TEST_F(IsentropicTest, MissingWind) {
    column(PiColumn{}, levels(1000, 100));
    remove("UGRD", " 950");
    remove("VGRD", " 350");
    Grid g;
    EXPECT_EQ(maktht("UGRD", "255", g), kNoFailure); // between 950 and 900 hPa
    EXPECT_EQ(g[0], GMISS);
    EXPECT_EQ(maktht("UGRD", "300", g), kNoFailure);
    EXPECT_NEAR(g[0], PiColumn::u(pi_of(380.885)), 1E-4);
    EXPECT_EQ(maktht("VGRD", "300", g), kNoFailure); // between 400 and 350 hPa
    EXPECT_NEAR(g[0], PiColumn::v(pi_of(400)), 1E-4);
}

TEST_F(IsentropicTest, ThetaRangeAndRefusals) {
    column(PiColumn{}, levels(1000, 100));
    Grid g;
    struct Case {
        const char* name;
        const char* theta;
        IsentropicStatus status;
    };
    for (const Case& c : {Case{"PRES", "220", kNoFailure}, Case{"PRES", "500", kNoFailure},
                          Case{"PRES", "219", kThetaOutOfRange},
                          Case{"TEMP", "501", kThetaOutOfRange}, Case{"HGHT", "219", kNoFailure},
                          Case{"HGHT", "600", kNoFailure}, Case{"PRES", "3X0", kThetaOutOfRange}}) {
        SCOPED_TRACE(std::string(c.name) + " " + c.theta);
        EXPECT_EQ(maktht(c.name, c.theta, g), c.status);
        if (c.status == kThetaOutOfRange) {
            EXPECT_EQ(g[0], GMISS);
        }
    }
    EXPECT_TRUE(logged(" THETA OUT OF RANGE"));
    // Any other name: nothing written, no refusal.
    EXPECT_EQ(maktht("RELH", "300", g), kNoFailure);
    EXPECT_EQ(g[0], -7.0f);

    // Two pressure levels beside the surface.
    level_list({" SFC", " 850", " 700"});
    EXPECT_EQ(maktht("PRES", "300", g), kNotEnoughData);
    EXPECT_TRUE(logged(" NOT ENOUGH DATA AVAILABLE FOR CONVERSION"));

    // No pressure at the two lowest levels.
    column(PiColumn{}, levels(1000, 100));
    store("PRES", "1000", GMISS);
    store("PRES", "950", GMISS);
    EXPECT_EQ(maktht("PRES", "300", g), kBottomPressureMissing);
    EXPECT_TRUE(logged(" PROCESSING TERMINATED - BOTTOM PRESSURE MISSING"));

    // No level list.
    std::filesystem::remove(folder_.path() / "CURRLEV.DSP");
    EXPECT_EQ(maktht("PRES", "300", g), kNoIsentropicData);
    EXPECT_TRUE(logged(" ****ERROR OPENING CURRLEV.DSP"));
    EXPECT_TRUE(logged(" NO ISENTROPIC DATA CALCULATED "));
    EXPECT_EQ(FCHFLG, 0);
    EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
}

// The lowest level stays in the column untested; the levels above it need
// a potential temperature.
TEST_F(IsentropicTest, ColumnTest) {
    column(PiColumn{}, {"1000", " 850", " 700", " 500"});
    remove("THTA", "1000");
    Grid g;
    EXPECT_EQ(maktht("PRES", "300", g), kNoFailure);
    EXPECT_TRUE(logged("LEVELS USED=    4"));
    EXPECT_TRUE(logged(" 1000  850  700  500"));
    remove("THTA", "700");
    EXPECT_EQ(maktht("PRES", "300", g), kNoFailure);
    EXPECT_TRUE(logged("LEVELS USED=    3"));
}

// PSYM needs heights at every level the walk reads; a call without them
// does not silence the next.
TEST_F(IsentropicTest, MontgomeryPotential) {
    column(PiColumn{}, levels(1000, 100), false);
    Grid g;
    EXPECT_EQ(maktht("PSYM", "300", g), kNoHeights);
    EXPECT_EQ(g[0], GMISS);
    EXPECT_TRUE(logged(" NO HEIGHTS - PSYM NOT CALCULATED"));
    EXPECT_EQ(maktht("PRES", "300", g), kNoFailure);
    EXPECT_NEAR(g[0], 380.885, 1E-3);

    column(PiColumn{}, levels(1000, 100));
    EXPECT_EQ(maktht("PSYM", "300", g), kNoFailure);
    // cp T / g + z at the surface, in tens of metres.
    const double p = 380.885, t = PiColumn{}.temp(p);
    const double z = 29.27 * 250 * std::log(1013.25 / p);
    for (const float x : g)
        EXPECT_NEAR(x, (1004.0 / 9.80016 * t + z) / 10.0, 2.0);
}

// The height of an isentropic surface.
class IsentropicHeightTest : public nimbo::testing::ColumnTest {
  protected:
    void SetUp() override {
        grid(2, 1);
        SPCBLK.LVL = C4(" 500");
        SPCBLK.IFHR = 6;
    }
    // T at p (hPa) for theta.
    static float temp_of(double theta, double p) {
        return static_cast<float>(theta * std::pow(p / 1000.0, kKappa));
    }
    float height(int theta) {
        std::vector<C4> codes;
        for (const char* c : {"1000", " 850", " 700", " 500", " 300"})
            codes.emplace_back(c);
        Grid out(points(), -1.0f);
        int32_t npts = 0;
        THTAHGHT(out.data(), codes, static_cast<int32_t>(codes.size()), theta, npts, nx_, ny_);
        EXPECT_EQ(npts, static_cast<int32_t>(points()));
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
        EXPECT_EQ(SPCBLK.IFHR, 6);
        return out[0];
    }
    const double z_[5] = {100, 1500, 3000, 5800, 9200};
    const double p_[5] = {1000, 850, 700, 500, 300};
    void store_column(double a, double b) {
        for (int k = 0; k < 5; ++k) {
            const std::string code = std::to_string(static_cast<int>(p_[k]));
            store("HGHT", code, static_cast<float>(z_[k]));
            store("TEMP", code, temp_of(a + b * z_[k], p_[k]));
        }
    }
};

TEST_F(IsentropicHeightTest, ThetaLinearInHeight) {
    store_column(290, 0.004);
    // 300 K at 2500 m, between 850 and 700 hPa; 290.4 K between the two
    // lowest levels; none below the highest level gives no height.
    EXPECT_NEAR(height(300), 2500, 0.05);
    EXPECT_NEAR(height(291), 250, 0.05);
    EXPECT_EQ(height(330), GMISS);
}

TEST_F(IsentropicHeightTest, MissingTemperatureAndHeight) {
    store_column(290, 0.004);
    const Grid t850 = field("TEMP", "850"), t500 = field("TEMP", "500");
    remove("TEMP", "700");
    const double t700 = 0.5 * (t850[0] + t500[0]);
    const double th850 = t850[0] * std::pow(1000.0 / 850, kKappa);
    const double th700 = t700 * std::pow(1000.0 / 700, kKappa);
    ASSERT_GT(th700, 298);
    EXPECT_NEAR(height(298), 1500 + (298 - th850) * 1500 / (th700 - th850), 0.05);

    store_column(290, 0.004);
    remove("HGHT", "500");
    const double t7 = field("TEMP", "700")[0], t5 = field("TEMP", "500")[0];
    const double z500 = 3000 + 29.27 * 0.5 * (t7 + t5) * std::log(700.0 / 500.0);
    const double th7 = 290 + 0.004 * 3000, th5 = 290 + 0.004 * 5800;
    EXPECT_NEAR(height(310), 3000 + (310 - th7) * (z500 - 3000) / (th5 - th7), 0.1);
    EXPECT_GT(std::fabs(z500 - 5800), 100); // the rebuilt height, not the one the column had
}

} // namespace

} // namespace isentropic_test
