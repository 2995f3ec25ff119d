// The Montgomery streamfunction on a pressure level: its formula at the
// request's hour, saturated air, missing points and failed fetches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/montgomery.h"
#include "sounding/library/virtual.h"
#include "support/grid_checks.h"

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

// A 4 x 3 grid at 700 hPa with hours 0 and 6 whose fields differ; the
// request is for hour 6. Temperatures are stored in kelvin.
class MontgomeryTest : public nimbo::testing::ColumnTest {
  protected:
    static constexpr int nx = 4, ny = 3;

    void SetUp() override {
        grid(nx, ny);
        for (const int hour : {0, 6}) {
            const float shift = hour == 0 ? 40.0f : 0.0f;
            store(
                "TEMP", " 700", [=](int i, int j) { return 273.16f + 2.0f * i - 3.0f * j - shift; },
                hour);
            store(
                "DWPT", " 700", [=](int i, int j) { return 273.16f - 4.0f * i - 3.0f * j - shift; },
                hour);
            store(
                "HGHT", " 700",
                [=](int i, int j) { return 3000.0f + 10.0f * i + 20.0f * j - 5 * shift; }, hour);
        }
        SPCBLK.LVL = C4(" 700");
        SPCBLK.IFHR = 6;
    }
    // The streamfunction of hour 6 at (i, j) with the dew point td (C).
    static double expected(int i, int j, float td) {
        const float t = 2.0f * i - 3.0f * j;
        const double z = 3000.0 + 10.0 * i + 20.0 * j;
        return (9.80665 * z + 1004.6 * (TVRK(t, td, 700.0f) - 273.15)) / 10.0;
    }
    Grid run(DiagnosticStatus& ierr) {
        Grid out(static_cast<std::size_t>(nx * ny), -7.0f);
        CALCPSYM(out.data(), nx, ny, ierr);
        EXPECT_EQ(SPCBLK.IFHR, 6);
        EXPECT_EQ(SPCBLK.LVL, C4(" 700"));
        EXPECT_TRUE(no_nan_or_inf(out));
        return out;
    }
};

TEST_F(MontgomeryTest, AtTheRequestHour) {
    DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
    const Grid out = run(ierr);
    ASSERT_EQ(ierr, kNoFailure);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            EXPECT_NEAR(out[static_cast<std::size_t>((j - 1) * nx + i - 1)],
                        expected(i, j, -4.0f * i - 3.0f * j), 1e-3)
                << i << "," << j;
}

// T = TD: the saturated virtual temperature, 3.75 K above T at 20 C and
// 700 hPa (Bolton's vapour pressure: 21.5 g/kg).
TEST_F(MontgomeryTest, SaturatedAir) {
    store("TEMP", " 700", 293.16f, 6);
    store("DWPT", " 700", 293.16f, 6);
    DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
    const Grid out = run(ierr);
    ASSERT_EQ(ierr, kNoFailure);
    const double z = 3000.0 + 10.0 + 20.0;
    EXPECT_NEAR(out[0], (9.80665 * z + 1004.6 * (20.0 + 3.75)) / 10.0, 1004.6 * 0.1 / 10.0);
}

TEST_F(MontgomeryTest, MissingPointsAndFailedFetches) {
    store(
        "HGHT", " 700", [](int i, int j) { return i == 2 && j == 3 ? GMISS : 3000.0f; }, 6);
    DiagnosticStatus ierr = DiagnosticStatus::from_number(-1);
    Grid out = run(ierr);
    ASSERT_EQ(ierr, kNoFailure);
    for (std::size_t q = 0; q < out.size(); ++q)
        EXPECT_EQ(out[q] == GMISS, q == static_cast<std::size_t>(2 * nx + 1)) << q;

    for (const char* name : {"TEMP", "HGHT", "DWPT"}) {
        SCOPED_TRACE(name);
        SetUp();
        remove(name, " 700", 6);
        out = run(ierr);
        EXPECT_NE(ierr, kNoFailure);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == GMISS; }));
    }
}

} // namespace
